// A booking card's header at the widths the Planning grid gives its cards:
// the booking number is never cut; the status and "ON HOLD" badges go under
// it when they do not fit beside it, and the card grows by what they take.

#include "widgets/ocean_booking/ocean_booking_card_delegate.h"
#include "widgets/theme.h"

#include <QFontMetrics>
#include <QStandardItemModel>
#include <QStyleOptionViewItem>
#include <QTest>

using namespace yard;

class TestBookingCard : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void numberIsNeverCut_data();
    void numberIsNeverCut();
};

void TestBookingCard::numberIsNeverCut_data()
{
    QTest::addColumn<int>("width"); // the card's, shadow included
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("status");
    QTest::addColumn<bool>("onHold");
    QTest::addColumn<bool>("stacked"); // the badges go under the number

    // Three columns at 1280x800 with the sidebar expanded, and at 1024x700.
    for (const int width : {312, 290}) {
        QTest::addRow("on hold, a long status, %d wide", width)
            << width << "EBKG9100412" << "PARTIALLY ASSIGNED" << true << true;
    }
    QTest::addRow("on hold, a long status, wide") << 600 << "EBKG9100412" << "PARTIALLY ASSIGNED" << true << false;
    QTest::addRow("on hold, a short status, wide") << 600 << "EBKG9100412" << "OPEN" << true << false;
    QTest::addRow("not on hold, a short status") << 312 << "EBKG9100412" << "OPEN" << false << false;
    QTest::addRow("not on hold, a long status, narrow") << 250 << "EBKG9100412" << "PARTIALLY ASSIGNED" << false
                                                        << true;
    QTest::addRow("a number longer than the card") << 200 << "EBKG91004120000000000000001" << "OPEN" << true << true;
}

void TestBookingCard::numberIsNeverCut()
{
    QFETCH(int, width);
    QFETCH(QString, number);
    QFETCH(QString, status);
    QFETCH(bool, onHold);
    QFETCH(bool, stacked);

    OceanBookingCard c;
    c.bookingNumber = number;
    c.status = status;
    c.onHold = onHold;
    const QRect card(0, 0, width, OceanBookingCardDelegate::kCardHeight);
    const OceanBookingCardHeader header = OceanBookingCardHeader::of(card, c);

    // The whole number fits its place, on as many lines as it needs.
    const QFontMetrics metrics(theme::font(theme::TextStyle::subtitleStrong));
    const QRect needed = metrics.boundingRect(header.number, header.numberFlags, number);
    QVERIFY2(header.number.contains(needed),
             qPrintable(QStringLiteral("%1 needs %2x%3, has %4x%5")
                            .arg(number)
                            .arg(needed.width())
                            .arg(needed.height())
                            .arg(header.number.width())
                            .arg(header.number.height())));
    QVERIFY(header.number.left() >= 0 && header.number.right() < width);
    // The badges keep off the number and inside the card.
    QVERIFY(!header.status.intersects(header.number));
    QVERIFY(!header.hold.intersects(header.number));
    QCOMPARE(header.hold.isEmpty(), !onHold);
    QVERIFY(header.status.right() < width && (header.hold.isEmpty() || header.hold.right() < width));
    QCOMPARE(header.status.top() > header.number.bottom(), stacked);
    // The status is written out where it stands beside the number.
    if (!stacked)
        QVERIFY(header.status.width() >= QFontMetrics(theme::font(theme::TextStyle::captionStrong)).horizontalAdvance(status));

    // The card grows by what the badges under the number take.
    QStandardItemModel model(1, 1);
    model.setData(model.index(0, 0), QVariant::fromValue(c), card_roles::Content);
    OceanBookingCardDelegate delegate;
    QStyleOptionViewItem option;
    option.rect = card;
    const int height = delegate.sizeHint(option, model.index(0, 0)).height();
    QCOMPARE(height > OceanBookingCardDelegate::kCardHeight, stacked);
    QVERIFY(header.height < height / 2);
}

QTEST_MAIN(TestBookingCard)
#include "tst_booking_card.moc"
