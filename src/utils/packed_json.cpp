#include "utils/packed_json.h"

#include "utils/json.h"

#include <boost/json/value.hpp>

#include <utility>

namespace yard {

namespace {

thread_local bool t_pagePacking = false;

// Level 2, a page being packed as it is read: most of what records repeat
// (their keys, nulls, the values rows share) goes at any level, and on a
// page of records level 2 runs faster than level 1 (its longer matches leave
// fewer positions to index) and packs a fifth smaller.
QByteArray packed(QByteArrayView text)
{
    QByteArray bytes = qCompress(reinterpret_cast<const uchar *>(text.data()), qsizetype(text.size()), 2);
    bytes.squeeze();
    return bytes;
}

} // namespace

PackedJson::PackedJson(const boost::json::value &value)
    : m_bytes(packed(json::serialize(value)))
{
}

PackedJson PackedJson::ofMember(QByteArrayView document, std::string_view key)
{
    PackedJson json;
    json.m_bytes = packed(document);
    json.m_key = key;
    return json;
}

boost::json::value PackedJson::unpack(const QString &what) const
{
    boost::json::value value = json::parse(qUncompress(m_bytes), what);
    if (m_key.empty())
        return value;
    boost::json::value *member = value.is_object() ? value.get_object().if_contains(m_key) : nullptr;
    return member ? std::move(*member) : boost::json::value();
}

PackedItem::PackedItem(const boost::json::value &item)
    : m_page(std::make_shared<const PackedJson>(boost::json::value(boost::json::array{item})))
{
}

PackedItem::PackedItem(std::shared_ptr<const PackedJson> page, int index)
    : m_page(std::move(page))
    , m_index(index)
{
}

boost::json::value PackedItem::unpack(const QString &what) const
{
    if (!m_page)
        return nullptr;
    boost::json::value page = m_page->unpack(what);
    boost::json::array *items = page.if_array();
    if (!items || m_index < 0 || std::size_t(m_index) >= items->size())
        return nullptr;
    return std::move((*items)[std::size_t(m_index)]);
}

PagePacking::PagePacking()
    : m_outer(!t_pagePacking)
{
    t_pagePacking = true;
}

PagePacking::~PagePacking()
{
    if (m_outer)
        t_pagePacking = false;
}

bool PagePacking::active()
{
    return t_pagePacking;
}

} // namespace yard
