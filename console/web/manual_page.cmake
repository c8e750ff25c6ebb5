# A page of the site inside a head of the site's own (its icon and colours):
# the manual page as mandoc writes it in HTML, or a fragment of HTML as it is.
#   cmake -DMANDOC=mandoc -DPAGE=quillbarrowdance.6 -DOUTPUT=file.html -P manual_page.cmake
#   cmake -DFRAGMENT=help.html.in -DTITLE=text -DOUTPUT=file.html -P manual_page.cmake
if(DEFINED FRAGMENT)
  file(READ "${FRAGMENT}" QBD_MANUAL)
  set(QBD_TITLE "${TITLE}")
else()
  execute_process(COMMAND ${MANDOC} -T html -O fragment ${PAGE}
    OUTPUT_VARIABLE QBD_MANUAL RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "mandoc could not format ${PAGE}")
  endif()
  set(QBD_TITLE "QUILLBARROWDANCE(6)")
endif()
configure_file("${CMAKE_CURRENT_LIST_DIR}/manual.html.in" "${OUTPUT}" @ONLY)
