/*
 * Asks a yes or no question in an animated overlay and hands the answer to the awaiting caller.
 * The coroutine builds the card, opens it, starts its entry animations and then sleeps until the
 * dialog reports that it has closed. The two buttons store their answer in shared state before
 * they close the dialog, and the coroutine reads it on waking, so a close without a button counts
 * as no. The header and the buttons paint themselves, with variant animations that feed a progress
 * or scale value into each repaint.
 */
#include "widgets/transaction/water_washing_dialog.h"

#include "widgets/chrome/glyph_label.h"
#include "widgets/overlays/overlay_manager.h"
#include "widgets/theme.h"

#include <QEasingCurve>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPropertyAnimation>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <qcoro/qcorosignal.h>

#include <cmath>
#include <memory>
#include <numbers>

namespace yard {

namespace {

// Used for both the pop-in and the fade of the card, so that the two end together.
constexpr int kEntryMs = 420;
constexpr int kWaveMs = 3000;
constexpr int kDropPopMs = 600;
constexpr int kPressMs = 120;
constexpr int kHeaderHeight = 150;
// Shared by the card and the header's clip path. If they differed, the waves would stick out of
// the card's corners or leave gaps there.
constexpr qreal kCornerRadius = 24;

// The colour is taken by value, so the theme's own colour stays as it was. Alpha runs from 0 for
// clear to 1 for opaque.
QColor washingWithAlpha(QColor colour, qreal alpha)
{
    colour.setAlphaF(float(alpha));
    return colour;
}

// The animated header: the waves, and the white circle with the water drop
// that pops in once.
class WaveHeader : public QWidget
{
public:
    explicit WaveHeader(QWidget *parent)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("waterWashingHeader"));
        setFixedHeight(kHeaderHeight);
        m_waves = new QVariantAnimation(this);
        m_waves->setStartValue(0.0);
        m_waves->setEndValue(1.0);
        m_waves->setDuration(kWaveMs);
        // A count of -1 repeats until the animation is stopped or destroyed. It is a child of the
        // header, so it ends with it.
        m_waves->setLoopCount(-1);
        connect(m_waves, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
            // Each tick makes a painter for the new progress, and shouldRepaint() decides whether
            // it replaces the current one and causes a repaint.
            const WavePainter next(value.toReal(), theme::waterDeep, theme::waterLight);
            if (m_painter.shouldRepaint(next)) {
                m_painter = next;
                update();
            }
        });
        m_drop = new QVariantAnimation(this);
        m_drop->setStartValue(0.0);
        m_drop->setEndValue(1.0);
        m_drop->setDuration(kDropPopMs);
        // This curve swings past its end value before it settles, so the scale goes above 1 for a
        // moment. That gives the bounce.
        m_drop->setEasingCurve(QEasingCurve::OutElastic);
        connect(m_drop, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
            m_dropScale = value.toReal();
            update();
        });
        m_waves->start();
        m_drop->start();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Rounded at the two top corners only, like the card.
        QPainterPath clip;
        const QRectF area = rect();
        clip.moveTo(area.left(), area.bottom() + 1);
        clip.lineTo(area.left(), area.top() + kCornerRadius);
        // Angles count anticlockwise from three o'clock. Starting at 180 with a sweep of -90 goes
        // from the left edge over to the top, and the second arc goes from the top to the right
        // edge. The rectangle of each arc is a full circle 48 wide, twice the radius of 24.
        clip.arcTo(QRectF(area.left(), area.top(), 2 * kCornerRadius, 2 * kCornerRadius), 180, -90);
        clip.lineTo(area.right() + 1 - kCornerRadius, area.top());
        clip.arcTo(QRectF(area.right() + 1 - 2 * kCornerRadius, area.top(), 2 * kCornerRadius, 2 * kCornerRadius),
                   90, -90);
        clip.lineTo(area.right() + 1, area.bottom() + 1);
        clip.closeSubpath();
        painter.setClipPath(clip);
        m_painter.paint(painter, size());

        const QPointF centre = area.center();
        // With the origin moved to the centre, scaling makes the drop grow from its middle. All
        // coordinates from here on are relative to that point.
        painter.translate(centre);
        painter.scale(m_dropScale, m_dropScale);
        painter.setPen(Qt::NoPen);
        painter.setBrush(theme::softShadow);
        // The shadow reaches from 32 above the centre to 38 below it, and the white circle covers
        // 33 each way. It is therefore hidden at the top and shows 5 at the bottom.
        painter.drawEllipse(QPointF(0, 3), 35, 35);
        painter.setBrush(theme::white);
        painter.drawEllipse(QPointF(0, 0), 33, 33);
        const QPixmap drop = glyphPixmap(QStringLiteral("water_drop"), theme::waterLight, 34, devicePixelRatioF());
        // The pixmap size is in device pixels, so it is divided by the ratio to get drawing units.
        // A pixmap 68 pixels wide at ratio 2 counts as 34 and starts at -17.
        const QSizeF dropSize = QSizeF(drop.size()) / drop.devicePixelRatio();
        painter.drawPixmap(QPointF(-dropSize.width() / 2, -dropSize.height() / 2), drop);
    }

