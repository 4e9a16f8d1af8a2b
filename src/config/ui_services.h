#pragma once

#include "model/task_list/loading_task_record.h"

#include <QByteArray>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace yard {

class ApiError;
class PicturePicker;
class PrintSink;
struct AddTransactionModel;

// How the core tells the operator something without knowing the widgets that
// show it (net/notices.h hands each notice on). Without a handler a notice
// is only logged.
struct Notices
{
    // The modal error popup.
    std::function<void(const QString &message)> error;
    // Top bars.
    std::function<void(const QString &message)> success;
    std::function<void(const QString &message)> warning;
    // An error in a bar of its own for a moment, not the modal popup.
    std::function<void(const QString &message)> errorBar;
    // "Please wait..." while a sign-out is processed.
    std::function<void()> loading;
    // The dialog for a failed API call.
    std::function<void(const ApiError &error)> apiError;
    // The alert of a refused sign-in, with the details the operator may copy.
    std::function<void(const QString &title, const QString &message, const QStringList &trace)> signInFailure;
};

// What the application around the core does when a session starts or ends:
// the core tells (config/session_hooks.h), the application answers (resets
// the controllers and navigates). Without an answer nothing happens.
struct SessionHooks
{
    // Every controller's per-operator state reset and the shell's stack
    // cleared, after a sign-out or an expired session.
    std::function<void()> resetOperatorState;
    // The sign-in screen in place of every route.
    std::function<void()> showSignIn;
    // The home screen in place of every route, after a sign-in.
    std::function<void()> showHome;
};

// What the pallet-tag print preview is opened with.
struct PrintPreviewRequest
{
    LoadingTaskRecord task;
    QString lotNumber;
    QString sourceKind; // "inbound" or "storage"
    bool isIntoStorage = false;
    QString loadingInstructionStorageNumber;
};

// Everything the core and the screens ask of the user interface around them,
// by concern. The application installs its answers once at start, and so
// does whatever builds the UI in its place (the test support, the screenshot
// tool). Where a part is empty, it answers as a program without a UI does: a
// notice is only logged, a session hook does nothing, the crash reports go
// without screenshots and breadcrumbs, no camera preview opens and no file
// can be chosen, nothing is offered, printed or previewed.
struct UiServices
{
    Notices notices;
    SessionHooks session;

    // What the crash reports take from the UI: the masked screenshot of the
    // window, and a way to follow the route changes (as breadcrumbs).
    struct CrashReports
    {
        std::function<std::optional<QByteArray>(QSize fit)> screenshot;
        std::function<void(std::function<void(const QString &from, const QString &to)>)> observeRoutes;
    };
    CrashReports crashReports;

    // The UI's part of obtaining a picture: the screen a capture starts
    // from (when it closes before the camera is ready, no preview opens), the
    // full-screen live preview that completes with the captured file's path
    // (or nothing), and the system's file-open dialog (not owned).
    struct Pictures
    {
        std::function<QPointer<QObject>()> captureContext;
        std::function<QCoro::Task<std::optional<QString>>()> livePreview;
        PicturePicker *picker = nullptr;
    };
    Pictures pictures;

    // The release offer for an emptied inbound unit, after its transaction
    // is saved.
    struct Transactions
    {
        std::function<void(const AddTransactionModel &saved)> releaseOffer;
    };
    Transactions transactions;

    // Where every printed document goes (not owned; printJob(),
    // controller/print/print_job.h, hands it on), and the pallet-tag print
    // preview the loading instruction opens: a new screen (a widget, built
    // under the parent it is shown in; the core below the screens only
    // passes it on).
    struct Printing
    {
        PrintSink *sink = nullptr;
        std::function<QObject *(const PrintPreviewRequest &request, QObject *parent)> palletTagPreview;
    };
    Printing printing;
};

// The installed services; every part is empty until they are installed.
const UiServices &uiServices();
// Installs `services` in place of the installed ones. A test that fakes one
// part installs a copy of the installed services with its own part in it,
// and puts the copy it took back afterwards.
void installUiServices(UiServices services);

} // namespace yard
