# The rules tests in the web build, run under node: they read the shipped
# files and write their stores through node's own file system.
target_link_options(arrowcubes_tests PRIVATE -sNODERAWFS=1 -sEXIT_RUNTIME=1 -sENVIRONMENT=node)
target_link_options(arrowcubes PRIVATE -sNODERAWFS=1 -sEXIT_RUNTIME=1 -sENVIRONMENT=node)

# What cannot run there, and why:
#  - Sim.*, the Sim/... tables, SolveCommand.*, HeadlessTools.* and DailyPlay.*: they start the game's
#    program as a process (std::system), which a WebAssembly module cannot do;
#  - the StoreTest cases of other processes (a restart, kills, the lock of
#    another copy, a full disk), copies racing for progress and the report's
#    plot (gnuplot): fork is not there;
#  - named pipes: node's file system makes none;
#  - MainThreadQueue's posts from other threads: no threads in this build.
set(ARROWCUBES_WEB_TEST_FILTER TEST_FILTER
    "-Sim.*:Sim/*:SimZoom.*:SolveCommand.*:StoreTest.ValuesSurviveARestartOfTheProcess:StoreTest.AProcessKilledWhileWritingLeavesAWholeFile:StoreTest.AWriteWaitsForTheLockOfAnotherCopy:StoreTest.CopiesKilledAtRandomMomentsNeverLoseOrUndoProgress:MainThreadQueue.WorkPostedFromOtherThreadsRunsInTheNextFrameInOrder:MainThreadQueuePost.*:StoreTest.ACopyOfTheDamageThatCannotBeWrittenLeavesNoFileAndSavesNothing:ProgressRace.*:Plot.*:HeadlessTools.*:DailyPlay.*:AssetsRead.ANamedPipeIsRefusedWithoutWaitingForAWriter:StoreTest.ANamedPipeAtTheStoresPathIsRefusedAtOnceAndLeftAlone:AdSettingsFiles.AUserFileThatIsNoPlainTextFileIsToldAndTheShippedSettingsStand")

# The game's outcomes on this build against the desktop build's (tools/web.sh
# builds the desktop first; skipped without it).
set(ARROWCUBES_DESKTOP_EXE ${CMAKE_SOURCE_DIR}/build/arrowcubes CACHE FILEPATH
    "The desktop game, whose plays the web build's must match")
add_test(NAME web.SameGameAsDesktop
         COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/same_game.sh $<TARGET_FILE:arrowcubes> ${ARROWCUBES_DESKTOP_EXE}
                 ${CMAKE_SOURCE_DIR}/assets)
set_tests_properties(web.SameGameAsDesktop PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 300)

# The page's server: compressed forms, caching by name, validators.
add_test(NAME web.Serve COMMAND ${ARROWCUBES_NODE} ${CMAKE_CURRENT_LIST_DIR}/serve_test.js)
