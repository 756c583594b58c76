# zorvanel_add_gtest(<name> SOURCES <files...> LIBRARIES <targets...>)
# A GoogleTest program registered case by case with CTest; on the Win64 build the cases
# run under Wine and share one persistent wineserver (the wine_server fixture).
include(GoogleTest)

function(zorvanel_add_gtest name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBRARIES" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBRARIES} zorvanel_gtest_main zorvanel_options)
  set(properties ENVIRONMENT "ZORVANEL_MODULE_DIR=${PROJECT_BINARY_DIR}/modules")
  if(CMAKE_CROSSCOMPILING)
    list(APPEND properties FIXTURES_REQUIRED wine_server)
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 120 PROPERTIES ${properties})
endfunction()
