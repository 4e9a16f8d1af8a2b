/*
 * Shows a success card that draws a check mark, lists optional details and closes itself when its
 * time is up. The first showEvent() starts the auto-close timer and the countdown bar together
 * from the same setting, while AnimatedCheck starts its own drawing when it is first shown. The
 * timer, the "Done" button and the dialog's closed signal all lead to SuccessDialog::close(),
 * whose m_closed flag lets it act once. openSuccessDialog() returns the handle straight away;
 * showSuccessDialog() builds on it and suspends until the dialog has closed.
 */
#include "widgets/overlays/success_dialog.h"

#include "widgets/overlays/error_popup.h"
#include "widgets/theme.h"
#include "utils/timings.h"

#include <QEasingCurve>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <qcoro/qcorosignal.h>

namespace yard {


namespace {

constexpr int kCardMaxWidth = 420;
constexpr int kPadding = 20;
constexpr int kCheckSize = 70;
constexpr int kLabelColumn = 96;

// Works on its own copy, so the theme colour passed in keeps its opacity.
QColor withAlpha(QColor color, qreal opacity)
{
    color.setAlphaF(opacity);
    return color;
}

qreal easeOutCubic(qreal x)
{
    // The curve is built on the first call and reused for later frames. The clamp below matters
    // because callers pass values outside 0 to 1: the tick's is negative until its turn comes.
    static const QEasingCurve curve = [] {
        QEasingCurve c(QEasingCurve::BezierSpline);
        c.addCubicBezierSegment(QPointF(0.215, 0.61), QPointF(0.355, 1.0), QPointF(1.0, 1.0));
        return c;
    }();
    return curve.valueForProgress(qBound(0.0, x, 1.0));
}

} // namespace

// --- AnimatedCheck -------------------------------------------------------------

AnimatedCheck::AnimatedCheck(const QColor &color, int size, QWidget *parent)
    : QWidget(parent)
    , m_color(color)
    , m_size(size)
{
    setFixedSize(size, size);
    m_animation = new QVariantAnimation(this);
    m_animation->setStartValue(0.0);
    m_animation->setEndValue(1.0);
    connect(m_animation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &value) { setProgress(value.toReal()); });
}

void AnimatedCheck::setProgress(qreal t)
{
    m_progress = qBound(0.0, t, 1.0);
    update();
}

qreal AnimatedCheck::ringProgress() const
{
    return easeOutCubic(m_progress / 0.55);
}

qreal AnimatedCheck::tickProgress() const
{
    return easeOutCubic((m_progress - 0.4) / 0.6);
}

void AnimatedCheck::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Runs once, from the first time the check is on screen.
    if (m_started)
        return;
    m_started = true;
    // With no drawing time set, the finished check appears at once and the animation is not
    // started.
    if (Timings::current().successCheckDrawMs <= 0) {
        setProgress(1.0);
        return;
    }
    m_animation->setDuration(Timings::current().successCheckDrawMs);
    m_animation->start();
}

