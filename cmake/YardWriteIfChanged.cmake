# yard_write_if_changed(<file> <text> [CHANGED <var>]): writes <text> to
# <file> unless the file holds it already, so that what depends on the file
# is not rebuilt when a configure run makes the same text again. <var> is set
# to whether it wrote.
function(yard_write_if_changed file text)
  cmake_parse_arguments(arg "" "CHANGED" "" ${ARGN})
  set(previous "")
  if(EXISTS ${file})
    file(READ ${file} previous)
  endif()
  set(changed FALSE)
  if(NOT previous STREQUAL text)
    file(WRITE ${file} "${text}")
    set(changed TRUE)
  endif()
  if(arg_CHANGED)
    set(${arg_CHANGED} ${changed} PARENT_SCOPE)
  endif()
endfunction()
