/*
 * Shows the progress of a download and, once it is done, offers to open the result. The dialog
 * builds a running part and a complete part up front and swaps their visibility when completion is
 * reported. It downloads nothing itself: its owner pushes in the progress and the completion, and
 * the buttons only call the owner's callbacks. The bar holds the one copy of the progress, from
 * which the percent label is derived.
 */
#include "widgets/update/download_progress_dialog.h"

#include "widgets/theme.h"
#include "widgets/update/update_dialog_parts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include <cmath>

namespace yard {

namespace {
constexpr int kBarHeight = 12;
constexpr int kBadgeDiameter = 64;
} // namespace

UpdateProgressBar::UpdateProgressBar(QWidget *parent)
    : QWidget(parent)
{
    setFixedHeight(kBarHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// Values outside 0 to 1 are clamped here, so painting and the percent label can rely on the range:
// 1.3 is kept as 1.0.
void UpdateProgressBar::setFraction(double fraction)
{
    m_fraction = std::clamp(fraction, 0.0, 1.0);
    update();
}

QSize UpdateProgressBar::sizeHint() const
{
    return QSize(200, kBarHeight);
}

// Paints the whole track first and the filled part over it, both with a radius of half the height
// so that the ends are round.
void UpdateProgressBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF track = QRectF(rect());
    const qreal radius = track.height() / 2;
    QPainterPath trackPath;
    trackPath.addRoundedRect(track, radius, radius);
    painter.fillPath(trackPath, theme::updateTrack);
    // Needed because of the minimum width below, which would otherwise draw a dot of progress at
    // zero.
    if (m_fraction <= 0)
        return;
    QRectF fill = track;
    // The fill is never narrower than it is high, or its round ends would not fit. On a bar 200
    // wide and 12 high, 0.02 gives 4 and is raised to 12, a full circle, while 0.5 gives 100.
    fill.setWidth(qMax(track.height(), track.width() * m_fraction));
    QPainterPath fillPath;
    fillPath.addRoundedRect(fill, radius, radius);
    painter.fillPath(fillPath, theme::updateBlue);
}

// Both callbacks may be empty, in which case their button does nothing. They are copied into the
// handlers and need not be kept by the caller.
DownloadProgressDialog::DownloadProgressDialog(QString fileName, std::function<void()> onCancel,
                                               std::function<void()> onClose, QWidget *parent)
    : OverlayCard(parent)
{
    using namespace update_parts;
    setUpCard(this, QStringLiteral("downloadProgressDialog"));

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 28, 24, 24);
    column->setSpacing(14);

    m_badge = roundIcon(QStringLiteral("download"), kBadgeDiameter, theme::updateBlue, QStringLiteral("downloadBadge"),
                        this);
    column->addWidget(m_badge, 0, Qt::AlignHCenter);

    m_title = text(QStringLiteral("Downloading Update"), theme::TextStyle::title, theme::navy, this);
    m_title->setObjectName(QStringLiteral("downloadTitle"));
    m_title->setAlignment(Qt::AlignCenter);
    column->addWidget(m_title);

    QLabel *name = text(fileName, theme::TextStyle::body, theme::textSecondary, this);
    name->setObjectName(QStringLiteral("downloadFileName"));
    name->setAlignment(Qt::AlignCenter);
    column->addWidget(name);

    // While running.
    m_runningPart = new QWidget(this);
    auto *running = new QVBoxLayout(m_runningPart);
    running->setContentsMargins(0, 6, 0, 0);
    running->setSpacing(10);
    m_bar = new UpdateProgressBar(m_runningPart);
    m_bar->setObjectName(QStringLiteral("downloadProgressBar"));
    running->addWidget(m_bar);
    m_percent = text(QStringLiteral("0%"), theme::TextStyle::subtitle, theme::updateBlue, m_runningPart);
    m_percent->setObjectName(QStringLiteral("downloadPercent"));
    m_percent->setAlignment(Qt::AlignCenter);
    running->addWidget(m_percent);
    running->addSpacing(4);
    QPushButton *cancel = outlinedButton(QStringLiteral("Cancel"), QStringLiteral("close"), m_runningPart);
    cancel->setObjectName(QStringLiteral("downloadCancelButton"));
    running->addWidget(cancel);
    // Cancel only tells the owner; the dialog neither closes nor changes its state here.
    connect(cancel, &QPushButton::clicked, this, [onCancel] {
        if (onCancel)
            onCancel();
    });
    column->addWidget(m_runningPart);

    // When complete.
    m_completePart = new QWidget(this);
    auto *complete = new QVBoxLayout(m_completePart);
    complete->setContentsMargins(0, 2, 0, 0);
    complete->setSpacing(16);
    QWidget *doneNotice = notice(QStringLiteral("downloadNotice"), QStringLiteral("info_outline"),
                                 QStringLiteral("Click \"Open\" to install the update"), theme::updateGreen,
                                 QStringLiteral("downloadNoticeText"), m_completePart);
    complete->addWidget(doneNotice);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    m_open = filledButton(QStringLiteral("Open"), QStringLiteral("folder_open"), m_completePart);
    m_open->setObjectName(QStringLiteral("downloadOpenButton"));
    QPushButton *close = outlinedButton(QStringLiteral("Close"), QStringLiteral("close"), m_completePart);
    close->setObjectName(QStringLiteral("downloadCloseButton"));
    buttons->addWidget(m_open, 1);
    buttons->addWidget(close, 1);
    complete->addLayout(buttons);
    // Reads m_onOpen at the moment of the click, because it is not known until setCompleted()
    // supplies it.
    connect(m_open, &QPushButton::clicked, this, [this] {
        if (m_onOpen)
            m_onOpen();
    });
    connect(close, &QPushButton::clicked, this, [onClose] {
        if (onClose)
            onClose();
    });
    // A hidden widget takes no room in the layout, so the card is sized for the running part alone
    // until completion.
    m_completePart->hide();
    column->addWidget(m_completePart);
}

// The label is computed from the clamped value in the bar, not from the argument, so the two
// agree: 0.456 shows 46% and 1.2 shows 100%. Rounding makes 0.996 read 100% too, which does not by
// itself switch to the complete part.
void DownloadProgressDialog::setProgress(double fraction)
{
    m_bar->setFraction(fraction);
    m_percent->setText(QString::number(std::lround(m_bar->fraction() * 100)) + QLatin1Char('%'));
}

double DownloadProgressDialog::progress() const
{
    return m_bar->fraction();
}

// Turns the dialog to its complete part; no method here turns it back, so another download needs a
// new dialog. An empty onOpen leaves the Open button without effect.
void DownloadProgressDialog::setCompleted(std::function<void()> onOpen)
{
    m_onOpen = std::move(onOpen);
    m_downloading = false;
    m_badge->setText(QStringLiteral("check_circle"));
    // The style sheet gives a finished download's badge its green fill.
    m_badge->setProperty("completed", true);
    // Qt does not reapply style sheet rules when a dynamic property changes, so the badge must be
    // unpolished and polished for the "completed" rule to take hold.
    m_badge->style()->unpolish(m_badge);
    m_badge->style()->polish(m_badge);
    theme::setTextColor(m_badge, theme::updateGreen);
    m_title->setText(QStringLiteral("Download Complete"));
    m_runningPart->hide();
    m_completePart->show();
    // The two parts can differ in height, so the surrounding layout is told to ask for the size
    // again.
    updateGeometry();
}

// Blocks further clicks on Open while an opening is under way; passing false enables it again, for
// instance for another try. Close is not affected.
void DownloadProgressDialog::setOpening(bool opening)
{
    m_open->setEnabled(!opening);
}

} // namespace yard
