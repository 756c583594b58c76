# Turns strings.tsv into the string table sources: a C++ table of u"" literals sorted by
# identifier and, when RC_OUTPUT is given, a Windows STRINGTABLE with the same entries.
# With NAMES (text_names.tsv: number <tab> name) and HEADER_OUTPUT it also writes the enum
# TextId that names every text number, each name prefixed with k. LANGUAGES_OUTPUT puts
# the list of languages in a source of its own, so that a module can have the list
# without the C++ table (the Windows DLL reads its texts from the STRINGTABLE).
#
#   cmake -DSOURCE=<strings.tsv> -DCPP_OUTPUT=<file.cpp> [-DRC_OUTPUT=<file.rc>]
#         [-DLANGUAGES_OUTPUT=<file.cpp>] [-DNAMES=<text_names.tsv> -DHEADER_OUTPUT=<file.hpp>]
#         [-DNAMESPACE=<C++ namespace>] -P generate_strings.cmake
#
# NAMESPACE (default zorvanel::resources) lets a test build a second table from its own
# source without clashing with the library's.
#
# The text of an entry may hold any character, list separators and quotes included, so the
# file is parsed with those characters parked in placeholders, and every output character
# is escaped for its language: non-ASCII as \u/\U in C++ and as one \xHHHH per UTF-16 unit
# in the resource script (what windres reads in an L"" string).
cmake_minimum_required(VERSION 3.25)

if(NOT SOURCE OR NOT CPP_OUTPUT)
  message(FATAL_ERROR "generate_strings.cmake needs -DSOURCE=... and -DCPP_OUTPUT=...")
endif()
if(NOT NAMESPACE)
  set(NAMESPACE "zorvanel::resources")
endif()

# Zero-padded upper-case hexadecimal of value, `digits` wide.
function(to_hex value digits out)
  math(EXPR hex "${value}" OUTPUT_FORMAT HEXADECIMAL)
  string(SUBSTRING "${hex}" 2 -1 hex)
  string(TOUPPER "${hex}" hex)
  string(LENGTH "${hex}" length)
  while(length LESS digits)
    string(PREPEND hex "0")
    math(EXPR length "${length} + 1")
  endwhile()
  set(${out} "${hex}" PARENT_SCOPE)
endfunction()

# Escapes `text` (UTF-8) as the inside of a C++ u"" literal and of a resource L"" string.
function(escape_text text where cpp_out rc_out)
  string(HEX "${text}" hex)
  string(LENGTH "${hex}" hex_length)
  set(cpp "")
  set(rc "")
  set(position 0)
  while(position LESS hex_length)
    string(SUBSTRING "${hex}" ${position} 2 byte)
    math(EXPR position "${position} + 2")
    math(EXPR code "0x${byte}")
    # Lead byte: how many continuation bytes follow and the smallest code they may encode.
    if(code LESS 128)
      set(more 0)
      set(minimum 0)
    elseif(code GREATER_EQUAL 194 AND code LESS 224)
      set(more 1)
      set(minimum 128)
      math(EXPR code "${code} & 31")
    elseif(code GREATER_EQUAL 224 AND code LESS 240)
      set(more 2)
      set(minimum 2048)
      math(EXPR code "${code} & 15")
    elseif(code GREATER_EQUAL 240 AND code LESS 245)
      set(more 3)
      set(minimum 65536)
      math(EXPR code "${code} & 7")
    else()
      message(FATAL_ERROR "${where}: the text is not valid UTF-8")
    endif()
    while(more GREATER 0)
      if(position GREATER_EQUAL hex_length)
        message(FATAL_ERROR "${where}: the text is not valid UTF-8 (cut sequence)")
      endif()
      string(SUBSTRING "${hex}" ${position} 2 byte)
      math(EXPR position "${position} + 2")
      math(EXPR next "0x${byte}")
      if(next LESS 128 OR next GREATER_EQUAL 192)
        message(FATAL_ERROR "${where}: the text is not valid UTF-8")
      endif()
      math(EXPR code "(${code} << 6) | (${next} & 63)")
      math(EXPR more "${more} - 1")
    endwhile()
    if(code LESS minimum OR code GREATER 1114111 OR (code GREATER_EQUAL 55296 AND code LESS 57344))
      message(FATAL_ERROR "${where}: the text is not valid UTF-8")
    endif()
    if(code LESS 32 OR (code GREATER_EQUAL 127 AND code LESS 160))
      message(FATAL_ERROR "${where}: control characters are not allowed in a text")
    endif()

    if(code LESS 127)
      string(ASCII ${code} character)
      if(code EQUAL 34) # "
        string(APPEND cpp "\\\"")
        string(APPEND rc "\"\"")
      elseif(code EQUAL 92) # backslash
        string(APPEND cpp "\\\\")
        string(APPEND rc "\\\\")
      elseif(code EQUAL 63) # ? : compilers warn of trigraphs even where they are ignored
        string(APPEND cpp "\\?")
        string(APPEND rc "\\x003F")
      else()
        string(APPEND cpp "${character}")
        string(APPEND rc "${character}")
      endif()
    elseif(code LESS 65536)
      to_hex(${code} 4 unit)
      string(APPEND cpp "\\u${unit}")
      string(APPEND rc "\\x${unit}")
    else()
      to_hex(${code} 8 wide)
      string(APPEND cpp "\\U${wide}")
      math(EXPR high "55296 + ((${code} - 65536) >> 10)")
      math(EXPR low "56320 + ((${code} - 65536) & 1023)")
      to_hex(${high} 4 high)
      to_hex(${low} 4 low)
      string(APPEND rc "\\x${high}\\x${low}")
    endif()
  endwhile()
  set(${cpp_out} "${cpp}" PARENT_SCOPE)
  set(${rc_out} "${rc}" PARENT_SCOPE)
