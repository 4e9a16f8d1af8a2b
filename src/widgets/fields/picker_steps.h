#pragma once

class QStackedLayout;
class QWidget;

namespace yard {

// A picker card's step to its next page (a month, then a time): `next` is
// shown, and the pages before it leave `pages` (they stay, hidden, children
// of their parent, their values still readable), so the card is as large as
// the step it shows rather than the largest of them.
void stepToPage(QStackedLayout *pages, QWidget *next);

} // namespace yard
