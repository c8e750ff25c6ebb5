# The web edition: one folder that any static server can serve, holding the
# page, the program (.js and .wasm) and the item file.
set(qbd_page_dir ${PROJECT_BINARY_DIR}/site)
set(qbd_web_library ${PROJECT_SOURCE_DIR}/console/web/web_library.js)

set_target_properties(quillbarrowdance PROPERTIES
  RUNTIME_OUTPUT_DIRECTORY ${qbd_page_dir}
  LINK_DEPENDS ${qbd_web_library})
# The game's waits (wait_key, delay_ms) block in C++: asyncify suspends the
# program in the one import that sleeps and resumes it when the page wakes
# it. No indirect call leads to a wait, so those are left alone. Each game
# runs in an instance of its own, so that its static storage starts afresh.
target_link_options(quillbarrowdance PRIVATE
  "--js-library=${qbd_web_library}"
  -sASYNCIFY
  "-sASYNCIFY_IMPORTS=['qbd_page_sleep']"
  -sASYNCIFY_IGNORE_INDIRECT
  -sMODULARIZE
  -sEXPORT_NAME=createQuillbarrowdance
  -sENVIRONMENT=web
  -sINVOKE_RUN=0
  "-sEXPORTED_FUNCTIONS=['_main']"
  "-sEXPORTED_RUNTIME_METHODS=['ccall','FS','UTF8ToString']"
  -sTOTAL_STACK=262144
  -sINITIAL_MEMORY=1048576)

configure_file(${PROJECT_SOURCE_DIR}/console/web/index.html ${qbd_page_dir}/index.html COPYONLY)
configure_file(${PROJECT_SOURCE_DIR}/nki/classic.nki ${qbd_page_dir}/nki/classic.nki COPYONLY)
