# The resources of quillbarrowdance.exe (packaging/windows/): the icon, drawn
# once for every edition as packaging/icon/quillbarrowdance.svg and turned
# here into a Windows icon of several sizes; the version Explorer shows; and
# the manifest.
enable_language(RC)
find_program(QBD_RSVG_CONVERT rsvg-convert REQUIRED)  # librsvg2-bin
find_program(QBD_ICOTOOL icotool REQUIRED)  # icoutils

set(qbd_resources ${PROJECT_BINARY_DIR}/resources)
set(qbd_icon_svg ${PROJECT_SOURCE_DIR}/packaging/icon/quillbarrowdance.svg)
set(qbd_icon ${qbd_resources}/quillbarrowdance.ico)
set(qbd_icon_images)
foreach(size IN ITEMS 16 20 24 32 40 48 64 256)  # what Explorer and the taskbar ask for
  set(image ${qbd_resources}/icon-${size}.png)
  add_custom_command(OUTPUT ${image}
    COMMAND ${QBD_RSVG_CONVERT} --width ${size} --height ${size} --output ${image} ${qbd_icon_svg}
    DEPENDS ${qbd_icon_svg} VERBATIM)
  list(APPEND qbd_icon_images ${image})
endforeach()
# The small frames as bitmaps, which every Windows reads; the 256 px frame as
# the PNG itself (-r), which Windows takes at that size and which is a
# twentieth of its bitmap.
list(POP_BACK qbd_icon_images qbd_icon_large)
add_custom_command(OUTPUT ${qbd_icon}
  COMMAND ${QBD_ICOTOOL} --create --output=${qbd_icon} ${qbd_icon_images} --raw=${qbd_icon_large}
  DEPENDS ${qbd_icon_images} ${qbd_icon_large} VERBATIM)

set(qbd_manifest ${qbd_resources}/quillbarrowdance.manifest)
configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/quillbarrowdance.manifest.in ${qbd_manifest}
               @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/quillbarrowdance.rc.in
               ${qbd_resources}/quillbarrowdance.rc @ONLY)
set_source_files_properties(${qbd_resources}/quillbarrowdance.rc PROPERTIES
                            OBJECT_DEPENDS "${qbd_icon};${qbd_manifest}")
target_sources(quillbarrowdance PRIVATE ${qbd_resources}/quillbarrowdance.rc)
