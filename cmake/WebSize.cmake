# The web page's download is most of a phone's first start, so code that runs
# once or seldom (building scenes, menus and panels, the store, settings, the
# texts, reading levels, the ad stand-in, making a daily level, the frame
# benchmark, the labels, the canvas and its settings, sound effects and
# vibration) is built for size: 13 KB less with brotli. Besides building its
# scene, the step benchmark spends under 2% of its time in it, and a
# throttled phone's start measured no slower. The game step, physics, tweens,
# board rules, pieces, the search, the draw list and GL stay built for speed,
# and so do the page's own start and the interface's layout, which run in
# its first frame. Set on the sources, so the step and search benchmarks of
# the web build measure the code the page runs.
set(WEB_SIZE_SOURCES
  ads/AdData.cpp
  ads/AdSettings.cpp
  ads/AdTest.cpp
  ads/AdUpdata.cpp
  ads/StandInAdService.cpp
  app/platform/web/BenchLevel.cpp
  app/platform/web/FrameBench.cpp
  app/setup/AdPanels.cpp
  app/setup/DailyPanel.cpp
  app/setup/HelpControls.cpp
  app/setup/Language.cpp
  app/setup/LightModeMaterials.cpp
  app/setup/LightModeScene.cpp
  app/setup/MenuScene.cpp
  app/setup/PlayHelp.cpp
  app/setup/PlayScene.cpp
  app/setup/TempStore.cpp
  app/setup/UiParts.cpp
  app/setup/UiPaths.cpp
  board/LevelReader.cpp
  board/LocalData.cpp
  engine/Assets.cpp
  engine/Escape.cpp
  engine/Log.cpp
  engine/Resources.cpp
  engine/Store.cpp
  engine/WholeNumber.cpp
  flow/CanvasUI.cpp
  flow/CardPicture.cpp
  flow/ChapterItem.cpp
  flow/ChooseLevel.cpp
  flow/DailyRecord.cpp
  flow/GameData.cpp
  flow/GameManage.cpp
  flow/GameMode.cpp
  flow/LevelItem.cpp
  flow/LevelStars.cpp
  flow/Notice.cpp
  flow/PlayerData.cpp
  flow/TutorialCard.cpp
  flow/adclose.cpp
  levels/DailyLevel.cpp
  levels/LevelMaker.cpp
  scene/MapScripts.cpp
  services/AudioManager.cpp
  services/LanguageChoice.cpp
  services/NotificationCenter.cpp
  services/TextLabel.cpp
  services/Texts.cpp
  services/VibrationUtil.cpp)
# ARROWCUBES_WEB_SIZE=OFF builds all of it for speed, to measure against.
option(ARROWCUBES_WEB_SIZE "Build the web build's seldom-run code for size" ON)
if(ARROWCUBES_WEB_SIZE)
  list(TRANSFORM WEB_SIZE_SOURCES PREPEND ${CMAKE_SOURCE_DIR}/)
  # A file renamed or gone would otherwise be built for speed without a word.
  foreach(source ${WEB_SIZE_SOURCES})
    if(NOT EXISTS ${source})
      message(FATAL_ERROR "cmake/WebSize.cmake names ${source}, which does not exist: rename or drop it there")
    endif()
  endforeach()
  set_source_files_properties(${WEB_SIZE_SOURCES} PROPERTIES COMPILE_OPTIONS -Oz)
endif()
