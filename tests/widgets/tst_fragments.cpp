/*
 * Checks the small widgets that screens are put together from: two-column text lines, elided
 * labels, input fields, loading placeholders, info chips, picture buttons, plain boxes and the app
 * bar. Many tests build a widget with its factory function, lay it out at a known width through
 * page() in the one shared WidgetHost, and then read labels by object name, sizes or single
 * pixels. Tests about drawing instead compare a picture of the widget with one drawn by plain Qt
 * means, channel by channel. The shared host is made before the first test and dropped after the
 * last, so a widget placed by page() belongs to the current test only.
 */
#include "widgets_support.h"

#include "controller/text_controller.h"
#include "widgets/chrome/customized_app_bar.h"
#include "widgets/chrome/elided_label.h"
#include "widgets/lists/no_data_animation.h"
#include "widgets/chrome/screen_fragments.h"
#include "widgets/lists/shimmer_card.h"
#include "widgets/chrome/tappable_box.h"
#include "widgets/fields/check_widgets.h"
#include "widgets/theme.h"
#include "utils/timings.h"

#include <algorithm>
#include <cstdlib>

#include <QApplication>
#include <QCheckBox>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QScopeGuard>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QTest>
#include <QTextDocument>
#include <QToolTip>

using namespace yard;
using namespace yard::test;

namespace {

// What a rich-text label reads as on screen.
QString shownText(const QLabel *label)
{
    // Goes through a document so that escaped characters come back as the reader sees them; the
    // label's raw text would still hold the markup.
    QTextDocument document;
    document.setHtml(label->text());
    return document.toPlainText();
}

// Gives the labels' raw texts in child order, without decoding markup, so it also shows when a
// plain-text label was given escaped text. The root itself is not looked at, only what it holds.
QStringList labelTexts(const QWidget *root, const QString &name)
{
    QStringList texts;
    const auto labels = root->findChildren<QLabel *>(name);
    for (const QLabel *label : labels)
        texts.append(label->text());
    return texts;
}

// A fixed-width page holding `widget` at its top, laid out and shown.
QWidget *page(WidgetHost &host, QWidget *widget, int width = 600)
{
    // The fixed width belongs to this inner widget, and the stretch below takes the spare height,
    // so the tested widget gets exactly `width` and its own natural height.
    auto *holder = new QWidget;
    holder->setFixedWidth(width);
    auto *column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(widget);
    column->addStretch(1);
    // The outer widget takes whatever size the host gives its body; without it the host's size and
    // the fixed width would compete.
    auto *outer = new QWidget;
    auto *row = new QHBoxLayout(outer);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(holder, 0, Qt::AlignLeft);
    host.setBody(outer);
    return widget;
}

// The colour of the pixel at `at`, the widget drawn over white.
QColor pixelOverWhite(QWidget *widget, QPoint at)
{
    QImage image(widget->size(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    // With DrawChildren alone the widget's window background is not painted, so a translucent fill
    // mixes with the white put down here and can be compared with blendOverWhite().
    widget->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image.pixelColor(at);
}

QColor blendOverWhite(QColor color, qreal opacity)
{
    // Ordinary source-over mixing with white: at an opacity of 0.2 a channel of 25 becomes 5 + 204
    // = 209, and a channel of 255 stays 255.
    auto mix = [opacity](int channel) { return qRound(channel * opacity + 255 * (1 - opacity)); };
    return QColor(mix(color.red()), mix(color.green()), mix(color.blue()));
}

bool closeColours(const QColor &a, const QColor &b)
{
    // Three steps a channel leave room for rounding when translucent colours are mixed and stored.
    return qAbs(a.red() - b.red()) <= 3 && qAbs(a.green() - b.green()) <= 3 && qAbs(a.blue() - b.blue()) <= 3;
}

// A white box, as the app bar paints its own background.
class WhiteBox : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), Qt::white); }
};

// `bar` placed in a light grey frame with room for its shadow all round,
// shown and drawn; the frame deletes it afterwards. `placed` takes the size
// it was laid out at.
QImage drawnInFrame(QWidget *bar, QSize barSize, QSize *placed = nullptr)
{
    // The frame lives on the stack and becomes the parent of `bar`, so `bar` must come from the
    // heap and must not be used after the call.
    QWidget frame;
    frame.setAutoFillBackground(true);
    QPalette palette = frame.palette();
    palette.setColor(QPalette::Window, theme::grey200);
    frame.setPalette(palette);
    // Thirty pixels on each side: a bar of 120 by 50 gets a frame of 180 by 110.
    frame.resize(barSize + QSize(60, 60));
    // Parented and placed before the frame is shown, so that showing the frame shows the bar too.
    bar->setParent(&frame);
    bar->setGeometry(QRect(QPoint(30, 30), barSize));
    frame.show();
    if (placed)
        *placed = bar->size(); // the frame takes the bar with it
    return frame.grab().toImage().convertToFormat(QImage::Format_ARGB32);
}

