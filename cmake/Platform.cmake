# The front end's sources, one list for every build of it: what the desktop
# and the web page share (drawing, text, mixing, the frame clock), then what
# each platform adds (its window, input and audio).
set(P ${CMAKE_SOURCE_DIR}/app/platform)
# Drawing knows the engine and nothing of the game: what a piece is beyond
# its meshes it learns from eng::DrawnAs. Its own library holds that line.
set(PLATFORM_DRAW_SOURCES
  ${P}/FrameClock.cpp ${P}/FrontEnd.cpp ${P}/Font.cpp ${P}/Image.cpp ${P}/MeshData.cpp
  ${P}/Mixer.cpp ${P}/SceneDrawList.cpp ${P}/gl/GlRenderer.cpp)
set(PLATFORM_DRAW_MAY_USE engine app/platform)
add_library(arrowcubes_draw OBJECT ${PLATFORM_DRAW_SOURCES})
arrowcubes_include_root(arrowcubes_draw draw ${PLATFORM_DRAW_MAY_USE})
if(EMSCRIPTEN)
  target_include_directories(arrowcubes_draw SYSTEM PRIVATE ${WEB_STB})
else()
  target_include_directories(arrowcubes_draw SYSTEM PRIVATE ${STB_INCLUDE_DIR})
endif()
set(PLATFORM_SHARED_SOURCES
  $<TARGET_OBJECTS:arrowcubes_draw> ${P}/PlayWatcher.cpp
  ${P}/web/FrameBench.cpp ${P}/web/BenchLevel.cpp)  # the frame benchmark runs in both, for their ratio
set(PLATFORM_DESKTOP_SOURCES
  ${P}/PieceSheet.cpp ${P}/WindowedGame.cpp ${P}/headless/HeadlessWindow.cpp
  ${P}/sdl/SdlAudioOutput.cpp ${P}/sdl/SdlWindow.cpp)
set(PLATFORM_WEB_SOURCES ${P}/web/WebAudioOutput.cpp ${P}/web/WebGame.cpp
  ${P}/web/WebWindow.cpp)
# What the rest of the front end may include: it watches play (the game's
# state), starts the scene set-up, and the web page reports what it plays.
set(PLATFORM_MAY_USE engine app/platform app/setup flow board lightmode)
