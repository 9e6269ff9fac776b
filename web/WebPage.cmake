# The page: the game linked with the page's program into site/zelvora.js and zelvora.wasm, the
# native build's resources that its first menu frame reads preloaded as site/zelvora.data, the
# rest (the sounds among them) in site/zelvora-late.data, and our index.html, service worker
# and manifest beside them (web/make-site.py).
set(ZELVORA_SITE ${CMAKE_BINARY_DIR}/site)
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(_zelvora_first ${CMAKE_BINARY_DIR}/resources-first)
set(_zelvora_late ${CMAKE_BINARY_DIR}/resources-late)
set(_zelvora_make_site ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/web/make-site.py)
# Runs at every build; it redoes only the files that changed.
add_custom_target(zelvora_web_resources
  COMMAND ${_zelvora_make_site} split ${ZELVORA_WEB_RESOURCES} ${_zelvora_first} ${_zelvora_late}
          ${ZELVORA_WEB_RUNNER}
  COMMENT "Splitting the page's resources"
  VERBATIM)
# The runner's shared pieces (dump, scripts, touch commands, ...) come from its library
# (zelvora_app, without its command line and its SDL window).
add_executable(zelvora_web ${CMAKE_SOURCE_DIR}/web/main.cpp ${CMAKE_SOURCE_DIR}/web/WebGame.cpp)
target_link_libraries(zelvora_web PRIVATE zelvora_app)
set_target_properties(zelvora_web PROPERTIES OUTPUT_NAME zelvora SUFFIX .js
                      RUNTIME_OUTPUT_DIRECTORY ${ZELVORA_SITE})
target_link_options(zelvora_web PRIVATE
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB -sENVIRONMENT=web -sEXIT_RUNTIME=0
  "-sEXPORTED_FUNCTIONS=_main,_malloc,_free" -sEXPORTED_RUNTIME_METHODS=allocateUTF8,FS
  -lidbfs.js
  --pre-js ${CMAKE_SOURCE_DIR}/platform/backend/web/WebStore.js
  --preload-file ${_zelvora_first}@/resources)
add_dependencies(zelvora_web zelvora_web_resources)
# The split touches its stamp when the first package's files change.
if(NOT EXISTS ${_zelvora_first}.stamp)
  file(TOUCH ${_zelvora_first}.stamp)
endif()
set_property(TARGET zelvora_web APPEND PROPERTY LINK_DEPENDS
             ${CMAKE_SOURCE_DIR}/platform/backend/web/WebStore.js ${_zelvora_first}.stamp)
# The page's own files change without a relink: copied, and the build's hash made again, at
# every build.
add_custom_target(zelvora_site ALL
  COMMAND ${_zelvora_make_site} finish ${CMAKE_SOURCE_DIR}/web ${ZELVORA_SITE} ${_zelvora_late}
          ${ZELVORA_WEB_RESOURCES}/web
  COMMENT "Laying out the page's site"
  VERBATIM)
add_dependencies(zelvora_site zelvora_web)
