#pragma once

#include <QByteArray>
#include <QUrlQuery>

namespace yard {

// How a call's query values travel.
enum class QueryEncoding {
    // As QUrlQuery writes them, with a plus sign percent-encoded.
    Url,
    // As a form's fields: UTF-8, letters, digits and "-._~" as they are, a
    // blank as "+", every other byte "%" and two upper-case hex digits
    // ("2025-03-07 14:05:09" travels as "2025-03-07+14%3A05%3A09"). A key
    // with an empty value keeps its "=".
    Form,
};

// Adds one item to a call's query as plain text. QUrlQuery takes what it is
// given as text that may already be percent-encoded, so a value holding "%"
// and two hexadecimal digits would travel decoded ("T%4112" as "TA12"); here
// every "%" is a percent sign. Every key and value that is not a fixed word or
// a number goes in this way.
void addQueryText(QUrlQuery &query, const QString &key, const QString &value);

// The query of `query` in that encoding, items in their order, without the
// leading "?".
QByteArray encodedQuery(const QUrlQuery &query, QueryEncoding encoding);

// One value written as a form's field is (QueryEncoding::Form).
QByteArray formComponent(const QString &text);

} // namespace yard
