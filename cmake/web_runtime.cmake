# cmake/web_runtime.cmake -- the web runtime that korvite web puts around a
# disk, assembled in build/web/ (where korvite finds it beside itself):
#
#   korvite.js, korvite.wasm   the engine and the browser backend, compiled by
#                              emscripten in a tree of its own (build/web-engine)
#   index.html, korvite-page.js   the page and its glue (platform/web/page)
#   korvite-audio.gzip         the sound worklet: libopenmpt's worklet build
#                              from the npm package chiptune3, then ours;
#                              gzip-compressed (libopenmpt's WebAssembly stands
#                              in it as base64 text, which compresses to
#                              little more than a third)
#   LICENSES.txt               the licences of what the page carries
#
# chiptune3 (and, for the tests, puppeteer-core) come from the npm registry,
# pinned by platform/web/package-lock.json and installed into build/npm.
# Included from the top level; on when emscripten and npm are found.
find_program(KORVITE_EMCMAKE emcmake)
find_program(KORVITE_NPM npm)
if(KORVITE_EMCMAKE AND KORVITE_NPM)
    set(web_found ON)
else()
    set(web_found OFF)
endif()
option(KORVITE_WEB "build the web runtime (needs emscripten and npm)" ${web_found})
if(NOT KORVITE_WEB)
    return()
endif()
if(NOT web_found)
    message(FATAL_ERROR "KORVITE_WEB needs emscripten's emcmake and npm: install the Debian "
        "packages emscripten and npm, or configure with -DKORVITE_WEB=OFF")
endif()

set(KORVITE_WEB_DIR ${PROJECT_BINARY_DIR}/web)
set(KORVITE_NPM_DIR ${PROJECT_BINARY_DIR}/npm)
set(web_source ${PROJECT_SOURCE_DIR}/platform/web)
set(engine_dir ${PROJECT_BINARY_DIR}/web-engine)

# emscripten's own JavaScript tools find acorn only through NODE_PATH.
set(emscripten_env ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)
set(launcher)
if(CMAKE_CXX_COMPILER_LAUNCHER)
    set(launcher -DCMAKE_CXX_COMPILER_LAUNCHER=${CMAKE_CXX_COMPILER_LAUNCHER}
        -DCMAKE_C_COMPILER_LAUNCHER=${CMAKE_C_COMPILER_LAUNCHER})
endif()
include(ExternalProject)
ExternalProject_Add(web_engine
    SOURCE_DIR ${PROJECT_SOURCE_DIR}
    BINARY_DIR ${engine_dir}
    CONFIGURE_COMMAND ${emscripten_env} ${KORVITE_EMCMAKE} ${CMAKE_COMMAND} -S <SOURCE_DIR>
        -B <BINARY_DIR> -G Ninja -DCMAKE_BUILD_TYPE=Release ${launcher}
    BUILD_COMMAND ${emscripten_env} ${CMAKE_COMMAND} --build <BINARY_DIR> --target korvite_web
    INSTALL_COMMAND ""
    BUILD_ALWAYS ON
    BUILD_BYPRODUCTS ${engine_dir}/platform/web/korvite.js ${engine_dir}/platform/web/korvite.wasm
    USES_TERMINAL_BUILD ON)

# The packages, as the lock pins them; the tests' own only where tests are built.
set(npm_omit)
if(NOT KORVITE_TESTS)
    set(npm_omit --omit=dev)
endif()
set(npm_stamp ${KORVITE_NPM_DIR}/node_modules/.package-lock.json)
add_custom_command(OUTPUT ${npm_stamp}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${KORVITE_NPM_DIR}
    COMMAND ${CMAKE_COMMAND} -E copy ${web_source}/package.json ${web_source}/package-lock.json
        ${KORVITE_NPM_DIR}
    COMMAND ${KORVITE_NPM} ci --no-audit --no-fund ${npm_omit}
    WORKING_DIRECTORY ${KORVITE_NPM_DIR}
    DEPENDS ${web_source}/package.json ${web_source}/package-lock.json
    COMMENT "Installing the pinned npm packages into npm/")
set(libopenmpt_worklet ${KORVITE_NPM_DIR}/node_modules/chiptune3/libopenmpt.worklet.js)
set(chiptune3_licence ${KORVITE_NPM_DIR}/node_modules/chiptune3/LICENSE)

set(KORVITE_WEB_FILES ${KORVITE_WEB_DIR}/korvite.js ${KORVITE_WEB_DIR}/korvite.wasm
    ${KORVITE_WEB_DIR}/index.html ${KORVITE_WEB_DIR}/korvite-page.js
    ${KORVITE_WEB_DIR}/korvite-audio.gzip ${KORVITE_WEB_DIR}/LICENSES.txt)
add_custom_command(OUTPUT ${KORVITE_WEB_FILES}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${KORVITE_WEB_DIR}
    COMMAND ${CMAKE_COMMAND} -E copy ${engine_dir}/platform/web/korvite.js
        ${engine_dir}/platform/web/korvite.wasm ${web_source}/page/index.html
        ${web_source}/page/korvite-page.js ${KORVITE_WEB_DIR}
    COMMAND ${CMAKE_COMMAND} -E cat ${libopenmpt_worklet} ${web_source}/page/korvite-audio.js
        | gzip -9n > ${KORVITE_WEB_DIR}/korvite-audio.gzip
    COMMAND ${CMAKE_COMMAND} -E cat ${web_source}/LICENSES.txt ${chiptune3_licence}
        > ${KORVITE_WEB_DIR}/LICENSES.txt
    DEPENDS web_engine ${engine_dir}/platform/web/korvite.js ${engine_dir}/platform/web/korvite.wasm
        ${npm_stamp} ${web_source}/page/index.html ${web_source}/page/korvite-page.js
        ${web_source}/page/korvite-audio.js ${web_source}/LICENSES.txt
    COMMENT "Assembling the web runtime in web/")
add_custom_target(web_runtime ALL DEPENDS ${KORVITE_WEB_FILES})
