#include "app/ui_hooks.h"

#include "app/routes.h"

#include "net/api_error.h"
#include "net/crash_report/crash_report_client.h"
#include "net/notices.h"
#include "config/ui_services.h"
#include "controller/registry.h"
#include "controller/sidebar/sidebar_controller.h"
#include "view/auth/login_failure_alert.h"
#include "view/print/printing_preview.h"
#include "widgets/camera/camera_preview_dialog.h"
#include "widgets/camera/system_picture_picker.h"
#include "widgets/overlays/overlay_manager.h"
#include "widgets/overlays/snackbar.h"
#include "widgets/print/print_dialog_sink.h"
#include "widgets/overlays/popups.h"
#include "widgets/transaction/release_offer_dialog.h"
#include "widgets/update/version_check.h"
#include "widgets/crash_report/masked_screenshot.h"
#include "widgets/navigation/navigator.h"
#include "widgets/navigation/routes.h"
#include "utils/first_frame.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <functional>
#include <utility>

namespace yard {

namespace {

// A notice is shown in a turn of the event loop of its own, after the event
// that told it: a refused reply's handling and the building of its popup are
// two pauses, not one. Queued calls run in the order they were queued, so
// the notices keep theirs.
void inTurnOfItsOwn(std::function<void()> show)
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app) {
        show();
        return;
    }
    QMetaObject::invokeMethod(app, std::move(show), Qt::QueuedConnection);
}

} // namespace

void installUiHooks()
{
    Navigator::instance().setPages(appRoutePages());

    UiServices ui;

    Notices &shown = ui.notices;
    // What the program finds out while it starts (the yard's position, say)
    // is told once the first screen is up: building a snackbar is no part of
    // that screen's first frame. A notice that whoever caught its failure
    // held back (no screen shows the work that failed) is not shown.
    shown.error = [](const QString &message) {
        inTurnOfItsOwn([message, notice = notices::currentNotice()] {
            if (notices::noticeDue(notice))
                afterFirstFrame([message] { showErrorSnackBar(message); });
        });
    };
    shown.success = [](const QString &message) {
        inTurnOfItsOwn([message] { afterFirstFrame([message] { showSuccessSnackbar(message); }); });
    };
    shown.warning = [](const QString &message) {
        inTurnOfItsOwn([message] { afterFirstFrame([message] { showWarningSnackBar(message); }); });
    };
    // An error bar stays 3 s.
    shown.errorBar = [](const QString &message) {
        inTurnOfItsOwn([message] {
            afterFirstFrame([message] {
                auto *bar = new Snackbar(Snackbar::Kind::Error, QStringLiteral("Error"), message);
                bar->setStayMs(3000);
                OverlayManager::instance().enqueueSnackbar(bar);
            });
        });
    };
    shown.loading = [] { inTurnOfItsOwn([] { showLoadingSnackbar(); }); };
    shown.apiError = [](const ApiError &error) {
        inTurnOfItsOwn([error, notice = notices::currentNotice()] {
            if (notices::noticeDue(notice) && notices::apiErrorDue(error))
                showApiErrorDialog(error);
        });
    };
    shown.signInFailure = [](const QString &title, const QString &message, const QStringList &trace) {
        inTurnOfItsOwn([title, message, trace] { showLoginFailureAlert(title, message, trace); });
    };

    SessionHooks &session = ui.session;
    session.resetOperatorState = [] {
        Registry &registry = Registry::instance();
        registry.resetAllForSignOut();
        if (auto *sidebar = registry.find<SidebarController>())
            sidebar->resetStack();
    };
    // The sign-in screen is in place before the session's end is told over
    // it (a popup's backdrop is a picture of the window as it opens).
    session.showSignIn = [] { Navigator::instance().offAllNamed(QString::fromLatin1(Routes::login), false); };
    session.showHome = [] { Navigator::instance().offAllNamed(QString::fromLatin1(Routes::home)); };

    ui.crashReports.screenshot = [](QSize fit) { return maskedScreenshot(OverlayManager::instance().host(), fit); };
    ui.crashReports.observeRoutes = [](std::function<void(const QString &, const QString &)> breadcrumb) {
        QObject::connect(&Navigator::instance(), &Navigator::routeChanged, &CrashReportClient::instance(),
                         std::move(breadcrumb));
    };

    // The dialogs keep no state between uses: one of each serves the program.
    static SystemPicturePicker filePicker;
    static PrintDialogSink printDialog;

    ui.pictures.captureContext = [] { return QPointer<QObject>(OverlayManager::instance().host()); };
    ui.pictures.livePreview = [] { return showCameraPreview(); };
    ui.pictures.picker = &filePicker;

    ui.transactions.releaseOffer = [](const AddTransactionModel &saved) {
        showReleaseDialogIfNeededForTransLoad(saved);
    };

    ui.printing.sink = &printDialog;
    ui.printing.palletTagPreview = [](const PrintPreviewRequest &request, QObject *parent) -> QObject * {
        return new PrintingPreview({request.task, request.lotNumber, request.sourceKind, request.isIntoStorage,
                                    request.loadingInstructionStorageNumber},
                                   qobject_cast<QWidget *>(parent));
    };

    installUiServices(std::move(ui));
    followUpdateOffers();
}

} // namespace yard
