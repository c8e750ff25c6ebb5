# Lints the manual page PAGE: mandoc may not even suggest a matter of style, and
# groff with every warning on must stay silent.
#   cmake -DPAGE=... -DMANDOC=... -DGROFF=... -P lint-man-page.cmake
execute_process(COMMAND ${MANDOC} -T lint -W style ${PAGE}
  RESULT_VARIABLE mandoc_status OUTPUT_VARIABLE mandoc_said ERROR_VARIABLE mandoc_said)
execute_process(COMMAND ${GROFF} -man -ww -z ${PAGE}
  RESULT_VARIABLE groff_status OUTPUT_VARIABLE groff_said ERROR_VARIABLE groff_said)
if(NOT mandoc_status EQUAL 0 OR NOT mandoc_said STREQUAL "")
  message(SEND_ERROR "mandoc -T lint (status ${mandoc_status}):\n${mandoc_said}")
endif()
if(NOT groff_status EQUAL 0 OR NOT groff_said STREQUAL "")
  message(SEND_ERROR "groff -man -ww -z (status ${groff_status}):\n${groff_said}")
endif()
