// What the first screen costs: the sign-in screens show their backdrop
// whether it was decoded ahead on a worker or when first painted, showing
// them loads no image plugin, the card's shadow painted in pieces looks as
// the shadow blurred whole, the offline page is not built while online, and
// the monospace face is registered only when
// something asks for it.
#include "app_fixture.h"
#include "mapped_libraries.h"

#include "view/auth/forget_password.h"
#include "view/auth/login_screen.h"
#include "view/auth/sign_in_backdrop.h"
#include "view/app/my_app.h"
#include "view/app/route_decision_view.h"
#include "view/connectivity/connectivity_wrapper.h"
#include "view/connectivity/no_internet_screen.h"
#include "widgets/sign_in_backdrop_picture.h"
#include "widgets/theme.h"

#include <QApplication>
#include <QFontDatabase>
#include <QGraphicsDropShadowEffect>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QPainter>
#include <QTest>

#include <algorithm>
#include <cstdlib>
#include <memory>

using namespace yard;
using namespace yard::test;

namespace {

// The sign-in card's drop shadow (a 30 px blur, 8 px down, black at 24 %)
// with the card's white rounded face on top, blurred in one piece by Qt's
// drop shadow effect: what the pieces stand in for. `cardAt` is where the
// card's top-left corner lies in the picture.
QImage blurredCardShadow(QSize card, QPoint *cardAt)
{
    constexpr qreal radius = 16;
    QPixmap shape(card);
    shape.fill(Qt::transparent);
    {
        QPainter p(&shape);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(theme::white);
        p.drawRoundedRect(QRectF(QPointF(0, 0), QSizeF(card)), radius, radius);
    }
    QGraphicsScene scene;
    QGraphicsPixmapItem *item = scene.addPixmap(shape);
    auto *shadow = new QGraphicsDropShadowEffect;
    shadow->setBlurRadius(30);
    shadow->setOffset(0, 8);
    shadow->setColor(QColor(0, 0, 0, 60));
    item->setGraphicsEffect(shadow);
    const QRect bounds = shadow->boundingRect().toAlignedRect();
    QImage picture(bounds.size(), QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    scene.render(&p, QRectF(picture.rect()), QRectF(bounds));
    *cardAt = -bounds.topLeft();
    return picture;
}

bool hasFamily(const QString &prefix)
{
    const QStringList families = QFontDatabase::families();
    for (const QString &family : families)
        if (family.startsWith(prefix, Qt::CaseInsensitive))
            return true;
    return false;
}

} // namespace

class TestStartupCost : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    // First: it looks at what the process has loaded so far.
    void signInScreensLoadNoImagePlugin();
    void signInScreenShowsTheBackdrop_data();
    void signInScreenShowsTheBackdrop();
    void startCopyIsTheBackdropScaled();
    void cardShadowLooksAsBlurredWhole_data();
    void cardShadowLooksAsBlurredWhole();
    void offlinePageIsNotBuiltWhileOnline();
    void signInScreenIsBuiltWhereItLives();
    void monospaceFaceIsRegisteredWhenAskedFor();
};

void TestStartupCost::initTestCase()
{
    theme::apply(*qApp);
}

void TestStartupCost::signInScreensLoadNoImagePlugin()
{
    if (!canListMappedFiles())
        QSKIP("the system does not list what a process has loaded");
    AppFixture app;
    for (QWidget *screen : {static_cast<QWidget *>(new LoginScreen), static_cast<QWidget *>(new ForgetPassword)}) {
        std::unique_ptr<QWidget> owner(screen);
        screen->resize(1280, 800);
        const QImage shown = screen->grab().toImage();
        QVERIFY(!shown.isNull());
    }
    QCOMPARE(mappedLibraries(QStringLiteral("/imageformats/")), QStringList());
}

void TestStartupCost::signInScreenShowsTheBackdrop_data()
{
    QTest::addColumn<bool>("prefetched");
    QTest::addColumn<QSize>("screenSize");
    for (const bool prefetched : {false, true}) {
        const char *how = prefetched ? "decoded ahead on a worker" : "decoded when first painted";
        // The start window: its copy, as it is.
        QTest::addRow("%s, 1280 x 800", how) << prefetched << QSize(1280, 800);
        // Narrower: the same copy, cut at the sides.
        QTest::addRow("%s, 1000 x 800", how) << prefetched << QSize(1000, 800);
        // Larger or of another shape: the full picture, scaled.
        QTest::addRow("%s, 1920 x 1080", how) << prefetched << QSize(1920, 1080);
        QTest::addRow("%s, 1280 x 1000", how) << prefetched << QSize(1280, 1000);
    }
}

