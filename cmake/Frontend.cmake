# The window front end: SDL2 for the window, pointer, keyboard and audio
# device; OpenGL ES 3.0 for drawing; stb for text and PNG files.
find_package(SDL2 REQUIRED CONFIG)
find_package(PkgConfig REQUIRED)
pkg_check_modules(GLES REQUIRED IMPORTED_TARGET glesv2)
pkg_check_modules(EGL REQUIRED IMPORTED_TARGET egl)
find_path(STB_INCLUDE_DIR stb/stb_truetype.h REQUIRED)

include(${CMAKE_CURRENT_LIST_DIR}/Platform.cmake)
add_library(arrowcubes_frontend STATIC ${PLATFORM_SHARED_SOURCES} ${PLATFORM_DESKTOP_SOURCES})
arrowcubes_include_root(arrowcubes_frontend frontend ${PLATFORM_MAY_USE})
target_include_directories(arrowcubes_frontend SYSTEM PRIVATE ${STB_INCLUDE_DIR})
target_link_libraries(arrowcubes_frontend PUBLIC arrowcubes_core SDL2::SDL2 PkgConfig::GLES PkgConfig::EGL)

# The interface font goes into the game's assets folder in the build tree; it
# is a system package's file and never part of the sources.
set(ARROWCUBES_FONT_FILE /usr/share/fonts/truetype/wqy/wqy-microhei.ttc CACHE FILEPATH
    "The font of the interface texts (face 0)")
set(ARROWCUBES_FONT_COPY ${CMAKE_BINARY_DIR}/assets/fonts/wqy-microhei.ttc)
target_compile_definitions(arrowcubes_frontend PRIVATE ARROWCUBES_SYSTEM_FONT="${ARROWCUBES_FONT_FILE}")
if(EXISTS ${ARROWCUBES_FONT_FILE})
  add_custom_command(OUTPUT ${ARROWCUBES_FONT_COPY}
    COMMAND ${CMAKE_COMMAND} -E copy ${ARROWCUBES_FONT_FILE} ${ARROWCUBES_FONT_COPY}
    DEPENDS ${ARROWCUBES_FONT_FILE})
  add_custom_target(arrowcubes_font ALL DEPENDS ${ARROWCUBES_FONT_COPY})
  add_dependencies(arrowcubes_frontend arrowcubes_font)
else()
  message(WARNING "No interface font at ${ARROWCUBES_FONT_FILE} (Debian: fonts-wqy-microhei); texts will not show")
endif()

# The command line starts the window.
target_compile_definitions(arrowcubes_cli PRIVATE ARROWCUBES_WITH_WINDOW=1)
target_link_libraries(arrowcubes_cli PUBLIC arrowcubes_frontend)