// Long enough to be cut at 300 px and to wrap over several lines there, yet to fit in one line at
// 1800 px; the tests below depend on both.
const QString kLongText = QStringLiteral(
    "Polyethylene resin in bulk bags, forty bags a container, loaded at the east pier for the morning vessel");

} // namespace

// The tests that use page() share one host and replace its content; the others make top-level
// widgets of their own.
class TestFragments : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void gridRowRichTextColumns_data();
    void gridRowRichTextColumns();
    void gridRowRichTextKeepsBothValuesWhole_data();
    void gridRowRichTextKeepsBothValuesWhole();
    void gridRowRichTextRunsOnOnlyWhenExpanded_data();
    void gridRowRichTextRunsOnOnlyWhenExpanded();
    void cutTextShowsTheWholeTextOnHoverAndLongPress_data();
    void cutTextShowsTheWholeTextOnHoverAndLongPress();
    void choicesAreFingerSized();
    void singleInputFieldEditing_data();
    void singleInputFieldEditing();
    void singleInputFieldFollowsItsController();
    void shimmerCardSize_data();
    void shimmerCardSize();
    void shimmerColumnCutsOffWhatItCannotShow_data();
    void shimmerColumnCutsOffWhatItCannotShow();
    void shimmerColumnOnAGroundRepaintsItselfAlone_data();
    void shimmerColumnOnAGroundRepaintsItselfAlone();
    void noDataAnimationShowsTheHint();
    void inspectionChips_data();
    void inspectionChips();
    void imagePickerButtonLeavesTheTapToItsSlot();
    void plainBoxLooksAsItsOutlineFilled_data();
    void plainBoxLooksAsItsOutlineFilled();
    void appBarShadowLooksAsADropShadow_data();
    void appBarShadowLooksAsADropShadow();

private:
    // Made in initTestCase and dropped in cleanupTestCase, while the QApplication that widgets
    // need still exists.
    std::unique_ptr<WidgetHost> m_host;

private Q_SLOTS:
    void initTestCase() { m_host = std::make_unique<WidgetHost>(); }
    void cleanupTestCase() { m_host.reset(); }
};

void TestFragments::gridRowRichTextColumns_data()
{
    QTest::addColumn<QString>("heading");
    QTest::addColumn<QString>("icon2");
    QTest::addColumn<QString>("text2");
    QTest::addColumn<QString>("firstShows");
    QTest::addColumn<QString>("secondShows"); // empty: one column only

    QTest::addRow("heading and text") << "Booking" << "directions_boat" << "Evergale Lines"
                                      << "Booking: EBKG0042117" << "Line: Evergale Lines";
    QTest::addRow("empty heading, no colon") << "" << "directions_boat" << "Evergale Lines"
                                             << "EBKG0042117" << "Line: Evergale Lines";
    // The text "null" stands for no value and drops the second column. The comparison is exact:
    // "Null" in the last row is shown as it is.
    QTest::addRow("second text is null") << "Booking" << "directions_boat" << "null"
                                         << "Booking: EBKG0042117" << "";
    // The second column needs both its icon and its text; this row and the next leave out one of
    // them each.
    QTest::addRow("no second icon") << "Booking" << "" << "Evergale Lines" << "Booking: EBKG0042117" << "";
    QTest::addRow("no second text") << "Booking" << "directions_boat" << "" << "Booking: EBKG0042117" << "";
    // The heading comes out literally, angle brackets included, so it has to be escaped before it
    // goes into the rich text.
    QTest::addRow("markup is shown as text") << "<b>Seal</b>" << "" << "" << "<b>Seal</b>: EBKG0042117" << "";
    QTest::addRow("Null is not null") << "" << "directions_boat" << "Null" << "EBKG0042117" << "Line: Null";
}

