# Fails when a test executable of a core-only area holds controller or
# Qt Widgets code: those areas test the core on its own, and a symbol of a
# controller or a widget there means the link pulled in more than the core.
#   cmake -DNM=<nm> -DEXECUTABLES=<file;file...> -P YardCheckCoreLinks.cmake
set(failed)
foreach(executable ${EXECUTABLES})
  execute_process(COMMAND ${NM} -C ${executable} OUTPUT_VARIABLE symbols RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${NM} could not read ${executable}")
  endif()
  string(REGEX MATCHALL "yard::[A-Za-z_]*Controller[^\n]*|[^\n]*QWidget[^\n]*" found "${symbols}")
  list(LENGTH found count)
  if(count GREATER 0)
    list(GET found 0 first)
    list(APPEND failed "${executable}: ${count} symbols of controllers or widgets, e.g. ${first}")
  else()
    message(STATUS "${executable}: no controller or widget code")
  endif()
endforeach()
if(failed)
  string(REPLACE ";" "\n" failed "${failed}")
  message(FATAL_ERROR "${failed}")
endif()
