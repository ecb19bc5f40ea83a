# The game in a web page: WebAssembly and WebGL 2 through emscripten. The
# module (arrowcubes_web.js, .wasm) and the packed shipped files
# (arrowcubes_web.data) are linked into web-stage/; make_page.js lays out the
# page in web/: those under names with their content hash, index.html, the
# manifest, the icons the game draws, the service worker, and their
# compressed forms.
set(ARROWCUBES_WEB_DIR ${CMAKE_BINARY_DIR}/web)
set(ARROWCUBES_WEB_STAGE ${CMAKE_BINARY_DIR}/web-stage)
set(WEB_SRC ${CMAKE_CURRENT_SOURCE_DIR}/app/platform/web)
include(${CMAKE_CURRENT_LIST_DIR}/WebSize.cmake)

# stb is a header-only system package; point at it alone, not at /usr/include,
# whose C library headers are not the web build's.
find_path(STB_INCLUDE_DIR stb/stb_truetype.h PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH REQUIRED)
set(WEB_STB ${CMAKE_BINARY_DIR}/web-stb)
file(MAKE_DIRECTORY ${WEB_STB})
file(CREATE_LINK ${STB_INCLUDE_DIR}/stb ${WEB_STB}/stb SYMBOLIC)

# The drawing, text, mixing and frame loop shared with the desktop; the
# window, input and audio of the page.
include(${CMAKE_CURRENT_LIST_DIR}/Platform.cmake)
add_executable(arrowcubes_web ${PLATFORM_SHARED_SOURCES} ${PLATFORM_WEB_SOURCES})
# The page tells the player of a store it cannot save, in the table of texts.
arrowcubes_include_root(arrowcubes_web web ${PLATFORM_MAY_USE} services)
target_link_libraries(arrowcubes_web PRIVATE arrowcubes_core arrowcubes_json)
target_include_directories(arrowcubes_web SYSTEM PRIVATE ${WEB_STB})
set_target_properties(arrowcubes_web PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${ARROWCUBES_WEB_STAGE})

# The shipped files as the page gets them: the levels, and the font cut to
# the characters the game shows.
set(ARROWCUBES_FONT_FILE /usr/share/fonts/truetype/wqy/wqy-microhei.ttc CACHE FILEPATH
    "The font of the interface texts (face 0)")
