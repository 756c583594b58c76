# generate_exports.cmake on a small header (fixture.h) and lists written here, case by case:
# what it writes for a list that matches, and that it refuses every disagreement.
#
#   cmake -DSCRIPT=<generate_exports.cmake> -DHEADER=<fixture.h> -DWORK=<scratch dir>
#         -P export_list_test.cmake
cmake_minimum_required(VERSION 3.25)

set(failures "")

# Runs the generator on `list_text`; sets `status` and `errors` in the caller.
function(generate name list_text)
  set(dir ${WORK}/${name})
  file(REMOVE_RECURSE ${dir})
  file(WRITE ${dir}/exports.txt "${list_text}")
  execute_process(
    COMMAND ${CMAKE_COMMAND} -DLIST=${dir}/exports.txt -DHEADER=${HEADER} -DINCLUDE=fixture.h
            -DMACRO=FX_EXPORT -DMODULE=Fixture -DOUTPUT_DIR=${dir}/out -P ${SCRIPT}
    RESULT_VARIABLE result ERROR_VARIABLE stderr)
  set(status ${result} PARENT_SCOPE)
  set(errors "${stderr}" PARENT_SCOPE)
endfunction()

function(expect_file name file expected)
  file(READ ${WORK}/${name}/out/${file} actual)
  string(REGEX REPLACE "^[^\n]*Generated from[^\n]*\n" "" actual "${actual}")
  if(NOT actual STREQUAL expected)
    set(failures "${failures}\n${name}: ${file} is\n${actual}\nexpected\n${expected}" PARENT_SCOPE)
  endif()
endfunction()

# A list that matches the header, with a comment, blanks and a planned export.
generate(matching "# the fixture's exports\nOne\n\n  Two   # two arguments\nThree planned\n")
if(NOT status EQUAL 0)
  string(APPEND failures "\nmatching: refused: ${errors}")
else()
  expect_file(matching Fixture.def "LIBRARY Fixture.dll\nEXPORTS\n  One\n  Two\n")
  expect_file(matching Fixture.map "{\n  global:\n    One;\n    Two;\n  local:\n    *;\n};\n")
  expect_file(matching Fixture_exports.txt "One\nTwo\n")
  expect_file(matching Fixture_lookups.inc
              "EXPORT_ENTRY(One)\nEXPORT_ENTRY(Two)\nEXPORT_ENTRY(Three)\n")
  file(READ ${WORK}/matching/out/Fixture_exports.cpp check)
  if(NOT check MATCHES "&::One,\n    &::Two,\n}" OR check MATCHES "Three")
    string(APPEND failures "\nmatching: the address check does not hold exactly One and Two:\n${check}")
  endif()
endif()

# Lists the generator must refuse, with the words its message must hold.
set(refused
  "unlisted|One\nTwo\n|declared in the header, missing from the list: Three"
  "undeclared|One\nTwo\nThree\nFour\n|listed, not declared in the header: Four"
  "twice|One\nTwo\nThree\nTwo\n|Two is listed twice"
  "bad word|One\nTwo\nThree later\n|optionally followed by \"planned\""
  "none built|One planned\nTwo planned\nThree planned\n|no export is built")
foreach(case IN LISTS refused)
  string(REPLACE "|" ";" fields "${case}")
  list(GET fields 0 name)
  list(GET fields 1 list_text)
  list(GET fields 2 message)
  string(REPLACE "\\n" "\n" list_text "${list_text}")
  string(REPLACE " " "_" dir_name "${name}")
  generate(${dir_name} "${list_text}")
  string(REGEX REPLACE "[ \t\n]+" " " errors "${errors}")
  if(status EQUAL 0)
    string(APPEND failures "\n${name}: accepted")
  else()
    string(FIND "${errors}" "${message}" found)
    if(found EQUAL -1)
      string(APPEND failures "\n${name}: refused without \"${message}\": ${errors}")
    endif()
  endif()
endforeach()

if(failures)
  message(FATAL_ERROR "export list generator:${failures}")
endif()
message(STATUS "export list generator: every case as expected")
