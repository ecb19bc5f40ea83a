# JSON is written through nlohmann-json (Debian: nlohmann-json3-dev, header
# only). Its folder is reached through an include root that holds it alone:
# the web build must not see all of /usr/include, whose C library headers are
# not its own.
find_path(NLOHMANN_JSON_INCLUDE_DIR nlohmann/json.hpp PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH)
if(NOT NLOHMANN_JSON_INCLUDE_DIR)
  message(FATAL_ERROR "nlohmann/json.hpp not found (Debian: nlohmann-json3-dev; bash tools/deps.sh installs it)")
endif()
set(ARROWCUBES_JSON_ROOT ${CMAKE_BINARY_DIR}/json-include)
file(MAKE_DIRECTORY ${ARROWCUBES_JSON_ROOT})
file(CREATE_LINK ${NLOHMANN_JSON_INCLUDE_DIR}/nlohmann ${ARROWCUBES_JSON_ROOT}/nlohmann SYMBOLIC)
add_library(arrowcubes_json INTERFACE)
target_include_directories(arrowcubes_json SYSTEM INTERFACE ${ARROWCUBES_JSON_ROOT})
