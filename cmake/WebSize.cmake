# The web page's download is most of a phone's first start, so code that runs
# once or seldom (building scenes, menus and panels, the store, settings, the
# texts, reading levels, JSON) is built for size; the game step, physics,
# tweens, board rules, pieces, the search, the draw list and GL stay built for
# speed. Set on the sources, so the step and search benchmarks of the web
# build measure the code the page runs.
set(WEB_SIZE_SOURCES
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
  ads/AdData.cpp
  ads/AdSettings.cpp
  ads/AdTest.cpp
  ads/AdUpdata.cpp
  ads/StandInAdService.cpp
  board/LevelReader.cpp
  board/LocalData.cpp
  engine/Assets.cpp
  engine/Escape.cpp
  engine/Log.cpp
  engine/Resources.cpp
  engine/Store.cpp
  engine/UILayout.cpp
  engine/WholeNumber.cpp
  flow/CardPicture.cpp
  flow/ChapterItem.cpp
  flow/ChooseLevel.cpp
  flow/DailyRecord.cpp
  flow/GameManage.cpp
  flow/GameMode.cpp
  flow/GameData.cpp
  flow/LevelItem.cpp
  flow/LevelStars.cpp
  flow/Notice.cpp
  flow/PlayerData.cpp
  flow/TutorialCard.cpp
  levels/DailyLevel.cpp
  levels/LevelMaker.cpp
  scene/MapScripts.cpp
  flow/adclose.cpp
  app/platform/web/BenchLevel.cpp
  app/platform/web/FrameBench.cpp
  app/platform/web/WebGame.cpp
  services/LanguageChoice.cpp
  services/NotificationCenter.cpp
  services/Texts.cpp)
# ARROWCUBES_WEB_SIZE=OFF builds all of it for speed, to measure against.
option(ARROWCUBES_WEB_SIZE "Build the web build's seldom-run code for size" ON)
if(ARROWCUBES_WEB_SIZE)
  list(TRANSFORM WEB_SIZE_SOURCES PREPEND ${CMAKE_SOURCE_DIR}/)
  set_source_files_properties(${WEB_SIZE_SOURCES} PROPERTIES COMPILE_OPTIONS -Oz)
endif()
