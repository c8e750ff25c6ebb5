# The README's first screen says what the game is, shows it and tells how to
# play it: its first 30 lines hold a picture of docs/pictures/, every download
# under its name for this version, and ./play with the packages it needs
# (tools/packages/play.txt); the two commands are the next section.
#   cmake -DSOURCE=<repository> -DVERSION=<version> -P check-readme-first-screen.cmake
cmake_policy(SET CMP0007 NEW)
file(STRINGS ${SOURCE}/README.md lines)
list(SUBLIST lines 0 30 first)
list(JOIN first "\n" screen)

set(faults)
if(NOT screen MATCHES "!\\[[^]]+\\]\\(docs/pictures/([a-z-]+\\.png)\\)")
  list(APPEND faults "no picture of docs/pictures/")
elseif(NOT EXISTS ${SOURCE}/docs/pictures/${CMAKE_MATCH_1})
  list(APPEND faults "no docs/pictures/${CMAKE_MATCH_1}")
endif()
string(REPLACE "." "" digits ${VERSION})
foreach(download "quillbarrowdance-${VERSION}-web.tar.gz" "quillbarrowdance_${VERSION}_amd64.deb"
                 "quillbarrowdance-${VERSION}-windows-x64.zip" "QBD${digits}.ZIP"
                 "quillbarrowdance-${VERSION}.img")
  string(FIND "${screen}" "${download}" at)
  if(at EQUAL -1)
    list(APPEND faults "no ${download}")
  endif()
endforeach()
file(STRINGS ${SOURCE}/tools/packages/play.txt packages REGEX "^[^#]")
list(JOIN packages " " packages)
string(FIND "${screen}" "apt-get install ${packages}`, then `./play`" at)
if(at EQUAL -1)
  list(APPEND faults "no `apt-get install ${packages}`, then `./play`")
endif()

set(sections)
foreach(line IN LISTS lines)
  if(line MATCHES "^## (.*)$")
    list(APPEND sections "${CMAKE_MATCH_1}")
  endif()
endforeach()
list(GET sections 1 second)
if(NOT second STREQUAL "The two commands")
  list(APPEND faults "the second section is '${second}', not 'The two commands'")
endif()

if(faults)
  list(JOIN faults "; " faults)
  message(FATAL_ERROR "README.md's first screen: ${faults}")
endif()
