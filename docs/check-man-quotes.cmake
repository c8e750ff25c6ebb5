# The manual page as plain text (no bold, no underline, as a pager without
# them or a copy and paste shows it) keeps the quotes around the texts the
# game itself shows, so that they stand apart from the sentence around them.
#   cmake -DPAGE=... -DMANDOC=... -P check-man-quotes.cmake
execute_process(COMMAND ${MANDOC} -T ascii ${PAGE} OUTPUT_VARIABLE text RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "mandoc -T ascii failed (${status})")
endif()
# Bold and underline are a character, a backspace and the character again.
string(ASCII 8 backspace)
string(REGEX REPLACE ".${backspace}" "" text "${text}")
string(REGEX REPLACE "[ \t\n]+" " " text "${text}")
foreach(shown IN ITEMS "This window is 80x24; the game needs at least 80x25."
                       "quillbarrowdance: nki/classic.nki: No such file or directory"
                       "Error: Loading NKI file failed" "Do you want to play again? (Y/N)")
  string(FIND "${text}" "\"${shown}\"" at)
  if(at EQUAL -1)
    message(SEND_ERROR "the plain manual page shows no \"${shown}\" in quotes")
  endif()
endforeach()
