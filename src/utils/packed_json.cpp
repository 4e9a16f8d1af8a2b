#include "utils/packed_json.h"

#include "utils/json.h"

#include <boost/json/value.hpp>

namespace yard {

namespace {

thread_local bool t_pagePacking = false;

} // namespace

// The fastest level: most of what records repeat (their keys, nulls, the
// values rows share) goes at any level, and a page is packed as it is read.
PackedJson::PackedJson(const boost::json::value &value)
    : m_bytes(qCompress(json::serialize(value), 1))
{
    m_bytes.squeeze();
}

boost::json::value PackedJson::unpack(const QString &what) const
{
    return json::parse(qUncompress(m_bytes), what);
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
