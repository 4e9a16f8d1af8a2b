# Unity builds: a target's sources are compiled in batches, one unit per
# batch, so the headers, the inline code and the templates a batch shares are
# parsed, instantiated and given debug information once per batch rather than
# once per file.
#
# The batch of a file is its folder: the files of one folder (one section of
# one layer in src/) make one unit, together with the moc output of the
# folder's QObject headers. Folders of more than <batch size> files are cut
# into units of that many, in the order of the file names. A file added to a
# folder joins that folder's unit and moves no file of another folder, so a
# new file can clash only with the files of its own folder (compile it alone
# with yard_unity_skip(), or rename the clashing name).
#
# Folders of fewer than YARD_UNITY_FEW files would make units of one or two
# files, each parsing and instantiating the same headers of the layer again:
# with SHARE_SMALL_FOLDERS their files share units of their layer instead
# (<layer>_few_<n>), cut in the order of the paths. Only for a library that
# programs link whole: a program that needs one file of a shared unit links
# every file of it (the core's tests that link one service or one controller
# would take in the others). A file added to such a folder moves the files of
# the small folders after it, and can clash with those of its new unit; a
# folder that grows to YARD_UNITY_FEW files leaves them. Units never mix the
# layers: a unit's object is named unity_<folder with _ for />_<n>, which
# scripts/check-layers.py reads the layer from, and a program linking one
# layer's code pulls in no other layer's with it.
#
# Every file still compiles on its own: builds through ccache leave unity
# builds off (below), as do -DYARD_UNITY=OFF builds, so a file that came to
# rely on what a neighbour in its unit includes fails to build there.
#
#   yard_unity_by_folder(<target> <batch size> <source>... [SHARE_SMALL_FOLDERS]
#                        [MOC_HEADERS <header>... MOC_OUTPUTS <moc output>...])
#                                 <source>: files below the current source
#                                 folder; the moc outputs (qt_wrap_cpp's, in
#                                 the order of their headers) go to their
#                                 header's folder
#   yard_unity_skip(<file>...)    compiled alone (same directory as the target)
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
set(YARD_UNITY_FEW 5)
if(YARD_UNITY)
  message(STATUS "Unity builds: on (YARD_UNITY)")
else()
  message(STATUS "Unity builds: off (YARD_UNITY)")
endif()

