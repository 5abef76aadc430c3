# Writes the menu entry of one install, run by the install code once the prefix is known. It
# reads GLYPHGRID_GAME and GLYPHGRID_WORDS (the installed program and word list), the template
# GLYPHGRID_ENTRY_TEMPLATE and the file to write, GLYPHGRID_ENTRY.

# An argument of the entry's Exec key that stands for `value` exactly, whatever the prefix
# holds: quoted, with " ` $ and \ escaped by a backslash; and since the key's value is itself
# a string, every backslash of that written twice.
function(glyphgrid_exec_argument out value)
  string(REPLACE "\\" "\\\\" value "${value}")
  string(REPLACE "\"" "\\\"" value "${value}")
  string(REPLACE "`" "\\`" value "${value}")
  string(REPLACE "$" "\\$" value "${value}")
  string(REPLACE "\\" "\\\\" value "${value}")
  set(${out} "\"${value}\"" PARENT_SCOPE)
endfunction()

glyphgrid_exec_argument(GLYPHGRID_GAME_ARGUMENT "${GLYPHGRID_GAME}")
glyphgrid_exec_argument(GLYPHGRID_WORDS_ARGUMENT "${GLYPHGRID_WORDS}")
# TryExec is a plain string: only its backslashes are written twice.
string(REPLACE "\\" "\\\\" GLYPHGRID_GAME_PATH "${GLYPHGRID_GAME}")
configure_file("${GLYPHGRID_ENTRY_TEMPLATE}" "${GLYPHGRID_ENTRY}" @ONLY)
