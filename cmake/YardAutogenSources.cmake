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
  yard_write_if_changed(${list_file} "${listing}\n" CHANGED changed)
  if(changed)
    file(REMOVE ${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/timestamp)
  endif()
endfunction()

# AUTOMOC compiles one unit, mocs_compilation.cpp, with the moc output of the
# target's QObject headers; a source file's own QObject classes get moc
# output only through the file's include of it (#include "<name>.moc"). A
# target whose sources are .cpp files only thus gets an empty unit, which
# still costs a compile with the target's flags and precompiled header: it is
# left out. (Should such a target gain a header with Q_OBJECT, its link fails
# on the missing meta-object, which names the header's class.)
function(yard_no_header_moc_unit target)
  get_target_property(sources ${target} SOURCES)
  foreach(source ${sources})
    if(source MATCHES "\\.(h|hpp|hxx)$")
      message(FATAL_ERROR "yard_no_header_moc_unit(${target}): ${source} is a header")
    endif()
  endforeach()
  get_target_property(binary_dir ${target} BINARY_DIR)
  set_source_files_properties(${binary_dir}/${target}_autogen/mocs_compilation.cpp
    TARGET_DIRECTORY ${target} PROPERTIES HEADER_FILE_ONLY ON)
endfunction()

# A target none of whose files declares a QObject class (no Q_OBJECT, Q_GADGET
# or Q_NAMESPACE, no include of a .moc file) needs no moc at all: AUTOMOC off
# spares its scan of every file and its empty unit. (Should such a target gain
# a QObject class, its link fails on the missing meta-object, which names the
# class; remove the call then.)
function(yard_no_moc target)
  set_target_properties(${target} PROPERTIES AUTOMOC OFF)
endfunction()
