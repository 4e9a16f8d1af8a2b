# Unity builds: each target's sources are compiled in batches, one unit per
# batch, so the headers, the inline code and the templates a batch shares are
# parsed, instantiated and given debug information once per batch rather than
# once per file. A new file joins a batch and adds little more than its own
# code.
#
# Every file still compiles on its own: builds through ccache leave unity
# builds off (below), as do -DYARD_UNITY=OFF builds, so a file that came to
# rely on what a neighbour in its batch includes fails to build there. A file
# that cannot share a unit (a name in an anonymous namespace clashing with a
# neighbour's, say) is compiled alone with yard_unity_skip().
#
#   yard_unity(<target> [<batch size>])    batches in the order of the
#                                           target's sources
#   yard_unity_by_folder(<target> <batch size> <source>...)
#                                           batches that never mix the
#                                           top folders of the sources (the
#                                           layers of src/): a unit's object
#                                           keeps its layer in its name,
#                                           unity_<folder>_<n>, for
#                                           scripts/check-layers.py, and a
#                                           program linking one layer's code
#                                           pulls in no other layer's with it
#   yard_unity_skip(<file>...)             (same directory as the target)
#
# With ccache as the compiler launcher unity builds are off unless asked for
# (-DYARD_UNITY=ON): an edit then recompiles its file only, and units hit the
# cache of other worktrees file by file.
if(CMAKE_CXX_COMPILER_LAUNCHER MATCHES "ccache")
  set(yard_unity_default OFF)
else()
  set(yard_unity_default ON)
endif()
option(YARD_UNITY "Compile each target's sources in batches (unity build)" ${yard_unity_default})
if(YARD_UNITY)
  message(STATUS "Unity builds: on (YARD_UNITY)")
else()
  message(STATUS "Unity builds: off (YARD_UNITY)")
endif()

function(yard_unity target)
  if(NOT YARD_UNITY)
    return()
  endif()
  set(batch 16)
  if(ARGC GREATER 1)
    set(batch ${ARGV1})
  endif()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${batch})
endfunction()

function(yard_unity_skip)
  set_source_files_properties(${ARGN} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endfunction()

# <source>: files below the current source folder.
function(yard_unity_by_folder target batch)
  if(NOT YARD_UNITY)
    return()
  endif()
  set(folders)
  foreach(entry ${ARGN})
    set(source ${entry})
    file(RELATIVE_PATH relative ${CMAKE_CURRENT_SOURCE_DIR} ${source})
    string(REGEX REPLACE "/.*$" "" folder ${relative})
    if(NOT source MATCHES "\\.(cpp|cxx|cc)$")
      continue()
    endif()
    # A file compiled alone keeps its place in the count, so that taking it
    # out changes no other file's batch.
    if(NOT DEFINED count_${folder})
      set(count_${folder} 0)
      list(APPEND folders ${folder})
    endif()
    math(EXPR n "${count_${folder}} / ${batch}")
    math(EXPR count_${folder} "${count_${folder}} + 1")
    get_source_file_property(alone ${source} TARGET_DIRECTORY ${target} SKIP_UNITY_BUILD_INCLUSION)
    if(alone)
      continue()
    endif()
    set_source_files_properties(${source} TARGET_DIRECTORY ${target} PROPERTIES UNITY_GROUP ${folder}_${n})
  endforeach()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
endfunction()

# The moc outputs <mocs> of the headers <headers> (qt_wrap_cpp's, in the same
# order) compiled in batches of <batch size> per top folder of the headers:
# <binary dir>/<folder>/mocs_<n>.cpp includes its share.
function(yard_moc_batches target batch headers_var mocs_var)
  set(headers ${${headers_var}})
  set(mocs ${${mocs_var}})
  list(LENGTH headers count)
  math(EXPR last "${count} - 1")
  set(folders)
  foreach(i RANGE ${last})
    list(GET headers ${i} header)
    list(GET mocs ${i} moc)
    file(RELATIVE_PATH relative ${CMAKE_CURRENT_SOURCE_DIR} ${header})
    string(REGEX REPLACE "/.*$" "" folder ${relative})
    if(NOT DEFINED count_${folder})
      set(count_${folder} 0)
      list(APPEND folders ${folder})
    endif()
    math(EXPR n "${count_${folder}} / ${batch}")
    math(EXPR count_${folder} "${count_${folder}} + 1")
    string(APPEND text_${folder}_${n} "#include \"${moc}\"\n")
    list(APPEND mocs_${folder}_${n} ${moc})
  endforeach()
  foreach(folder ${folders})
    math(EXPR last_batch "(${count_${folder}} - 1) / ${batch}")
    foreach(n RANGE ${last_batch})
      set(unit ${CMAKE_CURRENT_BINARY_DIR}/${folder}/mocs_${n}.cpp)
      set(text "// generated: the moc units of ${folder}/, batch ${n}\n${text_${folder}_${n}}")
      set(previous "")
      if(EXISTS ${unit})
        file(READ ${unit} previous)
      endif()
      if(NOT previous STREQUAL text)
        file(WRITE ${unit} "${text}")
      endif()
      set_source_files_properties(${unit} PROPERTIES SKIP_AUTOMOC ON SKIP_AUTOUIC ON
        OBJECT_DEPENDS "${mocs_${folder}_${n}}")
      target_sources(${target} PRIVATE ${unit})
    endforeach()
  endforeach()
  # The moc outputs stay sources of the target so that they are generated,
  # but are compiled through the batches only.
  set_source_files_properties(${mocs} PROPERTIES HEADER_FILE_ONLY ON SKIP_AUTOMOC ON)
  target_sources(${target} PRIVATE ${mocs})
endfunction()
