# Writes SITE/service-worker.js: the list of the site's files and a cache
# name taken from their contents, so that each build that changes any of
# them gets a cache of its own. Usage: cmake -DSITE=folder -P service_worker.cmake
set(files
  index.html page.js quillbarrowdance.js quillbarrowdance.wasm nki/classic.nki
  manifest.webmanifest quillbarrowdance.svg icon-192.png icon-512.png icon-maskable.png
  quillbarrowdance.6.html help.html LICENSE.txt)

set(contents "")
set(QBD_CACHED_FILES "\"./\"")
foreach(file IN LISTS files)
  file(SHA256 "${SITE}/${file}" hash)
  string(APPEND contents "${file} ${hash}\n")
  string(APPEND QBD_CACHED_FILES ", \"${file}\"")
endforeach()
string(SHA256 hash "${contents}")
string(SUBSTRING "${hash}" 0 16 hash)
set(QBD_CACHE_NAME "quillbarrowdance-${hash}")
configure_file("${CMAKE_CURRENT_LIST_DIR}/service-worker.js.in" "${SITE}/service-worker.js" @ONLY)
