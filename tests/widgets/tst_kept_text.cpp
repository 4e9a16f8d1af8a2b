// One-line texts drawn from kept layouts: the same pixels as drawText, at
// any place, alignment and scale (the cards on screen, and at a quarter of
// their size under a popup's blur), clipped where drawText clips; painting
// them again lays nothing out again; cut texts as elidedText cuts them.
#include "widgets/kept_text.h"
#include "widgets/theme.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QTest>

using namespace yard;

namespace {

// Data rows carry this plain tag instead of a QFont; keptFont() turns it into the font inside the
// test, anew for each picture painted.
enum class KeptFont { Body, BodyStrong, SmallStrong, Icon };

QFont keptFont(KeptFont which)
{
    switch (which) {
    case KeptFont::Body:
        return theme::font(theme::TextStyle::body);
    case KeptFont::BodyStrong:
        return theme::font(theme::TextStyle::bodyStrong);
    case KeptFont::SmallStrong:
        return theme::font(theme::TextStyle::smallStrong);
    case KeptFont::Icon:
        return theme::iconFont(16);
    }
    // Reached only for a value that names no enumerator. The switch has no default, so a compiler
    // can warn when a font is added without its case.
    return {};
}

// `paint` on a white picture of 260 x 60 pixels at `ratio`, through a
// painter scaled by `scale`.
template<typename Paint>
QImage keptTextPicture(qreal ratio, qreal scale, Paint paint)
{
    // The size in device pixels: at a ratio of 2 the image is 520 x 120, yet painters still see
    // 260 x 60 once the ratio is set on the next line. The rectangles of the data rows therefore
    // hold for both ratios.
    QImage image(QSize(260, 60) * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    // A new QImage holds undefined pixels; without the fill, two pictures could differ where no
    // text was drawn.
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // Set before `paint` runs, so the callables pass unscaled rectangles. At 0.25 a box at (11, 7)
    // starts at (2.75, 1.75), which puts the text between whole pixels.
    painter.scale(scale, scale);
    paint(painter);
    return image;
}

} // namespace

// Lets the enum travel in a test column. It has to stand outside the unnamed namespace and ahead
// of the first addColumn<KeptFont>().
Q_DECLARE_METATYPE(KeptFont)

class TestKeptText : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void drawsAsDrawText_data();
    void drawsAsDrawText();
    void cutsAsElidedText();
};

void TestKeptText::drawsAsDrawText_data()
{
    QTest::addColumn<KeptFont>("font");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QRect>("rect");
    QTest::addColumn<int>("alignment");
    QTest::addColumn<qreal>("ratio");
    QTest::addColumn<qreal>("scale");
    // Kept as an int because a row's value must have exactly its column's type; the other rows
    // cast their flags with int() for the same reason.
    const int leftMiddle = Qt::AlignLeft | Qt::AlignVCenter;
    const QString name = QStringLiteral("Inbound railcar TTGX 987654, Acme");
    QTest::addRow("a value, left and centred down") << KeptFont::Body << name << QRect(11, 7, 230, 19) << leftMiddle
                                                    << 1.0 << 1.0;
    // Text of an even height centred in 21 pixels leaves half a pixel above and below, so both
    // ways of drawing must round it alike.
    QTest::addRow("a title, in a row of an odd height") << KeptFont::BodyStrong << QStringLiteral("Scale In: 4521")
                                                        << QRect(30, 12, 180, 21) << leftMiddle << 1.0 << 1.0;
    QTest::addRow("an icon, centred") << KeptFont::Icon << QStringLiteral("local_shipping") << QRect(40, 20, 18, 18)
                                      << int(Qt::AlignCenter) << 1.0 << 1.0;
    QTest::addRow("an icon, centred in a box of an odd width") << KeptFont::Icon
                                                               << QStringLiteral("assignment_turned_in")
                                                               << QRect(41, 21, 17, 16) << int(Qt::AlignCenter) << 1.0
                                                               << 1.0;
    QTest::addRow("a chip's text") << KeptFont::SmallStrong << QStringLiteral("ON HOLD") << QRect(8, 30, 90, 22)
                                   << leftMiddle << 1.0 << 1.0;
    QTest::addRow("wider than its box: clipped") << KeptFont::Body << name << QRect(11, 7, 120, 19) << leftMiddle
                                                 << 1.0 << 1.0;
    QTest::addRow("lower than its box: clipped") << KeptFont::Body << name << QRect(11, 7, 240, 9) << leftMiddle
                                                 << 1.0 << 1.0;
    QTest::addRow("at the right") << KeptFont::Body << QStringLiteral("12/14/26") << QRect(11, 7, 230, 19)
                                  << int(Qt::AlignRight | Qt::AlignVCenter) << 1.0 << 1.0;
    QTest::addRow("at the bottom") << KeptFont::Body << QStringLiteral("12/14/26") << QRect(11, 7, 230, 40)
                                   << int(Qt::AlignLeft | Qt::AlignBottom) << 1.0 << 1.0;
    // Under Qt::TextSingleLine drawText takes the line break and the tab for spaces, so the kept
    // layout has to do so too and stay on one line.
    QTest::addRow("line breaks and tabs") << KeptFont::Body << QStringLiteral("Lot 4421\n38 bags\tdry")
                                          << QRect(11, 7, 230, 19) << leftMiddle << 1.0 << 1.0;
    QTest::addRow("two device pixels to a pixel") << KeptFont::Body << name << QRect(11, 7, 230, 19) << leftMiddle
                                                  << 2.0 << 1.0;
    QTest::addRow("an icon, two device pixels to a pixel") << KeptFont::Icon << QStringLiteral("local_shipping")
                                                           << QRect(40, 20, 18, 18) << int(Qt::AlignCenter) << 2.0
                                                           << 1.0;
    QTest::addRow("at a quarter of the size") << KeptFont::Body << name << QRect(11, 7, 230, 19) << leftMiddle << 1.0
                                              << 0.25;
    QTest::addRow("an icon at a quarter of the size") << KeptFont::Icon << QStringLiteral("local_shipping")
                                                      << QRect(41, 21, 17, 17) << int(Qt::AlignCenter) << 1.0 << 0.25;
    QTest::addRow("nothing") << KeptFont::Body << QString() << QRect(11, 7, 230, 19) << leftMiddle << 1.0 << 1.0;
}

