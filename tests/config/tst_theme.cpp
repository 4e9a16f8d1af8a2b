// The bundled theme: fonts that really load (all weights as real faces, the
// icon font's ligatures), the pictures of the sign-in screen under both of
// their paths, and style rules that actually take effect (a style sheet with
// a broken rule fails silently, so the look is checked on rendered pixels).

#include "widgets/chrome/glyph_label.h"
#include "widgets/equipment_check/check_dialog_parts.h"
#include "widgets/loading_instruction/loading_instruction_cards.h"
#include "widgets/task_list/task_list_grid.h"
#include "widgets/theme.h"

#include <QApplication>
#include <QFile>
#include <QFontInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextLayout>
#include <QtTest>

#include <cstdlib>
#include <memory>
#include <thread>

namespace yard {

namespace {

// Compares channel by channel and ignores alpha. With the default tolerance, (76, 175, 80) and
// (80, 170, 80) match, as they differ by 4, 5 and 0; a single channel that is 7 off is enough to
// fail.
bool closeTo(QColor a, QColor b, int tolerance = 6)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
           && std::abs(a.blue() - b.blue()) <= tolerance;
}

// Draws the widget into an image without showing a window. Polishing first makes the style sheet's
// rules take effect, so names and properties that rules select by must be set before this call.
// The sample points in the tests count image pixels, which equal widget pixels at a device pixel
// ratio of 1.
QImage render(QWidget &w, QSize size)
{
    w.resize(size);
    w.ensurePolished();
    return w.grab().toImage();
}

// `fg` drawn over `bg`.
QColor over(const QColor &fg, const QColor &bg)
{
    // Ordinary source-over blending on an opaque background. Alpha 51 is 51 / 255 = 0.2, so a
    // channel of 0 over 255 comes to 204. With alpha 255 the foreground is returned as it is.
    const double a = fg.alphaF();
    return QColor::fromRgbF(fg.redF() * a + bg.redF() * (1 - a), fg.greenF() * a + bg.greenF() * (1 - a),
                            fg.blueF() * a + bg.blueF() * (1 - a));
}

// Takes the colour by value, so the theme's constant is left alone.
QColor withAlpha(QColor color, int alpha)
{
    color.setAlpha(alpha);
    return color;
}

} // namespace

