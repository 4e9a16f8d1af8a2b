/*
 * Leads the user from an update offer to the opened installer. An offer opens or refreshes one
 * dialog, or waits in a typing watch while a field is being filled in. Accepting it closes that
 * dialog and starts a coroutine that shows the download's progress; the completed card starts a
 * second one that opens the file. The steps share one static record of the current offer and its
 * dialogs, held through guarded pointers because a dialog can be destroyed while a coroutine is
 * suspended. All of it touches widgets, so it belongs on the GUI thread.
 */
#include "widgets/update/version_check.h"

#include "utils/launch.h"
#include "utils/timings.h"
#include "widgets/overlays/overlay_manager.h"
#include "widgets/overlays/snackbar.h"
#include "widgets/update/download_progress_dialog.h"
#include "widgets/update/simple_update_dialog.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QTimer>

#include <utility>
#include <variant>

namespace yard {

namespace {

using update_log::console;

// The offer on screen and the dialogs that show it and its download.
struct UpdateDialogs
{
    // The offer last shown. The button callbacks read it at click time, so after a refresh they
    // act on the newer offer and not on the one the dialog was opened with.
    VersionCheckResult offer;
    QPointer<OverlayDialog> updateDialog;
    QPointer<SimpleUpdateDialog> updateCard;
    QPointer<OverlayDialog> downloadDialog;
    QPointer<DownloadProgressDialog> downloadCard;
};

// The record is a function-local static, so a reference that a coroutine holds stays valid across
// its suspensions.
UpdateDialogs &dialogs()
{
    static UpdateDialogs d;
    return d;
}

// A dialog that is closing still exists but does not count as open, so a new offer gets its own
// dialog instead of refreshing one that is about to go.
bool isOpen(const QPointer<OverlayDialog> &dialog)
{
    return dialog && !dialog->isClosing();
}

// The bars of the update flow, in one place.
enum class UpdateNotice { DownloadError, DownloadFailed, Installing, InstallationError };

void showNotice(UpdateNotice notice, const QString &message)
{
    // The shared bars come in success and warning faces; the failures of the
    // download and of the opening use the warning face.
    Snackbar::Kind kind = Snackbar::Kind::Warning;
    QString title;
    switch (notice) {
    case UpdateNotice::DownloadError:
        title = QStringLiteral("Download Error");
        break;
    case UpdateNotice::DownloadFailed:
        title = QStringLiteral("Download Failed");
        break;
    case UpdateNotice::Installing:
        title = QStringLiteral("Installing Update");
        kind = Snackbar::Kind::Success;
        break;
    case UpdateNotice::InstallationError:
        title = QStringLiteral("Installation Error");
        break;
    }
    auto *bar = new Snackbar(kind, title, message);
    // The Installing bar gets its own time of 3000 ms; the other notices keep the bar's default.
    if (notice == UpdateNotice::Installing)
        bar->setStayMs(3000);
    OverlayManager::instance().enqueueSnackbar(bar);
}

// Whether `widget` takes typed text (a field that is not read-only).
bool isTextField(const QWidget *widget)
{
    // Null is an expected input here: QApplication::focusWidget() returns it when no widget of the
    // application has the focus.
    if (!widget)
        return false;
    if (const auto *line = qobject_cast<const QLineEdit *>(widget))
        return !line->isReadOnly();
    if (const auto *text = qobject_cast<const QTextEdit *>(widget))
        return !text->isReadOnly();
    if (const auto *plain = qobject_cast<const QPlainTextEdit *>(widget))
        return !plain->isReadOnly();
    if (const auto *spin = qobject_cast<const QAbstractSpinBox *>(widget))
        return !spin->isReadOnly();
    if (const auto *combo = qobject_cast<const QComboBox *>(widget))
        return combo->isEditable();
    return false;
}

// When the operator last typed into a field, and the offer that waits for
// them to stop. An offer that opens while they type would take the next keys.
class TypingWatch : public QObject
{
public:
    TypingWatch()
    {
        m_retry.setSingleShot(true);
        QObject::connect(&m_retry, &QTimer::timeout, this, [this] {
            // The held offer is taken out before it is shown, because _showUpdateDialog may call
            // hold() again if the typing went on. Clearing m_held afterwards would lose that
            // offer.
            if (std::optional<VersionCheckResult> offer = std::exchange(m_held, std::nullopt))
                _showUpdateDialog(std::move(*offer));
        });
    }

    // How long the offer stays away while a field has the focus and keys
    // come: until this long after the last one.
    int quietMs() const { return Timings::current().updateOfferQuietMs; }

    // How much longer an offer waits; 0 when it may open now.
    int waitLeft() const
    {
        // m_typed is invalid until the first key press in a field. Without a focused text field
        // there is nothing to protect, however recent the last key is.
        if (!m_typed.isValid() || !isTextField(QApplication::focusWidget()))
            return 0;
        // With a quiet time of 2000 ms and the last key 500 ms ago, 1500 ms are left; after 2500
        // ms the difference is negative and is raised to 0.
        return int(qMax<qint64>(0, quietMs() - m_typed.elapsed()));
    }

