# Turns a module's export list into everything else that names its exports, and checks
# the module's hand-written header against the list.
#
#   cmake -DLIST=<exports.txt> -DHEADER=<header file> -DINCLUDE=<header as included>
#         -DMACRO=<the header's export macro> -DMODULE=<module name> -DOUTPUT_DIR=<dir>
#         [-DFUNCTION_TYPE=<the header's pointer type of an export, NAME for its name>]
#         -P generate_exports.cmake
#
# The list holds one name a line, in the header's order; "#" starts a comment. A name
# followed by the word "planned" is declared in the header but not built yet: it is left
# out of everything that says what the module exports, and the test host still looks it
# up (and finds nothing). Building it is deleting that word.
#
# Writes into OUTPUT_DIR:
#   <MODULE>.def             the Windows export list
#   <MODULE>.map             the Linux version script: the exports global, all else local
#   <MODULE>_exports.txt     the built names, one a line (what the export-table test expects)
#   <MODULE>_lookups.inc     EXPORT_ENTRY(name) for every listed name, for hosts that look
#                            them all up
#   <MODULE>_exports.cpp     the address of every built export with the type the header
#                            declares it with: compiled into the module, it fails to compile
#                            when the header lacks a listed export, or (with FUNCTION_TYPE)
#                            when the header's function-pointer type of an export differs
#                            from its declaration, and to link when the module does not
#                            define one
# Fails when the header declares (with MACRO at the start of a line) a name the list lacks,
# or the list names one the header does not declare.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/name_differences.cmake)

foreach(required LIST HEADER INCLUDE MACRO MODULE OUTPUT_DIR)
  if(NOT DEFINED ${required} OR "${${required}}" STREQUAL "")
    message(FATAL_ERROR "generate_exports.cmake: -D${required}=... is required")
  endif()
endforeach()

file(STRINGS "${LIST}" lines)
set(all_names "")
set(built_names "")
set(line_number 0)
foreach(line IN LISTS lines)
  math(EXPR line_number "${line_number} + 1")
  string(REGEX REPLACE "#.*$" "" line "${line}")
  string(STRIP "${line}" line)
  if(line STREQUAL "")
    continue()
  endif()
  if(NOT line MATCHES "^([A-Za-z_][A-Za-z0-9_]*)([ \t]+planned)?$")
    message(FATAL_ERROR "${LIST}:${line_number}: expected a name, optionally followed by \"planned\"")
  endif()
  set(name "${CMAKE_MATCH_1}")
  if(name IN_LIST all_names)
    message(FATAL_ERROR "${LIST}:${line_number}: ${name} is listed twice")
  endif()
  list(APPEND all_names "${name}")
  if(NOT CMAKE_MATCH_2)
    list(APPEND built_names "${name}")
  endif()
endforeach()
if(NOT built_names)
  message(FATAL_ERROR "${LIST}: no export is built")
endif()

# The header's declarations: "<MACRO> <return type> <name>(" at the start of a line.
file(STRINGS "${HEADER}" declarations REGEX "^${MACRO}[ \t]")
set(declared "")
foreach(declaration IN LISTS declarations)
  if(NOT declaration MATCHES "^${MACRO}[ \t][^(]*[ \t*]([A-Za-z_][A-Za-z0-9_]*)\\(")
    message(FATAL_ERROR "${HEADER}: cannot read the export's name in \"${declaration}\" "
                        "(keep the name and its opening parenthesis on the macro's line)")
  endif()
  list(APPEND declared "${CMAKE_MATCH_1}")
endforeach()
name_differences(declared all_names unlisted undeclared)
if(unlisted OR undeclared)
  list(JOIN unlisted ", " unlisted_text)
  list(JOIN undeclared ", " undeclared_text)
  message(FATAL_ERROR "${HEADER} and ${LIST} disagree\n"
                      "  declared in the header, missing from the list: ${unlisted_text}\n"
                      "  listed, not declared in the header: ${undeclared_text}")
endif()

get_filename_component(list_name "${LIST}" NAME)
set(banner "Generated from ${list_name} by generate_exports.cmake: edit the list, not this file.")

set(def "; ${banner}\nLIBRARY ${MODULE}.dll\nEXPORTS\n")
set(map "/* ${banner} */\n{\n  global:\n")
set(names "# ${banner}\n")
set(lookups "// ${banner}\n")
set(check "// ${banner}
// Every built export, with the type the header declares it with; kept in the module so
// that a listed export the module does not define fails the link.
#include \"${INCLUDE}\"

#include <type_traits>

namespace {

[[gnu::used]] const struct {
")
set(check_values "")
foreach(name IN LISTS built_names)
  string(APPEND def "  ${name}\n")
  string(APPEND map "    ${name};\n")
  string(APPEND names "${name}\n")
  string(APPEND check "  decltype(&::${name}) ${name};\n")
  string(APPEND check_values "    &::${name},\n")
endforeach()
set(type_checks "")
foreach(name IN LISTS all_names)
  string(APPEND lookups "EXPORT_ENTRY(${name})\n")
  if(DEFINED FUNCTION_TYPE AND NOT FUNCTION_TYPE STREQUAL "")
    string(REPLACE NAME "${name}" type "${FUNCTION_TYPE}")
    string(APPEND type_checks "static_assert(std::is_same_v<decltype(&::${name}), ${type}>,\n"
                              "              \"${type} differs from the declaration of ${name}\");\n")
  endif()
endforeach()
string(APPEND map "  local:\n    *;\n};\n")
string(APPEND check "} kExports{
${check_values}};

// A host that loads the module by name calls it through these types.
${type_checks}
}  // namespace
")

file(MAKE_DIRECTORY "${OUTPUT_DIR}")
file(WRITE "${OUTPUT_DIR}/${MODULE}.def" "${def}")
file(WRITE "${OUTPUT_DIR}/${MODULE}.map" "${map}")
file(WRITE "${OUTPUT_DIR}/${MODULE}_exports.txt" "${names}")
file(WRITE "${OUTPUT_DIR}/${MODULE}_lookups.inc" "${lookups}")
file(WRITE "${OUTPUT_DIR}/${MODULE}_exports.cpp" "${check}")
