#pragma once

class QCalendarWidget;
class QWidget;

namespace yard {

// A month to pick a day from, whose seven day columns share whatever width
// it is given. Left to itself, a day column is never narrower than the
// font's widest glyph, which in the interface face makes a month wider than
// a small card, its last days cut. Days before its minimum date or after its
// maximum are drawn faint: they cannot be picked.
QCalendarWidget *monthCalendar(QWidget *parent = nullptr);

} // namespace yard
