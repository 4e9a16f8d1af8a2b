# moc runs as Qt ships it, through AUTOMOC and through yard_wrap_cpp below.
#
# qt_wrap_cpp(<var> <header>... TARGET <target>), with the dependency file
# moc writes: the moc step of a header runs again when a header it includes
# changes, not only when the header itself does. The outputs and their files
# of arguments are named and placed as Qt's qt_wrap_cpp places them.
function(yard_wrap_cpp out_var)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "TARGET" "")
  if(NOT arg_TARGET)
    message(FATAL_ERROR "yard_wrap_cpp: TARGET is required")
  endif()
  set(includes "$<TARGET_PROPERTY:${arg_TARGET},INCLUDE_DIRECTORIES>")
  set(defines "$<TARGET_PROPERTY:${arg_TARGET},COMPILE_DEFINITIONS>")
  set(includes "$<$<BOOL:${includes}>:-I$<JOIN:$<REMOVE_DUPLICATES:${includes}>,\n-I>\n>")
  set(defines "$<$<BOOL:${defines}>:-D$<JOIN:$<REMOVE_DUPLICATES:${defines}>,\n-D>\n>")
  set(outputs "")
  foreach(header ${arg_UNPARSED_ARGUMENTS})
    get_filename_component(header "${header}" ABSOLUTE)
    string(FIND "${header}/" "${CMAKE_CURRENT_BINARY_DIR}/" in_binary)
    if(in_binary EQUAL 0)
      file(RELATIVE_PATH rel "${CMAKE_CURRENT_BINARY_DIR}" "${header}")
    else()
      file(RELATIVE_PATH rel "${CMAKE_CURRENT_SOURCE_DIR}" "${header}")
    endif()
    string(REPLACE ".." "__" rel "${rel}")
    get_filename_component(rel_dir "${rel}" DIRECTORY)
    get_filename_component(name "${rel}" NAME_WLE)
    set(dir "${CMAKE_CURRENT_BINARY_DIR}")
    if(rel_dir)
      string(APPEND dir "/${rel_dir}")
    endif()
    file(MAKE_DIRECTORY "${dir}")
    set(output "${dir}/moc_${name}.cpp")
    set(parameters "${output}_parameters$<$<BOOL:$<CONFIG>>:_$<CONFIG>>")
    # moc names the output in the dependency file as Ninja does (relative to
    # the top of the build tree), so the file is read as moc writes it,
    # without a step of CMake's to rewrite it (CMP0116).
    file(RELATIVE_PATH rule "${CMAKE_BINARY_DIR}" "${output}")
    file(GENERATE OUTPUT "${parameters}"
      CONTENT "${defines}${includes}--output-dep-file\n--dep-file-path\n${output}.d\n--dep-file-rule-name\n${rule}\n-o\n${output}\n${header}\n")
    cmake_policy(PUSH)
    cmake_policy(SET CMP0116 OLD)
    add_custom_command(OUTPUT "${output}"
      COMMAND Qt6::moc "@${parameters}"
      DEPENDS "${header}"
      DEPFILE "${output}.d"
      WORKING_DIRECTORY "${dir}"
      COMMENT "Generating ${rel_dir}/moc_${name}.cpp"
      VERBATIM)
    cmake_policy(POP)
    set_source_files_properties("${header}" PROPERTIES SKIP_AUTOMOC ON)
    set_source_files_properties("${output}" PROPERTIES SKIP_AUTOMOC ON SKIP_AUTOUIC ON)
    list(APPEND outputs "${output}")
  endforeach()
  set(${out_var} ${${out_var}} ${outputs} PARENT_SCOPE)
endfunction()
