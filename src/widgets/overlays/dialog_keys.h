#pragma once

class QWidget;

namespace yard {

// What a dialog's button stands for on the keyboard: Enter presses the
// dialog's one Accept button (its default, affirmative one), Escape its one
// Cancel button. A dialog that marks none presses on Enter the only button
// it shows, and on Escape closes when a tap beside it would.
enum class DialogKey { Accept, Cancel };

// Marks `button` (a push button or a tappable box inside a dialog's card).
void setDialogKey(QWidget *button, DialogKey key);
// Takes the mark off `button`: no key presses it (a choice that drops work).
void clearDialogKey(QWidget *button);

// The button of `card` that `key` presses, shown and enabled; null when
// there is none, or more than one.
QWidget *dialogKeyButton(QWidget *card, DialogKey key);

// Presses `button` as a tap would (a button clicks, a tappable box is
// pressed and let go at its centre), on the next turn of the event loop for
// a box and after the button's short press for a button: the press may close
// the dialog the key went to.
void pressDialogButton(QWidget *button);

} // namespace yard
