# Writes the menu entry of one install, run by the install code once the prefix is known. It
# reads GLYPHGRID_GAME (the installed program), GLYPHGRID_WORDS_DIR (where the bundled lists
# are installed) and GLYPHGRID_LIST_NAMES (their names, animals among them), the template
# GLYPHGRID_ENTRY_TEMPLATE and the file to write, GLYPHGRID_ENTRY.
# NOTE: Launchers parse Exec themselves (dex, gio, gtk-launch, kioclient), and some refuse nested
# quoting; so the command is the program itself with plain arguments, and the program's --menu
# does what a wrapper would (the bundled list without a file, the message box).

# An argument of the entry's Exec key that stands for `value` exactly, whatever the prefix
# holds: a percent sign doubled, as the key's field codes want it; then, when it holds a
# character the key reserves (or nothing at all), quoted, with " ` $ and \ escaped by a
# backslash, and since the key's value is itself a string, every backslash of that written
# twice. A plain path (/usr/games/glyphgrid) stays as it is.
function(glyphgrid_exec_argument out value)
  string(REPLACE "%" "%%" value "${value}")
  if(value MATCHES "^[A-Za-z0-9/._+,=:@%-]+$")
    set(${out} "${value}" PARENT_SCOPE)
    return()
  endif()
  string(REPLACE "\\" "\\\\" value "${value}")
  string(REPLACE "\"" "\\\"" value "${value}")
  string(REPLACE "`" "\\`" value "${value}")
  string(REPLACE "$" "\\$" value "${value}")
  string(REPLACE "\\" "\\\\" value "${value}")
  set(${out} "\"${value}\"" PARENT_SCOPE)
endfunction()

include("${CMAKE_CURRENT_LIST_DIR}/listTitles.cmake")

glyphgrid_exec_argument(GLYPHGRID_GAME_ARGUMENT "${GLYPHGRID_GAME}")
# The entry's actions, one for each bundled list: "play-NAME", playing NAME.txt, started as the
# main command starts the game (--menu).
set(GLYPHGRID_ACTIONS "")
set(GLYPHGRID_ACTION_GROUPS "")
foreach(name ${GLYPHGRID_LIST_NAMES})
  glyphgrid_exec_argument(listArgument "${GLYPHGRID_WORDS_DIR}/${name}.txt")
  glyphgrid_list_title(${name} title label)
  string(APPEND GLYPHGRID_ACTIONS "play-${name};")
  string(APPEND GLYPHGRID_ACTION_GROUPS "
[Desktop Action play-${name}]
Name=Play the ${title} list
Exec=${GLYPHGRID_GAME_ARGUMENT} --menu ${listArgument}
")
endforeach()
# TryExec is a plain string: only its backslashes are written twice.
string(REPLACE "\\" "\\\\" GLYPHGRID_GAME_PATH "${GLYPHGRID_GAME}")
configure_file("${GLYPHGRID_ENTRY_TEMPLATE}" "${GLYPHGRID_ENTRY}" @ONLY)
