# Reads this release's entry from NEWS, the one changelog the packages' own
# changelogs are made from. An entry is a heading, "quillbarrowdance VERSION
# (YYYY-MM-DD)", a paragraph, and items that start with "- " and go on in
# lines indented by two; the first heading is this release's.

# XML of a line of text: its &, < and > as entities.
function(qbd_news_xml variable line)
  string(REPLACE "&" "&amp;" line "${line}")
  string(REPLACE "<" "&lt;" line "${line}")
  string(REPLACE ">" "&gt;" line "${line}")
  set(${variable} "${line}" PARENT_SCOPE)
endfunction()

# Stops the configure unless the entry is this release's and has its parts.
function(qbd_news_check file heading intro items)
  set(expected "quillbarrowdance ${PROJECT_VERSION} (${QBD_RELEASE_DATE})")
  if(NOT heading STREQUAL expected)
    message(FATAL_ERROR "${file} begins '${heading}', not '${expected}': "
                        "this release's entry comes first")
  endif()
  if(intro STREQUAL "" OR items STREQUAL "")
    message(FATAL_ERROR "${file}: this release's entry needs a paragraph and items")
  endif()
endfunction()

# qbd_read_news(FILE) sets QBD_NEWS_DEBIAN (the entry as a Debian
# changelog's items, lines as they are) and QBD_NEWS_APPSTREAM (as an
# AppStream description).
function(qbd_read_news file)
  set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${file})
  file(READ ${file} text)
  # The text's own semicolons would split its lines as a list: a stand-in
  # holds their place until the end.
  string(ASCII 31 semicolon)
  string(REPLACE ";" "${semicolon}" text "${text}")
  string(REPLACE "\n" ";" lines "${text}")

  set(heading "")
  set(intro "")
  set(debian "")
  set(items "")  # each <li> of the description
  set(item "")
  foreach(line IN LISTS lines)
    qbd_news_xml(xml "${line}")
    if(heading STREQUAL "")
      set(heading "${line}")
    elseif(line MATCHES "^quillbarrowdance ")
      break()  # the entry of an earlier release
    elseif(line MATCHES "^- (.*)$")
      if(NOT item STREQUAL "")
        string(APPEND items "          <li>${item}</li>\n")
      endif()
      string(SUBSTRING "${xml}" 2 -1 item)
      string(APPEND debian "  * ${CMAKE_MATCH_1}\n")
    elseif(line MATCHES "^  +(.*)$" AND NOT item STREQUAL "")
      string(STRIP "${xml}" xml)
      string(APPEND item " ${xml}")
      string(APPEND debian "    ${CMAKE_MATCH_1}\n")
    elseif(NOT line STREQUAL "" AND item STREQUAL "")
      if(intro STREQUAL "")
        string(APPEND debian "  * ${line}\n")
      else()
        string(APPEND debian "    ${line}\n")
      endif()
      string(STRIP "${intro} ${xml}" intro)
    elseif(NOT line STREQUAL "")
      message(FATAL_ERROR "${file}: '${line}' is neither an item nor its next line")
    endif()
  endforeach()
  if(NOT item STREQUAL "")
    string(APPEND items "          <li>${item}</li>\n")
  endif()
  qbd_news_check(${file} "${heading}" "${intro}" "${items}")

  set(appstream "<p>${intro}</p>\n        <ul>\n${items}        </ul>")
  string(REPLACE "${semicolon}" ";" debian "${debian}")
  string(REPLACE "${semicolon}" ";" appstream "${appstream}")
  string(REGEX REPLACE "\n$" "" debian "${debian}")
  set(QBD_NEWS_DEBIAN "${debian}" PARENT_SCOPE)
  set(QBD_NEWS_APPSTREAM "${appstream}" PARENT_SCOPE)
endfunction()
