# The front end's sources, one list for every build of it: what the desktop
# and the web page share (drawing, text, mixing, the frame clock), then what
# each platform adds (its window, input and audio).
set(P ${CMAKE_SOURCE_DIR}/app/platform)
set(PLATFORM_SHARED_SOURCES
  ${P}/FrameClock.cpp ${P}/FrontEnd.cpp ${P}/Font.cpp ${P}/Image.cpp ${P}/MeshData.cpp
  ${P}/Mixer.cpp ${P}/PlayWatcher.cpp ${P}/SceneDrawList.cpp ${P}/gl/GlRenderer.cpp
  ${P}/web/FrameBench.cpp ${P}/web/BenchLevel.cpp)  # the frame benchmark runs in both, for their ratio
set(PLATFORM_DESKTOP_SOURCES
  ${P}/PieceSheet.cpp ${P}/WindowedGame.cpp ${P}/headless/HeadlessWindow.cpp
  ${P}/sdl/SdlAudioOutput.cpp ${P}/sdl/SdlWindow.cpp)
set(PLATFORM_WEB_SOURCES ${P}/web/WebAudioOutput.cpp ${P}/web/WebGame.cpp
  ${P}/web/WebWindow.cpp)
# What the front end may include: it reads the scene and the game's state to
# draw and to watch play, and starts the scene set-up.
set(PLATFORM_MAY_USE engine app/platform app/setup flow board lightmode pieces)
