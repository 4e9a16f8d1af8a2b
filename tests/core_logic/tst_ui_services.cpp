// The UI services as the core sees them without widgets: with nothing
// installed every part answers as a program without a UI, and a part a test
// installs answers in its place until the test puts the services back.

#include "core_fixture.h"
#include "task_runner.h"
#include "ui_services_override.h"

#include "net/notices.h"
#include "config/session_hooks.h"
#include "config/ui_services.h"
#include "platform/camera.h"
#include "services/camera/camera_service.h"

#include <QTest>

using namespace yard;
using namespace yard::test;

namespace {

// A file dialog that answers with one path and notes what it was asked for.
class AnsweringPicker final : public PicturePicker
{
public:
    QCoro::Task<std::optional<QString>> pickFile(FileTypeGroup group) override
    {
        asked.append(group.label);
        co_return QStringLiteral("/pictures/seal.jpg");
    }
    QStringList asked;
};

} // namespace

class TestUiServices : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void nothingInstalledAnswersWithoutAUi();
    void anInstalledPartAnswersUntilPutBack();
};

void TestUiServices::nothingInstalledAnswersWithoutAUi()
{
    // The core's tests link no UI: nothing installs the services.
    const UiServices &ui = uiServices();
    QVERIFY(!ui.notices.error && !ui.session.showSignIn && !ui.crashReports.screenshot);
    QVERIFY(!ui.pictures.picker && !ui.pictures.livePreview && !ui.transactions.releaseOffer);
    QVERIFY(!ui.printing.sink && !ui.printing.palletTagPreview && !ui.notices.errorBar);

    QTest::ignoreMessage(QtWarningMsg, "Error notice without a UI: Seal number is required");
    notices::error(QStringLiteral("Seal number is required"));
    QTest::ignoreMessage(QtWarningMsg, "No file dialog in this program: no picture is chosen");
    QVERIFY(!runTask(CameraService::pickImage()));
}

void TestUiServices::anInstalledPartAnswersUntilPutBack()
{
    CoreFixture core;
    AnsweringPicker picker;
    int signInsShown = 0;
    {
        UiServicesOverride fakes([&](UiServices &ui) {
            ui.pictures.picker = &picker;
            ui.session.showSignIn = [&signInsShown] { ++signInsShown; };
        });
        const std::optional<QString> picked = runTask(CameraService::pickImage());
        QVERIFY(picked);
        QCOMPARE(*picked, QStringLiteral("/pictures/seal.jpg"));
        QCOMPARE(picker.asked, QStringList{QStringLiteral("Images")});
        session_hooks::showSignIn();
        QCOMPARE(signInsShown, 1);

        // The fixture's notice log, installed before, is still in place.
        notices::success(QStringLiteral("Transaction Saved"));
        QCOMPARE(core.notices(), QStringList{QStringLiteral("success: Transaction Saved")});
    }
    QVERIFY(!uiServices().pictures.picker);
    QVERIFY(!uiServices().session.showSignIn);
    QVERIFY(uiServices().notices.success);
}

QTEST_MAIN(TestUiServices)
#include "tst_ui_services.moc"