private:
    QVariantAnimation *m_waves = nullptr;
    QVariantAnimation *m_drop = nullptr;
    WavePainter m_painter{0.0, theme::waterDeep, theme::waterLight};
    qreal m_dropScale = 0.0;
};

} // namespace

// --- WavePainter -------------------------------------------------------------

WavePainter::WavePainter(qreal progress, QColor deep, QColor light)
    : m_progress(progress)
    , m_deep(deep)
    , m_light(light)
{
}

QPainterPath WavePainter::wavePath(const QSizeF &size, qreal amplitude, qreal baseline, qreal phase)
{
    const qreal w = size.width();
    const qreal h = size.height();
    QPainterPath path(QPointF(0, baseline));
    for (int x = 0; x <= w; ++x)
        path.lineTo(x, baseline + amplitude * std::sin(2 * std::numbers::pi * x / w + phase));
    path.lineTo(w, h);
    path.lineTo(0, h);
    path.closeSubpath();
    return path;
}

void WavePainter::paint(QPainter &painter, const QSizeF &size) const
{
    QLinearGradient fill(QPointF(0, 0), QPointF(size.width(), size.height()));
    fill.setColorAt(0, washingWithAlpha(m_light, 0.85));
    fill.setColorAt(1, m_deep);
    painter.fillRect(QRectF(QPointF(0, 0), size), fill);
    // Progress 0 and 1 give phases a full turn apart, which draw the same curve. The endless loop
    // thus restarts without a jump.
    const qreal phase = m_progress * 2 * std::numbers::pi;
    painter.setPen(Qt::NoPen);
    painter.fillPath(wavePath(size, 10, 0.55 * size.height(), phase), washingWithAlpha(Qt::white, 0.18));
    // The second wave lies lower, at 93 instead of 82.5 for a height of 150, and runs a quarter
    // period ahead, so the two crests do not line up.
    painter.fillPath(wavePath(size, 14, 0.62 * size.height(), phase + std::numbers::pi / 2),
                     washingWithAlpha(Qt::white, 0.12));
}

// --- WashButton --------------------------------------------------------------

WashButton::WashButton(QString label, QString icon, bool primary, std::function<void()> onTap, QWidget *parent)
    : QWidget(parent)
    , m_label(std::move(label))
    , m_icon(std::move(icon))
    , m_primary(primary)
    , m_onTap(std::move(onTap))
{
    setFixedHeight(50);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(m_label);
    m_press = new QVariantAnimation(this);
    // Only the duration is fixed here. Start and end values are set for each press or release in
    // setPressed().
    m_press->setDuration(kPressMs);
    connect(m_press, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_scale = value.toReal();
        update();
    });
}

QSize WashButton::sizeHint() const
{
    return {160, 50};
}

void WashButton::setPressed(bool pressed)
{
    if (pressed == m_pressed)
        return;
    m_pressed = pressed;
    m_press->stop();
    // Starting from the present scale avoids a jump when the button is let go early. A release at
    // 0.97 grows from 0.97 to 1.0, not from 0.95.
    m_press->setStartValue(m_scale);
    m_press->setEndValue(pressed ? 0.95 : 1.0);
    m_press->start();
}

void WashButton::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        setPressed(true);
    event->accept();
}

void WashButton::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    // A release counts only after a press that this button took.
    if (!m_pressed)
        return;
    setPressed(false);
    // Moving off the button before letting go cancels the tap, as does the release of another
    // button while the left one is held. The callback comes last, after the press state is reset,
    // because it may close the dialog this button belongs to.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_onTap)
        m_onTap();
}

void WashButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The inset leaves room for the shadow. At a height of 50 the box spans 2 to 46, and the
    // shadow, moved down by 2, ends at 48, inside the widget.
    const QRectF full = QRectF(rect()).adjusted(2, 2, -2, -4);
    painter.translate(full.center());
    painter.scale(m_scale, m_scale);
    const QRectF box(-full.width() / 2, -full.height() / 2, full.width(), full.height());
    QColor ink;
    if (m_primary) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(theme::waterShadow);
        painter.drawRoundedRect(box.translated(0, 2), 14, 14);
        QLinearGradient fill(box.topLeft(), box.topRight());
        fill.setColorAt(0, theme::waterLight);
        fill.setColorAt(1, theme::waterDeep);
        painter.setBrush(fill);
        painter.drawRoundedRect(box, 14, 14);
        ink = theme::white;
    } else {
        painter.setPen(QPen(theme::divider, 1));
        painter.setBrush(theme::pageBackground);
        painter.drawRoundedRect(box, 14, 14);
        ink = theme::textNearBlack;
    }
    const QPixmap glyph = glyphPixmap(m_icon, ink, 20, devicePixelRatioF());
    const QSizeF glyphSize = QSizeF(glyph.size()) / glyph.devicePixelRatio();
    const QFont font = theme::font(theme::TextStyle::subtitleStrong);
    const qreal textWidth = QFontMetricsF(font).horizontalAdvance(m_label);
    // Icon, gap and label are centred as one group. With a 20 wide icon and a 60 wide label the
    // total is 88, so the icon starts at -44 and the text at -16.
    const qreal total = glyphSize.width() + 8 + textWidth;
    const qreal left = -total / 2;
    painter.drawPixmap(QPointF(left, -glyphSize.height() / 2), glyph);
    painter.setFont(font);
    painter.setPen(ink);
    // The 2 extra units of width keep rounding from cutting into the last letter.
    painter.drawText(QRectF(left + glyphSize.width() + 8, box.top(), textWidth + 2, box.height()),
                     Qt::AlignVCenter | Qt::AlignLeft, m_label);
}

