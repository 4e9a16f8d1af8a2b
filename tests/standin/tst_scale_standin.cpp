// Weighing against the stand-in: its scale list on the file store, its
// simulated indicator (a weight that settles) and gateway, and the ticket
// uploaded to it after a real sign-in.

#include "app_fixture.h"
#include "scale_sim.h"
#include "standin_fixture.h"
#include "task_runner.h"

#include "config/settings.h"
#include "services/scale/scale_service.h"
#include "utils/launch.h"
#include "utils/timings.h"
#include "widgets/overlays/overlay_manager.h"
#include "widgets/scale/scale_picker_dialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace yard;
using namespace yard::test;

namespace {

const QString kPassword = QStringLiteral("scale-demo-1");

ScalePickerDialog *reader()
{
    return qobject_cast<ScalePickerDialog *>(openCard(QStringLiteral("scalePickerDialog")));
}

} // namespace

class TestScaleStandin : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void weighOnTheSimulatedScale();
    void gatewayScaleReads();

private:
    std::unique_ptr<AppFixture> m_app;
    std::unique_ptr<standin::StandinServer> m_standin;
    std::unique_ptr<standin::SimulatedIndicator> m_indicator;
};

void TestScaleStandin::initTestCase()
{
    m_app = std::make_unique<AppFixture>();
    m_standin = startQuietStandin(kPassword);
    QVERIFY(m_standin);
    m_indicator = std::make_unique<standin::SimulatedIndicator>();
    QVERIFY(m_indicator->listen(QHostAddress::LocalHost, 0, 0));
    useStandin(*m_standin);
    qputenv("YARD_FILE_STORE_URL", m_standin->baseUrl().toString().toUtf8());
    Settings::reload();
    QVERIFY(!signInAtStandin(*m_app, *m_standin, kPassword).isEmpty());
    // The indicator was started without fixed port numbers, so the two in use are read back from
    // it. They are stored before a test opens the reader.
    ScaleLinkSettings links;
    links.httpPort = m_indicator->httpPort();
    links.commandPort = m_indicator->commandPort();
    scaleLinkSettings() = links;
    Timings::forTests().scaleReplyWindowMs = 500;
    Timings::forTests().scalePollIntervalMs = 100;
    OverlayManager::instance().setSnackbarDurationMs(1);
}

void TestScaleStandin::cleanupTestCase()
{
    AppFixture::closeOverlays();
    m_indicator.reset();
    m_standin.reset();
    m_app.reset();
}

void TestScaleStandin::weighOnTheSimulatedScale()
{
    // The dialog is handed a bare pointer to this local field and writes the weight into it, so
    // the field has to outlive the dialog. The wait for `done` at the end sees to that.
    QLineEdit field;
    ScalePickerParams params;
    params.containerNumber = QStringLiteral("TGHU7654321");
    params.equipmentId = QStringLiteral("EQ-STANDIN-1");
    params.liveController = &field;
    // The outer optional stays empty until the dialog's task has finished; the inner one is empty
    // if the dialog closed without a result. So has_value() says "closed" and value() says "closed
    // with a scale".
    auto done = std::make_shared<std::optional<std::optional<ScalePickerResult>>>();
    // The lambda captures nothing because its closure is gone after this statement while the
    // coroutine may still be suspended. Parameters are copied into the coroutine's own frame and
    // last as long as it does.
    launch([](ScalePickerParams p, std::shared_ptr<std::optional<std::optional<ScalePickerResult>>> out)
               -> QCoro::Task<void> {
        auto call = showScalePickerDialog(std::move(p));
        *out = co_await std::move(call);
    }(params, done), QStringLiteral("standin reader"));
    QTRY_VERIFY(reader() && !reader()->isLoading());
    QStringList names;
    for (const ScaleEntry &e : reader()->scales())
        names << e.name;
    QCOMPARE(names, (QStringList{"North Scale", "South Scale", "Gate Scale"}));

    reader()->selectScale(0);
    QTRY_VERIFY(reader()->scales()[0].reading);
    reader()->sendId(); // the container rolls on: its weight settles from nothing
    QTRY_COMPARE(reader()->step(), 1);
    QTRY_VERIFY(reader()->scales()[0].reading->gross > 0);
    // One reading is kept and a later one has to exceed it: after a first 400, another 400 keeps
    // the wait going and 401 ends it.
    const qint64 first = reader()->scales()[0].reading->gross;
    QTRY_VERIFY(reader()->scales()[0].reading->gross > first); // still settling

    reader()->tarePressed();
    QTRY_VERIFY(openCard(QStringLiteral("tareChoiceDialog")));
    tap(openCard(QStringLiteral("tareChoiceDialog"))->findChild<QWidget *>(QStringLiteral("tareOption_zero")));
    QTRY_COMPARE(reader()->step(), 2);
    reader()->print();
    QTRY_COMPARE(reader()->step(), 3);
    QCOMPARE(standin::scaleSimulation().containerId(), QStringLiteral("TGHU7654321"));

    reader()->useWeight();
    QTRY_VERIFY(openCard(QStringLiteral("scaleTicketDialog")));
    QVERIFY(field.text().toLongLong() > 0);
    tap(openCard(QStringLiteral("scaleTicketDialog"))->findChild<QPushButton *>(QStringLiteral("scaleTicketUpload")));
    // Using the weight only opens the ticket card; the task ends after the upload. The wait is
    // therefore 10 s instead of the 5 s that QTRY_VERIFY allows.
    QTRY_VERIFY_WITH_TIMEOUT(done->has_value(), 10000);
    QVERIFY(done->value());
    QCOMPARE(done->value()->name, QStringLiteral("North Scale"));
}

void TestScaleStandin::gatewayScaleReads()
{
    auto done = std::make_shared<bool>(false);
    launch([](std::shared_ptr<bool> out) -> QCoro::Task<void> {
        auto call = showScalePickerDialog({});
        co_await std::move(call);
        *out = true;
    }(done), QStringLiteral("standin gateway"));
    QTRY_VERIFY(reader() && !reader()->isLoading());
    // Index 2 is the Gate Scale, the third name in the list checked by the test above.
    reader()->selectScale(2);
    QTRY_VERIFY(reader()->scales()[2].reading);
    QCOMPARE(reader()->scales()[2].kindName(), QStringLiteral("plc"));
    QVERIFY(!reader()->scales()[2].status);
    reader()->closeWithoutResult();
    QTRY_VERIFY(*done);
}

QTEST_MAIN(TestScaleStandin)
#include "tst_scale_standin.moc"
