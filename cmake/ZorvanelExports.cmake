# zorvanel_module_exports(<module target> LIST <exports.txt> HEADER <header> INCLUDE <name>
#                         MACRO <export macro> [FUNCTION_TYPE <pointer type, NAME for the name>])
# Makes the module export exactly the built names of LIST (generate_exports.cmake writes
# the .def, the version script and the check of the header from it at build time) and
# records on the target where the generated files are:
#   ZORVANEL_EXPECTED_EXPORTS  the built names, one a line (for zorvanel_add_export_check)
#   ZORVANEL_EXPORT_LOOKUPS    EXPORT_ENTRY(name) for every listed name (for a test host)
# Targets that include the lookups depend on <module target>_export_files.
function(zorvanel_module_exports target)
  cmake_parse_arguments(ARG "" "LIST;HEADER;INCLUDE;MACRO;FUNCTION_TYPE" "" ${ARGN})
  set(script ${PROJECT_SOURCE_DIR}/cmake/generate_exports.cmake)
  set(dir ${PROJECT_BINARY_DIR}/generated/exports)
  set(outputs ${dir}/${target}.def ${dir}/${target}.map ${dir}/${target}_exports.txt
              ${dir}/${target}_lookups.inc ${dir}/${target}_exports.cpp)
  add_custom_command(
    OUTPUT ${outputs}
    COMMAND ${CMAKE_COMMAND} -DLIST=${ARG_LIST} -DHEADER=${ARG_HEADER} -DINCLUDE=${ARG_INCLUDE}
            -DMACRO=${ARG_MACRO} -DMODULE=${target} -DOUTPUT_DIR=${dir}
            -DFUNCTION_TYPE=${ARG_FUNCTION_TYPE} -P ${script}
    DEPENDS ${ARG_LIST} ${ARG_HEADER} ${script}
    COMMENT "Generating the export list of ${target} from ${ARG_LIST}"
    VERBATIM)
  add_custom_target(${target}_export_files DEPENDS ${outputs})
  add_dependencies(${target} ${target}_export_files)

  target_sources(${target} PRIVATE ${dir}/${target}_exports.cpp)
  if(WIN32)
    target_sources(${target} PRIVATE ${dir}/${target}.def)
  else()
    # Only the exports are visible: the standard library's headers give their template
    # instances default visibility, so hidden visibility alone would leak them.
    target_link_options(${target} PRIVATE LINKER:--no-undefined
                        LINKER:--version-script=${dir}/${target}.map)
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${dir}/${target}.map)
  endif()
  set_target_properties(${target} PROPERTIES
    ZORVANEL_EXPECTED_EXPORTS ${dir}/${target}_exports.txt
    ZORVANEL_EXPORT_LOOKUPS ${dir}/${target}_lookups.inc)
endfunction()
