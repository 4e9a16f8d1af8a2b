#pragma once

#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <source_location>
#include <vector>

namespace yard {
class CalvoroSidebar;
struct User;
} // namespace yard

namespace yard::screenshots {

// One picture: `stage` builds what is shown (a route, overlays) in the
// window; the runner lets it settle and saves the window to <name>.png.
struct Shot
{
    QString name;
    std::function<void()> stage;
    QSize size = QSize(); // the window's size for this shot; the runner's default when empty
    QString area = {};    // the <area> of the shots_<area>.cpp that adds it
};

// Every area adds its shots from a file of its own (shots_<area>.cpp):
//   const RegisterShots YARD_SHOTS_REGISTRATION({{"name", [] { ... }}, ...});
// The registration's name is numbered, so that files compiled together in one
// unit (a unity build) each keep their own.
#define YARD_SHOTS_CONCAT_(a, b) a##b
#define YARD_SHOTS_CONCAT(a, b) YARD_SHOTS_CONCAT_(a, b)
#define YARD_SHOTS_REGISTRATION YARD_SHOTS_CONCAT(registered, __COUNTER__)
std::vector<Shot> &allShots();
struct RegisterShots
{
    explicit RegisterShots(std::vector<Shot> shots, std::source_location from = std::source_location::current());
};

// Helpers for stages.
void settle(int ms);
void awaitTask(QCoro::Task<void> task);
void showRoute(const char *name);
QWidget &window();
// Every dialog and snackbar closed now.
void closeOverlays();
// A press and release at (20, 20) of `widget` (none: nothing), then a short
// settle.
void tap(QWidget *widget);
// The operator every shot signs in as: Dana Reyes, yard supervisor.
User sampleOperator();
// The shell on the home route with the sample operator stored, animations
// off, its start-up loads ended and what they left on screen closed.
CalvoroSidebar *openShell();
// The Task List section chosen in the shell's sidebar, as the operator does
// before opening a task's screens.
void showTaskListSection(CalvoroSidebar *shell);

} // namespace yard::screenshots
