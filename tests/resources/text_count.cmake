# Counts the copies of an ASCII text, as UTF-16 units, in a module file and fails unless
# there are exactly COUNT: the Win64 DLL carries its texts only in the STRINGTABLE.
#
#   cmake -DMODULE=<file> -DTEXT=<ASCII text> -DCOUNT=<n> -P text_count.cmake
cmake_minimum_required(VERSION 3.25)

set(pattern "")
string(LENGTH "${TEXT}" length)
math(EXPR last "${length} - 1")
foreach(index RANGE ${last})
  string(SUBSTRING "${TEXT}" ${index} 1 character)
  string(HEX "${character}" unit)
  string(APPEND pattern "${unit}00")
endforeach()

file(READ "${MODULE}" content HEX)
string(TOLOWER "${pattern}" pattern)
set(found 0)
set(base 0)  # hex digits of the file cut off before `content`
string(FIND "${content}" "${pattern}" at)
while(NOT at EQUAL -1)
  # A match that starts at an odd hex digit straddles two bytes and is no copy.
  math(EXPR odd "(${base} + ${at}) % 2")
  if(odd EQUAL 0)
    math(EXPR found "${found} + 1")
  endif()
  math(EXPR skip "${at} + 1")
  math(EXPR base "${base} + ${skip}")
  string(SUBSTRING "${content}" ${skip} -1 content)
  string(FIND "${content}" "${pattern}" at)
endwhile()
if(NOT found EQUAL COUNT)
  message(FATAL_ERROR "${MODULE} holds \"${TEXT}\" ${found} times, not ${COUNT}")
endif()
message(STATUS "${MODULE} holds \"${TEXT}\" ${found} time(s)")
