# The browser build's libraries. SQLite and TinyXML-2 compile from Debian's sources of the
# versions the desktop links (scripts/web.sh fetches them); RapidJSON and stb are header-only
# and come from the system's include folder, seen through a folder of their own, since the
# whole /usr/include would bring the desktop's C library headers into the browser build.
set(ZELVORA_SQLITE_SOURCE "" CACHE PATH "Folder with sqlite3.c and sqlite3.h")
set(ZELVORA_TINYXML2_SOURCE "" CACHE PATH "Folder with tinyxml2.cpp and tinyxml2.h")
set(ZELVORA_WEBP_SOURCE "" CACHE PATH "Folder of libwebp's sources (src/dec, src/dsp, src/utils)")
set(ZELVORA_WEB_RESOURCES "${CMAKE_SOURCE_DIR}/build/resources" CACHE PATH
    "The native build's generated resources, preloaded into the page")
set(ZELVORA_WEB_RUNNER "${CMAKE_SOURCE_DIR}/build/zelvora" CACHE FILEPATH
    "The native runner, run headless to find the files the page's first menu frame reads")
foreach(file ${ZELVORA_SQLITE_SOURCE}/sqlite3.c ${ZELVORA_TINYXML2_SOURCE}/tinyxml2.cpp
             ${ZELVORA_WEBP_SOURCE}/src/webp/decode.h
             /usr/include/rapidjson/document.h /usr/include/stb/stb_image.h)
  if(NOT EXISTS ${file})
    message(FATAL_ERROR "The web build needs ${file}; ./scripts/web.sh sets it up")
  endif()
endforeach()

add_library(zelvora_sqlite STATIC ${ZELVORA_SQLITE_SOURCE}/sqlite3.c)
target_include_directories(zelvora_sqlite SYSTEM PUBLIC ${ZELVORA_SQLITE_SOURCE})
# One thread, no extensions to load: all a page can have. The store uses none of the JSON
# functions, the deprecated calls, shared caches, progress callbacks, declared types or memory
# statistics; leaving them out makes the first download smaller.
target_compile_definitions(zelvora_sqlite PRIVATE SQLITE_THREADSAFE=0 SQLITE_OMIT_LOAD_EXTENSION
  SQLITE_OMIT_JSON SQLITE_OMIT_DEPRECATED SQLITE_OMIT_SHARED_CACHE SQLITE_OMIT_PROGRESS_CALLBACK
  SQLITE_OMIT_DECLTYPE SQLITE_DEFAULT_MEMSTATUS=0 SQLITE_LIKE_DOESNT_MATCH_BLOBS
  SQLITE_MAX_EXPR_DEPTH=0 SQLITE_USE_ALLOCA)
target_compile_options(zelvora_sqlite PRIVATE -w)

add_library(zelvora_tinyxml2 STATIC ${ZELVORA_TINYXML2_SOURCE}/tinyxml2.cpp)
target_include_directories(zelvora_tinyxml2 SYSTEM PUBLIC ${ZELVORA_TINYXML2_SOURCE})

# The page's pictures are WebP (lossless): its decoder, without the encoder's parts.
file(GLOB _zelvora_webp CONFIGURE_DEPENDS ${ZELVORA_WEBP_SOURCE}/src/dec/*.c
     ${ZELVORA_WEBP_SOURCE}/src/dsp/*.c ${ZELVORA_WEBP_SOURCE}/src/utils/*.c)
list(FILTER _zelvora_webp EXCLUDE REGEX "/(enc|cost|lossless_enc|ssim)[^/]*\\.c$|_encode_utils\\.c$|bit_writer_utils\\.c$")
add_library(zelvora_webp STATIC ${_zelvora_webp})
target_include_directories(zelvora_webp SYSTEM PUBLIC ${ZELVORA_WEBP_SOURCE}/src
                           PRIVATE ${ZELVORA_WEBP_SOURCE})
target_compile_options(zelvora_webp PRIVATE -w)

set(_zelvora_headers ${CMAKE_BINARY_DIR}/system-headers)
file(MAKE_DIRECTORY ${_zelvora_headers})
foreach(library rapidjson stb)
  file(CREATE_LINK /usr/include/${library} ${_zelvora_headers}/${library} SYMBOLIC)
endforeach()
set(RapidJSON_INCLUDE_DIRS ${_zelvora_headers})
set(ZELVORA_PLATFORM_LIBRARIES zelvora_sqlite zelvora_tinyxml2 zelvora_webp)

# Every browser that runs WebAssembly today has its 128-bit SIMD; the compiler uses it where
# it vectorises loops on its own (integer and plain IEEE operations, the same results).
add_compile_options(-msimd128)

# The page is downloaded before it plays: the program is optimised for size (a third fewer
# bytes than at -O3), all but the rasterizer's inner loops and the pictures' decoder, which
# keep their speed (the decoder at -Oz would add a tenth of a second before the first menu
# frame).
set(ZELVORA_WEB_OPTIMIZE "-Oz" CACHE STRING
    "The page's optimisation for all but the rasterizer (-O3 to compare frame costs)")
set(CMAKE_C_FLAGS_RELEASE "${ZELVORA_WEB_OPTIMIZE} -DNDEBUG")
set(CMAKE_CXX_FLAGS_RELEASE "${ZELVORA_WEB_OPTIMIZE} -DNDEBUG")
file(GLOB _zelvora_hot CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/platform/backend/sdl/Soft*.cpp
     ${CMAKE_SOURCE_DIR}/platform/backend/soft/*.cpp
     ${CMAKE_SOURCE_DIR}/platform/backend/web/WebRenderer.cpp)
set_source_files_properties(${_zelvora_hot} PROPERTIES COMPILE_OPTIONS -O3)
set_source_files_properties(${_zelvora_webp} PROPERTIES COMPILE_OPTIONS -O3)
