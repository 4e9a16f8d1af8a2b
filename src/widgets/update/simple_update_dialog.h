#pragma once

#include "widgets/overlays/overlay_manager.h"

#include <QString>

#include <functional>

class QLabel;
class QPushButton;

namespace yard {

// The offer of a newer version: current and latest version, the manifest's
// message and the two choices. Opened modal (tapping outside does nothing)
// with a short zoom.
class SimpleUpdateDialog : public OverlayCard
{
    Q_OBJECT
public:
    SimpleUpdateDialog(QString currentVersion, QString latestVersion, QString message,
                       std::function<void()> onDownload, std::function<void()> onRemindLater,
                       QWidget *parent = nullptr);

    // Shows another offer in place (a later check found a different one).
    // Empty values show "1.0.0" and "A new version is available.".
    void setOffer(QString currentVersion, QString latestVersion, QString message);

private:
    QLabel *m_versionLine = nullptr;
    QLabel *m_current = nullptr;
    QLabel *m_latest = nullptr;
    QLabel *m_message = nullptr;
};

} // namespace yard