void TestFragments::gridRowRichTextColumns()
{
    QFETCH(QString, heading);
    QFETCH(QString, icon2);
    QFETCH(QString, text2);
    QFETCH(QString, firstShows);
    QFETCH(QString, secondShows);

    const QString text = QStringLiteral("EBKG0042117");
    // The values go in by position: heading, icon and text of the first column, whether it may run
    // on, then heading, icon and text of the second.
    QWidget *line = page(*m_host, gridRowRichText({heading, QStringLiteral("description"), text, false,
                                                   QStringLiteral("Line"), icon2, text2}));
    const auto labels = line->findChildren<QLabel *>(QStringLiteral("richTextLine"));
    QCOMPARE(labels.size(), secondShows.isEmpty() ? 1 : 2);
    QCOMPARE(shownText(labels.at(0)), firstShows);
    QWidget *first = labels.at(0)->parentWidget();
    auto *second = line->findChild<QWidget *>(QStringLiteral("richTextSecondColumn"));
    if (secondShows.isEmpty()) {
        // The column must be absent and not merely hidden, since findChild() finds hidden widgets
        // as well.
        QVERIFY(!second);
        // The one column takes the whole width.
        QCOMPARE(first->width(), line->width());
    } else {
        QVERIFY(second);
        QCOMPARE(shownText(labels.at(1)), secondShows);
        // An odd width cannot be halved evenly, so the columns may differ by one pixel.
        QVERIFY(qAbs(first->width() - second->width()) <= 1);
        QVERIFY(first->width() < line->width() / 2 + 1);
    }
}

void TestFragments::gridRowRichTextKeepsBothValuesWhole_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("heading");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("heading2");
    QTest::addColumn<QString>("text2");
    QTest::addColumn<bool>("stacked"); // the second column under the first

    QTest::addRow("two short values in halves") << 600 << "Grade" << "HD 6719" << "Lot #" << "LOT-L6100" << false;
    // Equal halves of 340 would be 170 each. The test does not ask for halves here, only that both
    // columns stay on one line with neither text cut.
    QTest::addRow("an empty note gives way to a long request")
        << 340 << "Notes" << "" << "Req" << "SPECIFIC AMOUNT-22000" << false;
    QTest::addRow("a date and time beside a line that cannot share")
        << 260 << "SS Line" << "Maersk Line" << "LRD" << "15 Nov, 2026 - 10:30 AM" << true;
    QTest::addRow("a booking and a unit too long for one line")
        << 240 << "Booking" << "EBKG8812317" << "Unit" << "TTGX 204100" << true;
}

// Neither value of a two-column line is cut for its neighbour: the columns
// share the line while both show whole, and stack where they cannot.
void TestFragments::gridRowRichTextKeepsBothValuesWhole()
{
    QFETCH(int, width);
    QFETCH(QString, heading);
    QFETCH(QString, text);
    QFETCH(QString, heading2);
    QFETCH(QString, text2);
    QFETCH(bool, stacked);

    QWidget *line = page(*m_host, gridRowRichText({heading, QStringLiteral("notes"), text, false, heading2,
                                                   QStringLiteral("scale"), text2}),
                         width);
    const auto labels = line->findChildren<QLabel *>(QStringLiteral("richTextLine"));
    QCOMPARE(labels.size(), 2);
    QWidget *first = labels.at(0)->parentWidget();
    auto *second = line->findChild<QWidget *>(QStringLiteral("richTextSecondColumn"));
    QVERIFY(second);
    // The columns may be arranged again once the line has its final width, so the checks below
    // wait for that width and for a second column that has been laid out.
    QTRY_VERIFY(line->width() == width && second->width() > 0);
    for (const QLabel *label : labels) {
        // A cut line tells its whole text as its tooltip.
        QVERIFY2(label->toolTip().isEmpty(), qPrintable(label->toolTip()));
        // The labels sit inside columns, so their place is mapped to the line's own coordinates
        // before it is compared with the line's rectangle.
        QVERIFY(line->rect().contains(QRect(label->mapTo(line, QPoint(0, 0)), label->size())));
    }
    // Stacked means that the second column starts lower than the first; side by side it must not.
    QCOMPARE(second->y() > first->y(), stacked);
    QVERIFY(!first->geometry().intersects(second->geometry()));
    // The line is as tall as what it shows.
    QVERIFY(line->height() >= second->geometry().bottom() + 1);
}

void TestFragments::gridRowRichTextRunsOnOnlyWhenExpanded_data()
{
    QTest::addColumn<bool>("expandView");
    QTest::addRow("cut at the end") << false;
    QTest::addRow("runs on") << true;
}

void TestFragments::gridRowRichTextRunsOnOnlyWhenExpanded()
{
    QFETCH(bool, expandView);
    QWidget *line = page(*m_host, gridRowRichText({QStringLiteral("Cargo"), QStringLiteral("inventory_2"), kLongText,
                                                   expandView, {}, {}, {}}),
                         300);
    auto *label = line->findChild<QLabel *>(QStringLiteral("richTextLine"));
    QVERIFY(label);
    // Twice the font's height is the dividing mark: one line with its padding stays below it, and
    // the wrapped text at 300 px must go above it.
    const int oneLine = label->fontMetrics().height();
    if (expandView)
        QVERIFY2(label->height() > 2 * oneLine, qPrintable(QString::number(label->height())));
    else
        QVERIFY2(label->height() < 2 * oneLine, qPrintable(QString::number(label->height())));
    // It never pushes the card wider than its place.
    QVERIFY(line->width() <= 300);
}