// The tests look at one application whose fonts, palette and style sheet are set once in
// initTestCase. A test that changed any of these would change what the later ones see.
class TestTheme : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // As the program starts: the bundled faces registered on another
        // thread, then the style and the fonts applied here.
        std::thread(theme::registerBundledFonts).join();
        // The thread has been joined by now, so the faces are registered before they are looked
        // up. The style, palette and application font belong to the GUI thread and are set here.
        theme::apply(*qApp);
    }

    void uiFontWeights_data()
    {
        QTest::addColumn<int>("weight");
        QTest::addColumn<QString>("style");
        QTest::newRow("light") << 300 << QStringLiteral("Light");
        QTest::newRow("regular") << 400 << QStringLiteral("Regular");
        QTest::newRow("medium") << 500 << QStringLiteral("Medium");
        QTest::newRow("semibold") << 600 << QStringLiteral("SemiBold");
        QTest::newRow("bold") << 700 << QStringLiteral("Bold");
    }

    // Every weight the screens use comes from its own bundled face, not from
    // a system font or an emboldened regular.
    void uiFontWeights()
    {
        QFETCH(int, weight);
        QFETCH(QString, style);
        // QFontInfo describes the font that was really matched, not the one asked for. A face that
        // failed to load shows up as another family, and a weight made up from the regular face as
        // another style name.
        const QFontInfo info(theme::font(16, weight));
        QVERIFY2(info.family().startsWith(QLatin1String("Outfit")), qPrintable(info.family()));
        QCOMPARE(info.weight(), weight);
        QCOMPARE(info.styleName(), style);
        QCOMPARE(info.pixelSize(), 16);
    }

    // No two rows share both size and face. The round trip at the end of textStyles depends on
    // this: two styles with the same size and weight could not both be found again from those
    // numbers.
    void textStyles_data()
    {
        QTest::addColumn<theme::TextStyle>("style");
        QTest::addColumn<int>("pixelSize");
        QTest::addColumn<QString>("face");
        QTest::newRow("caption") << theme::TextStyle::caption << 11 << QStringLiteral("Regular");
        QTest::newRow("caption, strong") << theme::TextStyle::captionStrong << 11 << QStringLiteral("SemiBold");
        QTest::newRow("small") << theme::TextStyle::small << 12 << QStringLiteral("Regular");
        QTest::newRow("small, strong") << theme::TextStyle::smallStrong << 12 << QStringLiteral("SemiBold");
        QTest::newRow("detail") << theme::TextStyle::detail << 13 << QStringLiteral("Regular");
        QTest::newRow("detail, strong") << theme::TextStyle::detailStrong << 13 << QStringLiteral("SemiBold");
        QTest::newRow("body") << theme::TextStyle::body << 14 << QStringLiteral("Regular");
        QTest::newRow("body, medium") << theme::TextStyle::bodyMedium << 14 << QStringLiteral("Medium");
        QTest::newRow("body, strong") << theme::TextStyle::bodyStrong << 14 << QStringLiteral("SemiBold");
        QTest::newRow("lead") << theme::TextStyle::lead << 15 << QStringLiteral("Medium");
        QTest::newRow("lead, strong") << theme::TextStyle::leadStrong << 15 << QStringLiteral("SemiBold");
        QTest::newRow("subtitle") << theme::TextStyle::subtitle << 16 << QStringLiteral("Medium");
        QTest::newRow("subtitle, strong") << theme::TextStyle::subtitleStrong << 16 << QStringLiteral("Bold");
        QTest::newRow("heading") << theme::TextStyle::heading << 18 << QStringLiteral("Bold");
        QTest::newRow("title") << theme::TextStyle::title << 20 << QStringLiteral("Bold");
        QTest::newRow("title, large") << theme::TextStyle::titleLarge << 22 << QStringLiteral("Bold");
        QTest::newRow("display") << theme::TextStyle::display << 28 << QStringLiteral("SemiBold");
        QTest::newRow("hero") << theme::TextStyle::hero << 40 << QStringLiteral("SemiBold");
    }

    // Each text style is set in the bundled face of its weight, at its size.
    void textStyles()
    {
        QFETCH(theme::TextStyle, style);
        QFETCH(int, pixelSize);
        QFETCH(QString, face);
        const QFont font = theme::font(style);
        const QFontInfo info(font);
        QVERIFY2(info.family().startsWith(QLatin1String("Outfit")), qPrintable(info.family()));
        QCOMPARE(info.pixelSize(), pixelSize);
        QCOMPARE(info.styleName(), face);
        // The size and weight the theme reports for a style must agree with the font it builds,
        // since other code may ask for the numbers alone.
        QCOMPARE(theme::pixelSize(style), pixelSize);
        QCOMPARE(info.weight(), theme::weight(style));
        // The style a size and weight of its own come to is itself.
        QCOMPARE(theme::closestTextStyle(theme::pixelSize(style), theme::weight(style)), style);
    }

    // The size is settled first and the weight only among the styles of that size. For 10 and 700
    // the nearest size is 11, which comes in 400 and 600, and 600 is nearer.
    void closestTextStyle_data()
    {
        QTest::addColumn<int>("pixelSize");
        QTest::addColumn<int>("weight");
        QTest::addColumn<theme::TextStyle>("style");
        QTest::newRow("below the smallest") << 9 << 400 << theme::TextStyle::caption;
        QTest::newRow("10, bold") << 10 << 700 << theme::TextStyle::captionStrong;
        // 500 is 100 away from both 400 and 600, the weights there are at size 12.
        QTest::newRow("a tie of weights takes the lighter") << 12 << 500 << theme::TextStyle::small;
        QTest::newRow("bold onto the semibold") << 14 << 700 << theme::TextStyle::bodyStrong;
        // An exact 400 exists at size 14, but the size counts first, and 15 starts at 500.
        QTest::newRow("regular onto the medium") << 15 << 400 << theme::TextStyle::lead;
        // 16 and 18 are both one pixel away; the smaller wins, and 16 has a face of weight 700.
        QTest::newRow("a tie of sizes takes the smaller") << 17 << 700 << theme::TextStyle::subtitleStrong;
        // 18 and 20 are equally near, so this is a tie of sizes as well and goes to the smaller.
        QTest::newRow("19 onto 18") << 19 << 600 << theme::TextStyle::heading;
        QTest::newRow("24 onto 22") << 24 << 700 << theme::TextStyle::titleLarge;
        // 28 is two pixels away and 22 is four, so here the nearer size is the larger one.
        QTest::newRow("26 onto 28") << 26 << 700 << theme::TextStyle::display;
        QTest::newRow("above the largest") << 64 << 700 << theme::TextStyle::hero;
    }

    // Values computed at run time (a table's sizes) come to the nearest style.
    void closestTextStyle()
    {
        QFETCH(int, pixelSize);
        QFETCH(int, weight);
        QFETCH(theme::TextStyle, style);
        QCOMPARE(theme::closestTextStyle(pixelSize, weight), style);
    }

    // A text label shows its text as it is, in its style and colour, under
    // its name.
    void textLabel()
    {
        // Owns the label made with it as parent and deletes it at the end of the test.
        QWidget parent;
        // Holds both a tag and an ampersand, which rich text would interpret and plain text must
        // show literally.
        const QString markup = QStringLiteral("<b>MSCU4101</b> & co");
        QLabel *named = theme::textLabel(markup, theme::TextStyle::bodyStrong, theme::green600,
                                         QStringLiteral("equipmentNumber"), &parent);
        QCOMPARE(named->parentWidget(), &parent);
        QCOMPARE(named->objectName(), QStringLiteral("equipmentNumber"));
        QCOMPARE(named->textFormat(), Qt::PlainText);
        QCOMPARE(named->text(), markup);
        QCOMPARE(named->font(), theme::font(theme::TextStyle::bodyStrong));
        // Polishing applies the style sheet, which can replace palette colours, so the colour is
        // checked only afterwards.
        named->ensurePolished();
        QCOMPARE(named->palette().color(QPalette::WindowText), theme::green600);

        // Without a parent the caller owns the label, hence the smart pointer.
        std::unique_ptr<QLabel> plain(theme::textLabel(QStringLiteral("Size"), theme::TextStyle::caption, theme::textSecondary));
        QVERIFY(plain->parentWidget() == nullptr);
        QVERIFY(plain->objectName().isEmpty());
        QCOMPARE(QFontInfo(plain->font()).pixelSize(), 11);
        // Plain text: the markup takes the room of its characters, not of a
        // bold word.
        QLabel rich(markup);
        // With the same font on both labels, only the handling of the markup can make their widths
        // differ. A QLabel left at its default detects the tags and hides them, so the plain one
        // must come out wider by about the room of "<b>" and "</b>".
        rich.setFont(plain->font());
        plain->setText(markup);
        QVERIFY(plain->sizeHint().width() > rich.sizeHint().width());
    }

    void typefaces()
    {
        QVERIFY2(theme::uiFamily().startsWith(QLatin1String("Outfit")), qPrintable(theme::uiFamily()));
        // Rules and widgets may name the typeface plainly.
        QCOMPARE(QFontInfo(QFont(QStringLiteral("Outfit"))).family(), theme::uiFamily());
        // Widgets that set no font of their own inherit this one.
        QCOMPARE(QFontInfo(qApp->font()).family(), theme::uiFamily());

        // Reads back the matched font again, because a missing face would otherwise be replaced by
        // a system font without any error.
        const QFontInfo mono(theme::monoFont(12));
        QCOMPARE(mono.family(), QStringLiteral("Roboto Mono"));
        // Checked apart from the family name, since columns of figures line up only if each
        // character has the same width.
        QVERIFY(mono.fixedPitch());
        QCOMPARE(QFontInfo(theme::monoFont(12)).weight(), 400);

        QCOMPARE(QFontInfo(theme::iconFont(24)).family(), QStringLiteral("Material Icons"));
    }

    void iconLigatures_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("email") << QStringLiteral("email");
        QTest::newRow("lock") << QStringLiteral("lock");
        // Begins with "visibility", an icon name of its own, and contains an underscore, so the
        // longest ligature has to win.
        QTest::newRow("visibility_off") << QStringLiteral("visibility_off");
    }

    // An icon written by name is shaped into a single glyph.
    void iconLigatures()
    {
        QFETCH(QString, name);
        QTextLayout layout(name, theme::iconFont(24));
        // Glyph runs exist only once a line has been laid out between beginLayout and endLayout.
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        const QList<QGlyphRun> runs = layout.glyphRuns();
        QCOMPARE(runs.size(), 1);
        // Without the ligature the name would be drawn letter by letter: "email" would give five
        // glyphs instead of one.
        QCOMPARE(runs.first().glyphIndexes().size(), 1);
        // Rules out a fallback font having supplied the glyph.
        QCOMPARE(runs.first().rawFont().familyName(), QStringLiteral("Material Icons"));
    }

    void images_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("transparent");
        // Each picture is listed under both paths with the same expected size, so an alias that is
        // dropped or points elsewhere is noticed.
        QTest::newRow("background") << QString(theme::backgroundImagePath) << QSize(1600, 1000) << false;
        QTest::newRow("background, short path") << QStringLiteral(":/images/background_ship.png") << QSize(1600, 1000) << false;
        QTest::newRow("logo") << QString(theme::logoImagePath) << QSize(320, 80) << true;
        QTest::newRow("logo, short path") << QStringLiteral(":/images/logo.png") << QSize(320, 80) << true;
    }

    void images()
    {
        QFETCH(QString, path);
        QFETCH(QSize, size);
        QFETCH(bool, transparent);
        // A path that does not exist or cannot be decoded gives a null image and no error, so this
        // is checked before the size.
        const QImage image(path);
        QVERIFY2(!image.isNull(), qPrintable(path));
        QCOMPARE(image.size(), size);
        if (transparent) {
            QVERIFY(image.hasAlphaChannel());
            // An alpha channel alone proves little, as it may be opaque throughout; the top right
            // corner must really be see-through.
            QCOMPARE(qAlpha(image.pixel(image.width() - 1, 0)), 0);
        }
    }

    void licencesShipped_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("outfit") << QStringLiteral(":/fonts/outfit/LICENSE");
        QTest::newRow("roboto mono") << QStringLiteral(":/fonts/roboto-mono/LICENSE");
        QTest::newRow("material icons") << QStringLiteral(":/fonts/material-icons/LICENSE");
    }

    void licencesShipped()
    {
        QFETCH(QString, path);
        QFile file(path);
        // Opening fails if the licence was not built into the program's resources.
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Keeps an empty or cut-off file from passing; a full licence text is well over 1000
        // bytes.
        QVERIFY(file.size() > 1000);
    }

    void palette()
    {
        const QPalette p = QApplication::palette();
        QCOMPARE(p.color(QPalette::Window), theme::pageBackground);
        QCOMPARE(p.color(QPalette::Base), theme::white);
        QCOMPARE(p.color(QPalette::Highlight), theme::navy);
        QCOMPARE(p.color(QPalette::HighlightedText), theme::white);
    }

    void applyTwiceKeepsTheLook()
    {
        const QString sheet = qApp->styleSheet();
        // Two empty sheets would also compare equal below, so this first shows that the theme's
        // rules are there.
        QVERIFY(sheet.contains(QLatin1String("signInButton")));
        theme::apply(*qApp);
        // A second apply has to replace the sheet. If it appended to the old one, the text would
        // grow with each call.
        QCOMPARE(qApp->styleSheet(), sheet);
        QCOMPARE(QFontInfo(qApp->font()).family(), theme::uiFamily());
        QCOMPARE(QApplication::palette().color(QPalette::Window), theme::pageBackground);
    }

    void buttonColours_data()
    {
        QTest::addColumn<QString>("objectName");
        QTest::addColumn<QString>("variant");
        QTest::addColumn<QString>("outcome");
        QTest::addColumn<QColor>("fill");
        // These two colours are written out as numbers, so the rows for succeeded and failed do
        // not depend on a theme constant.
        const QColor green(0x4C, 0xAF, 0x50);
        const QColor redAccent(0xFF, 0x52, 0x52);
        QTest::newRow("primary") << QString() << QString() << QString() << theme::navy;
        QTest::newRow("sign in") << QStringLiteral("signInButton") << QString() << QString() << theme::red;
        // The name "anyButton" stands for a button that is known only by its variant, so the
        // variant alone must decide the fill.
        QTest::newRow("accent") << QStringLiteral("anyButton") << QStringLiteral("accent") << QString() << theme::red;
        QTest::newRow("secondary") << QStringLiteral("anyButton") << QStringLiteral("secondary") << QString()
                                   << theme::white;
        // The outcome of an action wins over the button's own colour.
        QTest::newRow("sign in succeeded") << QStringLiteral("signInButton") << QString()
                                           << QStringLiteral("succeeded") << green;
        QTest::newRow("sign in failed") << QStringLiteral("signInButton") << QString() << QStringLiteral("failed")
                                        << redAccent;
        QTest::newRow("primary failed") << QString() << QString() << QStringLiteral("failed") << redAccent;
        QTest::newRow("accent succeeded") << QStringLiteral("anyButton") << QStringLiteral("accent")
                                          << QStringLiteral("succeeded") << green;
    }

    void buttonColours()
    {
        QFETCH(QString, objectName);
        QFETCH(QString, variant);
        QFETCH(QString, outcome);
        QFETCH(QColor, fill);
        QPushButton button(QStringLiteral("Sign In"));
        button.setObjectName(objectName);
        // Rules that select by a dynamic property are matched when the widget is polished, so both
        // properties are set before render(). Setting one later would not change the look without
        // polishing again.
        if (!variant.isEmpty())
            button.setProperty("variant", variant);
        if (!outcome.isEmpty())
            button.setProperty(outcome.toLatin1().constData(), true);
        const QImage image = render(button, QSize(200, 50));
        // Left of the label, clear of the rounded corners.
        const QColor seen = image.pixelColor(14, image.height() / 2);
        // Both colours go into the failure message, because a broken rule gives no other sign than
        // the wrong pixel.
        QVERIFY2(closeTo(seen, fill), qPrintable(seen.name() + QLatin1String(" != ") + fill.name()));
    }

    void lineEditBorder_data()
    {
        QTest::addColumn<bool>("error");
        QTest::addColumn<QColor>("border");
        QTest::newRow("normal") << false << theme::inputBorder;
        QTest::newRow("error") << true << theme::red;
    }

    void lineEditBorder()
    {
        QFETCH(bool, error);
        QFETCH(QColor, border);
        QLineEdit edit;
        edit.setObjectName(QStringLiteral("field"));
        // Set in both rows, so the normal row also shows that the rule asks for a true value and
        // not merely for the property to exist.
        edit.setProperty("error", error);
        const QImage image = render(edit, QSize(200, 40));
        // The middle of the topmost pixel row lies on the border and away from the corners.
        const QColor top = image.pixelColor(image.width() / 2, 0);
        QVERIFY2(closeTo(top, border), qPrintable(top.name() + QLatin1String(" != ") + border.name()));
        // Shows that the border colour stays at the edge and does not fill the field. The edit is
        // empty, so no text can cover the sample.
        QVERIFY(closeTo(image.pixelColor(image.width() / 2, image.height() / 2), theme::white));
    }

    // Each row gives one point in a 64x24 label and the colour its rule should paint there, before
    // blending with the page. Rows for a fill mostly use a translucent colour, rows for an edge
    // the full one.
    void looksByObjectName_data()
    {
        QTest::addColumn<QString>("objectName");
        QTest::addColumn<QString>("property"); // set to true when given
        QTest::addColumn<QPoint>("at");
        QTest::addColumn<QColor>("colour");
        // Both points are at half the height: x = 3 is just inside the left border, x = 0 is on
        // the border itself.
        const QPoint fill(3, 12);
        const QPoint edge(0, 12);
        // The task cards' status badges: one name per status.
        QTest::addRow("available badge") << "statusBadgeAvailable" << QString() << fill
                                         << withAlpha(theme::statusAvailable, 51);
        QTest::addRow("available badge, edge") << "statusBadgeAvailable" << QString() << edge << theme::statusAvailable;
        QTest::addRow("inbound badge") << "statusBadgeInbound" << QString() << fill
                                       << withAlpha(theme::statusInbound, 51);
        QTest::addRow("outbound badge, edge") << "statusBadgeOutbound" << QString() << edge << theme::statusOutbound;
        QTest::addRow("called badge") << "statusBadgeCalled" << QString() << fill
                                      << withAlpha(theme::statusCalled, 51);
        QTest::addRow("other badge, edge") << "statusBadgeOther" << QString() << edge << theme::statusOther;
        QTest::addRow("empty container") << "containerStatusChipEmpty" << QString() << fill
                                         << withAlpha(theme::transferGreen, 51);
        QTest::addRow("partial container") << "containerStatusChipPartial" << QString() << fill
                                           << withAlpha(theme::transferOrange, 51);
        QTest::addRow("other container") << "containerStatusChipOther" << QString() << fill
                                         << withAlpha(theme::transferStatusRed, 51);
        QTest::addRow("into storage") << "intoStorageYesChip" << QString() << fill << theme::chipYes;
        QTest::addRow("not into storage") << "intoStorageNoChip" << QString() << fill << theme::chipNo;
        QTest::addRow("special load") << "specialLoadBand" << QString() << fill << theme::specialLoadBand;
        QTest::addRow("actions required") << "actionsRequiredBand" << QString() << fill
                                          << theme::actionsRequiredBand;
        QTest::addRow("pallet count") << "palletSelectedCount" << QString() << QPoint(14, 12) << theme::transferGreen;
        QTest::addRow("download badge") << "downloadBadge" << QString() << QPoint(32, 4)
                                        << theme::updateBlueTint;
        QTest::addRow("download badge, done") << "downloadBadge" << "completed" << QPoint(32, 4)
                                              << theme::updateGreenTint;
        // A weaker tint than the badges have: 40 / 255 is about 0.16, against 0.2 for alpha 51.
        QTest::addRow("transload option square") << "transloadToOutboundOptionSquare" << QString() << QPoint(22, 2)
                                                 << withAlpha(theme::transferOrange, 40);
    }

    // The looks the widgets once set on themselves come from the one style
    // sheet, by object name (a property only on rare widgets).
    void looksByObjectName()
    {
        QFETCH(QString, objectName);
        QFETCH(QString, property);
        QFETCH(QPoint, at);
        QFETCH(QColor, colour);
        // A plain host paints the page background, which gives the translucent fills a known
        // colour to blend with.
        QWidget host;
        auto *label = new QLabel(&host);
        label->setObjectName(objectName);
        if (!property.isEmpty())
            label->setProperty(property.toLatin1().constData(), true);
        // Fills the host exactly, so a point in the label is the same point in the rendered image.
        label->setGeometry(0, 0, 64, 24);
        const QImage image = render(host, QSize(64, 24));
        // A translucent fill shows the page under it.
        const QColor seen = image.pixelColor(at);
        // The expected colour is blended as the painter does it; for an opaque colour this changes
        // nothing.
        const QColor expected = over(colour, theme::pageBackground);
        // The tolerance is half the usual one. A fill at alpha 51 moves the page only a fifth of
        // the way towards its colour, so a missing fill may differ by just a few steps per
        // channel.
        QVERIFY2(closeTo(seen, expected, 3), qPrintable(seen.name() + QLatin1String(" != ") + expected.name()));
    }

    // A colour chosen in code survives the style sheet's polish.
    void textColourThroughThePalette()
    {
        GlyphLabel glyph(QStringLiteral("search"), theme::transferBlue, 20);
        glyph.ensurePolished();
        QCOMPARE(glyph.palette().color(QPalette::WindowText), theme::transferBlue);
        // Set after polishing this time: a change of colour on a living widget has to get through
        // as well.
        glyph.setColor(theme::white);
        QCOMPARE(glyph.palette().color(QPalette::WindowText), theme::white);
        QLabel label;
        label.setObjectName(QStringLiteral("statusBadgeInbound"));
        // The colour is set before polishing, so the rule is applied on top of it. A colour from
        // code therefore holds only where no rule names a text colour for that object.
        theme::setTextColor(&label, theme::navy);
        label.ensurePolished();
        // The badge's rule names its own text colour, which wins.
        QCOMPARE(label.palette().color(QPalette::WindowText), QColor(Qt::black));
    }

    // Widgets take their looks from the theme, never from a style sheet of
    // their own.
    void widgetsBringNoStyleSheet()
    {
        // The builders return bare pointers to widgets without a parent; the list takes them over
        // and deletes them at the end.
        std::vector<std::unique_ptr<QWidget>> built;
        built.emplace_back(gridRowHeaderForYard(QStringLiteral("MSCU1"), std::nullopt, QStringLiteral("INBOUND"), {}));
        built.emplace_back(gridRowDivider());
        LoadingInstructionDatum instruction;
        // The optional parts of the instruction are filled in, so that the card has them to show
        // and they are covered by the check.
        instruction.specialLoadLimit = JsonNumber::whole(5);
        instruction.actionsRequired = {QStringLiteral("Wash")};
        built.emplace_back(instructionCard(instruction, true, true));
        built.emplace_back(checkDivider(nullptr));
        built.emplace_back(new GlyphLabel(QStringLiteral("search"), theme::transferBlue, 20));
        for (const auto &widget : built) {
            // findChildren goes down through the whole tree but leaves out the widget it is called
            // on, which is why that one is added by hand.
            QList<QWidget *> all = widget->findChildren<QWidget *>();
            all.prepend(widget.get());
            // styleSheet() returns only what was set on the widget itself, so the application's
            // sheet does not show up here.
            for (const QWidget *w : all)
                QVERIFY2(w->styleSheet().isEmpty(), qPrintable(w->objectName() + QLatin1String(": ") + w->styleSheet()));
        }
    }
};

} // namespace yard

// The macro defines main(), which has to be in the global namespace, so it stands outside yard and
// names the class in full. The moc file is included below because the Q_OBJECT class is declared
// in a source file and not in a header.
QTEST_MAIN(yard::TestTheme)
#include "tst_theme.moc"
