# The desktop half of the web page's frame ratio (tests/web/frame_ratio.js).
if(NOT TARGET arrowcubes_frontend)
  return()
endif()
add_executable(arrowcubes_frame_bench ${CMAKE_CURRENT_LIST_DIR}/FrameBenchDesktop.cpp)
target_link_libraries(arrowcubes_frame_bench PRIVATE arrowcubes_frontend arrowcubes_whole_tree)
target_compile_definitions(arrowcubes_frame_bench PRIVATE ARROWCUBES_BENCH_FONT="${ARROWCUBES_FONT_FILE}")