void AnimatedCheck::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal w = width();
    const qreal h = height();
    painter.setPen(Qt::NoPen);
    painter.setBrush(withAlpha(m_color, 0.10));
    painter.drawEllipse(QRectF(0, 0, w, h));

    const qreal r = ringProgress();
    if (r > 0) {
        // At size 70 the radius is 32, so the 3 pixel pen reaches 33.5 from the centre and stays
        // inside the 35 available.
        const qreal radius = w / 2 - 3;
        const QRectF ring(w / 2 - radius, h / 2 - radius, 2 * radius, 2 * radius);
        painter.setPen(QPen(m_color, 3, Qt::SolidLine, Qt::RoundCap));
        painter.setBrush(Qt::NoBrush);
        // From the top, clockwise (negative angles in Qt's convention).
        painter.drawArc(ring, 90 * 16, -qRound(r * 360 * 16));
    }

    const qreal k = tickProgress();
    if (k > 0) {
        QPainterPath tick;
        tick.moveTo(0.29 * w, 0.52 * h);
        tick.lineTo(0.44 * w, 0.67 * h);
        tick.lineTo(0.73 * w, 0.36 * h);
        const qreal length = tick.length();
        QPainterPath part;
        if (k >= 1.0) {
            part = tick;
        } else {
            // The tick grows by length along its two strokes, a to b and then b to c. At size 70
            // they measure about 14.9 and 29.7, together 44.6. With k at 0.5 the wanted length is
            // 22.3: the short stroke is complete and (22.3 - 14.9) / 29.7, a quarter of the long
            // one, is drawn.
            const qreal wanted = k * length;
            const QPointF a(0.29 * w, 0.52 * h);
            const QPointF b(0.44 * w, 0.67 * h);
            const QPointF c(0.73 * w, 0.36 * h);
            const qreal first = QLineF(a, b).length();
            part.moveTo(a);
            if (wanted <= first) {
                part.lineTo(QLineF(a, b).pointAt(wanted / first));
            } else {
                part.lineTo(b);
                part.lineTo(QLineF(b, c).pointAt((wanted - first) / QLineF(b, c).length()));
            }
        }
        painter.setPen(QPen(m_color, 3.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(part);
    }
}

// --- CountdownBar --------------------------------------------------------------

CountdownBar::CountdownBar(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("successDialogCountdown"));
    setFixedHeight(3);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void CountdownBar::setFraction(qreal fraction)
{
    m_fraction = qBound(0.0, fraction, 1.0);
    update();
}

void CountdownBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(withAlpha(theme::successGreen, 0.12));
    painter.drawRoundedRect(QRectF(rect()), 2, 2);
    if (m_fraction > 0) {
        painter.setBrush(withAlpha(theme::successGreen, 0.55));
        // The fill is anchored at the left, so the bar empties from right to left over its paler
        // track.
        painter.drawRoundedRect(QRectF(0, 0, width() * m_fraction, height()), 2, 2);
    }
}

// --- SuccessDialog -------------------------------------------------------------

SuccessDialog::SuccessDialog(const QString &title, const QString &message, const DetailRows &details,
                             QWidget *parent)
    : OverlayCard(parent)
{
    setObjectName(QStringLiteral("successDialog"));
    setMaximumWidth(kCardMaxWidth);
    setFill(theme::cardFill);
    setBorder(withAlpha(theme::successGreen, 0.25), 1.0);
    setRadius(20);
    setShadow(theme::shadow, 8, 20);

    auto *check = new AnimatedCheck(theme::successGreen, kCheckSize, this);
    check->setObjectName(QStringLiteral("successDialogCheck"));

    auto *titleLabel = theme::textLabel(title, theme::TextStyle::heading, theme::textPrimary, "successDialogTitle");
    titleLabel->setAlignment(Qt::AlignHCenter);
    titleLabel->setWordWrap(true);

    auto *messageLabel = new SpacedLabel(message, 1.4);
    messageLabel->setObjectName(QStringLiteral("successDialogMessage"));
    messageLabel->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    messageLabel->setFont(theme::font(theme::TextStyle::bodyMedium));
    theme::setTextColor(messageLabel, theme::textMedium);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    column->setSpacing(0);
    column->addWidget(check, 0, Qt::AlignHCenter);
    column->addSpacing(16);
    column->addWidget(titleLabel);
    column->addSpacing(6);

    // The message and the details share one scroll area, which takes the card's spare height. The
    // check, the title, the button and the countdown are laid out outside it, so they do not
    // scroll with a long text.
    auto *scrolled = new QWidget;
    auto *scrolledColumn = new QVBoxLayout(scrolled);
    scrolledColumn->setContentsMargins(0, 0, 0, 0);
    scrolledColumn->setSpacing(0);
    scrolledColumn->addWidget(messageLabel);

    // Without details neither the box nor the gap above it is made, and the message stands alone.
    if (!details.isEmpty()) {
        scrolledColumn->addSpacing(16);
        auto *box = new OverlayCard;
        box->setObjectName(QStringLiteral("successDialogDetails"));
        box->setFill(withAlpha(theme::successGreen, 0.07));
        box->setBorder(withAlpha(theme::successGreen, 0.18), 1.0);
        box->setRadius(12);
        auto *grid = new QGridLayout(box);
        grid->setContentsMargins(12, 10, 12, 10);
        grid->setHorizontalSpacing(0);
        grid->setVerticalSpacing(8);
        grid->setColumnMinimumWidth(0, kLabelColumn);
        grid->setColumnStretch(1, 1);
        int row = 0;
        for (const auto &[label, value] : details) {
            auto *labelView = theme::textLabel(label, theme::TextStyle::caption, theme::labelGrey, "successDetailLabel");
            QFont labelFont = labelView->font();
            labelFont.setPointSizeF(11.5 * 0.75);
            labelView->setFont(labelFont);
            // Equal to the first column's minimum width, so the values line up whatever the
            // labels' lengths; a longer label wraps.
            labelView->setFixedWidth(kLabelColumn);
            labelView->setWordWrap(true);
            auto *valueView = theme::textLabel(value, theme::TextStyle::detail, theme::textPrimary, "successDetailValue");
            valueView->setWordWrap(true);
            grid->addWidget(labelView, row, 0, Qt::AlignTop);
            grid->addWidget(valueView, row, 1, Qt::AlignTop);
            ++row;
        }
        scrolledColumn->addWidget(box);
    }
    auto *area = new FitScrollArea(scrolled, this);
    area->setObjectName(QStringLiteral("successDialogContentArea"));
    column->addWidget(area, 1);

    column->addSpacing(18);
    m_done = new QPushButton(QStringLiteral("Done"), this);
    m_done->setObjectName(QStringLiteral("successDialogDone"));
    m_done->setCursor(Qt::PointingHandCursor);
    m_done->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(m_done, &QPushButton::clicked, this, &SuccessDialog::close);
    column->addWidget(m_done);

    column->addSpacing(12);
    m_countdown = new CountdownBar(this);
    column->addWidget(m_countdown);

    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &SuccessDialog::close);
    m_countdownAnimation = new QVariantAnimation(this);
    // Runs from 1 to 0 because the bar shows the time left, not the time passed. It only draws:
    // the closing itself is done by m_timer.
    m_countdownAnimation->setStartValue(1.0);
    m_countdownAnimation->setEndValue(0.0);
    connect(m_countdownAnimation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &value) { m_countdown->setFraction(value.toReal()); });
}

