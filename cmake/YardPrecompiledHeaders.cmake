# Precompiled headers for the third-party headers that dominate each unit's
# compile time (measured with clang's -ftime-trace: Qt, QCoro's task and
# Boost.JSON are most of the parsing). Only system headers are listed: our
# own headers change too often to be worth it.
#
# The PCH must never decide what compiles: every file keeps the includes it
# needs. Builds through ccache leave it off (below), and -DYARD_PCH=OFF turns
# it off anywhere, so a file that came to rely on it fails to build there.
#
#   yard_precompile(<target> <set>)           builds a PCH of its own from a
#                                             header set: CORE (no Qt Widgets),
#                                             UI, TESTS_CORE, TESTS or STANDIN
#   yard_precompile(<target> REUSE_FROM <t>)  uses <t>'s PCH; the target must
#                                             compile with the same flags and
#                                             definitions (extra definitions
#                                             are fine, different ones are not)
#
# With ccache as the compiler launcher the PCH is off unless asked for
# (-DYARD_PCH=ON): the PCH records the build directory's path, so units built
# with it hit the cache only within the same build directory, while without
# it a fresh build directory (another worktree) reuses what others compiled.
# Within one build directory the cache works with the PCH as well.
if(CMAKE_CXX_COMPILER_LAUNCHER MATCHES "ccache")
  set(yard_pch_default OFF)
else()
  set(yard_pch_default ON)
endif()
option(YARD_PCH "Use precompiled headers for the heavy third-party headers" ${yard_pch_default})
if(YARD_PCH)
  message(STATUS "Precompiled headers: on (YARD_PCH)")
else()
  message(STATUS "Precompiled headers: off (YARD_PCH)")
endif()

# Qt Core, Gui and Network, QCoro's task and Boost.JSON: what code below the
# widgets sees.
set(YARD_PCH_CORE
  <QObject> <QString> <QStringList> <QByteArray> <QList> <QHash> <QVariant>
  <QDateTime> <QTimer> <QPointer> <QProperty> <QDebug> <QUrl> <QLoggingCategory>
  <QColor> <QImage> <QPixmap> <QPainter>
  <QNetworkAccessManager> <QNetworkReply> <QNetworkRequest>
  <qcoro/qcorotask.h>
  <boost/json.hpp>)
# Code that builds widgets adds the most used Qt Widgets headers.
set(YARD_PCH_UI ${YARD_PCH_CORE}
  <QWidget> <QLabel> <QBoxLayout> <QPushButton> <QLineEdit> <QApplication>)
# The tests add QTest and the loopback HTTP server (with the QUrlQuery its
# requests carry); those of the core only without Qt Widgets.
set(YARD_PCH_TESTS_CORE ${YARD_PCH_CORE} <QTest> <QSignalSpy> <QAbstractHttpServer> <QUrlQuery>)
set(YARD_PCH_TESTS ${YARD_PCH_UI} <QTest> <QSignalSpy> <QAbstractHttpServer> <QUrlQuery>)
# The stand-in back end uses Qt Core and Network, the HTTP server (the
# loopback server's requests carry a QUrlQuery) and Boost.JSON.
set(YARD_PCH_STANDIN
  <QObject> <QString> <QByteArray> <QList> <QHash> <QDateTime> <QUrl>
  <QAbstractHttpServer> <QUrlQuery> <boost/json.hpp>)

function(yard_precompile target)
  if(NOT YARD_PCH)
    return()
  endif()
  if(ARGV1 STREQUAL "REUSE_FROM")
    target_precompile_headers(${target} REUSE_FROM ${ARGV2})
  else()
    target_precompile_headers(${target} PRIVATE ${YARD_PCH_${ARGV1}})
  endif()
  # Without the timestamp the PCH is the same bytes each time it is built, so
  # the compiler cache can reuse the results of the units that include it
  # (CCACHE_SLOPPINESS must hold pch_defines and time_macros).
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    target_compile_options(${target} PRIVATE "SHELL:-Xclang -fno-pch-timestamp")
  endif()
endfunction()
