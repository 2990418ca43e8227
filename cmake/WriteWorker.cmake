# SPDX-License-Identifier: MIT
# Writes the site's service worker from its template (platform/web/service-worker.js.in): the
# files it keeps for use without a network, and its cache's name, "ringwave-" and a digest of those
# files, so that any change of any of them is a new cache and the same files are the same bytes.
#   cmake -DTEMPLATE=service-worker.js.in -DSITE=site -DPAGE=index.html
#         "-DFILES=index.html;ringwave.js;..." -DOUTPUT=site/service-worker.js -P WriteWorker.cmake
cmake_minimum_required(VERSION 3.25)
set(digests "")
set(quoted "")
foreach(file IN LISTS FILES)
  file(SHA256 ${SITE}/${file} digest)
  string(APPEND digests "${file} ${digest}\n")
  list(APPEND quoted "'${file}'")
endforeach()
string(SHA256 digest "${digests}")
string(SUBSTRING ${digest} 0 16 digest)
set(CACHE_NAME ringwave-${digest})
list(JOIN quoted ", " FILES)
configure_file(${TEMPLATE} ${OUTPUT}.part @ONLY)
file(RENAME ${OUTPUT}.part ${OUTPUT})
