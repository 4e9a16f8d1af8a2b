#pragma once

#include <QString>

#include <optional>

namespace yard {

// The texts of a task card's lines: "N/A" stands in for a missing value.
inline QString orNa(const std::optional<QString> &text)
{
    return text ? *text : QStringLiteral("N/A");
}

// "N/A" stands in for a missing or empty value.
inline QString orNaWhenEmpty(const std::optional<QString> &text)
{
    return text && !text->isEmpty() ? *text : QStringLiteral("N/A");
}

} // namespace yard
