# arrowcubes_include_root(TARGET NAME FOLDERS...): TARGET compiles against an
# include root (in the build tree) that holds links to FOLDERS and nothing else.
function(arrowcubes_include_root target name)
  set(root ${CMAKE_BINARY_DIR}/layers/${name})
  file(REMOVE_RECURSE ${root})
  foreach(dir ${ARGN})
    get_filename_component(parent ${root}/${dir} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${dir} ${root}/${dir} SYMBOLIC)
  endforeach()
  target_include_directories(${target} BEFORE PRIVATE ${root})
endfunction()

# arrowcubes_layer(NAME FOLDER [MAY_USE...]): an object library of FOLDER's
# sources that may include FOLDER and the folders it may use, and nothing else.
set(ARROWCUBES_LAYER_OBJECTS "")
function(arrowcubes_layer name folder)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.cpp)
  add_library(arrowcubes_layer_${name} OBJECT ${sources})
  arrowcubes_include_root(arrowcubes_layer_${name} ${name} ${folder} ${ARGN})
  set(ARROWCUBES_LAYER_OBJECTS ${ARROWCUBES_LAYER_OBJECTS} $<TARGET_OBJECTS:arrowcubes_layer_${name}> PARENT_SCOPE)
endfunction()
