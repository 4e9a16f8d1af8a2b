// What the first screen costs: the sign-in screens show their backdrop
// whether it was decoded ahead on a worker or when first painted, showing
// them loads no image plugin, and the monospace face is registered only when
// something asks for it.
#include "app_fixture.h"

#include "view/auth/forget_password.h"
#include "view/auth/login_screen.h"
#include "widgets/theme.h"

#include <QApplication>
#include <QFile>
#include <QFontDatabase>
#include <QPainter>
#include <QTest>

#include <memory>

using namespace yard;
using namespace yard::test;

namespace {

// The shared libraries this process has mapped whose path holds `part`;
// none where the system does not say.
QStringList mappedLibraries(const QString &part)
{
    QStringList found;
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly | QIODevice::Text))
        return found;
    const QList<QByteArray> lines = maps.readAll().split('\n');
    for (const QByteArray &line : lines) {
        const QString text = QString::fromLocal8Bit(line);
        const qsizetype path = text.indexOf(QLatin1Char('/'));
        if (path >= 0 && text.contains(part) && !found.contains(text.mid(path)))
            found << text.mid(path);
    }
    return found;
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
    void monospaceFaceIsRegisteredWhenAskedFor();
};

void TestStartupCost::initTestCase()
{
    theme::apply(*qApp);
}

void TestStartupCost::signInScreensLoadNoImagePlugin()
{
    if (!QFile::exists(QStringLiteral("/proc/self/maps")))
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
    QTest::addRow("decoded when first painted") << false;
    QTest::addRow("decoded ahead on a worker") << true;
}

void TestStartupCost::signInScreenShowsTheBackdrop()
{
    QFETCH(bool, prefetched);
    AppFixture app;
    // The picture as drawn: scaled over the screen, under a 10 % black veil.
    const QImage backdrop = theme::bundledImage(theme::backgroundImagePath);
    QCOMPARE(backdrop.size(), QSize(1600, 1000));
    QImage expected(1280, 800, QImage::Format_ARGB32_Premultiplied);
    {
        QPainter p(&expected);
        p.drawPixmap(expected.rect(), QPixmap::fromImage(backdrop));
        p.fillRect(expected.rect(), QColor(0, 0, 0, 26));
    }

    if (prefetched)
        theme::prefetchSignInBackdrop();
    LoginScreen screen;
    screen.resize(1280, 800);
    const QImage shown = screen.grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // Away from the card in the middle, the backdrop shows.
    for (const QPoint at : {QPoint(5, 5), QPoint(1270, 10), QPoint(40, 780), QPoint(1200, 700)})
        QCOMPARE(shown.pixel(at), expected.pixel(at));
    // A start that shows no sign-in screen lets the prefetched picture go.
    theme::prefetchSignInBackdrop();
    theme::dropSignInBackdropPrefetch();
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
