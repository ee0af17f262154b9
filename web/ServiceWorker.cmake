# Writes the service worker of one web build: web/service-worker.js after a line that lists every
# file the page loads with its SHA-256, and names the build by them.
#   cmake -DSG_WEB_BUILD=<web build folder> [-DSG_WEB_SOURCE=<web folder>] -P ServiceWorker.cmake
# With SG_WEB_SOURCE the page's own files are first copied from there into the build folder. A
# file the page loads that is missing here is not kept for playing offline.
cmake_minimum_required(VERSION 3.22)

set(page_files index.html manifest.webmanifest icons/icon-192.png icons/icon-512.png)
set(game_files siren-grid.js siren-grid.wasm siren-grid.data)

if(DEFINED SG_WEB_SOURCE)
  foreach(file IN LISTS page_files)
    get_filename_component(folder ${SG_WEB_BUILD}/${file} DIRECTORY)
    file(MAKE_DIRECTORY ${folder})
    file(COPY_FILE ${SG_WEB_SOURCE}/${file} ${SG_WEB_BUILD}/${file} ONLY_IF_DIFFERENT)
  endforeach()
endif()

set(files "")
set(listing "")
foreach(file IN LISTS page_files game_files)
  file(SHA256 ${SG_WEB_BUILD}/${file} hash)
  list(APPEND files "{\"path\": \"${file}\", \"sha256\": \"${hash}\"}")
  string(APPEND listing "${file} ${hash}\n")
endforeach()
string(SHA256 version "${listing}")
string(SUBSTRING ${version} 0 16 version)
list(JOIN files ", " files)

# A server may be serving the folder: the worker is replaced whole, never seen half written.
file(READ ${CMAKE_CURRENT_LIST_DIR}/service-worker.js worker)
file(WRITE ${SG_WEB_BUILD}/service-worker.js.part
  "const BUILD = {\"version\": \"${version}\", \"files\": [${files}]};\n${worker}")
file(RENAME ${SG_WEB_BUILD}/service-worker.js.part ${SG_WEB_BUILD}/service-worker.js)
