# The web build (emscripten): the engine as a Web Worker speaking UCI, tolvane-worker.js with
# its .wasm and the opening book inside, and the page that plays against it, all in one folder
# (TOLVANE_WEB_SITE, build/web by the web preset) that any static web server can serve.
#
# The worker is single-threaded and built with Asyncify: the engine's waits for input and its
# input test during a search return to the worker's event loop (src/platform/web.cpp), so the
# page's messages reach it while it searches.
set(TOLVANE_WEB_SITE ${PROJECT_BINARY_DIR}/site CACHE PATH "Folder of the page and the worker")

tolvane_core(tolvane_core 18)
# Console play starts a new game by throwing to the restart point in the program's start-up:
# that file is compiled with exceptions, and the worker is linked with their catching. The
# rest, the search with it, is compiled without exception handling, as emscripten does by
# default, so that its calls need no handler.
set_source_files_properties(src/driver/startup.cpp TARGET_DIRECTORY tolvane_core
  PROPERTIES COMPILE_OPTIONS -fexceptions)

# The book maker runs under node at build time, reading and writing the real file system.
add_executable(tolvane-makebook tools/makebook.cpp tests/support/position.cpp)
target_include_directories(tolvane-makebook PRIVATE ${PROJECT_SOURCE_DIR}/tests)
target_link_libraries(tolvane-makebook PRIVATE tolvane_core)
# It loads its .wasm synchronously: the asynchronous loader would take node's fetch for a
# browser's and fail on a file path.
target_link_options(tolvane-makebook PRIVATE -sENVIRONMENT=node -sNODERAWFS=1 -sEXIT_RUNTIME=1
  -sWASM_ASYNC_COMPILATION=0
  -sALLOW_MEMORY_GROWTH=1)

set(TOLVANE_BOOK_DIR ${PROJECT_BINARY_DIR}/book)
set(TOLVANE_OPENINGS ${PROJECT_SOURCE_DIR}/data/openings.txt)
add_custom_command(
  OUTPUT ${TOLVANE_BOOK_DIR}/tolvbook.w ${TOLVANE_BOOK_DIR}/tolvbook.b
  COMMAND ${CMAKE_COMMAND} -E make_directory ${TOLVANE_BOOK_DIR}
  COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:tolvane-makebook> ${TOLVANE_OPENINGS}
          ${TOLVANE_BOOK_DIR}
  DEPENDS tolvane-makebook ${TOLVANE_OPENINGS}
  COMMENT "Building the opening book tolvbook.w / tolvbook.b"
  VERBATIM)
add_custom_target(tolvane_book DEPENDS ${TOLVANE_BOOK_DIR}/tolvbook.w ${TOLVANE_BOOK_DIR}/tolvbook.b)

# The worker: the program itself, its output lines posted as messages, its input lines taken
# from messages (web/worker/pre.js), the named book files in its file system's working folder.
set(TOLVANE_WORKER_PRE ${PROJECT_SOURCE_DIR}/web/worker/pre.js)
add_executable(tolvane-worker src/main.cpp)
target_link_libraries(tolvane-worker PRIVATE tolvane_core)
add_dependencies(tolvane-worker tolvane_book)
set_target_properties(tolvane-worker PROPERTIES
  SUFFIX .js
  RUNTIME_OUTPUT_DIRECTORY ${TOLVANE_WEB_SITE}
  LINK_DEPENDS "${TOLVANE_WORKER_PRE};${TOLVANE_BOOK_DIR}/tolvbook.w;${TOLVANE_BOOK_DIR}/tolvbook.b")
target_link_options(tolvane-worker PRIVATE
  -sENVIRONMENT=worker
  -sASYNCIFY=1
  -sASYNCIFY_STACK_SIZE=262144
  -sINITIAL_MEMORY=33554432
  -sALLOW_MEMORY_GROWTH=1
  -sEXIT_RUNTIME=1
  -sDISABLE_EXCEPTION_CATCHING=0
  "SHELL:--pre-js ${TOLVANE_WORKER_PRE}"
  "SHELL:--embed-file ${TOLVANE_BOOK_DIR}/tolvbook.w@/tolvbook.w"
  "SHELL:--embed-file ${TOLVANE_BOOK_DIR}/tolvbook.b@/tolvbook.b")

# The page: web/build.mjs bundles it with esbuild into the same folder, from the npm packages
# that `npm ci` in web/ installs (from its lockfile); without them the page is not built.
find_program(TOLVANE_NODE NAMES node nodejs)
if(TOLVANE_NODE AND EXISTS ${PROJECT_SOURCE_DIR}/web/node_modules/esbuild)
  file(GLOB TOLVANE_PAGE_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/web/src/*.js)
  add_custom_command(
    OUTPUT ${TOLVANE_WEB_SITE}/app.js ${TOLVANE_WEB_SITE}/index.html
    COMMAND ${TOLVANE_NODE} ${PROJECT_SOURCE_DIR}/web/build.mjs ${TOLVANE_WEB_SITE}
    DEPENDS ${TOLVANE_PAGE_SOURCES} ${PROJECT_SOURCE_DIR}/web/build.mjs
            ${PROJECT_SOURCE_DIR}/web/index.html ${PROJECT_SOURCE_DIR}/web/style.css
    COMMENT "Bundling the page"
    VERBATIM)
  add_custom_target(tolvane_page ALL DEPENDS ${TOLVANE_WEB_SITE}/app.js)
else()
  message(WARNING "no node or no web/node_modules (run `npm ci` in web/): the page is not built")
endif()