// --- the question --------------------------------------------------------------

QCoro::Task<bool> showWaterWashingDialog()
{
    auto *card = new OverlayCard;
    card->setObjectName(QStringLiteral("waterWashingDialog"));
    card->setFill(theme::white);
    card->setRadius(kCornerRadius);
    card->setShadow(theme::waterShadow, 10, 30);
    card->setFixedWidth(420);
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new WaveHeader(card));

    auto *body = new QVBoxLayout;
    body->setContentsMargins(24, 20, 24, 24);
    body->setSpacing(0);
    auto *title = new QLabel(QStringLiteral("Water Washing Required?"), card);
    title->setObjectName(QStringLiteral("waterWashingTitle"));
    title->setAlignment(Qt::AlignCenter);
    title->setFont(theme::font(theme::TextStyle::title));
    theme::setTextColor(title, theme::waterTitle);
    body->addWidget(title);
    body->addSpacing(10);
    auto *question = new QLabel(QStringLiteral("Water washing for the inbound equipment is needed?"), card);
    question->setObjectName(QStringLiteral("waterWashingQuestion"));
    question->setAlignment(Qt::AlignCenter);
    question->setWordWrap(true);
    question->setFont(theme::font(theme::TextStyle::body));
    theme::setTextColor(question, theme::textSecondary);
    body->addWidget(question);
    body->addSpacing(24);

    // The answer starts as no, which is what remains if neither button is used. Both values are
    // held by shared pointer because the button callbacks are made before the dialog is open: a
    // plain copy of the handle taken now would stay empty.
    auto result = std::make_shared<bool>(false);
    auto handle = std::make_shared<QPointer<OverlayDialog>>();
    auto close = [handle, result](bool answer) {
        *result = answer;
        // The answer has to be stored before this call, since closing is what wakes the coroutine
        // that reads it.
        OverlayManager::instance().closeDialog(*handle);
    };
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(14);
    auto *no = new WashButton(QStringLiteral("No"), QStringLiteral("close"), false, [close] { close(false); }, card);
    no->setObjectName(QStringLiteral("waterWashingNo"));
    auto *yes = new WashButton(QStringLiteral("Yes"), QStringLiteral("check"), true, [close] { close(true); }, card);
    yes->setObjectName(QStringLiteral("waterWashingYes"));
    buttons->addWidget(no, 1);
    buttons->addWidget(yes, 1);
    body->addLayout(buttons);
    column->addLayout(body);

    *handle = OverlayManager::instance().openDialog(card, /*barrierDismissible=*/true);
    const QPointer<OverlayDialog> dialog = *handle;
    // If no dialog came back there is nothing to wait for, so the question counts as answered with
    // no.
    if (!dialog)
        co_return false;
    dialog->setPopIn(0.0, kEntryMs);
    // The card fades in while it grows; the effect goes when it is opaque.
    auto *fade = new QGraphicsOpacityEffect(card);
    fade->setOpacity(0.0);
    // The card takes ownership of the effect, so the later call with a null pointer also deletes
    // it. The animation is a child of the card and cannot outlive it.
    card->setGraphicsEffect(fade);
    auto *fadeIn = new QPropertyAnimation(fade, "opacity", card);
    fadeIn->setDuration(kEntryMs);
    fadeIn->setStartValue(0.0);
    fadeIn->setEndValue(1.0);
    fadeIn->setEasingCurve(QEasingCurve::OutCubic);
    QObject::connect(fadeIn, &QPropertyAnimation::finished, card, [card] { card->setGraphicsEffect(nullptr); });
    fadeIn->start(QAbstractAnimation::DeleteWhenStopped);
    auto closed = qCoro(dialog.data(), &OverlayDialog::closed);
    co_await std::move(closed);
    // The shared value is read only after the close, and it stays valid even if the card and its
    // buttons are already gone, since this coroutine holds its own reference.
    co_return *result;
}

} // namespace yard
