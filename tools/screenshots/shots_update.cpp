// The update offer and the installer download.
#include "shots.h"

#include "config/local_storage.h"
#include "widgets/overlays/overlay_manager.h"
#include "widgets/overlays/snackbar.h"
#include "widgets/update/download_progress_dialog.h"
#include "widgets/update/simple_update_dialog.h"
#include "widgets/update/version_check.h"

namespace yard::screenshots {

namespace {

// Stores the user and waits for the save to finish before opening the home route, so the name is
// already in local storage when the screen is built.
void showHome()
{
    User user;
    user.firstName = QStringLiteral("Dana");
    user.lastName = QStringLiteral("Reyes");
    awaitTask(LocalStorage::saveUserInfo(user));
    showRoute("/home");
}

// Progress is a fraction: 0.42 is 42 percent and 1.0 a full bar. Both callbacks are empty, so the
// dialog's buttons set nothing off. The card is returned so that a caller can move it on to the
// completed state.
DownloadProgressDialog *openDownload(double progress)
{
    auto *card = new DownloadProgressDialog(QStringLiteral("rivodave-calvoro-setup-1.3.0.exe"), [] {}, [] {});
    card->setProgress(progress);
    OverlayManager::instance().openDialog(card, false);
    return card;
}

const RegisterShots YARD_SHOTS_REGISTRATION({
    {"update_offer", [] {
         showHome();
         // Filled in by hand, so the dialog appears without any version check being made.
         VersionCheckResult offer;
         offer.updateAvailable = true;
         offer.currentVersion = QStringLiteral("1.2.5");
         offer.latestVersion = QStringLiteral("1.3.0");
         offer.message = QStringLiteral("Faster pallet scans and a clearer yard map.");
         offer.downloadUrl = QStringLiteral("https://files.eastpier.yard.example/$web/builds/setup-1.3.0.exe");
         _showUpdateDialog(offer);
     }},
    {"update_downloading", [] {
         showHome();
         openDownload(0.42);
     }},
    {"update_download_complete", [] {
         showHome();
         // Full progress first, then completion, the order a real download goes through.
         openDownload(1.0)->setCompleted([] {});
     }},
    {"update_installation_error", [] {
         showHome();
         openDownload(1.0)->setCompleted([] {});
         // Queued after the completed dialog is open, so the shot holds both.
         OverlayManager::instance().enqueueSnackbar(new Snackbar(
             Snackbar::Kind::Warning, QStringLiteral("Installation Error"),
             QStringLiteral("Failed to open installer. Please install manually from: "
                            "C:\\Users\\dana\\AppData\\Local\\Temp\\yard-update-a1B2c3\\rivodave-calvoro-setup-1.3.0.exe")));
     }},
});

} // namespace
} // namespace yard::screenshots
