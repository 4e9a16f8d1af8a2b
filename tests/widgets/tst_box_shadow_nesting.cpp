// A box casting a kept shadow draws what it holds (typed text, a hint, a
// label) and its shadow wherever it sits: inside a widget with an effect of
// its own (a fade's opacity, another box's shadow, a drop shadow), a few
// levels down from one, or holding a widget with an effect itself. Drawn
// both as the window's own paint draws it and as a picture of the window.
#include "widgets/box_shadow.h"
#include "widgets/chrome/tappable_box.h"

#include <QGraphicsDropShadowEffect>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>
#include <QWidget>

#include <cstdlib>
#include <memory>

using namespace yard;

namespace {

// A fade is under way (a fade in this application turns its effect off
// once the widget is wholly shown).
enum class Effect { None, Fade, BoxShadow, DropShadow };

QGraphicsEffect *makeEffect(Effect kind, QWidget *on)
{
    switch (kind) {
    case Effect::None:
        return nullptr;
    case Effect::Fade: {
        auto *fade = new QGraphicsOpacityEffect(on);
        fade->setOpacity(0.7);
        return fade;
    }
    case Effect::BoxShadow:
        return new BoxShadowEffect(BoxShadow{8, 8, QPointF(0, 2), QColor(0, 0, 0, 60)}, on);
    case Effect::DropShadow: {
        auto *shadow = new QGraphicsDropShadowEffect(on);
        shadow->setOffset(0, 3);
        shadow->setBlurRadius(10);
        return shadow;
    }
    }
    return nullptr;
}

// A white window holding, through a chain of panels with the effects of
// `around` (the outermost first), a shadowed white box with a typed field,
// a field showing its hint and a label; the label has an effect of its own
// when `inside` is not None.
struct Scene
{
    std::unique_ptr<QWidget> window;
    TappableBox *box = nullptr;
    QLineEdit *typed = nullptr;
    QLineEdit *hinted = nullptr;
    QLabel *label = nullptr;

    Scene(const QList<Effect> &around, Effect inside)
        : window(std::make_unique<QWidget>())
    {
        window->resize(520, 240);
        window->setAutoFillBackground(true);
        QPalette palette = window->palette();
        palette.setColor(QPalette::Window, Qt::white);
        window->setPalette(palette);
        QWidget *holder = window.get();
        for (const Effect kind : around) {
            auto *panel = new QWidget(holder);
            panel->setGeometry(QRect(QPoint(0, 0), holder->size()).adjusted(12, 12, -12, -12));
            // A box with a shadow is drawn over it: the panel is one.
            panel->setAutoFillBackground(kind == Effect::BoxShadow);
            if (QGraphicsEffect *effect = makeEffect(kind, panel))
                panel->setGraphicsEffect(effect);
            holder = panel;
        }
        box = new TappableBox(holder);
        box->setFill(Qt::white);
        box->setOutline(QColor(0xC0, 0xC0, 0xC0), 1);
        box->setRadius(10);
        box->setShadow(QColor(0, 0, 0, 140), 4, 6);
        box->setGeometry(20, 20, 420, 48);
        auto *row = new QHBoxLayout(box);
        row->setContentsMargins(10, 6, 10, 6);
        typed = new QLineEdit(QStringLiteral("MSCU 1234567"), box);
        typed->setFrame(false);
        hinted = new QLineEdit(box);
        hinted->setFrame(false);
        hinted->setPlaceholderText(QStringLiteral("Lot #"));
        label = new QLabel(QStringLiteral("Filter"), box);
        if (QGraphicsEffect *effect = makeEffect(inside, label))
            label->setGraphicsEffect(effect);
        row->addWidget(typed);
        row->addWidget(hinted);
        row->addWidget(label);
    }

    QRect inWindow(const QWidget *w) const { return QRect(w->mapTo(window.get(), QPoint(0, 0)), w->size()); }
};

enum class Paint { WindowPaint, Picture };

// The window as drawn: by its own paint into its backing store, or taken
// as a picture of it.
QImage drawn(QWidget &window, Paint how)
{
    if (how == Paint::Picture)
        return window.grab().toImage().convertToFormat(QImage::Format_RGB32);
    window.repaint();
    return window.screen()->grabWindow(window.winId()).toImage().convertToFormat(QImage::Format_RGB32);
}

// How many pixels of `area` differ clearly between the two pictures.
int differing(const QImage &a, const QImage &b, const QRect &area)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            if (std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q)) > 60)
                ++count;
        }
    }
    return count;
}

} // namespace