SuccessDialog::~SuccessDialog()
{
    m_timer.stop();
}

void SuccessDialog::showEvent(QShowEvent *event)
{
    OverlayCard::showEvent(event);
    // The timer and the countdown run once, from the first time on screen.
    if (m_started)
        return;
    m_started = true;
    // A negative setting counts as 0, which closes the dialog as soon as the event loop runs
    // again. The countdown gets at least 1 ms and otherwise the same time, so the bar runs empty
    // as the dialog closes.
    m_timer.start(qMax(0, Timings::current().successAutoCloseMs));
    m_countdownAnimation->setDuration(qMax(1, Timings::current().successAutoCloseMs));
    m_countdownAnimation->start();
}

void SuccessDialog::close()
{
    if (m_closed)
        return;
    // Set before dismiss(), whose closed signal comes back to this method through the connection
    // made in openSuccessDialog(); the second call then returns at the check above.
    m_closed = true;
    m_timer.stop();
    m_countdownAnimation->stop();
    // The card knows its dialog only by looking it up. There may be none, or it may be closing
    // already when this call comes from its closed signal, and then there is nothing to dismiss.
    OverlayDialog *dialog = OverlayDialog::containing(this);
    if (dialog && !dialog->isClosing())
        dialog->dismiss();
}

QPointer<OverlayDialog> openSuccessDialog(const QString &title, const QString &message, const DetailRows &details)
{
    auto *card = new SuccessDialog(title, message, details);
    QPointer<OverlayDialog> dialog = OverlayManager::instance().openDialog(card, true);
    if (dialog) {
        // Closed in any other way (a tap outside, the window going away):
        // the timer closes nothing afterwards.
        QObject::connect(dialog, &OverlayDialog::closed, card, [card] {
            // Stops the timer and the countdown. If the closing began in close() itself, m_closed
            // is already set and this does nothing.
            card->close();
        });
    }
    return dialog;
}

// The arguments are taken by value, so the coroutine holds its own copies and does not depend on
// the caller's strings staying alive.
QCoro::Task<void> showSuccessDialog(QString title, QString message, DetailRows details)
{
    QPointer<OverlayDialog> dialog = openSuccessDialog(title, message, details);
    // Waiting for a closed signal that has already been emitted would never resume, so a dialog
    // that is missing or on its way out completes the task at once.
    if (!dialog || dialog->isClosing())
        co_return;
    auto closing = qCoro(dialog.data(), &OverlayDialog::closed);
    co_await closing;
}

} // namespace yard
