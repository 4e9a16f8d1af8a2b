// The bundled theme: fonts that really load (all weights as real faces, the
// icon font's ligatures), the pictures of the sign-in screen under both of
// their paths, and style rules that actually take effect (a style sheet with
// a broken rule fails silently, so the look is checked on rendered pixels).

#include "widgets/theme.h"

#include <QApplication>
#include <QFile>
#include <QFontInfo>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTextLayout>
#include <QtTest>

#include <cstdlib>

namespace yard {

namespace {

bool closeTo(QColor a, QColor b, int tolerance = 6)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
           && std::abs(a.blue() - b.blue()) <= tolerance;
}

QImage render(QWidget &w, QSize size)
{
    w.resize(size);
    w.ensurePolished();
    return w.grab().toImage();
}

} // namespace

class TestTheme : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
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
        const QFontInfo info(theme::font(16, weight));
        QVERIFY2(info.family().startsWith(QLatin1String("Outfit")), qPrintable(info.family()));
        QCOMPARE(info.weight(), weight);
        QCOMPARE(info.styleName(), style);
        QCOMPARE(info.pixelSize(), 16);
    }

    void typefaces()
    {
        QVERIFY2(theme::uiFamily().startsWith(QLatin1String("Outfit")), qPrintable(theme::uiFamily()));
        // Rules and widgets may name the typeface plainly.
        QCOMPARE(QFontInfo(QFont(QStringLiteral("Outfit"))).family(), theme::uiFamily());
        QCOMPARE(QFontInfo(qApp->font()).family(), theme::uiFamily());

        const QFontInfo mono(theme::monoFont(12));
        QCOMPARE(mono.family(), QStringLiteral("Roboto Mono"));
        QVERIFY(mono.fixedPitch());
        QCOMPARE(QFontInfo(theme::monoFont(12)).weight(), 400);

        QCOMPARE(QFontInfo(theme::iconFont(24)).family(), QStringLiteral("Material Icons"));
    }

    void iconLigatures_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("email") << QStringLiteral("email");
        QTest::newRow("lock") << QStringLiteral("lock");
        QTest::newRow("visibility_off") << QStringLiteral("visibility_off");
    }

    // An icon written by name is shaped into a single glyph.
    void iconLigatures()
    {
        QFETCH(QString, name);
        QTextLayout layout(name, theme::iconFont(24));
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        const QList<QGlyphRun> runs = layout.glyphRuns();
        QCOMPARE(runs.size(), 1);
        QCOMPARE(runs.first().glyphIndexes().size(), 1);
        QCOMPARE(runs.first().rawFont().familyName(), QStringLiteral("Material Icons"));
    }

    void images_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("transparent");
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
        const QImage image(path);
        QVERIFY2(!image.isNull(), qPrintable(path));
        QCOMPARE(image.size(), size);
        if (transparent) {
            QVERIFY(image.hasAlphaChannel());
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
        QVERIFY(file.open(QIODevice::ReadOnly));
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
        QVERIFY(sheet.contains(QLatin1String("signInButton")));
        theme::apply(*qApp);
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
        const QColor green(0x4C, 0xAF, 0x50);
        const QColor redAccent(0xFF, 0x52, 0x52);
        QTest::newRow("primary") << QString() << QString() << QString() << theme::navy;
        QTest::newRow("sign in") << QStringLiteral("signInButton") << QString() << QString() << theme::red;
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
        if (!variant.isEmpty())
            button.setProperty("variant", variant);
        if (!outcome.isEmpty())
            button.setProperty(outcome.toLatin1().constData(), true);
        const QImage image = render(button, QSize(200, 50));
        // Left of the label, clear of the rounded corners.
        const QColor seen = image.pixelColor(14, image.height() / 2);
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
        edit.setProperty("error", error);
        const QImage image = render(edit, QSize(200, 40));
        const QColor top = image.pixelColor(image.width() / 2, 0);
        QVERIFY2(closeTo(top, border), qPrintable(top.name() + QLatin1String(" != ") + border.name()));
        QVERIFY(closeTo(image.pixelColor(image.width() / 2, image.height() / 2), theme::white));
    }
};

} // namespace yard

QTEST_MAIN(yard::TestTheme)
#include "tst_theme.moc"
