#pragma once

#include <QByteArray>
#include <QString>

#include <boost/json/object.hpp>

#include <memory>
#include <string>
#include <string_view>

namespace yard {

// A JSON value kept compressed, for a list that keeps thousands of records
// and shows only a few fields of each: the value as written (keys in their
// order, numbers of their kind) takes about a third of its text, where the
// record read into fields takes about twice its text. unpack() gives the
// value back as it was packed.
//
// A value kept as the text of the reply it came in (ofMember()) is kept as
// that text at first and compressed on a worker soon after, so that reading
// a reply does not wait for its compression; until then unpack() reads the
// text itself. Copies share the kept text.
class PackedJson
{
public:
    PackedJson() = default;
    explicit PackedJson(const boost::json::value &value);
    // The value under `key` of the object `document` holds, kept as the
    // document's own text: the text a reply came in is kept as it came,
    // where writing the value out again would cost about as much as
    // compressing it. The document's bytes are shared, not copied, and
    // compressed on a worker.
    static PackedJson ofMember(const QByteArray &document, std::string_view key);

    bool isEmpty() const { return !m_kept; }
    // The value as it was packed; `what` names it in a parse failure.
    boost::json::value unpack(const QString &what) const;
    // Whether the kept text is compressed yet (a value packed by the
    // constructor always is).
    bool isCompressed() const;
    // Compresses the kept text now, if the worker has not yet.
    void compressNow() const;

private:
    struct Kept;
    std::shared_ptr<Kept> m_kept;
    // The member of the packed object that is the value; none: the whole.
    std::string m_key;
};

// One record of a list's page, kept packed with the rest of its page: the
// records of a page compress together to far less than one by one, since
// their keys and many of their values repeat from row to row. Rows copied
// share their page. A record packed alone is a page of one.
class PackedItem
{
public:
    PackedItem() = default;
    // `item` alone.
    explicit PackedItem(const boost::json::value &item);
    // Item `index` of `page`, the page's array packed.
    PackedItem(std::shared_ptr<const PackedJson> page, int index);

    bool isEmpty() const { return !m_page; }
    // The record as it was packed (the whole page is unpacked for it);
    // `what` names it in a parse failure.
    boost::json::value unpack(const QString &what) const;
    // The page it is packed in, and its place there.
    const PackedJson *page() const { return m_page.get(); }
    int index() const { return m_index; }

private:
    std::shared_ptr<const PackedJson> m_page;
    int m_index = 0;
};

// While one lives on a thread, the rows read there leave their records to
// be packed by page (packPage()) instead of each packing its own.
class PagePacking
{
public:
    PagePacking();
    ~PagePacking();
    PagePacking(const PagePacking &) = delete;
    PagePacking &operator=(const PagePacking &) = delete;

    static bool active();

private:
    bool m_outer = false;
};

// What the rows of a long list that keep their records packed share: the
// record's JSON, packed with the row's page (alone when the row is read
// alone), and the record read back whole. `Row` derives from it, reads what
// it shows from a record in `static Row read(const Datum &, const
// boost::json::value &)`, which ends with keep(), names its record (in a
// parse failure) in `Row::kRecordName` and gives what it shows in shown()
// (a tuple). The row reads as strictly as its record, and writes its
// record; rows are equal when they show the same and hold the same record.
template <typename Row, typename Datum>
struct PackedRecordRow
{
    // The record's JSON, packed with its page.
    PackedItem packed;

    // The whole record (an empty one for a row that keeps none).
    Datum record() const
    {
        if (packed.isEmpty())
            return {};
        return Datum::fromJson(packed.unpack(QString::fromLatin1(Row::kRecordName)));
    }

    static Row fromJson(const boost::json::value &v) { return Row::read(Datum::fromJson(v), v); }
    // The row of a record made here (a record written by toJson() reads back
    // as itself).
    static Row of(const Datum &record) { return Row::read(record, record.toJson()); }
    boost::json::object toJson() const { return record().toJson(); }

    friend bool operator==(const Row &a, const Row &b) { return a.shown() == b.shown() && a.record() == b.record(); }

protected:
    // Keeps `v` as the row's record: packed alone, unless the row's page
    // packs the records of its rows together (PagePacking).
    void keep(const boost::json::value &v)
    {
        if (!PagePacking::active())
            packed = PackedItem(v);
    }
};

} // namespace yard
