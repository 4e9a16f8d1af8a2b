# moc reads every header it can reach through the include directories it is
# given, to expand the macros in the file it reads. The third-party headers
# (all of Qt, QCoro, Qt Keychain) are most of that work, and for most files
# nothing in them changes what moc writes: moc knows Qt's own macros by
# itself. So every moc run of the build, AUTOMOC's and qt_wrap_cpp's, goes
# through yard-moc, which gives moc only the include directories inside the
# source and build trees, and runs moc once more with all of them for the
# kinds of output that Qt's headers do change (see yard-moc.sh.in).
# Our own headers stay readable, so our macros still expand, and the
# dependency file moc writes (--output-dep-file) still lists every header of
# ours that a moc output depends on. What moc does not see is a macro that
# only a third-party header defines (Q_OS_LINUX, QT_VERSION): a test of one
# around a declaration that moc reads would take its other branch, so such
# tests stay inside function bodies, which moc skips.
#
# -DYARD_MOC_ALL_INCLUDES=ON gives moc every include directory again (to
# compare its output with and without the third-party headers).
option(YARD_MOC_ALL_INCLUDES "Let moc read the third-party headers too" OFF)

get_target_property(yard_real_moc Qt6::moc LOCATION)
if(NOT YARD_MOC_ALL_INCLUDES AND yard_real_moc)
  set(YARD_REAL_MOC "${yard_real_moc}")
  configure_file(${CMAKE_CURRENT_LIST_DIR}/yard-moc.sh.in ${CMAKE_BINARY_DIR}/yard-moc @ONLY
    FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                     WORLD_READ WORLD_EXECUTE)
  # Qt's imported moc is what AUTOMOC and qt_wrap_cpp run: it is pointed at
  # the wrapper for every configuration it is imported for.
  get_target_property(yard_moc_configs Qt6::moc IMPORTED_CONFIGURATIONS)
  foreach(config ${yard_moc_configs})
    set_property(TARGET Qt6::moc PROPERTY IMPORTED_LOCATION_${config} ${CMAKE_BINARY_DIR}/yard-moc)
  endforeach()
  set_property(TARGET Qt6::moc PROPERTY IMPORTED_LOCATION ${CMAKE_BINARY_DIR}/yard-moc)
  message(STATUS "moc reads the project's headers only (YARD_MOC_ALL_INCLUDES=OFF)")
endif()