endfunction()

file(READ "${SOURCE}" content)

# Semicolons, brackets and backslashes are list syntax to CMake: park them while the file
# is split into lines, and put them back in each line.
string(ASCII 1 park_semicolon)
string(ASCII 2 park_open)
string(ASCII 3 park_close)
string(ASCII 4 park_backslash)
foreach(park IN ITEMS "${park_semicolon}" "${park_open}" "${park_close}" "${park_backslash}")
  string(FIND "${content}" "${park}" found)
  if(NOT found EQUAL -1)
    message(FATAL_ERROR "${SOURCE}: control characters are not allowed")
  endif()
endforeach()
string(REPLACE ";" "${park_semicolon}" content "${content}")
string(REPLACE "[" "${park_open}" content "${content}")
string(REPLACE "]" "${park_close}" content "${content}")
string(REPLACE "\\" "${park_backslash}" content "${content}")
string(REPLACE "\n" ";" lines "${content}")

set(keys "")
set(all_languages "")
set(all_numbers "")
set(line_number 0)
foreach(line IN LISTS lines)
  math(EXPR line_number "${line_number} + 1")
  string(REPLACE "${park_semicolon}" ";" line "${line}")
  string(REPLACE "${park_open}" "[" line "${line}")
  string(REPLACE "${park_close}" "]" line "${line}")
  string(REPLACE "${park_backslash}" "\\" line "${line}")
  string(REGEX REPLACE "\r$" "" line "${line}")
  if(line STREQUAL "" OR line MATCHES "^#")
    continue()
  endif()
  set(where "${SOURCE}:${line_number}")
  if(NOT line MATCHES "^([0-9]+)\t([0-9]+)\t\"(.*)\"$")
    message(FATAL_ERROR "${where}: expected number<tab>language<tab>\"text\"")
  endif()
  set(number "${CMAKE_MATCH_1}")
  set(language "${CMAKE_MATCH_2}")
  set(text "${CMAKE_MATCH_3}")
  math(EXPR number "${number}")
  math(EXPR language "${language}")
  # A number of 1000 or more would be another language's; identifiers are 16 bits.
  math(EXPR id "${language} * 1000 + ${number}")
  if(number GREATER 999 OR language LESS 1 OR id GREATER 65535)
    message(FATAL_ERROR "${where}: number ${number} or language ${language} out of range")
  endif()
  if(DEFINED text_${id})
    message(FATAL_ERROR "${where}: number ${number} of language ${language} given twice")
  endif()
  escape_text("${text}" "${where}" cpp rc)
  set(raw_${id} "${text}")
  set(text_${id} "${cpp}")
  set(rc_${id} "${rc}")
  to_hex(${id} 5 key)
  list(APPEND keys "${key}:${id}")
  list(APPEND all_languages ${language})
  list(APPEND all_numbers ${number})
  list(APPEND numbers_${language} ${number})
endforeach()

list(REMOVE_DUPLICATES all_languages)
list(SORT all_languages COMPARE NATURAL)
list(REMOVE_DUPLICATES all_numbers)
list(SORT all_numbers COMPARE NATURAL)
if(NOT all_languages)
  message(FATAL_ERROR "${SOURCE}: no texts")
endif()

# Every language must hold every number: a missing translation stops the build.
set(missing "")
foreach(language IN LISTS all_languages)
  foreach(number IN LISTS all_numbers)
    if(NOT number IN_LIST numbers_${language})
      string(APPEND missing " ${language}:${number}")
    endif()
  endforeach()
