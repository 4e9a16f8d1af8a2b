// What waits for the first frame: work the program starts while it comes up
// but that the first screen does not need (the position request, the
// network-status watch) runs once that screen has painted, and the first
// screen it paints is the chosen one, not a spinner standing in for it.
#include "app_fixture.h"
#include "mapped_libraries.h"
#include "location_support.h"
#include "task_runner.h"

#include "app/global_init.h"
#include "platform/geolocation.h"
#include "utils/first_frame.h"
#include "view/app/my_app.h"
#include "view/app/route_decision_view.h"
#include "view/auth/login_screen.h"
#include "widgets/chrome/circular_progress.h"

#include <QDir>
#include <QLibraryInfo>
#include <QScopeGuard>
#include <QTest>

#include <functional>
#include <memory>
#include <utility>

using namespace yard;
using namespace yard::test;

namespace {

// The platform plugins the start-up work may load: position sources and
// network-status reports.
QStringList platformPlugins()
{
    return mappedLibraries(QStringLiteral("/position/")) + mappedLibraries(QStringLiteral("/networkinformation/"));
}

// Watches the paints of every widget until the first frame's held work has
// run: which widgets painted, and what `probe` said at the first paint.
class PaintWatch : public QObject
{
public:
    explicit PaintWatch(std::function<QStringList()> probe = {})
        : m_probe(std::move(probe))
    {
        qApp->installEventFilter(this);
    }
    ~PaintWatch() override { stop(); }

    void stop()
    {
        if (qApp)
            qApp->removeEventFilter(this);
    }

    int paints = 0;
    QStringList painted; // class names, in the order they first painted
    QStringList atFirstPaint;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && watched->isWidgetType()) {
            if (paints++ == 0 && m_probe)
                atFirstPaint = m_probe();
            const QString name = QString::fromLatin1(watched->metaObject()->className());
            if (!painted.contains(name))
                painted << name;
        }
        return false;
    }

private:
    std::function<QStringList()> m_probe;
};

// A position source that counts the requests and says the service is off.
class PositionAsked final : public Geolocation
{
public:
    int asked = 0;

    QCoro::Task<bool> isLocationServiceEnabled() override
    {
        ++asked;
        co_return false;
    }
    QCoro::Task<LocationPermission> checkPermission() override { co_return LocationPermission::denied; }
    QCoro::Task<LocationPermission> requestPermission() override { co_return LocationPermission::denied; }
    QCoro::Task<GeoPosition> getCurrentPosition() override { co_return GeoPosition{}; }
};

} // namespace

class TestFirstFrame : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // First: it looks at what the process has loaded so far.
    void platformPluginsLoadAfterTheFirstFrame();
    void heldWorkWaitsForAFrameWithoutPlaceholder();
};

void TestFirstFrame::platformPluginsLoadAfterTheFirstFrame()
{
    if (!canListMappedFiles())
        QSKIP("the system does not list what a process has loaded");
    const QString plugins = QLibraryInfo::path(QLibraryInfo::PluginsPath);
    if (QDir(plugins + QStringLiteral("/networkinformation")).isEmpty(QDir::Files))
        QSKIP("no network-information plugin on this system");
    QCOMPARE(platformPlugins(), QStringList());

    AppFixture app(false);
    app.clearTokens();
    // The position source: a system one may load its plugin and let it go
    // again when it finds no position service, so the request itself is
    // what is watched; it says the service is off.
    PositionAsked position;
    Geolocation::setInstance(&position);
    const auto quietAgain = qScopeGuard([] {
        Geolocation::setInstance(nullptr);
        installQuietGeolocation();
    });

    // The application's start: held, registered, the root view built.
    holdUntilFirstFrame();
    runTask(GlobalInit::initMainConfig());
    MyApp root;
    root.resize(1280, 800);
    QVERIFY(root.findChild<LoginScreen *>());
    QCOMPARE(platformPlugins(), QStringList());
    QCOMPARE(position.asked, 0);

    PaintWatch watch([&position] {
        QStringList seen = platformPlugins();
        if (position.asked)
            seen << QStringLiteral("the position request");
        return seen;
    });
    root.show();
    QTRY_VERIFY_WITH_TIMEOUT(watch.paints > 0, 30000);
    QCOMPARE(watch.atFirstPaint, QStringList());
    QVERIFY(watch.painted.contains(QStringLiteral("yard::LoginScreen")));
    // Then the position is asked for and the status watch loads its plugin.
    QTRY_COMPARE_WITH_TIMEOUT(position.asked, 1, 30000);
    QTRY_VERIFY_WITH_TIMEOUT(!mappedLibraries(QStringLiteral("/networkinformation/")).isEmpty(), 30000);
}

void TestFirstFrame::heldWorkWaitsForAFrameWithoutPlaceholder()
{
    AppFixture app;
    app.clearTokens();
    QStringList ran;
    holdUntilFirstFrame();
    QVERIFY(isHoldingUntilFirstFrame());
    PaintWatch watch;
    QStringList paintedBeforeRelease;
    afterFirstFrame([&] {
        ran << QStringLiteral("first");
        paintedBeforeRelease = watch.painted;
        // Work that held work starts runs at once.
        afterFirstFrame([&ran] { ran << QStringLiteral("started by the first"); });
    });
    auto gone = std::make_unique<QObject>();
    afterFirstFrame(gone.get(), [&ran] { ran << QStringLiteral("of an object gone by then"); });
    QObject staying;
    afterFirstFrame(&staying, [&ran] { ran << QStringLiteral("second"); });
    gone.reset();

    // Without a saved sign-in, the sign-in screen is the view's content as
    // soon as the view is built: no spinner stands in for it.
    MyApp root;
    root.resize(1280, 800);
    auto *decision = root.findChild<RouteDecisionView *>();
    QVERIFY(decision);
    QVERIFY(qobject_cast<LoginScreen *>(decision->screen()));
    QCOMPARE(decision->findChildren<CircularProgress *>().size(), 0);
    // The event loop turns, but nothing has painted: the work waits.
    QTest::qWait(0);
    QVERIFY(ran.isEmpty());
    QVERIFY(isHoldingUntilFirstFrame());

    root.show();
    QTRY_VERIFY_WITH_TIMEOUT(!ran.isEmpty(), 30000);
    QCOMPARE(ran, (QStringList{QStringLiteral("first"), QStringLiteral("started by the first"),
                               QStringLiteral("second")}));
    QVERIFY(!isHoldingUntilFirstFrame());
    // The first frame painted the sign-in screen, and nothing that stands in
    // for a screen.
    QVERIFY(paintedBeforeRelease.contains(QStringLiteral("yard::LoginScreen")));
    QVERIFY(!paintedBeforeRelease.contains(QStringLiteral("yard::CircularProgress")));

    // Once the frame is up, work runs at once.
    afterFirstFrame([&ran] { ran << QStringLiteral("after"); });
    QCOMPARE(ran.last(), QStringLiteral("after"));
}

QTEST_MAIN(TestFirstFrame)
#include "tst_first_frame.moc"
