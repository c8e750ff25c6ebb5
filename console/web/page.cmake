# The web edition: one folder that any static server can serve, holding the
# page, the program (.js and .wasm), the item file, the manual page, the
# icons and the service worker that keeps it all for play offline.
set(qbd_page_dir ${PROJECT_BINARY_DIR}/site)
set(qbd_web_dir ${PROJECT_SOURCE_DIR}/console/web)
set(qbd_web_library ${qbd_web_dir}/web_library.js)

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
  -sINITIAL_MEMORY=1048576
  -sMALLOC=emmalloc)

configure_file(${qbd_web_dir}/index.html ${qbd_page_dir}/index.html @ONLY)
foreach(file page.js manifest.webmanifest)
  configure_file(${qbd_web_dir}/${file} ${qbd_page_dir}/${file} COPYONLY)
endforeach()
configure_file(${PROJECT_SOURCE_DIR}/nki/classic.nki ${qbd_page_dir}/nki/classic.nki COPYONLY)
configure_file(${PROJECT_SOURCE_DIR}/LICENSE ${qbd_page_dir}/LICENSE.txt COPYONLY)

# The one icon of every edition, as it is for the favicon and drawn at the
# sizes an installed web app asks for; a palette of its few colours keeps
# each PNG at a third of the size.
set(qbd_icon ${PROJECT_SOURCE_DIR}/packaging/icon/quillbarrowdance.svg)
configure_file(${qbd_icon} ${qbd_page_dir}/quillbarrowdance.svg COPYONLY)
find_program(RSVG_CONVERT_PROGRAM rsvg-convert REQUIRED)
find_program(IMAGEMAGICK_CONVERT_PROGRAM convert REQUIRED)
set(qbd_site_files)
foreach(size 192 512)
  set(drawn ${CMAKE_CURRENT_BINARY_DIR}/icon-${size}-rgba.png)
  add_custom_command(OUTPUT ${qbd_page_dir}/icon-${size}.png
    COMMAND ${RSVG_CONVERT_PROGRAM} -w ${size} -h ${size} -o ${drawn} ${qbd_icon}
    COMMAND ${IMAGEMAGICK_CONVERT_PROGRAM} ${drawn} -strip PNG8:${qbd_page_dir}/icon-${size}.png
    DEPENDS ${qbd_icon}
    COMMENT "Drawing the ${size} px icon")
  list(APPEND qbd_site_files ${qbd_page_dir}/icon-${size}.png)
endforeach()

# The manual page, as the documentation the title screen points to.
find_program(MANDOC_HTML_PROGRAM mandoc REQUIRED)
set(qbd_man_source ${PROJECT_BINARY_DIR}/docs/quillbarrowdance.6)
add_custom_command(OUTPUT ${qbd_page_dir}/quillbarrowdance.6.html
  COMMAND ${CMAKE_COMMAND} -DMANDOC=${MANDOC_HTML_PROGRAM} -DPAGE=${qbd_man_source}
          -DOUTPUT=${qbd_page_dir}/quillbarrowdance.6.html -P ${qbd_web_dir}/manual_page.cmake
  DEPENDS ${qbd_man_source} ${qbd_web_dir}/manual_page.cmake ${qbd_web_dir}/manual.html.in
  COMMENT "Writing the manual page as HTML")
list(APPEND qbd_site_files ${qbd_page_dir}/quillbarrowdance.6.html)

set(qbd_service_worker ${qbd_page_dir}/service-worker.js)
add_custom_command(OUTPUT ${qbd_service_worker}
  COMMAND ${CMAKE_COMMAND} -DSITE=${qbd_page_dir} -P ${qbd_web_dir}/service_worker.cmake
  DEPENDS quillbarrowdance ${qbd_site_files} ${qbd_web_dir}/service_worker.cmake
          ${qbd_web_dir}/service-worker.js.in ${qbd_page_dir}/index.html ${qbd_page_dir}/page.js
          ${qbd_page_dir}/manifest.webmanifest ${qbd_page_dir}/nki/classic.nki
          ${qbd_page_dir}/LICENSE.txt ${qbd_page_dir}/quillbarrowdance.svg
  COMMENT "Naming the offline cache after this build")
add_custom_target(qbd_site ALL DEPENDS ${qbd_service_worker})

# The manual page the page shows is the one docs/ writes.
add_subdirectory(${PROJECT_SOURCE_DIR}/docs ${PROJECT_BINARY_DIR}/docs)
add_subdirectory(${PROJECT_SOURCE_DIR}/packaging ${PROJECT_BINARY_DIR}/packaging)
