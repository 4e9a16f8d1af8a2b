#include "utils/packed_json.h"

#include "utils/json.h"

#include <QMutex>
#include <QThreadPool>

#include <boost/json/value.hpp>

#include <utility>

namespace yard {

namespace {

thread_local bool t_pagePacking = false;

// Level 2, a page being packed: most of what records repeat (their keys,
// nulls, the values rows share) goes at any level, and on a page of records
// level 2 runs faster than level 1 (its longer matches leave fewer positions
// to index) and packs a fifth smaller.
QByteArray packed(QByteArrayView text)
{
    QByteArray bytes = qCompress(reinterpret_cast<const uchar *>(text.data()), qsizetype(text.size()), 2);
    bytes.squeeze();
    return bytes;
}

} // namespace

// The kept text, as it came or compressed; the worker that compresses it
// swaps the one for the other while readers may be unpacking it.
struct PackedJson::Kept
{
    QMutex mutex;
    QByteArray bytes;
    bool compressed = false;

    // The bytes as they are now, and whether they are compressed.
    std::pair<QByteArray, bool> current()
    {
        QMutexLocker locker(&mutex);
        return {bytes, compressed};
    }

    void compress()
    {
        const auto [text, done] = current();
        if (done)
            return;
        // Compressed outside the lock: a reader meanwhile reads the text.
        QByteArray smaller = packed(text);
        QMutexLocker locker(&mutex);
        if (!compressed) {
            bytes = std::move(smaller);
            compressed = true;
        }
    }
};

PackedJson::PackedJson(const boost::json::value &value)
    : m_kept(std::make_shared<Kept>())
{
    m_kept->bytes = packed(json::serialize(value));
    m_kept->compressed = true;
}

PackedJson PackedJson::ofMember(const QByteArray &document, std::string_view key)
{
    PackedJson json;
    json.m_kept = std::make_shared<Kept>();
    json.m_kept->bytes = document;
    json.m_key = key;
    // A page the list let go of before the worker came to it is not
    // compressed at all.
    QThreadPool::globalInstance()->start([weak = std::weak_ptr<Kept>(json.m_kept)] {
        if (const std::shared_ptr<Kept> kept = weak.lock())
            kept->compress();
    });
    return json;
}

boost::json::value PackedJson::unpack(const QString &what) const
{
    if (!m_kept)
        return nullptr;
    const auto [bytes, compressed] = m_kept->current();
    boost::json::value value = json::parse(compressed ? qUncompress(bytes) : bytes, what);
    if (m_key.empty())
        return value;
    boost::json::value *member = value.is_object() ? value.get_object().if_contains(m_key) : nullptr;
    return member ? std::move(*member) : boost::json::value();
}

bool PackedJson::isCompressed() const
{
    return m_kept && m_kept->current().second;
}

void PackedJson::compressNow() const
{
    if (m_kept)
        m_kept->compress();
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
