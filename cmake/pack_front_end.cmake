# Packs the front end into a GResource C source. Runs on every build (cmake -P)
# and rewrites OUTPUT only when the packed bytes change, so an unchanged front
# end costs no recompilation while any change in the build output is picked up.
#   DIST         the front end's build output (used when it has index.html)
#   PLACEHOLDER  the page packed instead while the front end is not built
#   OUTPUT       the C source to write
#   COMPILER     glib-compile-resources
if(EXISTS "${DIST}/index.html")
  set(root "${DIST}")
else()
  set(root "${PLACEHOLDER}")
endif()

file(GLOB_RECURSE files RELATIVE "${root}" "${root}/*")
list(SORT files)
set(xml "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<gresources>\n  <gresource prefix=\"/com/tallyra/app/ui\">\n")
foreach(f IN LISTS files)
  string(REPLACE "&" "&amp;" f "${f}")
  string(REPLACE "<" "&lt;" f "${f}")
  string(APPEND xml "    <file>${f}</file>\n")
endforeach()
string(APPEND xml "  </gresource>\n</gresources>\n")

file(WRITE "${OUTPUT}.xml" "${xml}")
execute_process(
  COMMAND "${COMPILER}" --sourcedir=${root} --target=${OUTPUT}.tmp --generate-source
          --c-name=tallyra_ui --manual-register "${OUTPUT}.xml"
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "packing the front end from ${root} failed")
endif()
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
