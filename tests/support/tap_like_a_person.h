#pragma once

#include <QPoint>

class QAbstractItemView;
class QComboBox;
class QWidget;
class QWindow;

namespace yard::test {

// How long a finger rests on the glass in a tap: long enough for the event
// loop to run a few turns (timers, focus moves queued by the program) while
// the control is held, shorter than any long press of the application.
inline constexpr int kTapHeldMs = 120;

// Taps `widget` at `pos` (its own coordinates; its centre when null) as a
// person does: presses, lets the event loop run for kTapHeldMs, releases.
// It waits (up to 10 s) for the widget to show; a widget that does not
// show, or goes away while it is held, fails the test.
void tapLikeAPerson(QWidget *widget, QPoint pos = {});

// The same tap delivered to `window` at `pos` (window coordinates) as the
// window system delivers it: to whatever lies under that point.
void tapLikeAPerson(QWindow *window, QPoint pos);

// Taps the cell of `row` and `column` of `view` (a card of a card grid, a
// row of a table) in its middle.
void tapRowLikeAPerson(QAbstractItemView *view, int row, int column = 0);

// Chooses entry `index` of `box` as a person does: a tap opens its list, and
// a finger lands on the entry, rests there and lifts.
void chooseLikeAPerson(QComboBox *box, int index);

} // namespace yard::test
