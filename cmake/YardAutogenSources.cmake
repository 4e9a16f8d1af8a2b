# AUTOMOC under Ninja reruns only when a file it scanned before changes, so a
# source added to a globbed target would get no moc output until something
# else touched the target. Each such target keeps its source list in the build
# directory; when the list changes at configure time, the target's autogen
# stamp is removed, which makes the next build run its autogen step again.
function(yard_autogen_follows_sources target)
  get_target_property(sources ${target} SOURCES)
  list(SORT sources)
  list(JOIN sources "\n" listing)
  set(list_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_sources.txt)
  set(previous "")
  if(EXISTS ${list_file})
    file(READ ${list_file} previous)
  endif()
  if(NOT previous STREQUAL "${listing}\n")
    file(WRITE ${list_file} "${listing}\n")
    file(REMOVE ${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/timestamp)
  endif()
endfunction()
