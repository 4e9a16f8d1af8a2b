#pragma once

// What every benchmark program does around its measurements: the process
// prepared as the application prepares it and drawing offscreen, the
// application's look and locale, and the run of the registered benchmarks.

#include "platform/process_setup.h"
#include "widgets/theme.h"

#include <QApplication>
#include <QLocale>

#include <benchmark/benchmark.h>

namespace yard::bench {

// Before the application object is made.
inline void prepareOffscreen()
{
    yard::prepareProcess(); // as the application does at start
    qputenv("QT_QPA_PLATFORM", "offscreen");
}

// The application's locale and style sheet.
inline void styleLikeTheApplication(QApplication &app)
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    yard::theme::apply(app);
}

// Runs the benchmarks the program registered.
inline int runBenchmarks(int &argc, char **argv)
{
    ::benchmark::Initialize(&argc, argv);
    ::benchmark::RunSpecifiedBenchmarks();
    ::benchmark::Shutdown();
    return 0;
}

} // namespace yard::bench
