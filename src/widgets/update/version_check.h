#pragma once

#include "controller/update/update_controller.h"

#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

namespace yard {

class OverlayDialog;

// The dialogs of the update check: the offer, the download's progress and the
// opening of the installer. The check and the download are the
// UpdateController's; these only show them.

// Shows every offer the update check announces (once, at start-up).
void followUpdateOffers();

// The update offer: at most one dialog at a time; a later check refreshes the
// open one. Nothing happens without a main window. While a field has the
// keyboard focus and keys came in the last Timings::updateOfferQuietMs, the offer
// waits until they stop (a newer offer replaces the waiting one), so no key
// typed before it showed goes to it.
void _showUpdateDialog(VersionCheckResult result);
// Downloads the installer of the offer with its progress dialog.
QCoro::Task<void> _handleDownload(std::optional<QString> url);
// Verifies and opens a downloaded installer.
QCoro::Task<void> _installApk(QString path);

// The open update dialog and download dialog, or null.
QPointer<OverlayDialog> updateDialogHandle();
QPointer<OverlayDialog> downloadDialogHandle();

} // namespace yard
