# Writes a C++ source whose function returns the bytes of a file, so that the library
# carries its resources on every platform.
#
#   cmake -DINPUT=<file> -DOUTPUT=<file.cpp> -DFUNCTION=<name> -P embed_file.cmake
#
# The function is defined in namespace zorvanel::resources and declared in
# resources/resource_data.hpp.
cmake_minimum_required(VERSION 3.25)

if(NOT INPUT OR NOT OUTPUT OR NOT FUNCTION)
  message(FATAL_ERROR "embed_file.cmake needs -DINPUT=..., -DOUTPUT=... and -DFUNCTION=...")
endif()

file(READ "${INPUT}" hex HEX)
string(LENGTH "${hex}" hex_length)
if(hex_length EQUAL 0)
  message(FATAL_ERROR "${INPUT} is empty")
endif()
math(EXPR byte_count "${hex_length} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
# Twelve bytes to a line (CMake's regular expressions have no counted repetition).
string(REPEAT "0x..," 12 line_pattern)
string(REGEX REPLACE "(${line_pattern})" "\\1\n    " bytes "${bytes}")
get_filename_component(input_name "${INPUT}" NAME)

file(WRITE "${OUTPUT}" "// Generated from ${input_name} by embed_file.cmake: edit those, not this file.
#include <array>
#include <span>

#include \"resources/resource_data.hpp\"

namespace zorvanel::resources {
namespace {

constexpr std::array<unsigned char, ${byte_count}> kBytes{{
    ${bytes}
}};

}  // namespace

std::span<const unsigned char> ${FUNCTION}() { return kBytes; }

}  // namespace zorvanel::resources
")
