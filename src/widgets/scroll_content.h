#pragma once

class QScrollArea;
class QWidget;

namespace yard {

// Hands `content` to `scroll` as the area is first styled, not now: taken
// in at once, the content would be sized, and so styled, in the turn that
// builds it, and styled again should the screen then move under a new
// parent. Taken in as the area is styled, it is styled and sized once, with
// the rest of the screen. Until then `content` waits hidden under the
// area's viewport (best made there: a widget that moves under a new parent
// walks its whole tree again), owned and found among the screen's children
// from the start.
void setScrollContentOnPolish(QScrollArea *scroll, QWidget *content);

} // namespace yard
