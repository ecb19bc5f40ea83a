# Benchmarks of the window front end, each a ratio printed by one run:
#   arrowcubes_window_bench [frame|startup]
if(NOT TARGET arrowcubes_frontend)
  return()
endif()

add_executable(arrowcubes_bare_window ${CMAKE_CURRENT_LIST_DIR}/BareWindow.cpp)
target_link_libraries(arrowcubes_bare_window PRIVATE SDL2::SDL2 PkgConfig::GLES)

add_executable(arrowcubes_window_bench ${CMAKE_CURRENT_LIST_DIR}/WindowBench.cpp)
target_link_libraries(arrowcubes_window_bench PRIVATE arrowcubes_frontend arrowcubes_whole_tree)
target_compile_definitions(arrowcubes_window_bench PRIVATE
  ARROWCUBES_BENCH_GAME="$<TARGET_FILE:arrowcubes>"
  ARROWCUBES_BENCH_BARE="$<TARGET_FILE:arrowcubes_bare_window>"
  ARROWCUBES_BENCH_FONT="${ARROWCUBES_FONT_FILE}")
add_dependencies(arrowcubes_window_bench arrowcubes arrowcubes_bare_window)

# Reading the scene for drawing, in microseconds (Google Benchmark).
find_package(benchmark REQUIRED)
add_executable(arrowcubes_draw_bench ${CMAKE_CURRENT_LIST_DIR}/DrawBench.cpp)
target_link_libraries(arrowcubes_draw_bench PRIVATE arrowcubes_frontend arrowcubes_whole_tree benchmark::benchmark_main)