void TestStartupCost::signInScreenShowsTheBackdrop()
{
    QFETCH(bool, prefetched);
    QFETCH(QSize, screenSize);
    AppFixture app;
    // The picture as drawn: filling the screen, centred, under a 10 % black
    // veil; the copy made for the start window, which carries the veil,
    // where it covers the screen exactly, the full picture scaled and veiled
    // elsewhere.
    const QImage full = theme::bundledImage(theme::backgroundImagePath);
    QCOMPARE(full.size(), theme::signInBackdropSize);
    const QSize cover = full.size().scaled(screenSize, Qt::KeepAspectRatioByExpanding);
    const QPoint at((screenSize.width() - cover.width()) / 2, (screenSize.height() - cover.height()) / 2);
    QImage expected(screenSize, QImage::Format_ARGB32_Premultiplied);
    {
        QPainter p(&expected);
        if (cover == theme::signInBackdropStartSize) {
            p.drawImage(at, theme::bundledImage(theme::backgroundStartImagePath));
        } else {
            p.drawPixmap(QRect(at, cover), QPixmap::fromImage(full));
            p.fillRect(expected.rect(), QColor(0, 0, 0, 26));
        }
    }

    if (prefetched)
        theme::prefetchSignInBackdrop();
    LoginScreen screen;
    screen.resize(screenSize);
    const QImage shown = screen.grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // Away from the card in the middle, the backdrop shows.
    const int right = screenSize.width() - 1;
    const int bottom = screenSize.height() - 1;
    for (const QPoint point : {QPoint(5, 5), QPoint(right - 10, 10), QPoint(40, bottom - 20),
                               QPoint(right - 80, bottom - 100), QPoint(right - 60, bottom / 2)})
        QCOMPARE(shown.pixel(point), expected.pixel(point));
    // A start that shows no sign-in screen lets the prefetched picture go.
    theme::prefetchSignInBackdrop();
    theme::dropSignInBackdropPrefetch();
}

