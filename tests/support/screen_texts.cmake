# Writes <generated>/tests/support/screen_texts.h from screen_texts.json: the
# texts and rows a player sees, as the C++ tests expect them. The Python
# tests read the same file (screen_texts.py), so each text is typed once, and
# never taken from the game's own source.
set(qbd_screen_texts_json ${CMAKE_CURRENT_LIST_DIR}/screen_texts.json)
set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
                                                             ${qbd_screen_texts_json})
file(READ ${qbd_screen_texts_json} qbd_table)

# A C++ string literal of text.
function(qbd_cpp_literal text out)
  string(REPLACE "\\" "\\\\" text "${text}")
  string(REPLACE "\"" "\\\"" text "${text}")
  set(${out} "\"${text}\"" PARENT_SCOPE)
endfunction()

set(qbd_body "")
foreach(name columns rows title_row message_row separator_row board_top_row description_columns
             title_line_colour
             start_prompt_row)
  string(JSON value GET "${qbd_table}" ${name})
  string(APPEND qbd_body "inline constexpr int ${name} = ${value};\n")
endforeach()
foreach(name title_line found_text again_prompt)
  string(JSON value GET "${qbd_table}" ${name})
  qbd_cpp_literal("${value}" literal)
  string(APPEND qbd_body "inline constexpr std::string_view ${name} = ${literal};\n")
endforeach()

string(JSON qbd_rows LENGTH "${qbd_table}" title_screen)
string(APPEND qbd_body "\nstruct TitleRow {\n    int row;\n    int colour;  // the PC's 0..15\n"
       "    std::string_view text;\n};\n\n"
       "inline constexpr std::array<TitleRow, ${qbd_rows}> title_screen{{\n")
set(index 0)
while(index LESS qbd_rows)
  string(JSON row GET "${qbd_table}" title_screen ${index} row)
  string(JSON colour GET "${qbd_table}" title_screen ${index} colour)
  string(JSON text GET "${qbd_table}" title_screen ${index} text)
  qbd_cpp_literal("${text}" literal)
  string(APPEND qbd_body "    {${row}, ${colour}, ${literal}},\n")
  string(JSON prompt_row GET "${qbd_table}" start_prompt_row)
  if(row EQUAL prompt_row)
    set(qbd_prompt "${literal}")
  endif()
  math(EXPR index "${index} + 1")
endwhile()
string(APPEND qbd_body "}};\n\n// The title screen's last line, the one the tests wait for.\n"
       "inline constexpr std::string_view start_prompt = ${qbd_prompt};\n")

string(CONCAT qbd_header
       "// Written by CMake from tests/support/screen_texts.json: edit that file.\n"
       "#pragma once\n\n#include <array>\n#include <string_view>\n\n"
       "namespace screen_texts {\n\n" "${qbd_body}" "\n}  // namespace screen_texts\n")
# Written only when it changes, so that what includes it is not built again.
set(qbd_header_file ${PROJECT_BINARY_DIR}/generated/tests/support/screen_texts.h)
set(qbd_written "")
if(EXISTS ${qbd_header_file})
  file(READ ${qbd_header_file} qbd_written)
endif()
if(NOT qbd_written STREQUAL qbd_header)
  file(WRITE ${qbd_header_file} "${qbd_header}")
endif()
