// The rows of the task cards: what each card shows for a record as the
// server sends it, the row builders' one- and two-column rows, markers and
// badges, and the card grid's columns.
#include "widgets_support.h"

#include "model/task_list/inbound_row.h"
#include "model/task_list/storage_model.h"
#include "model/task_list/temporary_storage.h"
#include "view/task_list/inbound_task_grid_card_screen.h"
#include "view/task_list/storage_task_grid_card_screen.h"
#include "view/task_list/temporary_storage_task_grid_card_screen.h"
#include "widgets/lists/card_grid_view.h"
#include "widgets/task_list/task_card_grid.h"
#include "widgets/task_list/task_list_grid.h"
#include "widgets/theme.h"

#include <QLabel>
#include <QTest>

#include <boost/json.hpp>

#include <memory>

using namespace yard;
using namespace yard::test;

namespace {

// The text is copied by its byte length, not up to a terminating zero. Malformed JSON makes Boost
// throw, so a typing slip in a table row shows up as an exception rather than as an empty record.
boost::json::value parse(const QByteArray &json)
{
    return boost::json::parse(std::string(json.constData(), std::size_t(json.size())));
}

// A missing label and a label without text both give an empty string. Compare the result with a
// non-empty text when the label's presence matters, as bookingBadge does.
QString childText(const QWidget *parent, const QString &name)
{
    const auto *label = parent->findChild<QLabel *>(name);
    return label ? label->text() : QString();
}

// Each row of a card as "first | second", or "first" alone.
QStringList rowTexts(const TaskCardContent &card)
{
    QStringList rows;
    // hasSecond() decides the shape, not the text: a one-column line gives just its first text
    // with no bar, so the expected rows also pin the number of columns.
    for (const TaskCardLine &line : card.lines)
        rows.append(line.hasSecond() ? line.first.text + QStringLiteral(" | ") + line.second.text : line.first.text);
    return rows;
}

// "none", "pending" (red) or "clear" (green).
QString marker(const TaskCardContent &card)
{
    // The optional itself is tested before its value. A card holding false is "clear", which is a
    // different result from a card that has no marker at all.
    if (!card.pending)
        return QStringLiteral("none");
    return *card.pending ? QStringLiteral("pending") : QStringLiteral("clear");
}

// "none", "pending" (red) or "clear" (green).
QString marker(const QWidget *card)
{
    // The label is looked up by object name, so renaming it in the header builders would make
    // every header read as "none". A label without the "pending" property would read as "clear",
    // because an invalid QVariant converts to false.
    const auto *marker = card->findChild<QLabel *>(QStringLiteral("statusMarker"));
    if (!marker)
        return QStringLiteral("none");
    return marker->property("pending").toBool() ? QStringLiteral("pending") : QStringLiteral("clear");
}

} // namespace

