#pragma once

class QApplication;

namespace yard::focus_mark {

// A widget with this property set to true never shows the mark (a barrier
// that covers the whole window, for one).
inline constexpr char kNoMark[] = "noFocusMark";

// Makes the keyboard work as desktop users expect, for the whole
// application: the control that the keyboard moved the focus to (Tab,
// Shift+Tab, a shortcut) shows a ring until it loses the focus (its colours
// come from the style sheet: QWidget#focusRing, `color` the ring and
// `selection-color` the line inside it), and Enter presses the button that holds the focus, as
// Space does. Text fields show their own focused border instead. Installed
// once; later calls do nothing.
void install(QApplication &app);

} // namespace yard::focus_mark
