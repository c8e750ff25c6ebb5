# The manual page as a page of the site: mandoc's HTML of it inside a head
# of the site's own (its icon and colours).
#   cmake -DMANDOC=mandoc -DPAGE=quillbarrowdance.6 -DOUTPUT=file.html -P manual_page.cmake
execute_process(COMMAND ${MANDOC} -T html -O fragment ${PAGE}
  OUTPUT_VARIABLE QBD_MANUAL RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "mandoc could not format ${PAGE}")
endif()
configure_file("${CMAKE_CURRENT_LIST_DIR}/manual.html.in" "${OUTPUT}" @ONLY)