set(WEB_PACK ${CMAKE_BINARY_DIR}/web-pack)
file(GLOB_RECURSE WEB_ASSET_FILES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/assets/*)
file(GLOB_RECURSE WEB_TEXT_SOURCES CONFIGURE_DEPENDS
  ${CMAKE_CURRENT_SOURCE_DIR}/flow/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/flow/*.h
  ${CMAKE_CURRENT_SOURCE_DIR}/app/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/app/*.h
  ${CMAKE_CURRENT_SOURCE_DIR}/scene/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/pieces/*.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/lightmode/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/services/*.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/engine/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/board/*.cpp)
find_program(ARROWCUBES_PYFTSUBSET pyftsubset)
find_program(ARROWCUBES_FONTTOOLS fonttools)
find_program(ARROWCUBES_PYTHON python3 REQUIRED)
if(NOT ARROWCUBES_PYFTSUBSET OR NOT ARROWCUBES_FONTTOOLS)
  message(FATAL_ERROR "The web build cuts its font with pyftsubset and fonttools (Debian: fonttools); tools/web.sh installs it")
endif()
set(WEB_FONT_TEXT ${CMAKE_BINARY_DIR}/web-font-text.txt)
set(WEB_FONT_CUT ${CMAKE_BINARY_DIR}/web-font-cut.ttf)
# On a phone's line every KB before the first frame costs about 5 ms: the
# shipped files hold only the first screen's font (the characters of these
# rows in both languages, fonts/first.ttf) and the first chapter of arrow
# mode (split_pack.py). The rest (the whole font, the other levels) goes to
# web-stage/later, which the page fetches once the first frame shows; a text
# with a character the first font lacks waits for it, and so do taps, so
# this list only has to be right for speed, not for what is drawn.
set(WEB_LATER ${ARROWCUBES_WEB_STAGE}/later)
set(WEB_FIRST_TEXTS play.level play.menu play.replay play.settings play.undo play.hint play.taps
    card.close card.slide.title card.slide.text)
set(WEB_FIRST_TEXT ${CMAKE_BINARY_DIR}/web-first-text.txt)
set(WEB_FIRST_CUT ${CMAKE_BINARY_DIR}/web-first-cut.ttf)
# Without the tables the glyph images never read (vertical metrics, layout,
# hinting ranges, the OS's metrics, glyph names, the name table).
set(WEB_FONT_ARGS --no-hinting --layout-features= --name-IDs= --drop-tables+=vmtx,vhea,GDEF,GPOS,GSUB,gasp,OS/2,post,name)
set(WEB_STAMP ${CMAKE_BINARY_DIR}/web-pack.stamp)
add_custom_command(OUTPUT ${WEB_STAMP}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${WEB_PACK}
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${CMAKE_CURRENT_SOURCE_DIR}/assets ${WEB_PACK}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${WEB_PACK}/fonts
  COMMAND ${ARROWCUBES_PYTHON} ${WEB_SRC}/font_text.py ${WEB_FONT_TEXT}
          ${CMAKE_CURRENT_SOURCE_DIR}/flow ${CMAKE_CURRENT_SOURCE_DIR}/app ${CMAKE_CURRENT_SOURCE_DIR}/scene
          ${CMAKE_CURRENT_SOURCE_DIR}/pieces ${CMAKE_CURRENT_SOURCE_DIR}/lightmode ${CMAKE_CURRENT_SOURCE_DIR}/services
          ${CMAKE_CURRENT_SOURCE_DIR}/engine ${CMAKE_CURRENT_SOURCE_DIR}/board ${CMAKE_CURRENT_SOURCE_DIR}/assets
  # Stamped with a fixed time, so that a build of the same sources gives the
  # same shipped files, under the same name: the offline copy is not fetched
  # again for nothing.
  COMMAND ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=0 ${ARROWCUBES_PYFTSUBSET} ${ARROWCUBES_FONT_FILE} --font-number=0 --text-file=${WEB_FONT_TEXT}
          --output-file=${WEB_FONT_CUT} ${WEB_FONT_ARGS}
  # Its outlines on a grid of 256 units to the em rather than 2048: more of
  # their steps fit a byte (3 KB less to download), and the glyph images,
  # made at 32 pixels, still place each point within a sixteenth of a pixel.
  COMMAND ${ARROWCUBES_PYTHON} ${WEB_SRC}/split_pack.py ${WEB_PACK} ${WEB_LATER}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${WEB_LATER}/fonts
  COMMAND ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=0 ${ARROWCUBES_FONTTOOLS} ttLib.scaleUpem --output-file ${WEB_LATER}/fonts/ui.ttf ${WEB_FONT_CUT} 256
  COMMAND ${ARROWCUBES_PYTHON} ${WEB_SRC}/font_text.py ${WEB_FIRST_TEXT} --rows ${CMAKE_CURRENT_SOURCE_DIR}/services/Texts.cpp ${WEB_FIRST_TEXTS}
  COMMAND ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=0 ${ARROWCUBES_PYFTSUBSET} ${ARROWCUBES_FONT_FILE} --font-number=0 --text-file=${WEB_FIRST_TEXT}
          --output-file=${WEB_FIRST_CUT} ${WEB_FONT_ARGS}
  COMMAND ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=0 ${ARROWCUBES_FONTTOOLS} ttLib.scaleUpem --output-file ${WEB_PACK}/fonts/first.ttf ${WEB_FIRST_CUT} 256
  COMMAND ${CMAKE_COMMAND} -E touch ${WEB_STAMP}
  DEPENDS ${WEB_ASSET_FILES} ${WEB_TEXT_SOURCES} ${WEB_SRC}/font_text.py ${WEB_SRC}/split_pack.py ${ARROWCUBES_FONT_FILE}
  COMMENT "Packing the shipped files for the web page")
add_custom_target(arrowcubes_web_pack DEPENDS ${WEB_STAMP})
add_dependencies(arrowcubes_web arrowcubes_web_pack)

target_link_options(arrowcubes_web PRIVATE
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
  -sENVIRONMENT=web
  # The memory made by the script, not by the module: the page fills the
  # file system with the shipped files while the WebAssembly still comes.
  -sIMPORTED_MEMORY
  # Less of the toolchain's script: no WebGL 1 pools, no extension turned on
  # by itself, no error records the game never reads, no deferred fullscreen
  # requests, no eval, and the browser's own text decoder.
  -sGL_SUPPORT_AUTOMATIC_ENABLE_EXTENSIONS=0 -sGL_TRACK_ERRORS=0 -sGL_POOL_TEMP_BUFFERS=0
  -sHTML5_SUPPORT_DEFERRING_USER_SENSITIVE_REQUESTS=0 -sDYNAMIC_EXECUTION=0 -sTEXTDECODER=2
  # Only the settings the page hands the module (index.html's Module, and the
  # shipped files' own preRun): the script reads no other.
  "-sINCOMING_MODULE_JS_API=[onRuntimeInitialized,print,printErr,locateFile,setStatus,instantiateWasm,preRun,postRun,canvas]"
  -sGL_EMULATE_GLES_VERSION_STRING_FORMAT=0 -sGL_EXTENSIONS_IN_PREFIXED_FORMAT=0 -sSUPPORT_LONGJMP=0
  -lidbfs.js
  "SHELL:--preload-file ${WEB_PACK}@/assets"
  "SHELL:--pre-js ${WEB_SRC}/page.js")
set_property(TARGET arrowcubes_web APPEND PROPERTY LINK_DEPENDS ${WEB_STAMP} ${WEB_SRC}/page.js)

# The module's script through the closure compiler (npm's, put in the build
# folder by tools/web.sh): it drops the toolchain's code the game never calls
# and shortens property names too, 8 KB less with brotli than terser alone.
# What the page, the tests and the module share keeps its name (page_names.js).
find_program(ARROWCUBES_CLOSURE google-closure-compiler PATHS ${CMAKE_BINARY_DIR}/closure/node_modules/.bin NO_DEFAULT_PATH)
if(ARROWCUBES_CLOSURE)
  set(WEB_KEPT_NAMES ${CMAKE_BINARY_DIR}/web-kept-names.js)
  file(GLOB WEB_NAME_SOURCES CONFIGURE_DEPENDS ${WEB_SRC}/*.cpp ${WEB_SRC}/*.js ${WEB_SRC}/index.html
       ${CMAKE_CURRENT_SOURCE_DIR}/tests/web/*.js)
  add_custom_command(OUTPUT ${WEB_KEPT_NAMES}
    COMMAND ${ARROWCUBES_NODE} ${WEB_SRC}/page_names.js ${WEB_KEPT_NAMES} ${WEB_NAME_SOURCES}
    DEPENDS ${WEB_NAME_SOURCES}
    COMMENT "Listing the names the page's script keeps")
  add_custom_target(arrowcubes_web_kept_names DEPENDS ${WEB_KEPT_NAMES})
  add_dependencies(arrowcubes_web arrowcubes_web_kept_names)
  target_link_options(arrowcubes_web PRIVATE --closure 1 "SHELL:--closure-args=--externs=${WEB_KEPT_NAMES}")
  set_property(TARGET arrowcubes_web APPEND PROPERTY LINK_DEPENDS ${WEB_KEPT_NAMES})
  set_target_properties(arrowcubes_web PROPERTIES CXX_LINKER_LAUNCHER
    "${CMAKE_COMMAND};-E;env;NODE_PATH=/usr/share/nodejs;EM_CLOSURE_COMPILER=${ARROWCUBES_CLOSURE}")
else()
  message(WARNING "No closure compiler in ${CMAKE_BINARY_DIR}/closure (tools/web.sh installs it): "
                  "the page's script is built without it, about 8 KB more to download")
endif()

# The icons of the home screen, drawn by the game's own code, run under node.
add_executable(arrowcubes_web_icons ${WEB_SRC}/IconTool.cpp ${WEB_SRC}/AppIcon.cpp ${CMAKE_SOURCE_DIR}/app/platform/Image.cpp)
target_include_directories(arrowcubes_web_icons PRIVATE ${CMAKE_SOURCE_DIR})
target_include_directories(arrowcubes_web_icons SYSTEM PRIVATE ${WEB_STB})
target_link_options(arrowcubes_web_icons PRIVATE -sNODERAWFS=1 -sEXIT_RUNTIME=1 -sENVIRONMENT=node)
set(WEB_ICONS ${CMAKE_BINARY_DIR}/web-icons)
add_custom_command(OUTPUT ${WEB_ICONS}/icon-512.png
  COMMAND ${ARROWCUBES_NODE} --no-experimental-fetch $<TARGET_FILE:arrowcubes_web_icons> ${WEB_ICONS}
  DEPENDS arrowcubes_web_icons
  COMMENT "Drawing the web app's icons")
add_custom_target(arrowcubes_web_icons_drawn DEPENDS ${WEB_ICONS}/icon-512.png)
add_dependencies(arrowcubes_web arrowcubes_web_icons_drawn)

add_custom_command(TARGET arrowcubes_web POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs ${ARROWCUBES_NODE} ${WEB_SRC}/make_page.js ${ARROWCUBES_WEB_STAGE} ${WEB_SRC} ${WEB_ICONS} ${ARROWCUBES_WEB_DIR}
  COMMENT "Laying out the web page")
set_property(TARGET arrowcubes_web APPEND PROPERTY LINK_DEPENDS ${WEB_SRC}/index.html ${WEB_SRC}/sw.js
             ${WEB_SRC}/manifest.webmanifest ${WEB_SRC}/make_page.js)

# The WebAssembly half of the step ratio (tests/web/step_ratio.sh), run under
# node; built when asked for (tools/web.sh --bench).
add_executable(arrowcubes_step_bench EXCLUDE_FROM_ALL ${CMAKE_CURRENT_SOURCE_DIR}/bench/web/StepBench.cpp
               ${WEB_SRC}/BenchLevel.cpp)
target_link_libraries(arrowcubes_step_bench PRIVATE arrowcubes_core arrowcubes_whole_tree)
target_link_options(arrowcubes_step_bench PRIVATE -sNODERAWFS=1 -sEXIT_RUNTIME=1 -sENVIRONMENT=node)
# And of the hint figures (bench/web/hint_ratio.sh).
add_executable(arrowcubes_hint_bench EXCLUDE_FROM_ALL ${CMAKE_CURRENT_SOURCE_DIR}/bench/web/HintWebBench.cpp)
target_link_libraries(arrowcubes_hint_bench PRIVATE arrowcubes_core arrowcubes_whole_tree)
target_link_options(arrowcubes_hint_bench PRIVATE -sNODERAWFS=1 -sEXIT_RUNTIME=1 -sENVIRONMENT=node)
