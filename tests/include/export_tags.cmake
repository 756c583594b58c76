# Every export of the header ends its comment with the one line of six tags the header's
# legend describes (thread, lock, messages, pump, re-entry, call order), and the Pascal
# unit gives the same line above the export's procedural type.
#   cmake -DHEADER=zorvanel.h -DUNIT=zorvanel.pas -P export_tags.cmake
string(JOIN "" tags
       "\\[(any thread|window thread)\\] \\[(locks|locks briefly|no lock)\\] "
       "\\[(sends messages|no messages)\\] \\[(pumps messages|no pump)\\] "
       "\\[(re-entrant|not re-entered)\\] \\[(call first|any time|after [A-Za-z ]+)\\]")

# The unit: the last tag comment before each "TZv<name> = ".
file(STRINGS ${UNIT} unit)
set(last "")
foreach(line IN LISTS unit)
  if(line MATCHES "^  { (${tags}) }$")
    set(last "${CMAKE_MATCH_1}")
  elseif(line MATCHES "^  TZv([A-Za-z]+) = " AND NOT DEFINED unit_${CMAKE_MATCH_1})
    set(unit_${CMAKE_MATCH_1} "${last}")
  endif()
endforeach()

file(STRINGS ${HEADER} header)
set(previous "")
set(count 0)
foreach(line IN LISTS header)
  if(line MATCHES "^ZV_EXPORT [^(]*[ *]([A-Za-z]+)\\(")
    set(name ${CMAKE_MATCH_1})
    if(NOT previous MATCHES "^ \\* (${tags}) \\*/$")
      message(FATAL_ERROR "${HEADER}: ${name} lacks its tag line; the line before it is\n${previous}")
    endif()
    if(NOT "${unit_${name}}" STREQUAL "${CMAKE_MATCH_1}")
      message(FATAL_ERROR "${UNIT}: TZv${name} has the tags \"${unit_${name}}\", "
                          "the header \"${CMAKE_MATCH_1}\"")
    endif()
    math(EXPR count "${count} + 1")
  endif()
  set(previous "${line}")
endforeach()
if(count EQUAL 0)
  message(FATAL_ERROR "${HEADER}: no export found")
endif()
message(STATUS "${count} exports, each with its tags in the header and the unit")
