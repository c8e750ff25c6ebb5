# The web edition: one folder that any static server can serve, holding the
# page, the program (.js and .wasm), the item file, the manual page, the
# icons and the service worker that keeps it all for play offline.
set(qbd_page_dir ${PROJECT_BINARY_DIR}/site)
set(qbd_web_dir ${PROJECT_SOURCE_DIR}/console/web)
set(qbd_web_library ${qbd_web_dir}/web_library.js)
set(qbd_web_run ${qbd_web_dir}/web_run.js)

set_target_properties(quillbarrowdance PROPERTIES
  RUNTIME_OUTPUT_DIRECTORY ${qbd_page_dir}
  LINK_DEPENDS "${qbd_web_library};${qbd_web_run}")
# The game's waits (wait_key, delay_ms) block in C++: asyncify suspends the
# program in the one import that sleeps, and the page's own driver of it
# (web_library.js, web_run.js) resumes it when the page wakes it. No
# indirect call leads to a wait, so those are left alone. Each game runs in
# an instance of its own, so that its static storage starts afresh; the
# page compiles the program once and gives each run the compiled module.
# emscripten's smallest runtime, for the browser alone and without a file
# system: the page hands the item file over itself (web_files.cpp). At
# link time, binaryen's smallest settings (-Oz).
target_link_options(quillbarrowdance PRIVATE
  -Oz
  "--js-library=${qbd_web_library}"
  "--post-js=${qbd_web_run}"
  -sMINIMAL_RUNTIME
  -sMINIMAL_RUNTIME_STREAMING_WASM_COMPILATION
  -sFILESYSTEM=0
  -sASYNCIFY
  "-sASYNCIFY_IMPORTS=['qbd_page_sleep']"
  -sASYNCIFY_IGNORE_INDIRECT
  -sMODULARIZE
  -sEXPORT_NAME=createQuillbarrowdance
  -sENVIRONMENT=web
  -sINVOKE_RUN=0
  "-sEXPORTED_FUNCTIONS=['_main']"
  -sTOTAL_STACK=262144
  -sINITIAL_MEMORY=1048576
  -sMALLOC=emmalloc)

configure_file(${qbd_web_dir}/index.html ${qbd_page_dir}/index.html @ONLY)
configure_file(${qbd_web_dir}/manifest.webmanifest ${qbd_page_dir}/manifest.webmanifest COPYONLY)
# The page's script, written as three (the screen and the reader, the input,
# the runs of the program) and served as one, in that order: a first visit
# asks for it once.
set(qbd_page_scripts ${qbd_web_dir}/screen.js ${qbd_web_dir}/input.js ${qbd_web_dir}/page.js)
add_custom_command(OUTPUT ${qbd_page_dir}/page.js
  COMMAND ${CMAKE_COMMAND} -E cat ${qbd_page_scripts} > ${qbd_page_dir}/page.js
  DEPENDS ${qbd_page_scripts}
  COMMENT "Writing the page's script")
configure_file(${PROJECT_SOURCE_DIR}/nki/classic.nki ${qbd_page_dir}/nki/classic.nki COPYONLY)
configure_file(${PROJECT_SOURCE_DIR}/LICENSE ${qbd_page_dir}/LICENSE.txt COPYONLY)
configure_file(${PROJECT_SOURCE_DIR}/NEWS ${qbd_page_dir}/NEWS.txt COPYONLY)
# The help's picture, made by tools/make-pictures; the help alone shows it,
# so a first visit does not fetch it.
configure_file(${PROJECT_SOURCE_DIR}/docs/pictures/help-board.png ${qbd_page_dir}/help-board.png
               COPYONLY)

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
# The maskable icon a launcher may cut to its own shape: the icon inside the
# middle 80 %, the safe zone, on the page's black.
set(drawn ${CMAKE_CURRENT_BINARY_DIR}/icon-maskable-rgba.png)
add_custom_command(OUTPUT ${qbd_page_dir}/icon-maskable.png
  COMMAND ${RSVG_CONVERT_PROGRAM} -w 154 -h 154 -o ${drawn} ${qbd_icon}
  COMMAND ${IMAGEMAGICK_CONVERT_PROGRAM} ${drawn} -background black -gravity center
          -extent 192x192 -strip PNG8:${qbd_page_dir}/icon-maskable.png
  DEPENDS ${qbd_icon}
  COMMENT "Drawing the maskable icon")
list(APPEND qbd_site_files ${qbd_page_dir}/icon-maskable.png)

# The manual page, as the documentation the title screen points to.
find_program(MANDOC_HTML_PROGRAM mandoc REQUIRED)
set(qbd_man_source ${PROJECT_BINARY_DIR}/docs/quillbarrowdance.6)
add_custom_command(OUTPUT ${qbd_page_dir}/quillbarrowdance.6.html
  COMMAND ${CMAKE_COMMAND} -DMANDOC=${MANDOC_HTML_PROGRAM} -DPAGE=${qbd_man_source}
          -DOUTPUT=${qbd_page_dir}/quillbarrowdance.6.html -P ${qbd_web_dir}/manual_page.cmake
  DEPENDS ${qbd_man_source} ${qbd_web_dir}/manual_page.cmake ${qbd_web_dir}/manual.html.in
  COMMENT "Writing the manual page as HTML")
list(APPEND qbd_site_files ${qbd_page_dir}/quillbarrowdance.6.html)

# The page's own help, in the same head, beside the manual page.
add_custom_command(OUTPUT ${qbd_page_dir}/help.html
  COMMAND ${CMAKE_COMMAND} -DFRAGMENT=${qbd_web_dir}/help.html.in
          "-DTITLE=quillbarrowdance: playing in the browser"
          -DOUTPUT=${qbd_page_dir}/help.html -P ${qbd_web_dir}/manual_page.cmake
  DEPENDS ${qbd_web_dir}/help.html.in ${qbd_web_dir}/manual_page.cmake
          ${qbd_web_dir}/manual.html.in
  COMMENT "Writing the page's help")
list(APPEND qbd_site_files ${qbd_page_dir}/help.html)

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

# The page as a player meets it, in headless Chromium: the web preset's tests.
add_subdirectory(${PROJECT_SOURCE_DIR}/tests/web ${PROJECT_BINARY_DIR}/tests/web)
