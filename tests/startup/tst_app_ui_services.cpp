// The application's UI services, as every program that builds the UI
// installs them at start: each part of the object answered, the file dialog
// and the print sink by the system's dialogs.

#include "app_fixture.h"

#include "config/ui_services.h"
#include "widgets/camera/system_picture_picker.h"
#include "widgets/print/print_dialog_sink.h"

#include <QTest>

using namespace yard;
using namespace yard::test;

class TestAppUiServices : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void everyPartIsAnswered();
};

void TestAppUiServices::everyPartIsAnswered()
{
    AppFixture app;
    const UiServices &ui = uiServices();

    const Notices &notices = ui.notices;
    QVERIFY(notices.error && notices.success && notices.warning && notices.errorBar && notices.loading);
    QVERIFY(notices.apiError && notices.signInFailure);
    QVERIFY(ui.session.resetOperatorState && ui.session.showSignIn && ui.session.showHome);
    QVERIFY(ui.crashReports.screenshot && ui.crashReports.observeRoutes);
    QVERIFY(ui.pictures.captureContext && ui.pictures.livePreview);
    QVERIFY(dynamic_cast<SystemPicturePicker *>(ui.pictures.picker));
    QVERIFY(ui.transactions.releaseOffer);
    QVERIFY(dynamic_cast<PrintDialogSink *>(ui.printing.sink));
    QVERIFY(ui.printing.palletTagPreview);
}

QTEST_MAIN(TestAppUiServices)
#include "tst_app_ui_services.moc"
