# Checks that a built module exports exactly the expected names, no more and no fewer.
#
#   cmake -DMODULE=<module file> -DEXPECTED=<file, one name per line> -DTOOL=<nm or objdump>
#         -DKIND=<elf|pe> -P CheckExports.cmake
#
# elf: the defined dynamic symbols listed by `nm -D --defined-only` (version-node entries,
#      of type A, are not functions and are skipped; "name@VERSION" counts as "name").
# pe:  the export name table listed by `objdump -p` (for a Win64 DLL, the mingw-w64
#      objdump, e.g. x86_64-w64-mingw32-objdump).
# Blank lines and lines starting with # in EXPECTED are ignored. Fails with the missing
# and the unexpected names.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/name_differences.cmake)

foreach(required MODULE EXPECTED TOOL KIND)
  if(NOT DEFINED ${required} OR "${${required}}" STREQUAL "")
    message(FATAL_ERROR "CheckExports: -D${required}=... is required")
  endif()
endforeach()
if(NOT EXISTS "${MODULE}")
  message(FATAL_ERROR "CheckExports: module ${MODULE} does not exist")
endif()

file(STRINGS "${EXPECTED}" expected_lines)
set(expected)
foreach(line IN LISTS expected_lines)
  string(STRIP "${line}" line)
  if(NOT line STREQUAL "" AND NOT line MATCHES "^#")
    list(APPEND expected "${line}")
  endif()
endforeach()

if(KIND STREQUAL "elf")
  set(arguments -D --defined-only "${MODULE}")
elseif(KIND STREQUAL "pe")
  set(arguments -p "${MODULE}")
else()
  message(FATAL_ERROR "CheckExports: KIND must be elf or pe, not '${KIND}'")
endif()
execute_process(COMMAND "${TOOL}" ${arguments} RESULT_VARIABLE status OUTPUT_VARIABLE listing
                ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "CheckExports: ${TOOL} failed (${status}): ${errors}")
endif()
string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")

set(actual)
if(KIND STREQUAL "elf")
  # "<address> <type> <name>"; a symbol without address would have no type column.
  foreach(line IN LISTS lines)
    if(line MATCHES "^[0-9a-fA-F]+ ([A-Za-z]) ([^ ]+)$")
      if(NOT CMAKE_MATCH_1 STREQUAL "A")
        string(REGEX REPLACE "@.*$" "" name "${CMAKE_MATCH_2}")
        list(APPEND actual "${name}")
      endif()
    endif()
  endforeach()
else()
  # The names follow the "[Ordinal/Name Pointer] Table" heading, one per line as
  # "[   n] name" (some binutils insert "+base[   m] hint" before the name), up to a
  # blank line.
  set(in_table FALSE)
  set(table_seen FALSE)
  foreach(line IN LISTS lines)
    if(line MATCHES "\\[Ordinal/Name Pointer\\] Table")
      set(in_table TRUE)
      set(table_seen TRUE)
    elseif(in_table)
      if(line MATCHES "^[ \t]*\\[ *[0-9]+\\] (.*)$")
        string(REGEX REPLACE "^.* " "" name "${CMAKE_MATCH_1}")
        list(APPEND actual "${name}")
      else()
        set(in_table FALSE)
      endif()
    endif()
  endforeach()
  if(NOT table_seen AND expected)
    message(FATAL_ERROR "CheckExports: ${MODULE} has no export name table")
  endif()
endif()

list(REMOVE_DUPLICATES actual)
name_differences(expected actual missing unexpected)
if(missing OR unexpected)
  list(JOIN missing ", " missing_text)
  list(JOIN unexpected ", " unexpected_text)
  message(FATAL_ERROR "CheckExports: ${MODULE}\n  missing: ${missing_text}\n"
                      "  unexpected: ${unexpected_text}")
endif()
list(LENGTH actual count)
message(STATUS "CheckExports: ${MODULE} exports exactly the ${count} expected names")