void TestFragments::cutTextShowsTheWholeTextOnHoverAndLongPress_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("tip"); // empty: not cut, no tip
    // The tip holds the heading as well, because the whole line is cut as one text; the plain
    // label below has only the text itself.
    QTest::addRow("rich line cut") << "rich" << 300 << QStringLiteral("Cargo: ") + kLongText;
    QTest::addRow("rich line fits") << "rich" << 1800 << QString();
    QTest::addRow("one-line label cut") << "elided" << 300 << kLongText;
    QTest::addRow("one-line label fits") << "elided" << 1800 << QString();
}

// A one-line text that does not fit ends in an ellipsis inside its width and
// tells its whole text as the tooltip, shown on hover and on a long press; a
// long press is no tap on what holds the text.
void TestFragments::cutTextShowsTheWholeTextOnHoverAndLongPress()
{
    QFETCH(QString, kind);
    QFETCH(int, width);
    QFETCH(QString, tip);
    const int savedLongPress = Timings::current().tipLongPressMs;
    // Shortened so that the tip comes after 10 ms of pressing; the previous value is put back at
    // the end because the timings are shared with later tests.
    Timings::forTests().tipLongPressMs = 10;

    // The label sits inside a box that counts taps, which shows whether a press on the text
    // reaches what holds it.
    auto *box = new TappableBox;
    int taps = 0;
    box->setOnTap([&taps] { ++taps; });
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    QLabel *label = nullptr;
    if (kind == QLatin1String("rich")) {
        column->addWidget(gridRowRichText({QStringLiteral("Cargo"), QStringLiteral("inventory_2"), kLongText, false,
                                           {}, {}, {}}));
        label = box->findChild<QLabel *>(QStringLiteral("richTextLine"));
    } else {
        // The label is a QLabel too, so the checks on width, tooltip and painting below serve both
        // kinds.
        label = new ElidedLabel(kLongText);
        column->addWidget(label);
    }
    page(*m_host, box, width);
    QVERIFY(label);
    QVERIFY(label->width() <= width);
    // An uncut text must have an empty tooltip, not one that repeats what is already in view.
    QCOMPARE(label->toolTip(), tip);

    // What is painted stays inside the label: an ellipsis where it is cut.
    QImage image(label->size(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    label->render(&image);
    // Columns are scanned from left to right, so the last dark pixel found lies in the rightmost
    // inked column; -1 would mean that nothing was painted.
    int rightmostInk = -1;
    for (int x = 0; x < image.width(); ++x)
        for (int y = 0; y < image.height(); ++y)
            if (qGray(image.pixel(x, y)) < 200)
                rightmostInk = x;
    QVERIFY(rightmostInk > 0);
    // Ink in the very last column would mean letters sliced off at the edge instead of an
    // ellipsis. An uncut text is not held to this.
    QVERIFY(rightmostInk < label->width() - 1 || tip.isEmpty());

    QTest::mousePress(label, Qt::LeftButton, {}, label->rect().center());
    if (tip.isEmpty()) {
        // Released at once, and with no tip to show, the press counts as a tap on the box.
        QTest::mouseRelease(label, Qt::LeftButton, {}, label->rect().center());
        QCOMPARE(taps, 1);
    } else {
        // The button stays down during the wait: the tip has to appear from the press itself,
        // before any release.
        QTRY_VERIFY(QToolTip::isVisible());
        QCOMPARE(QToolTip::text(), tip);
        QTest::mouseRelease(label, Qt::LeftButton, {}, label->rect().center());
        // The release after the tip has shown must not reach the box as a tap.
        QCOMPARE(taps, 0);
        // Takes the tip off the screen before the short press that follows.
        QToolTip::hideText();
        // A short press is a tap, as anywhere on the box.
        QTest::mouseClick(label, Qt::LeftButton, {}, label->rect().center());
        QCOMPARE(taps, 1);
    }
    Timings::forTests().tipLongPressMs = savedLongPress;
}

// Radio buttons and check boxes are targets of at least 24 px in the
// application's style, not just their 13 px indicator.
void TestFragments::choicesAreFingerSized()
{
    theme::apply(*qApp);
    // Clears the application-wide style sheet on every way out, including a failed check, so that
    // later tests measure unstyled widgets again.
    const auto plain = qScopeGuard([] { qApp->setStyleSheet(QString()); });
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    auto *radio = new QRadioButton(QStringLiteral("Good Order"));
    auto *check = new QCheckBox(QStringLiteral("Loaded"));
    layout->addWidget(radio);
    layout->addWidget(check);
    page(*m_host, row);
    // The buttons are laid out in a shown page first, since the style's minimum height only tells
    // once a layout has applied it.
    QVERIFY2(radio->height() >= 24, qPrintable(QString::number(radio->height())));
    QVERIFY2(check->height() >= 24, qPrintable(QString::number(check->height())));
}

void TestFragments::singleInputFieldEditing_data()
{
    QTest::addColumn<bool>("isEnabled");
    QTest::addColumn<bool>("digitsOnly");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expected");

    QTest::addRow("enabled") << true << false << "42a7" << "SEAL42a7";
    QTest::addRow("disabled keeps its text") << false << false << "42a7" << "SEAL";
    // The letter is refused as it is typed and the digits around it stay: 4, 2, a, 7 gives
    // SEAL427.
    QTest::addRow("formatter filters each entry") << true << true << "42a7" << "SEAL427";
}

void TestFragments::singleInputFieldEditing()
{
    QFETCH(bool, isEnabled);
    QFETCH(bool, digitsOnly);
    QFETCH(QString, typed);
    QFETCH(QString, expected);

    TextController controller(QStringLiteral("SEAL"));
    // A validator judges the whole text and not the key just typed, so the pattern has to allow
    // the SEAL already in the field.
    QValidator *formatter = digitsOnly
        ? new QRegularExpressionValidator(QRegularExpression(QStringLiteral("SEAL[0-9]*")))
        : nullptr;
    QWidget *field = page(*m_host, singleInputField(QStringLiteral("Seal #"), &controller, formatter, isEnabled));
    QCOMPARE(labelTexts(field, QStringLiteral("singleInputLabel")), QStringList{QStringLiteral("Seal #")});
    auto *edit = field->findChild<QLineEdit *>(QStringLiteral("singleInput"));
    QVERIFY(edit);
    QCOMPARE(edit->text(), QStringLiteral("SEAL"));

    QTest::mouseClick(edit, Qt::LeftButton);
    // Puts the cursor behind SEAL without selecting it, so that the typed keys are added and do
    // not replace the text.
    edit->end(false);
    QTest::keyClicks(edit, typed);
    QCOMPARE(edit->text(), expected);
    // Typing must reach the controller as well as the field; for the disabled field both keep
    // SEAL.
    QCOMPARE(controller.text(), expected);
    // The click above gives focus to an enabled field only.
    QCOMPARE(edit->hasFocus(), isEnabled);
}

void TestFragments::singleInputFieldFollowsItsController()
{
    TextController controller;
    QWidget *field = page(*m_host, singleInputField(QStringLiteral("Seal #"), &controller, nullptr, false));
    auto *edit = field->findChild<QLineEdit *>(QStringLiteral("singleInput"));
    QVERIFY(edit);
    // A disabled field still shows what its owner puts in it.
    controller.setText(QStringLiteral("SL-90812"));
    // No waiting here: the field has to follow the controller within the call to setText().
    QCOMPARE(edit->text(), QStringLiteral("SL-90812"));
    controller.clear();
    QCOMPARE(edit->text(), QString());
}

void TestFragments::shimmerCardSize_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height"); // -1: not given
    QTest::addColumn<QSize>("expected");
    // Without a height the card is 150 px high.
    QTest::addRow("height not given") << 320 << -1 << QSize(320, 150);
    QTest::addRow("height given") << 240 << 90 << QSize(240, 90);
}

void TestFragments::shimmerCardSize()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(QSize, expected);
    // A height of -1 is not passed on; it picks the call that leaves the argument out and so tests
    // the default.
    QWidget *card = page(*m_host, height < 0 ? shimmerCard(width) : shimmerCard(width, height));
    QCOMPARE(card->size(), expected);
}