void TestStartupCost::startCopyIsTheBackdropScaled()
{
    // The copy for the start window is the full picture made smaller, under
    // the screen's 10 % black veil: a copy left behind when the picture is
    // redrawn would show another scene, one without the veil a lighter one.
    const QImage full = theme::bundledImage(theme::backgroundImagePath);
    const QImage copy = theme::bundledImage(theme::backgroundStartImagePath).convertToFormat(QImage::Format_RGB32);
    QCOMPARE(copy.size(), theme::signInBackdropStartSize);
    QImage scaled = full.scaled(theme::signInBackdropStartSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                        .convertToFormat(QImage::Format_RGB32);
    {
        QPainter p(&scaled);
        p.fillRect(scaled.rect(), QColor(0, 0, 0, 26));
    }
    int worst = 0;
    for (int y = 0; y < copy.height(); ++y) {
        const auto *a = reinterpret_cast<const QRgb *>(copy.constScanLine(y));
        const auto *b = reinterpret_cast<const QRgb *>(scaled.constScanLine(y));
        for (int x = 0; x < copy.width(); ++x) {
            worst = std::max({worst, std::abs(qRed(a[x]) - qRed(b[x])), std::abs(qGreen(a[x]) - qGreen(b[x])),
                              std::abs(qBlue(a[x]) - qBlue(b[x]))});
        }
    }
    QVERIFY2(worst <= 2, qPrintable(QStringLiteral("a channel differs by %1").arg(worst)));
}

void TestStartupCost::cardShadowLooksAsBlurredWhole_data()
{
    QTest::addColumn<QSize>("card");
    QTest::addRow("the sign-in card, 420 x 540") << QSize(420, 540);
    QTest::addRow("wide and low, 900 x 160") << QSize(900, 160);
    QTest::addRow("narrow and tall, 160 x 700") << QSize(160, 700);
    QTest::addRow("too small for the pieces, 120 x 90") << QSize(120, 90);
}

void TestStartupCost::cardShadowLooksAsBlurredWhole()
{
    QFETCH(QSize, card);
    // The shadow blurred in one piece, as drawn around a card, against the
    // pieces painted where that card lies, on a canvas larger than both so
    // that a piece painted astray shows too.
    QPoint cardAt;
    const QImage whole = blurredCardShadow(card, &cardAt);
    QVERIFY(!whole.isNull());
    const QPoint margin(24, 24);
    QImage expected(whole.size() + QSize(2 * margin.x(), 2 * margin.y()), QImage::Format_ARGB32_Premultiplied);
    expected.fill(Qt::transparent);
    QImage painted = expected;
    {
        QPainter p(&expected);
        p.drawImage(margin, whole);
    }
    {
        QPainter p(&painted);
        paintCardShadow(p, QRect(margin + cardAt, card));
    }
    // It is a shadow: the card's face is white, the shadow shows below it
    // and fades out towards the picture's edge.
    const QPoint face = margin + cardAt + QPoint(card.width() / 2, card.height() / 2);
    QCOMPARE(QColor::fromRgba(expected.pixel(face)), QColor(Qt::white));
    const QPoint below = margin + cardAt + QPoint(card.width() / 2, card.height() + 6);
    QVERIFY(qAlpha(expected.pixel(below)) > 0);
    QCOMPARE(qAlpha(expected.pixel(0, 0)), 0);

    int worst = 0;
    QPoint at;
    for (int y = 0; y < expected.height(); ++y) {
        const auto *a = reinterpret_cast<const QRgb *>(expected.constScanLine(y));
        const auto *b = reinterpret_cast<const QRgb *>(painted.constScanLine(y));
        for (int x = 0; x < expected.width(); ++x) {
            const int differs = std::max({std::abs(qAlpha(a[x]) - qAlpha(b[x])), std::abs(qRed(a[x]) - qRed(b[x])),
                                          std::abs(qGreen(a[x]) - qGreen(b[x])), std::abs(qBlue(a[x]) - qBlue(b[x]))});
            if (differs > worst) {
                worst = differs;
                at = QPoint(x, y);
            }
        }
    }
    QVERIFY2(worst <= 2, qPrintable(QStringLiteral("a channel differs by %1 at (%2, %3)")
                                        .arg(worst)
                                        .arg(at.x() - margin.x() - cardAt.x())
                                        .arg(at.y() - margin.y() - cardAt.y())));
}

void TestStartupCost::offlinePageIsNotBuiltWhileOnline()
{
    AppFixture app;
    // No probe is configured: the internet counts as reachable at once, and
    // the gate's child shows. The offline page is built when first shown
    // (the connectivity tests show it), not with the gate.
    auto *child = new QWidget;
    ConnectivityWrapper gate(child);
    gate.resize(1280, 800);
    gate.show();
    QVERIFY(!gate.isChecking());
    QVERIFY(gate.isConnected());
    QCOMPARE(gate.currentPage(), child);
    QVERIFY(!gate.noInternetScreen());
    QCOMPARE(gate.findChildren<NoInternetScreen *>().size(), 0);
}

// Counts the moves of the start's outer screens to a new parent: each move
// styles the whole tree under them (the sign-in screen) again.
class ParentMoves : public QObject
{
public:
    QStringList moved;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::ParentChange
            && (qobject_cast<ConnectivityWrapper *>(watched) || qobject_cast<RouteDecisionView *>(watched)))
            moved << QString::fromLatin1(watched->metaObject()->className());
        return false;
    }
};

void TestStartupCost::signInScreenIsBuiltWhereItLives()
{
    AppFixture app;
    app.clearTokens();
    ParentMoves moves;
    qApp->installEventFilter(&moves);
    MyApp root;
    root.resize(1280, 800);
    root.show();
    QTRY_VERIFY_WITH_TIMEOUT(root.findChild<LoginScreen *>() && root.findChild<LoginScreen *>()->isVisible(), 30000);
    qApp->removeEventFilter(&moves);
    auto *gate = root.findChild<ConnectivityWrapper *>();
    QVERIFY(gate);
    QVERIFY(gate->isAncestorOf(root.findChild<LoginScreen *>()));
    QCOMPARE(moves.moved, QStringList());
}

void TestStartupCost::monospaceFaceIsRegisteredWhenAskedFor()
{
    QVERIFY(hasFamily(QStringLiteral("Outfit")));
    QVERIFY(!hasFamily(QStringLiteral("Roboto Mono")));
    const QFont mono = theme::monoFont(13);
    QVERIFY(hasFamily(QStringLiteral("Roboto Mono")));
    QVERIFY(mono.family().startsWith(QStringLiteral("Roboto Mono"), Qt::CaseInsensitive));
    QCOMPARE(mono.pixelSize(), 13);
}

QTEST_MAIN(TestStartupCost)
#include "tst_startup_cost.moc"
