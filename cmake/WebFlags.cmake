# Flags of the web build (emscripten), for every target. The game throws and
# catches; WebAssembly's own exceptions keep a guarded call inside the module,
# where the older model went out through JavaScript for every one (the game
# step measured 2.2 times faster, and the download smaller).
# ARROWCUBES_WEB_EXCEPTIONS=js builds the older model, to measure against.
set(ARROWCUBES_WEB_EXCEPTIONS wasm CACHE STRING "The exception model of the web build: wasm or js")
if(ARROWCUBES_WEB_EXCEPTIONS STREQUAL "js")
  set(WEB_EXCEPTIONS -fexceptions)
else()
  set(WEB_EXCEPTIONS -fwasm-exceptions)
endif()
add_compile_options(${WEB_EXCEPTIONS})
# Its library has coroutines only as std::experimental, which clang 14 frowns on.
add_compile_options(-Wno-deprecated-experimental-coroutine)
add_link_options(${WEB_EXCEPTIONS} -sALLOW_MEMORY_GROWTH=1)
# The smaller allocator: 2 KB less to download with brotli, the step no slower.
add_link_options(-sMALLOC=emmalloc)
# Tests and tools run under node, which needs the older fetch-less start to
# load the module from disk, and the real file system for the shipped files.
find_program(ARROWCUBES_NODE node REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR "${ARROWCUBES_NODE};--no-experimental-fetch" CACHE STRING "" FORCE)
# The linker's JavaScript passes need node to find Debian's acorn.
set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)

# The rules tests run under node too: GoogleTest built from Debian's sources.
if(ARROWCUBES_TESTS)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  # (it names its targets GTest::gtest and GTest::gmock itself)
endif()