void TestFragments::shimmerColumnCutsOffWhatItCannotShow_data()
{
    QTest::addColumn<int>("columnHeight");
    QTest::addColumn<int>("shown"); // cards at least partly within the column
    // Cards start every 216 px, 200 of height and 16 of gap: at 0, 216, 432 and 648. The fourth
    // still begins above 700, so it shows in part.
    QTest::addRow("room for three and a part") << 700 << 4;
    // Two cards and one gap take 416 px, and the third starts at 432, just out of sight.
    QTest::addRow("room for exactly two") << 416 << 2;
    // Ten cards need 9 * 216 + 200 = 2144 px, which fits into 2200.
    QTest::addRow("room for all") << 2200 << 10;
}

// Ten placeholders in a column lower than they need keep their height and
// spacing: the column shows the first ones and cuts the rest off, instead of
// squeezing all ten into it, one drawn over the other.
void TestFragments::shimmerColumnCutsOffWhatItCannotShow()
{
    QFETCH(int, columnHeight);
    QFETCH(int, shown);
    QWidget holder;
    holder.resize(500, columnHeight);
    // Ten cards, 200 px high and 16 px apart; the positions checked below follow from these
    // numbers.
    auto *column = new ShimmerColumn(10, 200, 16, &holder);
    column->setGeometry(holder.rect());
    holder.show();
    const QList<ShimmerCard *> cards = column->findChildren<ShimmerCard *>();
    QCOMPARE(cards.size(), 10);
    int inside = 0;
    for (int i = 0; i < cards.size(); ++i) {
        // Holds for cards beyond the lower edge as well: they keep their full size and place, and
        // the column merely does not show them.
        QCOMPARE(cards[i]->geometry(), QRect(0, i * 216, 500, 200));
        inside += cards[i]->geometry().intersects(column->rect()) ? 1 : 0;
    }
    QCOMPARE(inside, shown);
}

