# Checks that a Win64 DLL imports only from the system DLLs named in ALLOWED, so that it
# loads on a machine without the cross toolchain's runtime DLLs.
#
#   cmake -DMODULE=<dll> -DTOOL=<x86_64-w64-mingw32-objdump> -DALLOWED=KERNEL32.dll,USER32.dll,...
#         -P CheckImports.cmake
cmake_minimum_required(VERSION 3.25)

foreach(required MODULE TOOL ALLOWED)
  if(NOT DEFINED ${required} OR "${${required}}" STREQUAL "")
    message(FATAL_ERROR "CheckImports: -D${required}=... is required")
  endif()
endforeach()
execute_process(COMMAND "${TOOL}" -p "${MODULE}" RESULT_VARIABLE status OUTPUT_VARIABLE listing
                ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "CheckImports: ${TOOL} failed (${status}): ${errors}")
endif()
string(REGEX MATCHALL "DLL Name: [^\n]+" lines "${listing}")
string(TOUPPER "${ALLOWED}" allowed)
string(REPLACE "," ";" allowed "${allowed}")
set(foreign)
foreach(line IN LISTS lines)
  string(REGEX REPLACE "^DLL Name: " "" name "${line}")
  string(STRIP "${name}" name)
  string(TOUPPER "${name}" upper)
  if(NOT upper IN_LIST allowed)
    list(APPEND foreign "${name}")
  endif()
endforeach()
if(foreign)
  list(JOIN foreign ", " text)
  message(FATAL_ERROR "CheckImports: ${MODULE} imports from ${text}")
endif()
message(STATUS "CheckImports: ${MODULE} imports only system DLLs")