    // Keeps `offer` (the newest one) until the typing stops.
    void hold(VersionCheckResult offer, int waitMs)
    {
        m_held = std::move(offer);
        // Starting a running timer restarts it, so a newer offer gets its own wait. Later keys do
        // not extend the timer; when it fires, _showUpdateDialog asks waitLeft() again and holds
        // the offer for the rest.
        m_retry.start(waitMs);
    }
    // An offer shown now leaves none waiting.
    void release()
    {
        m_held.reset();
        m_retry.stop();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The filter sits on the application and so sees events for windows as well as widgets;
        // isWidgetType() leaves the windows out. Each counted key restarts the clock.
        if (event->type() == QEvent::KeyPress && watched->isWidgetType()
            && isTextField(QApplication::focusWidget()))
            m_typed.start();
        // The base class returns false, so the key goes on to its receiver: the watch observes and
        // swallows nothing.
        return QObject::eventFilter(watched, event);
    }

private:
    QElapsedTimer m_typed;
    std::optional<VersionCheckResult> m_held;
    QTimer m_retry;
};

TypingWatch &typingWatch()
{
    // Made at the first call, which needs an existing application object: the application becomes
    // the watch's parent and the object it filters. The static initialiser runs once, so the
    // filter is installed once.
    static TypingWatch *watch = [] {
        auto *made = new TypingWatch;
        made->setParent(QCoreApplication::instance());
        QCoreApplication::instance()->installEventFilter(made);
        return made;
    }();
    return *watch;
}

} // namespace

void followUpdateOffers()
{
    // Called for its side effect: the filter is installed now, so keys typed before the first
    // offer already count.
    typingWatch();
    UpdateController &updates = UpdateController::instance();
    static QMetaObject::Connection shown;
    // Drops the connection of an earlier call, so that calling this twice does not handle each
    // offer twice. At the first call the connection is empty and nothing is disconnected.
    QObject::disconnect(shown);
    shown = QObject::connect(&updates, &UpdateController::updateOffered, &updates,
                             [](const VersionCheckResult &result) { _showUpdateDialog(result); });
}

QPointer<OverlayDialog> updateDialogHandle()
{
    const auto &dialog = dialogs().updateDialog;
    return isOpen(dialog) ? dialog : QPointer<OverlayDialog>();
}

QPointer<OverlayDialog> downloadDialogHandle()
{
    const auto &dialog = dialogs().downloadDialog;
    return isOpen(dialog) ? dialog : QPointer<OverlayDialog>();
}

void _showUpdateDialog(VersionCheckResult result)
{
    UpdateDialogs &s = dialogs();
    if (!OverlayManager::instance().host())
        return;
    // The download belongs to the same offer: no second dialog over it.
    if (UpdateController::instance().isDownloading() || isOpen(s.downloadDialog)) {
        console(QStringLiteral("Update offer held back: the installer download is open"));
        // The offer is dropped here, not queued; the typing case below is the one that keeps it.
        return;
    }
    // Refreshing the open dialog moves no focus; opening one waits while the
    // operator types into a field, so that no key of theirs goes to it.
    if (!isOpen(s.updateDialog)) {
        if (const int wait = typingWatch().waitLeft(); wait > 0) {
            console(QStringLiteral("Update offer held back while the operator types"));
            typingWatch().hold(std::move(result), wait);
            return;
        }
    }
    // The offer in hand replaces a waiting one. Without this the timer could later bring back an
    // older offer over it.
    typingWatch().release();
    s.offer = result;
    const QString current = result.currentVersion.value_or(QString());
    const QString latest = result.latestVersion.value_or(QString());
    const QString message = result.message.value_or(QString());
    if (isOpen(s.updateDialog) && s.updateCard) {
        s.updateCard->setOffer(current, latest, message);
        return;
    }

    auto onDownload = [] {
        UpdateDialogs &st = dialogs();
        // Copied before the dialog closes, so the download uses the offer that was on screen even
        // if the shared record changes meanwhile.
        const VersionCheckResult offer = st.offer;
        OverlayManager::instance().closeDialog(st.updateDialog);
        if (offer.updateAvailable && offer.downloadUrl)
            launch(_handleDownload(offer.downloadUrl), QStringLiteral("installer download"));
    };
    auto onRemindLater = [] {
        UpdateDialogs &st = dialogs();
        UpdateController::instance().postpone(st.offer.latestVersion.value_or(QString()));
        OverlayManager::instance().closeDialog(st.updateDialog);
    };
    auto *card = new SimpleUpdateDialog(current, latest, message, onDownload, onRemindLater);
    s.updateCard = card;
    s.updateDialog = OverlayManager::instance().openDialog(card, /*barrierDismissible=*/false);
    if (s.updateDialog)
        s.updateDialog->setPopIn(0.8, 300);
}

// Checks the address before opening a dialog, so a bad one shows as a bar alone. After that the
// download ends in one of three ways: a cancel closes the dialog without a bar, a failure closes
// it with one, and success leaves it open in its completed form. The address is taken by value
// because a coroutine's reference parameter could dangle after a suspension.
QCoro::Task<void> _handleDownload(std::optional<QString> url)
{
    UpdateDialogs &s = dialogs();
    UpdateController &updates = UpdateController::instance();
    if (!OverlayManager::instance().host())
        co_return;
    if (!url || url->isEmpty()) {
        console(QStringLiteral("No download URL available"));
        showNotice(UpdateNotice::DownloadError, QStringLiteral("No download URL available for this platform."));
        co_return;
    }
    // Tested before the shared pointers are overwritten below, so a second call leaves the running
    // download's card in charge.
    if (updates.isDownloading())
        co_return;

    // The result holds either the target or a text that says what is wrong with the address.
    const auto target = UpdateController::installerTarget(*url);
    if (const auto *problem = std::get_if<QString>(&target)) {
        console(QStringLiteral("Download failed with error: ") + *problem);
        showNotice(UpdateNotice::DownloadFailed, QStringLiteral("Error: ") + *problem);
        co_return;
    }
    const auto &installer = std::get<UpdateController::InstallerTarget>(target);

    // Cancel does not close the dialog itself: it calls cancelDownload(), and the dialog closes
    // below once the awaited download ends with DownloadCancelled.
    auto *card = new DownloadProgressDialog(
        installer.fileName, [] { UpdateController::instance().cancelDownload(); },
        [] { OverlayManager::instance().closeDialog(dialogs().downloadDialog); });
    s.downloadCard = card;
    s.downloadDialog = OverlayManager::instance().openDialog(card, /*barrierDismissible=*/false);
    if (s.downloadDialog)
        s.downloadDialog->setPopIn(0.8, 300);
    // The card is the connection's context object, so Qt drops the connection when the card is
    // destroyed and the captured pointer is not used after that.
    QObject::connect(&updates, &UpdateController::downloadProgress, card,
                     [card](double fraction) { card->setProgress(fraction); });

    QString path;
    std::optional<QString> failure;
    bool cancelled = false;
    try {
        auto downloading = updates.downloadInstaller(installer);
        path = co_await std::move(downloading);
    } catch (const DownloadCancelled &) {
        // Caught ahead of the general handler, so a cancel is not reported as a failure.
        cancelled = true;
    } catch (const std::exception &e) {
        failure = update_log::describe(e);
    }

    if (cancelled || failure) {
        OverlayManager::instance().closeDialog(s.downloadDialog);
        if (cancelled) {
            console(QStringLiteral("Download cancelled"));
        } else {
            console(QStringLiteral("Download failed with error: ") + *failure);
            showNotice(UpdateNotice::DownloadFailed, QStringLiteral("Error: ") + *failure);
        }
        co_return;
    }

    console(QStringLiteral("Download complete: ") + path);
    // The card may have been destroyed while the download was awaited; the guarded pointer is then
    // null and there is nothing to complete.
    if (s.downloadCard) {
        // Disconnected first, so that no later progress signal moves the bar back from 1.0.
        QObject::disconnect(&updates, &UpdateController::downloadProgress, s.downloadCard, nullptr);
        s.downloadCard->setProgress(1.0);
        // The path is captured by value because this coroutine will have ended when "Open" is
        // clicked. It also allows a second try after a failed opening.
        s.downloadCard->setCompleted([path] { launch(_installApk(path), QStringLiteral("open installer")); });
    }
}

QCoro::Task<void> _installApk(QString path)
{
    UpdateDialogs &s = dialogs();
    UpdateController &updates = UpdateController::instance();
    if (updates.isOpening())
        co_return;
    // A local copy of the pointer, so that the card disabled here is the one enabled again after
    // the wait, even if the shared record has moved on to another card.
    QPointer<DownloadProgressDialog> card = s.downloadCard;
    if (card)
        card->setOpening(true);

    auto opening = updates.openInstaller(path);
    const bool opened = co_await std::move(opening);
    if (card)
        card->setOpening(false);

    if (opened) {
        OverlayManager::instance().closeDialog(s.downloadDialog);
        showNotice(UpdateNotice::Installing,
                   QStringLiteral("Please follow the prompts to install the update. The app will close."));
        co_return;
    }
    // On failure the dialog stays open with "Open" enabled again, and the bar gives the path in
    // the platform's own notation: on Windows the slashes become backslashes.
    console(QStringLiteral("Failed to open file: ") + path);
    showNotice(UpdateNotice::InstallationError,
               QStringLiteral("Failed to open installer. Please install manually from: ")
                   + QDir::toNativeSeparators(path));
}

} // namespace yard