void TestFragments::shimmerColumnOnAGroundRepaintsItselfAlone_data()
{
    QTest::addColumn<QColor>("ground"); // invalid: none
    QTest::addRow("on the card's white") << QColor(Qt::white);
    QTest::addRow("over what lies under") << QColor();
}

// On an opaque ground, the sweep's frames repaint the column and its cards
// only: the dialog and the window under them are left as they are.
void TestFragments::shimmerColumnOnAGroundRepaintsItselfAlone()
{
    QFETCH(QColor, ground);
    QWidget under;
    under.resize(500, 700);
    auto *column = new ShimmerColumn(3, 200, 16, &under);
    // Leaves a strip of the widget underneath uncovered on the left, right and top.
    column->setGeometry(24, 24, 452, 676);
    if (ground.isValid())
        column->setGround(ground);
    under.show();
    QVERIFY(QTest::qWaitForWindowExposed(&under));
    auto *card = column->findChild<ShimmerCard *>();
    QVERIFY(card);
    // The window's first paint done (the card painted in it), the sweep's
    // frames are counted.
    PaintCounter cardPaints(card);
    // The card's first paint belongs to showing the window, so the count of the sweep's frames
    // starts after it.
    QTRY_VERIFY(cardPaints.paints >= 1);
    // Counting starts only now, so that the first paint of the widget underneath is not blamed on
    // the sweep.
    PaintCounter underPaints(&under);
    const int first = cardPaints.paints;
    // Three more paints of the card show that the sweep is running; without them a still picture
    // would pass the next check.
    QTRY_VERIFY(cardPaints.paints >= first + 3);
    // Holds in both directions: with a ground the widget underneath is not painted at all, and
    // without one it must be painted again, as it shows through.
    QCOMPARE(underPaints.paints > 0, !ground.isValid());
    // The first card ends at row 199 and the second starts at 216, so row 208 lies in the gap,
    // where the ground alone is seen.
    if (ground.isValid())
        QCOMPARE(column->grab().toImage().pixelColor(10, 208), ground); // between two cards
}

void TestFragments::noDataAnimationShowsTheHint()
{
    QWidget *empty = page(*m_host, noDataAnimation());
    QCOMPARE(labelTexts(empty, QStringLiteral("noDataMessage")),
             QStringList{QStringLiteral(
                 "No data available. If you are searching, make sure you entered the correct keyword.")});
    auto *animation = empty->findChild<LottieView *>();
    QVERIFY(animation);
    // A view of the right size could still be empty, so the animation must really have been
    // loaded.
    QVERIFY(animation->isLoaded());
    QCOMPARE(animation->size(), QSize(200, 200));
}

void TestFragments::inspectionChips_data()
{
    QTest::addColumn<bool>("single");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QColor>("color"); // invalid: the default
    QTest::addColumn<QStringList>("labels");
    QTest::addColumn<QStringList>("values");

    const QColor none;
    const QColor blue(0x19, 0x76, 0xD2);
    QTest::addRow("column, accent red") << false << "TGHU 482913-0" << none << QStringList{"Eq No."}
                                        << QStringList{"TGHU 482913-0"};
    QTest::addRow("column, own colour") << false << "EASTPIER-B12" << blue << QStringList{"Eq No."}
                                        << QStringList{"EASTPIER-B12"};
    QTest::addRow("single, accent red") << true << "TGHU 482913-0" << none << QStringList{"Eq No."}
                                        << QStringList{"TGHU 482913-0"};
    QTest::addRow("single, own colour") << true << "EASTPIER-B12" << blue << QStringList{"Eq No."}
                                        << QStringList{"EASTPIER-B12"};
    // The value must reach the screen with its brackets; the plain text format checked in the test
    // keeps the label from reading them as markup.
    QTest::addRow("server text is not markup") << true << "<b>B12</b>" << none << QStringList{"Eq No."}
                                               << QStringList{"<b>B12</b>"};
}

