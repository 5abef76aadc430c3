# Writes the menu entry of one install, run by the install code once the prefix is known. It
# reads GLYPHGRID_GAME (the installed program), GLYPHGRID_WORDS_DIR (where the bundled lists
# are installed) and GLYPHGRID_LIST_NAMES (their names, animals among them), the template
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

include("${CMAKE_CURRENT_LIST_DIR}/listTitles.cmake")

glyphgrid_exec_argument(GLYPHGRID_GAME_ARGUMENT "${GLYPHGRID_GAME}")
glyphgrid_exec_argument(GLYPHGRID_WORDS_ARGUMENT "${GLYPHGRID_WORDS_DIR}/animals.txt")
# The entry's actions, one for each bundled list: "play-NAME", playing NAME.txt, with the
# message box of a menu start as the main command has it.
set(GLYPHGRID_ACTIONS "")
set(GLYPHGRID_ACTION_GROUPS "")
foreach(name ${GLYPHGRID_LIST_NAMES})
  glyphgrid_exec_argument(listArgument "${GLYPHGRID_WORDS_DIR}/${name}.txt")
  glyphgrid_list_title(${name} title label)
  string(APPEND GLYPHGRID_ACTIONS "play-${name};")
  string(APPEND GLYPHGRID_ACTION_GROUPS "
[Desktop Action play-${name}]
Name=Play the ${title} list
Exec=env GLYPHGRID_MESSAGE_BOX=1 ${GLYPHGRID_GAME_ARGUMENT} ${listArgument}
")
endforeach()
# TryExec is a plain string: only its backslashes are written twice.
string(REPLACE "\\" "\\\\" GLYPHGRID_GAME_PATH "${GLYPHGRID_GAME}")
configure_file("${GLYPHGRID_ENTRY_TEMPLATE}" "${GLYPHGRID_ENTRY}" @ONLY)
