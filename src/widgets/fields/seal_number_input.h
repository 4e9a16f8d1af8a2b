#pragma once

#include "utils/seal_numbers.h"

class QLineEdit;

namespace yard {

// Applies a seal-number formatter to the operator's edits of `field` (typing
// and pasting); the formatter becomes a child of the field.
SealNumberInputFormatter *attachSealNumberInput(QLineEdit *field, int maxLength = 7);

} // namespace yard
