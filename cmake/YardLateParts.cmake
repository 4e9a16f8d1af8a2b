# What the program loads at its first use instead of at every start (the
# trick "late-parts", platform/tricks.h), declared once for every platform:
# the C libraries it opens itself (platform/late_library.h) under the file
# names each platform's builds of them use, and the folder, next to the
# program, where an installed program finds them and its modules
# (platform/program_module.h). The loader reads what is declared here from a
# header the configure step writes (yard_late_parts.h); the install rules
# (src/CMakeLists.txt) copy the files found under these names.
#
#   yard_late_library(<name> LINUX <file>... WINDOWS <file>...)
#       <name> is what the code asks for; the first file of the platform
#       found is installed, and the loader tries every one of them.

# Beside the program on Windows (the loader looks there first); in the
# program's own folder of libraries elsewhere.
if(WIN32)
  set(YARD_LATE_DIR ".")
else()
  set(YARD_LATE_DIR "../lib/rivodave_calvoro")
endif()

set(YARD_LATE_LIBRARIES)
function(yard_late_library name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "LINUX;WINDOWS")
  if(WIN32)
    set(files ${arg_WINDOWS})
  else()
    set(files ${arg_LINUX})
  endif()
  if(NOT files)
    message(FATAL_ERROR "yard_late_library(${name}): no file name for ${CMAKE_SYSTEM_NAME}")
  endif()
  set(YARD_LATE_LIBRARIES ${YARD_LATE_LIBRARIES} ${name} PARENT_SCOPE)
  set(YARD_LATE_FILES_${name} ${files} PARENT_SCOPE)
endfunction()

# libjpeg with the 6.2 interface (jpeglib.h's JPEG_LIB_VERSION 62), as
# libjpeg-turbo builds it: libjpeg62-turbo on Debian; vcpkg's and the Visual
# C++ build's jpeg62.dll, the MinGW build's libjpeg-62.dll on Windows.
yard_late_library(jpeg LINUX libjpeg.so.62 WINDOWS jpeg62.dll libjpeg-62.dll)
# zint 2.11 (QR codes on pallet tags): zint.dll as its own build and vcpkg
# name it, libzint.dll as MinGW's.
yard_late_library(zint LINUX libzint.so.2.11 WINDOWS zint.dll libzint.dll)

# The header the loader reads: the folder and each library's file names.
function(yard_write_late_parts_header file)
  set(text "// Written by cmake/YardLateParts.cmake: what the program loads late.\n#pragma once\n\n")
  string(APPEND text "namespace yard::late_parts {\n\n")
  string(APPEND text "// Where an installed program keeps them, relative to the program's folder.\n")
  string(APPEND text "inline constexpr char kFolder[] = \"${YARD_LATE_DIR}\";\n\n")
  string(APPEND text "struct Library\n{\n    const char *name;\n    const char *files[4];\n};\n\n")
  string(APPEND text "inline constexpr Library kLibraries[] = {\n")
  foreach(name ${YARD_LATE_LIBRARIES})
    set(files "")
    foreach(f ${YARD_LATE_FILES_${name}})
      string(APPEND files "\"${f}\", ")
    endforeach()
    string(APPEND text "    {\"${name}\", {${files}nullptr}},\n")
  endforeach()
  string(APPEND text "};\n\n} // namespace yard::late_parts\n")
  yard_write_if_changed(${file} "${text}")
endfunction()

# The file of each late library found on this system, to install: the first
# of its platform's names that is found, its links followed.
function(yard_find_late_library out name)
  set(found "")
  foreach(f ${YARD_LATE_FILES_${name}})
    unset(yard_late_file)
    if(WIN32)
      find_file(yard_late_file NAMES ${f} PATH_SUFFIXES bin NO_CACHE)
    else()
      find_library(yard_late_file NAMES ${f} NO_CACHE)
    endif()
    if(yard_late_file)
      file(REAL_PATH ${yard_late_file} found)
      set(${out} ${found} ${f} PARENT_SCOPE)
      return()
    endif()
  endforeach()
  set(${out} "" PARENT_SCOPE)
endfunction()
