# Tests of the window front end: its plain parts against the headless window,
# renderer and audio output; drawing into an offscreen image; and the game in
# a real window (under Xvfb) and its screenshots, run as processes.
if(NOT TARGET arrowcubes_frontend)
  return()
endif()

file(GLOB WINDOW_TEST_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.cpp)
add_executable(arrowcubes_window_tests ${WINDOW_TEST_SOURCES} ${CMAKE_CURRENT_LIST_DIR}/../support/TestMain.cpp)
target_link_libraries(arrowcubes_window_tests PRIVATE arrowcubes_frontend arrowcubes_whole_tree GTest::gtest GTest::gmock)
target_include_directories(arrowcubes_window_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/.. ${STB_INCLUDE_DIR})
target_compile_definitions(arrowcubes_window_tests PRIVATE
  ARROWCUBES_TEST_FONT="${ARROWCUBES_FONT_FILE}"
  ARROWCUBES_EXE="$<TARGET_FILE:arrowcubes>"
  ARROWCUBES_WINDOW_TESTS_DIR="${CMAKE_CURRENT_LIST_DIR}")
add_dependencies(arrowcubes_window_tests arrowcubes)
gtest_discover_tests(arrowcubes_window_tests DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES NO_PRETTY_TYPES)

# The game in a real window under Xvfb, clicked with xdotool.
add_test(NAME window.PlayInWindow COMMAND ${CMAKE_CURRENT_LIST_DIR}/play_in_window.sh $<TARGET_FILE:arrowcubes>)
set_tests_properties(window.PlayInWindow PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 180)

# The menus in a real window: through them to a level, the chapter list's drag, the video lock.
foreach(what choose drag video)
  add_test(NAME window.MenusInWindow.${what}
           COMMAND ${CMAKE_CURRENT_LIST_DIR}/menus_in_window.sh $<TARGET_FILE:arrowcubes> ${what})
  set_tests_properties(window.MenusInWindow.${what} PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 180)
endforeach()
# A 21 x 21 level zoomed with the wheel and won with a click on the zoomed cell.
add_test(NAME window.ZoomInWindow COMMAND ${CMAKE_CURRENT_LIST_DIR}/zoom_in_window.sh $<TARGET_FILE:arrowcubes>)
set_tests_properties(window.ZoomInWindow PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 180)
# A light-mode level won in the window.
add_test(NAME window.PlayLightInWindow COMMAND ${CMAKE_CURRENT_LIST_DIR}/play_light_in_window.sh $<TARGET_FILE:arrowcubes>)
set_tests_properties(window.PlayLightInWindow PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 180)