class TestCardRows : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this once before the data functions, so the theme is set up before the tables
    // below read its colours.
    void initTestCase() { theme::initResources(); }

    void inboundCard_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("marker");
        QTest::addColumn<QStringList>("rows");

        // For BAG the amounts count and the weight of 900 is left out: 12.5 + 30 = 42.5, shown as
        // 42 bag. The lot comes from the first cargo entry.
        QTest::addRow("bags with a pending inspection")
            << QByteArray(R"({"equipmentNumber":"MSCU1234567","customer":"Acme Grain","transloadService":"BAG",
                "cargo":[{"lotNumber":"LOT-7","cargoAmount":12.5,"cargoWeight":900},{"cargoAmount":30}],
                "commodityType":"Resin","equipmentStatus":"ARRIVED","billedAmount":0,
                "pendingInspections":["LOADED INBOUND EQUIPMENT"]})")
            << "MSCU1234567" << "pending"
            << QStringList{"Acme Grain | BAG", "LOT-7 | Resin", "42 bag | ARRIVED"};
        // The placeholders differ by field: a missing lot gives "--", a missing quantity "0 kg"
        // and the others "N/A". An absent inspection list still gives the green marker, not a
        // missing one.
        QTest::addRow("every shown field absent")
            << QByteArray(R"({"billedAmount":0})") << "" << "clear"
            << QStringList{"N/A | N/A", "-- | N/A", "0 kg | N/A"};
        QTest::addRow("nulls read as absent")
            << QByteArray(R"({"equipmentNumber":null,"customer":null,"cargo":null,"billedAmount":1,
                "pendingInspections":null})")
            << "" << "clear" << QStringList{"N/A | N/A", "-- | N/A", "0 kg | N/A"};
        // 10 + 15.5 = 25.5 is cut to 25, and the 5000 of weight plays no part.
        QTest::addRow("BAG sums the amounts") << QByteArray(R"({"transloadService":"BAG","billedAmount":0,
                "cargo":[{"cargoAmount":10,"cargoWeight":5000},{"cargoAmount":15.5}]})")
                                              << "" << "clear"
                                              << QStringList{"N/A | BAG", "-- | N/A", "25 bag | N/A"};
        // The service is compared exactly, so "Bag" falls to the weight branch although it is
        // still shown as sent. The sum is made first and cut afterwards: 1000.9 + 2000.5 = 3001.4
        // gives 3001, whereas cutting each weight first would give 3000.
        QTest::addRow("another case of Bag sums the weights")
            << QByteArray(R"({"transloadService":"Bag","billedAmount":0,
                "cargo":[{"cargoAmount":10,"cargoWeight":1000.9},{"cargoAmount":15.5,"cargoWeight":2000.5}]})")
            << "" << "clear" << QStringList{"N/A | Bag", "-- | N/A", "3001 kg | N/A"};
        QTest::addRow("a missing weight counts as nothing")
            << QByteArray(R"({"transloadService":"BULK","billedAmount":0,
                "cargo":[{"cargoWeight":20000},{"lotNumber":"L2"}]})")
            << "" << "clear" << QStringList{"N/A | BULK", "-- | N/A", "20000 kg | N/A"};
        // The first cargo entry alone supplies the lot. A blank one gives "--" and does not fall
        // through to L2 in the second entry.
        QTest::addRow("a blank first lot shows --")
            << QByteArray(R"({"billedAmount":0,"cargo":[{"lotNumber":"   "},{"lotNumber":"L2"}]})") << ""
            << "clear" << QStringList{"N/A | N/A", "-- | N/A", "0 kg | N/A"};
        // Blanks matter when deciding whether a lot is empty, but they are not stripped from the
        // text shown. The expected row therefore has two spaces before the bar, one from the lot
        // and one from the separator.
        QTest::addRow("a lot is shown as stored")
            << QByteArray(R"({"billedAmount":0,"cargo":[{"lotNumber":" L1 "}]})") << "" << "clear"
            << QStringList{"N/A | N/A", " L1  | N/A", "0 kg | N/A"};
        // Truncation and rounding down differ below zero: -2.7 becomes -2 here, where rounding
        // down would give -3.
        QTest::addRow("the sum is cut toward zero")
            << QByteArray(R"({"billedAmount":0,"cargo":[{"cargoWeight":-2.7}]})") << "" << "clear"
            << QStringList{"N/A | N/A", "-- | N/A", "-2 kg | N/A"};
        QTest::addRow("an empty pending list is clear")
            << QByteArray(R"({"equipmentNumber":"TRHU1","billedAmount":0,"pendingInspections":[]})") << "TRHU1"
            << "clear" << QStringList{"N/A | N/A", "-- | N/A", "0 kg | N/A"};
    }
    void inboundCard()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, title);
        QFETCH(QString, marker);
        QFETCH(QStringList, rows);
        const InboundRow row = InboundRow::fromJson(parse(json));
        const TaskCardContent card = InboundTaskGridCardScreen::cardContent(row);
        QCOMPARE(card.title, title);
        // The fetched local variable has the same name as the helper and hides it, so the call
        // needs the leading :: to reach the function.
        QCOMPARE(::marker(card), marker);
        QCOMPARE(rowTexts(card), rows);
    }

    void storageCard_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("rows");
        // The location code is the title. The amount is a string and appears as sent, without a
        // unit, and the transload types are joined with a comma and a blank.
        QTest::addRow("every field")
            << QByteArray(R"({"cargoInventoryId":"ci-1","locationCode":"A-01-03","customer":"Acme Grain",
                "lotNumber":"LOT-1","commodityType":"Grain","commodityName":"Wheat","commodityGrade":"A",
                "locationType":"WAREHOUSE","remainingAmount":"12.5","transloadType":["BAG","BULK"]})")
            << "A-01-03"
            << QStringList{"Acme Grain | LOT-1", "Grain | Wheat", "A | WAREHOUSE", "12.5 | BAG, BULK"};
        // With no transload types the last line loses its second column altogether, so the
        // amount's "N/A" stands alone instead of becoming "N/A | N/A".
        QTest::addRow("nothing") << QByteArray("{}") << "N/A"
                                 << QStringList{"N/A | N/A", "N/A | N/A", "N/A | N/A", "N/A"};
        // An empty grade reads like an absent one, and an empty type list drops the column just as
        // a missing list does.
        QTest::addRow("an empty grade and no transload types")
            << QByteArray(R"({"commodityGrade":"","remainingAmount":"40","transloadType":[]})") << "N/A"
            << QStringList{"N/A | N/A", "N/A | N/A", "N/A | N/A", "40"};
        QTest::addRow("one transload type") << QByteArray(R"({"transloadType":["CONTAINER"]})") << "N/A"
                                            << QStringList{"N/A | N/A", "N/A | N/A", "N/A | N/A", "N/A | CONTAINER"};
    }
    void storageCard()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, title);
        QFETCH(QStringList, rows);
        const StorageDatum row = StorageDatum::fromJson(parse(json));
        const TaskCardContent card = StorageTaskGridCardScreen::cardContent(row);
        QCOMPARE(card.title, title);
        QCOMPARE(marker(card), QStringLiteral("none"));
        QCOMPARE(rowTexts(card), rows);
    }

    void temporaryStorageCard_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("pallets");
        QTest::addColumn<QStringList>("rows");
        // The two inbound counts follow the total in brackets, 80+40 behind 120. The pallet count
        // appears twice, at the card's trailing edge and at the start of the last row.
        QTest::addRow("bags from two inbound units")
            << QByteArray(R"({"inboundEquipmentNumber":"TGHU7654321","customer":"Acme Grain","grade":"B",
                "commodity":"Rice","lotNumber":"LOT-9","palletAmount":12,"bagAmount":120,
                "bagAmountFirstInbound":80,"bagAmountSecondInbound":40,"pallets":{}})")
            << "TGHU7654321" << "12"
            << QStringList{"Acme Grain | B", "Rice | LOT-9", "12 | 120 (80+40)"};
        // When both inbound counts are zero the brackets are dropped, so the row ends in a plain
        // 120 and not in "120 (0+0)".
        QTest::addRow("no inbound counts")
            << QByteArray(R"({"palletAmount":3,"bagAmount":120,"bagAmountFirstInbound":0,
                "bagAmountSecondInbound":0,"pallets":{}})")
            << "--" << "3" << QStringList{"-- | --", "-- | --", "3 | 120"};
        // One count above zero is enough for the brackets, and the other is then written as 0. The
        // total is not derived from the counts: with bagAmount absent it shows 0 beside (30+0).
        QTest::addRow("bags absent, one inbound count")
            << QByteArray(R"({"bagAmountFirstInbound":30,"bagAmountSecondInbound":0,"pallets":{}})") << "--"
            << "--" << QStringList{"-- | --", "-- | --", "-- | 0 (30+0)"};
        // Zero pallets is a real value and shows as 0, while an absent count shows "--". The bag
        // total makes no such distinction and gives 0 when it is absent.
        QTest::addRow("zero pallets") << QByteArray(R"({"palletAmount":0,"pallets":{}})") << "--" << "0"
                                      << QStringList{"-- | --", "-- | --", "-- | 0"};
        QTest::addRow("empty grade and lot")
            << QByteArray(R"({"grade":"","lotNumber":"","commodity":"Corn","pallets":{}})") << "--" << "--"
            << QStringList{"-- | --", "Corn | --", "-- | 0"};
    }
    void temporaryStorageCard()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, title);
        QFETCH(QString, pallets);
        QFETCH(QStringList, rows);
        const auto row = temporary_storage::Datum::fromJson(parse(json));
        const TaskCardContent card = TemporaryStorageTaskGridCardScreen::cardContent(row);
        QCOMPARE(card.title, title);
        QCOMPARE(card.trailing, pallets);
        QCOMPARE(rowTexts(card), rows);
    }

    void twoColumnRowShares_data()
    {
        QTest::addColumn<QString>("second");
        QTest::addColumn<int>("cells");
        // Emptiness alone decides the layout. The text is not trimmed, so a single blank still
        // claims half of the row, as does a literal "N/A".
        QTest::addRow("empty second text: one cell across the row") << "" << 1;
        QTest::addRow("N/A is a second cell") << "N/A" << 2;
        QTest::addRow("a blank is a second cell") << " " << 2;
    }
    void twoColumnRowShares()
    {
        QFETCH(QString, second);
        QFETCH(int, cells);
        WidgetHost host;
        QWidget *row = gridRowTwoColumn(QStringLiteral("person"), QStringLiteral("Acme"), QStringLiteral("sell"), second);
        host.setBody(row);
        // The checks below are in pixels, so the row gets a known width of 400. A lone cell must
        // then exceed 390, and two cells may differ by one pixel of rounding.
        row->setFixedWidth(400);
        QTRY_COMPARE(row->width(), 400);
        const auto found = row->findChildren<QWidget *>(QStringLiteral("rowCell"));
        QCOMPARE(found.size(), cells);
        const auto *first = row->findChild<QLabel *>(QStringLiteral("rowText1"));
        QVERIFY(first);
        // Children get their sizes when the layout runs, which may be after the row has its own
        // width. Measuring before that would compare unplaced cells.
        QTRY_VERIFY(first->width() > 0);
        // One cell spans (nearly) the row; two share it.
        if (cells == 1)
            QVERIFY(found.first()->width() > 390);
        else
            QVERIFY(qAbs(found.first()->width() - found.last()->width()) <= 1);
    }

    void headerMarker_data()
    {
        QTest::addColumn<int>("flag"); // -1 absent
        QTest::addColumn<QString>("marker");
        QTest::addColumn<QColor>("color");
        QTest::addRow("absent") << -1 << "none" << QColor();
        QTest::addRow("false: green") << 0 << "clear" << theme::markerDone;
        QTest::addRow("true: red") << 1 << "pending" << theme::markerPending;
    }
    void headerMarker()
    {
        QFETCH(int, flag);
        QFETCH(QString, marker);
        QFETCH(QColor, color);
        // A table column of int carries the three states: -1 becomes no value, 0 becomes false and
        // 1 becomes true.
        const std::optional<bool> status = flag < 0 ? std::nullopt : std::optional<bool>(flag == 1);
        // Both header builders go through the same checks, so a change to the marker in one has to
        // be made in the other as well.
        for (QWidget *row : {gridRowHeader(QStringLiteral("inventory_2"), QStringLiteral("T"), status),
                             gridRowHeaderForYard(QStringLiteral("T"), status, QStringLiteral("AVAILABLE"), {})}) {
            // The row has no parent here, so this pointer owns it. It also frees the row when a
            // failing QCOMPARE returns early.
            std::unique_ptr<QWidget> owner(row);
            QCOMPARE(::marker(row), marker);
            // The "absent" case creates no label, so its invalid colour is never compared.
            // Otherwise the property holds the colour's name as text, which is why name() is used.
            if (auto *label = row->findChild<QLabel *>(QStringLiteral("statusMarker")))
                QCOMPARE(label->property("markerColor").toString(), color.name());
        }
    }

    void statusColours_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QColor>("color");
        QTest::addRow("AVAILABLE") << "AVAILABLE" << theme::statusAvailable;
        QTest::addRow("INBOUND") << "INBOUND" << theme::statusInbound;
        QTest::addRow("OUTBOUND") << "OUTBOUND" << theme::statusOutbound;
        QTest::addRow("CALLED") << "CALLED" << theme::statusCalled;
        QTest::addRow("lower case is another status") << "available" << theme::statusOther;
        QTest::addRow("blanks are not trimmed") << "CALLED " << theme::statusOther;
        QTest::addRow("empty") << "" << theme::statusOther;
    }
    void statusColours()
    {
        QFETCH(QString, status);
        QFETCH(QColor, color);
        // The border colour function and the header's badge must agree on a status. Both are held
        // to the same table, including the fallback colour for unknown, lower-case, padded and
        // empty texts.
        QCOMPARE(widgetBorderColor(status), color);
        std::unique_ptr<QWidget> row(gridRowHeaderForYard(QStringLiteral("MSCU1"), std::nullopt, status, {}));
        // The badge is found by the start of its object name. value(0) gives null when nothing
        // matches, so the next line reports a failure instead of reading past an empty list.
        auto *badge = row->findChildren<QLabel *>(QRegularExpression(QStringLiteral("^statusBadge"))).value(0);
        QVERIFY(badge);
        QCOMPARE(badge->text(), status);
        QCOMPARE(badge->property("statusColor").toString(), color.name());
    }

    void bookingBadge()
    {
        WidgetHost host;
        QStringList tapped;
        QWidget *withBooking = gridRowHeaderForYard(QStringLiteral("MSCU1"), true, QStringLiteral("INBOUND"),
                                                    QStringLiteral("BK-2207"),
                                                    [&tapped](const QString &b) { tapped.append(b); });
        host.setBody(withBooking);
        auto *badge = withBooking->findChild<QWidget *>(QStringLiteral("bookingBadge"));
        QVERIFY(badge);
        QCOMPARE(childText(badge, QStringLiteral("bookingNumber")), QStringLiteral("BK-2207"));
        // The click is sent to a real widget, so the badge has to be on screen first. The callback
        // then receives the booking number itself.
        QTRY_VERIFY(badge->isVisible());
        QTest::mouseClick(badge, Qt::LeftButton);
        QCOMPARE(tapped, QStringList{QStringLiteral("BK-2207")});

        // Without a booking the badge is not created at all, rather than created and hidden. This
        // header is never hosted, so the pointer frees it.
        std::unique_ptr<QWidget> without(
            gridRowHeaderForYard(QStringLiteral("MSCU1"), std::nullopt, QStringLiteral("INBOUND"), std::nullopt));
        QVERIFY(!without->findChild<QWidget *>(QStringLiteral("bookingBadge")));
    }

    void gridColumns_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("cardWidth");
        // Three columns start at 600 and two at 400. A card is its share of the width less 12, cut
        // to whole pixels: 600 / 3 - 12 = 188, 599 / 2 - 12 = 287, 399 - 12 = 387.
        QTest::addRow("600: three") << 600 << 3 << 188;
        QTest::addRow("599: two") << 599 << 2 << 287;
        QTest::addRow("400: two") << 400 << 2 << 188;
        QTest::addRow("399: one") << 399 << 1 << 387;
        QTest::addRow("1200: three") << 1200 << 3 << 388;
    }
    void gridColumns()
    {
        QFETCH(int, width);
        QFETCH(int, columns);
        QFETCH(int, cardWidth);
        QCOMPARE(taskCardWidth(width), cardWidth);
        QList<int> heights;
        // Seven cards with heights 100 to 106 make each card higher than the one before it, so the
        // last card of a full row sets that row's height.
        for (int i = 0; i < 7; ++i)
            heights.append(100 + i); // rows are as high as their highest card
        int height = 0;
        const QVector<QRect> cards = arrangeCardGrid(width, heights, &height);
        QCOMPARE(cards.size(), 7);
        QSet<int> lefts;
        for (const QRect &card : cards) {
            // Cards in one column share their left edge, so the number of distinct edges is the
            // number of columns.
            lefts.insert(card.x());
            QCOMPARE(card.width(), cardWidth);
        }
        QCOMPARE(lefts.size(), columns);
        QCOMPARE(cards.first().topLeft(), QPoint(6, 8));
        if (columns > 1)
            QCOMPARE(cards.at(1).x(), 6 + cardWidth + 8);
        // Division rounded up: seven cards in three columns give (7 + 2) / 3 = 3 rows, the last of
        // them holding a single card.
        const int rows = (7 + columns - 1) / columns;
        QCOMPARE(cards.last().y(), cards.at(columns * (rows - 1)).y());
        if (rows > 1) {
            // With three columns the first row holds heights 100, 101 and 102, so the second row
            // starts at 8 + 102 + 8 = 118.
            const int highestOfFirstRow = 100 + columns - 1;
            QCOMPARE(cards.at(columns).y(), 8 + highestOfFirstRow + 8);
        }
        // QRect::bottom() is the last pixel inside the rectangle, hence the + 1 before the lower
        // margin of 8. The last card is alone in its row for one, two and three columns, so its
        // bottom is also the row's.
        QCOMPARE(height, cards.last().bottom() + 1 + 8);
    }
};

// The widgets need a QApplication, which this macro creates. The moc include after it is required
// because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(TestCardRows)
#include "tst_card_rows.moc"