endforeach()
if(missing)
  message(FATAL_ERROR "${SOURCE}: texts missing (language:number):${missing}")
endif()

list(SORT keys)
list(LENGTH keys entry_count)
list(LENGTH all_languages language_count)
list(JOIN all_languages ", " language_list)

set(cpp "// Generated from strings.tsv by generate_strings.cmake: edit those, not this file.
#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include \"resources/resource_data.hpp\"

namespace ${NAMESPACE} {
namespace {

using namespace std::string_view_literals;

constexpr std::array<zorvanel::resources::StringEntry, ${entry_count}> kTable{{
")
set(rc "// Generated from strings.tsv by generate_strings.cmake: edit those, not this file.
STRINGTABLE
BEGIN
")
foreach(key IN LISTS keys)
  string(REGEX REPLACE "^.*:" "" id "${key}")
  string(APPEND cpp "    {${id}, u\"${text_${id}}\"sv},\n")
  string(APPEND rc "  ${id}, L\"${rc_${id}}\"\n")
endforeach()
set(languages_cpp "
std::span<const std::uint16_t> languages() {
  static constexpr std::array<std::uint16_t, ${language_count}> kLanguages{{${language_list}}};
  return kLanguages;
}
")
string(APPEND cpp "}};

}  // namespace

std::span<const zorvanel::resources::StringEntry> stringTable() { return kTable; }
")
if(NOT LANGUAGES_OUTPUT)
  string(APPEND cpp "${languages_cpp}")
endif()
string(APPEND cpp "
}  // namespace ${NAMESPACE}
")
string(APPEND rc "END\n")

file(WRITE "${CPP_OUTPUT}" "${cpp}")
if(LANGUAGES_OUTPUT)
  file(WRITE "${LANGUAGES_OUTPUT}" "// Generated from strings.tsv by generate_strings.cmake: edit those, not this file.
#include <array>
#include <cstdint>
#include <span>

#include \"resources/resource_data.hpp\"

namespace ${NAMESPACE} {
${languages_cpp}
}  // namespace ${NAMESPACE}
")
endif()
if(RC_OUTPUT)
  file(WRITE "${RC_OUTPUT}" "${rc}")
endif()

if(NOT NAMES OR NOT HEADER_OUTPUT)
  return()
endif()

# The names: one per number of the table, each a distinct identifier.
file(STRINGS "${NAMES}" name_lines)
set(named_numbers "")
set(used_names "")
set(line_number 0)
foreach(line IN LISTS name_lines)
  math(EXPR line_number "${line_number} + 1")
  if(line STREQUAL "" OR line MATCHES "^#")
    continue()
  endif()
  set(where "${NAMES}:${line_number}")
  if(NOT line MATCHES "^([0-9]+)\t([A-Z][A-Za-z0-9]*)$")
    message(FATAL_ERROR "${where}: expected number<tab>Name")
  endif()
  math(EXPR number "${CMAKE_MATCH_1}")
  set(name "${CMAKE_MATCH_2}")
  if(NOT number IN_LIST all_numbers)
    message(FATAL_ERROR "${where}: strings.tsv has no text ${number}")
  endif()
  if(number IN_LIST named_numbers OR name IN_LIST used_names)
    message(FATAL_ERROR "${where}: number ${number} or name ${name} given twice")
  endif()
  list(APPEND named_numbers ${number})
  list(APPEND used_names ${name})
  set(name_${number} "${name}")
endforeach()
set(unnamed "")
foreach(number IN LISTS all_numbers)
  if(NOT DEFINED name_${number})
    string(APPEND unnamed " ${number}")
  endif()
endforeach()
if(unnamed)
  message(FATAL_ERROR "${NAMES}: texts without a name:${unnamed}")
endif()

# Each name with the English text beside it (the first language if there is no English).
list(GET all_languages 0 comment_language)
if(9 IN_LIST all_languages)
  set(comment_language 9)
endif()
set(header "// Generated from text_names.tsv and strings.tsv by generate_strings.cmake: edit those,
// not this file.
#pragma once

#include <cstdint>

namespace ${NAMESPACE} {

// The number of each text of the string table.
enum class TextId : std::uint16_t {
")
foreach(number IN LISTS all_numbers)
  math(EXPR id "${comment_language} * 1000 + ${number}")
  # A comment that ends in a backslash would swallow the next line.
  string(REGEX REPLACE "[\\]+$" "" comment "${raw_${id}}")
  string(APPEND header "  k${name_${number}} = ${number},  // \"${comment}\"\n")
endforeach()
string(APPEND header "};

}  // namespace ${NAMESPACE}
")
file(WRITE "${HEADER_OUTPUT}" "${header}")
