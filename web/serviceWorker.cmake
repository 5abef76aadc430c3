# Writes the service worker (OUTPUT) from its template (TEMPLATE) for the site in SITE_DIR: the
# FILES it precaches (names relative to SITE_DIR, separated by |) and a cache name made from
# their contents.
#   cmake -DTEMPLATE=... -DSITE_DIR=... -DFILES=a|b -DOUTPUT=... -P serviceWorker.cmake
string(REPLACE "|" ";" files "${FILES}")
set(contents "")
set(GLYPHGRID_SITE_FILES "")
foreach(file ${files})
  file(SHA256 "${SITE_DIR}/${file}" hash)
  string(APPEND contents "${file} ${hash}\n")
  string(APPEND GLYPHGRID_SITE_FILES "  '${file}',\n")
endforeach()
string(SHA256 GLYPHGRID_SITE_HASH "${contents}")
string(SUBSTRING "${GLYPHGRID_SITE_HASH}" 0 16 GLYPHGRID_SITE_HASH)
configure_file("${TEMPLATE}" "${OUTPUT}" @ONLY)
