#pragma once

class QScrollArea;
class QWidget;

namespace yard {

// Hands `content` to `scroll` as the area is first styled, not now. A
// screen is built before the shell places it under its body, and a widget
// styled before it moves under a new parent is styled all over again there
// (for a screen's content, tens of milliseconds); taken in as the area is
// styled, the content is styled once, under the parents it stays in.
// Until then `content` waits hidden under the area's viewport, so that it
// is owned and found among the screen's children from the start.
void setScrollContentOnPolish(QScrollArea *scroll, QWidget *content);

} // namespace yard
