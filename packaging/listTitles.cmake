# What the menu entry and the page call a bundled word list (examples/NAME.txt). A list named
# after a language is called by that language's English name, and on the page by its own name
# too; any other list by its file's name.
set(GLYPHGRID_LANGUAGE_LISTS
  german German Deutsch
  french French Français
  spanish Spanish Español
  polish Polish Polski
  greek Greek Ελληνικά
  russian Russian Русский)

# glyphgrid_list_title(NAME TITLE LABEL): TITLE for the menu ("German"), LABEL for the page's
# choice ("German (Deutsch)").
function(glyphgrid_list_title name titleOut labelOut)
  set(title "${name}")
  set(label "${name}")
  list(FIND GLYPHGRID_LANGUAGE_LISTS "${name}" at)
  if(at GREATER_EQUAL 0)
    math(EXPR titleAt "${at} + 1")
    math(EXPR ownAt "${at} + 2")
    list(GET GLYPHGRID_LANGUAGE_LISTS ${titleAt} title)
    list(GET GLYPHGRID_LANGUAGE_LISTS ${ownAt} own)
    set(label "${title} (${own})")
  endif()
  set(${titleOut} "${title}" PARENT_SCOPE)
  set(${labelOut} "${label}" PARENT_SCOPE)
endfunction()