function(yard_unity_skip)
  set_source_files_properties(${ARGN} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endfunction()

# The unit name of <file> (absolute, below the current source folder) in
# <out>; <kind> counts files (cpp) and moc outputs (moc) apart. With
# SHARE_SMALL_FOLDERS (of the caller) a folder of fewer than YARD_UNITY_FEW
# files (counted by yard_unity_by_folder) shares the units of its layer's
# small folders, <layer>_few_<n>.
function(yard_unity_group_of out file kind batch)
  file(RELATIVE_PATH relative ${CMAKE_CURRENT_SOURCE_DIR} ${file})
  get_filename_component(folder ${relative} DIRECTORY)
  string(REPLACE "/" "_" folder "${folder}")
  if(arg_SHARE_SMALL_FOLDERS AND NOT YARD_UNITY_FOLDER_FILES_${folder} GREATER_EQUAL YARD_UNITY_FEW)
    string(REGEX REPLACE "/.*" "" layer "${relative}")
    set(folder ${layer}_few)
  endif()
  if(NOT DEFINED yard_unity_count_${kind}_${folder})
    set(yard_unity_count_${kind}_${folder} 0)
  endif()
  set(count ${yard_unity_count_${kind}_${folder}})
  math(EXPR n "${count} / ${batch}")
  math(EXPR count "${count} + 1")
  set(yard_unity_count_${kind}_${folder} ${count} PARENT_SCOPE)
  set(${out} ${folder}_${n} PARENT_SCOPE)
endfunction()

function(yard_unity_by_folder target batch)
  cmake_parse_arguments(PARSE_ARGV 2 arg "SHARE_SMALL_FOLDERS" "" "MOC_HEADERS;MOC_OUTPUTS")
  if(NOT YARD_UNITY)
    return()
  endif()
  set(sources ${arg_UNPARSED_ARGUMENTS})
  list(FILTER sources INCLUDE REGEX "\\.(cpp|cxx|cc)$")
  list(SORT sources)
  # The number of files of each folder, which decides whether it has units
  # of its own.
  foreach(source ${sources})
    file(RELATIVE_PATH relative ${CMAKE_CURRENT_SOURCE_DIR} ${source})
    get_filename_component(folder ${relative} DIRECTORY)
    string(REPLACE "/" "_" folder "${folder}")
    if(NOT DEFINED YARD_UNITY_FOLDER_FILES_${folder})
      set(YARD_UNITY_FOLDER_FILES_${folder} 0)
    endif()
    math(EXPR YARD_UNITY_FOLDER_FILES_${folder} "${YARD_UNITY_FOLDER_FILES_${folder}} + 1")
  endforeach()
  foreach(source ${sources})
    # A file compiled alone keeps its place in the count, so that taking it
    # out changes no other file's unit.
    yard_unity_group_of(group ${source} cpp ${batch})
    get_source_file_property(alone ${source} TARGET_DIRECTORY ${target} SKIP_UNITY_BUILD_INCLUSION)
    if(alone)
      continue()
    endif()
    set_source_files_properties(${source} TARGET_DIRECTORY ${target} PROPERTIES UNITY_GROUP ${group})
  endforeach()
  # The moc outputs of a unit are included through a file of their own,
  # <binary folder>/<folder>/mocs_<n>.cpp: AUTOMOC reads the units CMake
  # writes, and would take a moc output's name in them for a request to run
  # moc on a header beside the unit.
  list(LENGTH arg_MOC_HEADERS length)
  if(length GREATER 0)
    math(EXPR last "${length} - 1")
    set(groups)
    foreach(i RANGE ${last})
      list(GET arg_MOC_HEADERS ${i} header)
      list(GET arg_MOC_OUTPUTS ${i} moc)
      yard_unity_group_of(group ${header} moc ${batch})
      if(NOT DEFINED mocs_${group})
        list(APPEND groups ${group})
        file(RELATIVE_PATH relative ${CMAKE_CURRENT_SOURCE_DIR} ${header})
        get_filename_component(folder_${group} ${relative} DIRECTORY)
        string(REGEX REPLACE ".*_" "" n_${group} ${group})
      endif()
      list(APPEND mocs_${group} ${moc})
      string(APPEND text_${group} "#include \"${moc}\"\n")
    endforeach()
    foreach(group ${groups})
      set(unit ${CMAKE_CURRENT_BINARY_DIR}/${folder_${group}}/mocs_${n_${group}}.cpp)
      set(text "// generated: the moc output of ${folder_${group}}/'s headers\n${text_${group}}")
      yard_write_if_changed(${unit} "${text}")
      set_source_files_properties(${unit} TARGET_DIRECTORY ${target} PROPERTIES
        UNITY_GROUP ${group} SKIP_AUTOMOC ON SKIP_AUTOUIC ON GENERATED ON)
      target_sources(${target} PRIVATE ${unit})
    endforeach()
    # The moc outputs stay sources of the target, so that they are generated,
    # but are compiled through their unit only.
    set_source_files_properties(${arg_MOC_OUTPUTS} TARGET_DIRECTORY ${target} PROPERTIES
      HEADER_FILE_ONLY ON SKIP_AUTOMOC ON SKIP_AUTOUIC ON)
  endif()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
endfunction()

# The QObject headers among <sources> (those that declare Q_OBJECT, Q_GADGET
# or Q_NAMESPACE) in <out>.
function(yard_qobject_headers out)
  set(headers)
  foreach(source ${ARGN})
    if(source MATCHES "\\.h$")
      file(STRINGS ${source} qobject_lines REGEX "^[ \t]*(Q_OBJECT|Q_GADGET|Q_NAMESPACE)")
      if(qobject_lines)
        list(APPEND headers ${source})
      endif()
    endif()
  endforeach()
  set(${out} ${headers} PARENT_SCOPE)
endfunction()
