#pragma once

#include "model/record_fields.h"
#include "utils/packed_json.h"

#include <QByteArray>

#include <memory>
#include <vector>

namespace yard::records {

// A list reply whose rows keep their records packed (a `packed` PackedItem
// beside what the row shows): read as every list reply is, each row reading
// its record strictly, then the page's records packed together, so that a
// page of rows keeps its records in one piece of about a fifth of their
// text. With `text`, the JSON text `v` was read from, the page keeps that
// text as it came (compressed on a worker after the reading) instead of
// writing its records out again.
template <typename Page>
Page packedPageFromJson(const boost::json::value &v, const QByteArray &text = {})
{
    Page page;
    {
        const PagePacking byPage; // the rows leave their records to the page
        page = replyFromJson<Page>(v);
    }
    if (page.data.empty())
        return page;
    const auto packed = text.isNull()
                            ? std::make_shared<const PackedJson>(*v.get_object().if_contains("data"))
                            : std::make_shared<const PackedJson>(PackedJson::ofMember(text, "data"));
    for (std::size_t i = 0; i < page.data.size(); ++i)
        page.data[i].packed = PackedItem(packed, int(i));
    return page;
}

// Defines T::fromJson and T::toJson of a list reply whose rows keep their
// records packed (the page read by packedPageFromJson()). Use it where T is
// declared (inside its namespace).
#define YARD_PACKED_LIST_REPLY_JSON(T)                                                                                 \
    T T::fromJson(const boost::json::value &v)                                                                         \
    {                                                                                                                  \
        return ::yard::records::packedPageFromJson<T>(v);                                                              \
    }                                                                                                                  \
    boost::json::object T::toJson() const                                                                              \
    {                                                                                                                  \
        return ::yard::records::replyToJson(*this);                                                                    \
    }

// The records of `rows` (Row::record() for each), each page unpacked once;
// `what` names a record in a parse failure.
template <typename Datum, typename Row>
std::vector<Datum> recordsOf(const std::vector<Row> &rows, const QString &what)
{
    std::vector<Datum> records;
    records.reserve(rows.size());
    const PackedJson *page = nullptr;
    boost::json::value items;
    for (const Row &row : rows) {
        if (row.packed.page() != page) {
            page = row.packed.page();
            items = page ? page->unpack(what) : boost::json::value();
        }
        const boost::json::array *list = items.if_array();
        const std::size_t at = std::size_t(row.packed.index());
        records.push_back(list && at < list->size() ? Datum::fromJson((*list)[at]) : Datum{});
    }
    return records;
}

} // namespace yard::records