void TestKeptText::drawsAsDrawText()
{
    QFETCH(KeptFont, font);
    QFETCH(QString, text);
    QFETCH(QRect, rect);
    QFETCH(int, alignment);
    QFETCH(qreal, ratio);
    QFETCH(qreal, scale);
    const QColor ink = theme::calendarInk;
    // Painted once with drawText and compared with both rounds below.
    const QImage expected = keptTextPicture(ratio, scale, [&](QPainter &painter) {
        painter.setFont(keptFont(font));
        painter.setPen(ink);
        // Only drawText needs the single-line flag; KeptText::draw() gets the bare alignment and
        // must draw one line by itself.
        painter.drawText(rect, alignment | Qt::TextSingleLine, text);
    });
    KeptText kept(8);
    // The first round lays the text out and the second draws it from what was kept. Each is
    // compared, so a reused layout that lands elsewhere shows as well.
    for (int round = 0; round < 2; ++round) {
        const QImage shown = keptTextPicture(ratio, scale, [&](QPainter &painter) {
            painter.setFont(keptFont(font));
            painter.setPen(ink);
            kept.draw(&painter, rect, alignment, text);
        });
        QCOMPARE(shown, expected);
    }
    // Drawn again from the layout kept the first time.
    QCOMPARE(kept.keptLayouts(), text.isEmpty() ? 0 : 1);
}

void TestKeptText::cutsAsElidedText()
{
    const QFont font = theme::font(theme::TextStyle::body);
    const QString name = QStringLiteral("Inbound railcar TTGX 987654, Acme");
    // Room for two cuts, fewer than the five widths asked for below, so that older cuts have to
    // make way.
    KeptText kept(2);
    // 120 and 121 differ by a single pixel, so a cut kept for one width must not answer for the
    // other; 10 and 0 leave next to no room or none.
    for (const int width : {400, 120, 121, 10, 0})
        QCOMPARE(kept.elided(name, font, width), QFontMetrics(font).elidedText(name, Qt::ElideRight, width));
    // The last two cuts are kept, the rest forgotten.
    QCOMPARE(kept.keptCuts(), 2);
    // Width 0 was the last one asked for, so its cut is among the two still kept: the answer
    // repeated from there has to match a fresh elidedText.
    QCOMPARE(kept.elided(name, font, 0), QFontMetrics(font).elidedText(name, Qt::ElideRight, 0));
}

QTEST_MAIN(TestKeptText)
#include "tst_kept_text.moc"
