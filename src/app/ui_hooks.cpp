#include "app/ui_hooks.h"

#include "app/routes.h"

#include "config/crash_report/crash_report_client.h"
#include "config/crash_report_config.h"
#include "config/notices.h"
#include "config/session_hooks.h"
#include "controller/inbound/transaction_follow_ups.h"
#include "controller/registry.h"
#include "controller/sidebar_controller.h"
#include "platform/camera.h"
#include "services/camera_service.h"
#include "view/auth/login_failure_alert.h"
#include "view/print/printing_preview.h"
#include "view/task_list/loading_instruction/loading_instruction.h"
#include "widgets/camera/camera_preview_dialog.h"
#include "widgets/camera/system_picture_picker.h"
#include "widgets/overlays/overlay_manager.h"
#include "widgets/print/print_dialog_sink.h"
#include "widgets/overlays/popups.h"
#include "widgets/transaction/release_offer_dialog.h"
#include "widgets/update/version_check.h"
#include "widgets/crash_report/masked_screenshot.h"
#include "widgets/navigation/navigator.h"
#include "widgets/navigation/routes.h"

namespace yard {

void installUiHooks()
{
    Navigator::instance().setPages(appRoutePages());

    Notices shown;
    shown.error = [](const QString &message) { showErrorSnackBar(message); };
    shown.success = [](const QString &message) { showSuccessSnackbar(message); };
    shown.warning = [](const QString &message) { showWarningSnackBar(message); };
    shown.loading = [] { showLoadingSnackbar(); };
    shown.apiError = [](const ApiError &error) { showApiErrorDialog(error); };
    shown.signInFailure = [](const QString &title, const QString &message, const QStringList &trace) {
        showLoginFailureAlert(title, message, trace);
    };
    shown.closeDialog = [](const QPointer<OverlayDialog> &dialog) { OverlayManager::instance().closeDialog(dialog); };
    notices::install(std::move(shown));

    SessionHooks session;
    session.resetOperatorState = [] {
        Registry &registry = Registry::instance();
        registry.resetAllForSignOut();
        if (auto *sidebar = registry.find<SidebarController>())
            sidebar->resetStack();
    };
    session.showSignIn = [] { Navigator::instance().offAllNamed(QString::fromLatin1(Routes::login)); };
    session.showHome = [] { Navigator::instance().offAllNamed(QString::fromLatin1(Routes::home)); };
    session_hooks::install(std::move(session));

    CrashReportConfig::Ui reports;
    reports.screenshot = [](QSize fit) { return maskedScreenshot(OverlayManager::instance().host(), fit); };
    reports.observeRoutes = [](std::function<void(const QString &, const QString &)> breadcrumb) {
        QObject::connect(&Navigator::instance(), &Navigator::routeChanged, &CrashReportClient::instance(),
                         std::move(breadcrumb));
    };
    CrashReportConfig::installUi(std::move(reports));

    CameraService::PreviewUi camera;
    camera.context = [] { return QPointer<QWidget>(OverlayManager::instance().host()); };
    camera.show = [] { return showCameraPreview(); };
    CameraService::installPreview(std::move(camera));
    PicturePicker::setSystemPicker(&SystemPicturePicker::instance());

    transaction_follow_ups::installReleaseOffer(
        [](const AddTransactionModel &saved) { showReleaseDialogIfNeededForTransLoad(saved); });
    PrintSink::install(&PrintDialogSink::instance());
    followUpdateOffers();
    LoadingInstruction::setPrintPreviewFactory([](const LoadingInstruction::PrintPreviewRequest &request) {
        return new PrintingPreview({request.task, request.lotNumber, request.sourceKind, request.isIntoStorage,
                                    request.loadingInstructionStorageNumber});
    });
}

} // namespace yard
