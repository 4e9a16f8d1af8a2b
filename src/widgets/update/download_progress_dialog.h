#pragma once

#include "widgets/overlays/overlay_manager.h"

#include <QString>

#include <functional>

class QLabel;
class QPushButton;

namespace yard {

// A progress bar 12 high with round ends.
class UpdateProgressBar : public QWidget
{
    Q_OBJECT
public:
    explicit UpdateProgressBar(QWidget *parent = nullptr);
    void setFraction(double fraction);
    double fraction() const { return m_fraction; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double m_fraction = 0;
};

// The installer download: while running, the file name, the bar and the
// percentage with a Cancel; when complete, "Open" and "Close". Opened modal;
// it cannot be closed from outside while the download runs.
class DownloadProgressDialog : public OverlayCard
{
    Q_OBJECT
public:
    DownloadProgressDialog(QString fileName, std::function<void()> onCancel, std::function<void()> onClose,
                           QWidget *parent = nullptr);

    // A fraction from 0 to 1.
    void setProgress(double fraction);
    double progress() const;
    bool isDownloading() const { return m_downloading; }
    // Switches to the completed form; "Open" runs onOpen.
    void setCompleted(std::function<void()> onOpen);
    // While an opening runs, "Open" is disabled.
    void setOpening(bool opening);

private:
    QLabel *m_badge = nullptr;
    QLabel *m_title = nullptr;
    UpdateProgressBar *m_bar = nullptr;
    QLabel *m_percent = nullptr;
    QWidget *m_runningPart = nullptr;
    QWidget *m_completePart = nullptr;
    QPushButton *m_open = nullptr;
    std::function<void()> m_onOpen;
    bool m_downloading = true;
};

} // namespace yard
