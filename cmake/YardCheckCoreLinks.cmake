# Fails when a test executable of a core-only area holds controller or
# Qt Widgets code, or one of a controller area (controllers on the core
# fixture) holds Qt Widgets code: a symbol of a controller or a widget there
# means the link pulled in more than the area tests.
#   cmake -DNM=<nm> -DEXECUTABLES=<file;file...>
#         [-DCONTROLLER_EXECUTABLES=<file;file...>] -P YardCheckCoreLinks.cmake
set(failed)
function(check_links executable pattern what)
  execute_process(COMMAND ${NM} -C ${executable} OUTPUT_VARIABLE symbols RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${NM} could not read ${executable}")
  endif()
  string(REGEX MATCHALL "${pattern}" found "${symbols}")
  list(LENGTH found count)
  if(count GREATER 0)
    list(GET found 0 first)
    set(failed ${failed} "${executable}: ${count} symbols of ${what} code, e.g. ${first}" PARENT_SCOPE)
  else()
    message(STATUS "${executable}: no ${what} code")
  endif()
endfunction()
foreach(executable ${EXECUTABLES})
  check_links(${executable} "yard::[A-Za-z_]*Controller[^\n]*|[^\n]*QWidget[^\n]*" "controller or widget")
endforeach()
foreach(executable ${CONTROLLER_EXECUTABLES})
  check_links(${executable} "[^\n]*QWidget[^\n]*" "widget")
endforeach()
if(failed)
  string(REPLACE ";" "\n" failed "${failed}")
  message(FATAL_ERROR "${failed}")
endif()