void TestFragments::inspectionChips()
{
    QFETCH(bool, single);
    QFETCH(QString, value);
    QFETCH(QColor, color);
    QFETCH(QStringList, labels);
    QFETCH(QStringList, values);

    const QString label = QStringLiteral("Eq No.");
    QWidget *widget = nullptr;
    // Without a colour the argument is left out altogether, so that the factories' own default is
    // tested and not an invalid colour.
    if (single)
        widget = color.isValid() ? infoCardSingle(label, value, color) : infoCardSingle(label, value);
    else
        widget = color.isValid() ? inspectionInfoCardColumn(label, value, color)
                                 : inspectionInfoCardColumn(label, value);
    page(*m_host, widget);

    QCOMPARE(labelTexts(widget, QStringLiteral("infoCardLabel")), labels);
    QCOMPARE(labelTexts(widget, QStringLiteral("infoCardValue")), values);
    // The separator belongs to the single chip only; in the column form there must be no such
    // label.
    QCOMPARE(labelTexts(widget, QStringLiteral("infoCardSeparator")),
             single ? QStringList{QStringLiteral(": ")} : QStringList());
    const auto valueLabel = widget->findChild<QLabel *>(QStringLiteral("infoCardValue"));
    QCOMPARE(valueLabel->textFormat(), Qt::PlainText);
    // The value is strong in the single chip, the label in the column.
    const auto labelLabel = widget->findChild<QLabel *>(QStringLiteral("infoCardLabel"));
    const int strong = theme::weight(theme::TextStyle::bodyStrong);
    // Comparing against the flag checks both sides at once: the label that should be strong is,
    // and the other one is not.
    QCOMPARE(valueLabel->font().weight() == strong, single);
    QCOMPARE(labelLabel->font().weight() == strong, !single);

    // The chip is tinted with the colour at 20 %.
    QWidget *chip = single ? widget : widget->findChild<QWidget *>(QStringLiteral("infoCardChip"));
    // In the single form the widget is the chip itself; in the column form the chip is a child
    // that must hold the value.
    QVERIFY(chip);
    QVERIFY(chip->isAncestorOf(valueLabel));
    const QColor tint = color.isValid() ? color : theme::accentRed;
    // Taken two pixels below the top edge at half the width, away from the corners and above the
    // text, where the bare tint shows.
    const QColor seen = pixelOverWhite(chip, QPoint(chip->width() / 2, 2));
    // For the blue of the table, 25, 118 and 210 at 20 % over white give about 209, 228 and 246.
    QVERIFY2(closeColours(seen, blendOverWhite(tint, 0.20)), qPrintable(seen.name()));
}

void TestFragments::imagePickerButtonLeavesTheTapToItsSlot()
{
    // A picture slot wraps the button in its own tap area.
    auto *slot = new TappableBox;
    slot->setFixedSize(160, 120);
    int taps = 0;
    slot->setOnTap([&taps] { ++taps; });
    auto *layout = new QVBoxLayout(slot);
    layout->setContentsMargins(0, 0, 0, 0);
    QWidget *button = imagePickerButton(QStringLiteral("photo_camera"), QStringLiteral("Camera"));
    layout->addWidget(button);
    page(*m_host, slot);

    QCOMPARE(labelTexts(button, QStringLiteral("imagePickerLabel")), QStringList{QStringLiteral("Camera")});
    // Close to the top edge, so that the button's fill is read and not its icon or caption.
    QVERIFY(closeColours(pixelOverWhite(button, QPoint(button->width() / 2, 4)), theme::pickerFill));
    // The click goes to the button, which must let it through to the slot around it; the slot has
    // to count it exactly once.
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    QCOMPARE(taps, 1);
}

void TestFragments::plainBoxLooksAsItsOutlineFilled_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<qreal>("radius");
    QTest::addColumn<QColor>("fill");
    QTest::newRow("card") << QSize(240, 120) << qreal(10) << QColor(theme::white);
    // Half the height is 15, so the radius of 18 can be kept across but not down: addRoundedRect()
    // limits each direction to half the side.
    QTest::newRow("pill, radius over half the height") << QSize(68, 30) << qreal(18) << theme::green800;
    QTest::newRow("circle") << QSize(44, 44) << qreal(22) << QColor(theme::navy);
    // The fill is translucent, so the grey underneath takes part in the result, also along the
    // smoothed corners.
    QTest::newRow("fractional radius") << QSize(90, 40) << qreal(7.5) << QColor(200, 40, 40, 120);
    // Half of 31 by 30 is 15.5 by 15, so the radius is limited in both directions and no straight
    // edge remains.
    QTest::newRow("too narrow for its corners") << QSize(31, 30) << qreal(18) << QColor(0, 0, 255);
    QTest::newRow("square corners") << QSize(50, 20) << qreal(0) << QColor(10, 200, 10);
}

