/*
 * Parses field text strictly as a finite double, or gives nothing.
 */
#include "utils/typed_number.h"

#include <QLocale>

#include <cmath>

namespace yard {

std::optional<double> typedNumber(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    QLocale plain = QLocale::c();
    plain.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    const double value = plain.toDouble(trimmed, &ok);
    // "inf" and "nan" parse with ok true, so finiteness is checked separately.
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

} // namespace yard
