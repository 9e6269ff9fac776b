# The page: the game linked with the page's program into site/zelvora.js and zelvora.wasm, the
# native build's resources preloaded as site/zelvora.data, and our index.html beside them.
set(ZELVORA_SITE ${CMAKE_BINARY_DIR}/site)
# The runner's shared pieces (dump, scripts, touch commands, ...) come from its library
# (zelvora_app, without its command line and its SDL window).
add_executable(zelvora_web ${CMAKE_SOURCE_DIR}/web/main.cpp ${CMAKE_SOURCE_DIR}/web/WebGame.cpp)
target_link_libraries(zelvora_web PRIVATE zelvora_app)
set_target_properties(zelvora_web PROPERTIES OUTPUT_NAME zelvora SUFFIX .js
                      RUNTIME_OUTPUT_DIRECTORY ${ZELVORA_SITE})
target_link_options(zelvora_web PRIVATE
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB -sENVIRONMENT=web -sEXIT_RUNTIME=0
  "-sEXPORTED_FUNCTIONS=_main,_malloc,_free" -sEXPORTED_RUNTIME_METHODS=allocateUTF8
  -lidbfs.js
  --preload-file ${ZELVORA_WEB_RESOURCES}@/resources)
set_property(TARGET zelvora_web APPEND PROPERTY LINK_DEPENDS ${ZELVORA_WEB_RESOURCES})
add_custom_command(TARGET zelvora_web POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/web/index.html ${ZELVORA_SITE}/index.html)
