#pragma once

#include <QString>

#include <optional>

namespace yard {

// A number as an operator types it into a field: digits with an optional
// sign and decimal point, blanks around it ignored, no thousands
// separators and nothing past what a double holds. None for an empty field
// or any other text, so that what is checked is what is sent.
std::optional<double> typedNumber(const QString &text);

} // namespace yard
