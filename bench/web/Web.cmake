# The native half of the step ratio (tests/web/step_ratio.sh): the game step
# without a window, as the WebAssembly build runs it under node.
add_executable(arrowcubes_step_bench ${CMAKE_CURRENT_LIST_DIR}/StepBench.cpp
               ${CMAKE_SOURCE_DIR}/app/platform/web/BenchLevel.cpp)
target_link_libraries(arrowcubes_step_bench PRIVATE arrowcubes_core arrowcubes_whole_tree)

# The desktop half of the web page's frame ratio (tests/web/frame_ratio.js).
if(NOT TARGET arrowcubes_frontend)
  return()
endif()
add_executable(arrowcubes_frame_bench ${CMAKE_CURRENT_LIST_DIR}/FrameBenchDesktop.cpp)
target_link_libraries(arrowcubes_frame_bench PRIVATE arrowcubes_frontend arrowcubes_whole_tree)
target_compile_definitions(arrowcubes_frame_bench PRIVATE ARROWCUBES_BENCH_FONT="${ARROWCUBES_FONT_FILE}")

# The native half of the hint figures (bench/web/hint_ratio.sh).
add_executable(arrowcubes_hint_bench ${CMAKE_CURRENT_LIST_DIR}/HintWebBench.cpp)
target_link_libraries(arrowcubes_hint_bench PRIVATE arrowcubes_core arrowcubes_whole_tree)
