# zorvanel_add_gtest(<name> SOURCES <files...> LIBRARIES <targets...>)
# A GoogleTest program registered case by case with CTest; on the Win64 build the cases
# run under Wine and share one persistent wineserver (the wine_server fixture).
include(GoogleTest)

function(zorvanel_add_gtest name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBRARIES" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBRARIES} zorvanel_gtest_main zorvanel_options
                        zorvanel_warnings)
  # No X display: a window opened without a scripted display closes at once instead of
  # waiting for a person (tests/live/ opens real ones on a display of its own).
  set(properties ENVIRONMENT "ZORVANEL_MODULE_DIR=${PROJECT_BINARY_DIR}/modules"
      ENVIRONMENT_MODIFICATION DISPLAY=unset:)
  if(CMAKE_CROSSCOMPILING)
    list(APPEND properties FIXTURES_REQUIRED wine_server)
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 120 PROPERTIES ${properties})
endfunction()

# zorvanel_add_export_check(<test name> <module target>)
# A test that the module's export table holds exactly the built names of its export list.
function(zorvanel_add_export_check name module)
  if(CMAKE_CROSSCOMPILING)
    find_program(ZORVANEL_EXPORT_LISTER x86_64-w64-mingw32-objdump REQUIRED)
    set(kind pe)
  else()
    find_program(ZORVANEL_EXPORT_LISTER nm REQUIRED)
    set(kind elf)
  endif()
  add_test(NAME ${name}
           COMMAND ${CMAKE_COMMAND} -DMODULE=$<TARGET_FILE:${module}> -DEXPECTED=$<TARGET_PROPERTY:${module},ZORVANEL_EXPECTED_EXPORTS>
                   -DTOOL=${ZORVANEL_EXPORT_LISTER} -DKIND=${kind}
                   -P ${PROJECT_SOURCE_DIR}/cmake/CheckExports.cmake)
endfunction()

# zorvanel_add_import_check(<test name> <module target>)
# Win64 only: a test that the DLL needs nothing but system DLLs (the C++ runtime and
# winpthread are linked in).
function(zorvanel_add_import_check name module)
  if(NOT CMAKE_CROSSCOMPILING)
    return()
  endif()
  find_program(ZORVANEL_EXPORT_LISTER x86_64-w64-mingw32-objdump REQUIRED)
  add_test(NAME ${name}
           COMMAND ${CMAKE_COMMAND} -DMODULE=$<TARGET_FILE:${module}>
                   -DTOOL=${ZORVANEL_EXPORT_LISTER}
                   -DALLOWED=KERNEL32.dll,USER32.dll,GDI32.dll,msvcrt.dll,ole32.dll
                   -P ${PROJECT_SOURCE_DIR}/cmake/CheckImports.cmake)
endfunction()

# zorvanel_add_export_address_check(<test name> <module target>)
# Win64 only: a test that every export of the DLL's export table points into its code.
function(zorvanel_add_export_address_check name module)
  if(NOT CMAKE_CROSSCOMPILING)
    return()
  endif()
  find_program(ZORVANEL_EXPORT_LISTER x86_64-w64-mingw32-objdump REQUIRED)
  add_test(NAME ${name}
           COMMAND ${CMAKE_COMMAND} -DMODULE=$<TARGET_FILE:${module}>
                   -DTOOL=${ZORVANEL_EXPORT_LISTER}
                   -P ${PROJECT_SOURCE_DIR}/cmake/CheckExportAddresses.cmake)
endfunction()
