# Runs each program of PROGRAMS ("|"-separated) with ARGUMENTS ("|"-separated), under
# EMULATOR when one is given; fails unless every one exits 0 and all print the same
# standard output (line ends aside), and, with EXPECTED, unless that output is the file's
# (in which @ZORVANEL_VERSION@ and @ZORVANEL_WEB_ADDRESS@ stand for VERSION and WEB_ADDRESS).
#   cmake -DPROGRAMS=a|b [-DARGUMENTS=x|y] [-DEMULATOR=wine-run.sh]
#         [-DEXPECTED=file -DVERSION=... -DWEB_ADDRESS=...] -P same_output.cmake
string(REPLACE "|" ";" programs "${PROGRAMS}")
string(REPLACE "|" ";" arguments "${ARGUMENTS}")
set(emulator "")
if(EMULATOR)
  set(emulator ${EMULATOR})
endif()
set(first "")
set(first_program "")
foreach(program IN LISTS programs)
  execute_process(COMMAND ${emulator} ${program} ${arguments}
                  RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE errors)
  string(REPLACE "\r\n" "\n" output "${output}")
  message(STATUS "${program}:\n${output}${errors}")
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${program} exited with ${status}")
  endif()
  if(first_program STREQUAL "")
    set(first "${output}")
    set(first_program ${program})
  elseif(NOT output STREQUAL first)
    message(FATAL_ERROR "${program} and ${first_program} printed different lines")
  endif()
endforeach()
if(EXPECTED)
  file(READ ${EXPECTED} expected)
  string(REPLACE "@ZORVANEL_VERSION@" "${VERSION}" expected "${expected}")
  string(REPLACE "@ZORVANEL_WEB_ADDRESS@" "${WEB_ADDRESS}" expected "${expected}")
  if(NOT first STREQUAL expected)
    message(FATAL_ERROR "${first_program} did not print the lines of ${EXPECTED}")
  endif()
endif()