Q_DECLARE_METATYPE(Effect)
Q_DECLARE_METATYPE(Paint)

class TestBoxShadowNesting : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void drawsWhatItHolds_data();
    void drawsWhatItHolds();
};

void TestBoxShadowNesting::drawsWhatItHolds_data()
{
    QTest::addColumn<QList<Effect>>("around");
    QTest::addColumn<Effect>("inside");
    QTest::addColumn<Paint>("paint");
    struct Row
    {
        const char *name;
        QList<Effect> around;
        Effect inside;
    };
    const Row rows[] = {
        {"on a plain panel", {Effect::None}, Effect::None},
        {"holding a label that fades", {Effect::None}, Effect::Fade},
        {"holding a label with a drop shadow", {Effect::None}, Effect::DropShadow},
        {"holding a box with a shadow", {Effect::None}, Effect::BoxShadow},
        {"in a panel that fades", {Effect::Fade}, Effect::None},
        {"in a box with a shadow", {Effect::BoxShadow}, Effect::None},
        {"in a panel with a drop shadow", {Effect::DropShadow}, Effect::None},
        {"two levels under a fade", {Effect::Fade, Effect::None}, Effect::None},
        {"two levels under a box with a shadow", {Effect::BoxShadow, Effect::None}, Effect::None},
        {"in a fade in a box with a shadow", {Effect::BoxShadow, Effect::Fade}, Effect::None},
        {"in a box with a shadow in a fade", {Effect::Fade, Effect::BoxShadow}, Effect::None},
        {"in a box with a shadow, holding a label that fades", {Effect::BoxShadow}, Effect::Fade},
        {"under a fade, holding a label with a drop shadow", {Effect::Fade, Effect::None}, Effect::DropShadow},
    };
    for (const Row &row : rows) {
        QTest::addRow("%s, the window's paint", row.name) << row.around << row.inside << Paint::WindowPaint;
        QTest::addRow("%s, as a picture", row.name) << row.around << row.inside << Paint::Picture;
    }
}

void TestBoxShadowNesting::drawsWhatItHolds()
{
    QFETCH(QList<Effect>, around);
    QFETCH(Effect, inside);
    QFETCH(Paint, paint);
    QTest::failOnWarning(QRegularExpression(QStringLiteral("[Pp]aint")));

    Scene scene(around, inside);
    scene.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(scene.window.get()));
    const QImage shown = drawn(*scene.window, paint);

    // The same with nothing written: what the text drew goes.
    const QString text = scene.typed->text();
    scene.typed->setText(QString());
    scene.hinted->setPlaceholderText(QString());
    scene.label->setText(QString());
    const QImage empty = drawn(*scene.window, paint);
    QCOMPARE(shown.size(), empty.size());

    const struct
    {
        const char *what;
        QRect area;
    } parts[] = {
        {"the typed text", scene.inWindow(scene.typed)},
        {"the hint", scene.inWindow(scene.hinted)},
        {"the label", scene.inWindow(scene.label)},
    };
    for (const auto &part : parts) {
        const int changed = differing(shown, empty, part.area);
        QVERIFY2(changed >= 12, qPrintable(QStringLiteral("%1 is not drawn (%2 pixels)").arg(QLatin1String(part.what)).arg(changed)));
    }

    // The box's shadow is drawn below it.
    const QRect box = scene.inWindow(scene.box);
    const QColor below = shown.pixelColor(box.center().x(), box.bottom() + 3);
    const QColor aside = shown.pixelColor(box.right() + 40, box.bottom() + 3);
    QVERIFY2(below.lightness() < aside.lightness() - 20,
             qPrintable(QStringLiteral("%1 below the box, %2 beside it").arg(below.name(), aside.name())));
    scene.typed->setText(text);
}

QTEST_MAIN(TestBoxShadowNesting)
#include "tst_box_shadow_nesting.moc"
