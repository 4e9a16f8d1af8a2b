# Installs the build into a fresh prefix and checks that the installed program
# runs from there: every late library and module loads from the prefix, and
# the program reaches the sign-in screen's first frame on the offscreen
# platform.
#   cmake -DBUILD_DIR=<build> -DPREFIX=<empty folder to use> -P install_and_run.cmake
foreach(var BUILD_DIR PREFIX)
  if(NOT ${var})
    message(FATAL_ERROR "${var} is required")
  endif()
endforeach()
file(REMOVE_RECURSE ${PREFIX})
file(MAKE_DIRECTORY ${PREFIX})

execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${status}):\n${out}")
endif()

if(WIN32)
  set(program ${PREFIX}/bin/rivodave_calvoro.exe)
else()
  set(program ${PREFIX}/bin/rivodave_calvoro)
endif()
if(NOT EXISTS ${program})
  message(FATAL_ERROR "The install laid out no program at ${program}:\n${out}")
endif()

# Nothing points the installed program at the build tree.
set(clean_env --unset=YARD_CAMERA_MODULE --unset=YARD_KEYCHAIN_MODULE --unset=LD_LIBRARY_PATH
  QT_QPA_PLATFORM=offscreen)

# Each late part loads, and from the prefix.
execute_process(COMMAND ${CMAKE_COMMAND} -E env ${clean_env} YARD_CHECK_LATE_PARTS=1 ${program}
  RESULT_VARIABLE status OUTPUT_VARIABLE report ERROR_VARIABLE errors TIMEOUT 120)
message(STATUS "Late parts of the installed program:\n${report}")
if(NOT status EQUAL 0)
  message(FATAL_ERROR "A late part of the installed program did not load (status ${status}):\n${report}\n${errors}")
endif()
string(REGEX MATCHALL "[^\n]+" lines "${report}")
list(LENGTH lines count)
# The two libraries and the two modules at least.
if(count LESS 4)
  message(FATAL_ERROR "The installed program reported ${count} late parts, not 4 or more:\n${report}")
endif()
file(REAL_PATH ${PREFIX} real_prefix)
foreach(line ${lines})
  if(NOT line MATCHES "^([^:]+): (.+)$")
    message(FATAL_ERROR "Unexpected line in the report: ${line}")
  endif()
  set(file "${CMAKE_MATCH_2}")
  if(NOT IS_ABSOLUTE "${file}" OR NOT EXISTS "${file}")
    message(FATAL_ERROR "${CMAKE_MATCH_1} was not loaded from a file of the prefix: ${file}")
  endif()
  file(REAL_PATH "${file}" real_file)
  string(FIND "${real_file}" "${real_prefix}/" at)
  if(NOT at EQUAL 0)
    message(FATAL_ERROR "${CMAKE_MATCH_1} was loaded from outside the prefix: ${real_file}")
  endif()
endforeach()

# The program starts to its first frame and ends (a throw-away store, no
# saved sign-in, an API address nobody answers).
set(run_dir ${PREFIX}-run)
file(REMOVE_RECURSE ${run_dir})
file(MAKE_DIRECTORY ${run_dir})
execute_process(COMMAND ${CMAKE_COMMAND} -E env ${clean_env}
    YARD_STARTUP_TRACE=exit
    YARD_STORE_FILE=${run_dir}/store.json
    YARD_API_BASE_URL=http://127.0.0.1:9
    YARD_KEYCHAIN_SERVICE=yard-test-install
    YARD_CRASH_REPORT_ADDRESS=
    XDG_CONFIG_HOME=${run_dir}/config
    XDG_DATA_HOME=${run_dir}/data
    XDG_CACHE_HOME=${run_dir}/cache
    ${program}
  WORKING_DIRECTORY ${run_dir}
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE errors TIMEOUT 120)
if(NOT status EQUAL 0 OR NOT out MATCHES "first frame [0-9]+")
  message(FATAL_ERROR "The installed program did not reach its first frame (status ${status}):\n${out}\n${errors}")
endif()
message(STATUS "The installed program reached its first frame: ${out}")