// A plain box shows what filling its rounded outline shows, to within a
// step of rounding per channel, at every size and radius.
void TestFragments::plainBoxLooksAsItsOutlineFilled()
{
    QFETCH(QSize, size);
    QFETCH(qreal, radius);
    QFETCH(QColor, fill);
    TappableBox box;
    box.setFill(fill);
    box.setRadius(radius);
    box.resize(size);
    QImage shown(size, QImage::Format_ARGB32_Premultiplied);
    // Both pictures start from the same grey, so that smoothed edge pixels mix with the same
    // colour.
    shown.fill(Qt::lightGray);
    // Empty flags leave out the window background and the children, so only what the box itself
    // paints is compared.
    box.render(&shown, QPoint(), QRegion(), QWidget::RenderFlags());

    QImage expected(size, QImage::Format_ARGB32_Premultiplied);
    expected.fill(Qt::lightGray);
    {
        // The braces end the painter before the picture's pixels are read.
        QPainter p(&expected);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath outline;
        outline.addRoundedRect(QRectF(QPoint(0, 0), size), radius, radius);
        p.fillPath(outline, fill);
    }
    // The largest difference in any channel of any pixel; a single pixel two steps off is enough
    // to fail.
    int worst = 0;
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            const QRgb a = shown.pixel(x, y);
            const QRgb b = expected.pixel(x, y);
            worst = std::max({worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                              std::abs(qBlue(a) - qBlue(b))});
        }
    }
    QVERIFY2(worst <= 1, qPrintable(QStringLiteral("a channel differs by %1").arg(worst)));
}

void TestFragments::appBarShadowLooksAsADropShadow_data()
{
    QTest::addColumn<int>("width");
    QTest::newRow("a screen's width") << 1180;
    QTest::newRow("an odd width") << 901;
    QTest::newRow("narrow") << 120;
    // At 30 px the blurs from the left and right ends run into each other, so the shadow has no
    // even middle part.
    QTest::newRow("narrower than its shadow's two ends") << 30;
}

// Around the app bar, at every width, is the shadow that a drop shadow
// effect blurring a white box of the bar's size draws, to within a step of
// rounding per channel.
void TestFragments::appBarShadowLooksAsADropShadow()
{
    QFETCH(int, width);
    const QSize size(width, 50);
    auto *bar = new CustomizedAppBar(QStringLiteral("Dashboard Report"));
    bar->setMinimumWidth(1); // any width, however long its title
    QSize placed;
    const QImage shown = drawnInFrame(bar, size, &placed);
    // Makes sure the bar really took the asked size; a bar kept wider by its title would be
    // compared with a box of another width.
    QCOMPARE(placed, size);

    auto *box = new WhiteBox;
    // The reference: Qt's own effect on a white box of the same size, drawn in the same kind of
    // frame.
    auto *effect = new QGraphicsDropShadowEffect(box);
    effect->setColor(theme::softShadow);
    effect->setOffset(0, 2);
    effect->setBlurRadius(8);
    box->setGraphicsEffect(effect);
    const QImage expected = drawnInFrame(box, size);
    QCOMPARE(shown.size(), expected.size());

    // The same 30 px offset at which drawnInFrame() places the bar; the two have to change
    // together.
    const QRect barBox(QPoint(30, 30), size);
    int worst = 0;
    int shaded = 0; // pixels the shadow darkens
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x) {
            // Inside its box the bar shows a title and the reference plain white, so only the
            // surroundings are compared.
            if (barBox.contains(x, y))
                continue;
            const QRgb a = shown.pixel(x, y);
            const QRgb b = expected.pixel(x, y);
            worst = std::max({worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                              std::abs(qBlue(a) - qBlue(b))});
            // Counted on the reference picture, to prove that there is a shadow to compare with.
            if (qRed(b) < 0xEE)
                ++shaded;
        }
    }
    // If neither picture had a shadow they would agree perfectly. At a width of 120 more than 120
    // darkened pixels are needed, more than a single row along the bar.
    QVERIFY2(shaded > width, "the drop shadow drew no shadow to compare with");
    QVERIFY2(worst <= 1, qPrintable(QStringLiteral("a channel differs by %1").arg(worst)));
}

QTEST_MAIN(TestFragments)
#include "tst_fragments.moc"
