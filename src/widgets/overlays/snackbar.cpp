/*
 * Draws a coloured notice bar and moves it in and out of its parent window. present() starts the
 * slide and the stay timer; the timer or a caller then triggers dismiss(), which slides the bar
 * back and ends in finished(). Both slides drive one value, m_reveal, and relayout() turns it into
 * a geometry, so the bar can be placed again at any moment, even halfway through a slide.
 * m_presented and m_leaving make the sequence run once: a bar that has left cannot be presented
 * again.
 */
#include "widgets/overlays/snackbar.h"

#include "widgets/chrome/symbol_view.h"
#include "widgets/theme.h"

#include <QHBoxLayout>
#include <QLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>

namespace yard {

namespace {

constexpr int kMaxWidth = 400;
constexpr int kMargin = 10;
constexpr int kRadius = 12;
constexpr int kSlideMs = 200;
constexpr int kIconSize = 24;

// A turning arc, like the platform's activity indicator.
class ActivitySpinner : public QWidget
{
public:
    ActivitySpinner(const QColor &color, int radius, QWidget *parent)
        : QWidget(parent)
        , m_color(color)
    {
        // With the radius of 10 used below, this gives 2 * 10 + 4 = 24 pixels, the same as
        // kIconSize, so the text starts at the same place for every kind of bar.
        setFixedSize(2 * radius + 4, 2 * radius + 4);
        m_turn = new QVariantAnimation(this);
        m_turn->setStartValue(0.0);
        m_turn->setEndValue(360.0);
        m_turn->setDuration(1000);
        // Loops without end; hideEvent() is what stops it, so a spinner out of sight causes no
        // repaints.
        m_turn->setLoopCount(-1);
        connect(m_turn, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
            m_angle = value.toReal();
            update();
        });
    }

protected:
    void showEvent(QShowEvent *) override { m_turn->start(); }
    void hideEvent(QHideEvent *) override { m_turn->stop(); }

    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPen pen(m_color, 2.5);
        pen.setCapStyle(Qt::RoundCap);
        painter.setPen(pen);
        // The 2.5 pixel pen reaches 1.25 pixels beyond the ring, so the inset of 3 keeps the
        // stroke from being cut off at the widget's edge.
        const QRectF ring = QRectF(rect()).adjusted(3, 3, -3, -3);
        // drawArc() counts in sixteenths of a degree, counter-clockwise. Negating the start angle
        // makes the arc turn clockwise, and the 270 degree span leaves a quarter open so that the
        // turning can be seen.
        painter.drawArc(ring, int(-m_angle * 16), 270 * 16);
    }

private:
    QColor m_color;
    QVariantAnimation *m_turn = nullptr;
    qreal m_angle = 0;
};

} // namespace

Snackbar::Snackbar(Kind kind, const QString &title, const QString &message, QWidget *parent)
    : QWidget(parent)
    , m_kind(kind)
{
    setObjectName(QStringLiteral("snackbar"));
    // paintEvent() fills only the rounded shape, so the corners must not get a background of their
    // own.
    setAttribute(Qt::WA_TranslucentBackground);
    setProperty("kind", kind == Kind::Success   ? "success"
                       : kind == Kind::Warning ? "warning"
                       : kind == Kind::Error   ? "error"
                                               : "loading");

    const bool dark = kind == Kind::Warning;
    const QColor textColor = dark ? QColor(Qt::black) : theme::white;

    QWidget *icon = nullptr;
    switch (kind) {
    case Kind::Success:
        icon = new SymbolView(Symbol::CheckCircle, theme::white, kIconSize, this);
        break;
    case Kind::Warning:
        icon = new SymbolView(Symbol::Warning, Qt::black, kIconSize, this);
        break;
    case Kind::Loading:
        icon = new ActivitySpinner(theme::white, 10, this);
        break;
    case Kind::Error:
        icon = new SymbolView(Symbol::ErrorOutline, theme::white, kIconSize, this);
        break;
    }
    icon->setObjectName(QStringLiteral("snackbarIcon"));

    m_title = new QLabel(title, this);
    m_title->setObjectName(QStringLiteral("snackbarTitle"));
    // Plain text shows any markup in the caller's string literally instead of rendering it; the
    // message label does the same.
    m_title->setTextFormat(Qt::PlainText);
    m_title->setWordWrap(true);
    m_title->setFont(theme::font(theme::TextStyle::subtitleStrong));
    theme::setTextColor(m_title, textColor);

    m_message = new QLabel(message, this);
    m_message->setObjectName(QStringLiteral("snackbarMessage"));
    m_message->setTextFormat(Qt::PlainText);
    m_message->setWordWrap(true);
    m_message->setFont(theme::font(theme::TextStyle::body));
    // An empty message still takes its line.
    m_message->setMinimumHeight(m_message->fontMetrics().height());
    theme::setTextColor(m_message, textColor);

    auto *texts = new QVBoxLayout;
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(2);
    texts->addWidget(m_title);
    texts->addWidget(m_message);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(16, 12, 16, 12);
    row->setSpacing(12);
    row->addWidget(icon, 0, Qt::AlignVCenter);
    row->addLayout(texts, 1);

    m_stay = new QTimer(this);
    m_stay->setSingleShot(true);
    connect(m_stay, &QTimer::timeout, this, &Snackbar::dismiss);

    m_slide = new QVariantAnimation(this);
    m_slide->setDuration(kSlideMs);
    connect(m_slide, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &value) { setReveal(value.toReal()); });
    connect(m_slide, &QVariantAnimation::finished, this, [this] {
        // The animation also finishes at the end of the slide in, where the bar must stay up. Only
        // the end of a slide out hides it and reports finished().
        if (m_leaving) {
            hide();
            Q_EMIT finished();
        }
    });
}

QString Snackbar::title() const
{
    return m_title->text();
}

QString Snackbar::message() const
{
    return m_message->text();
}

void Snackbar::present(int durationMs)
{
    if (m_presented)
        return;
    m_presented = true;
    m_leaving = false;
    // Puts the bar just outside the window before show(), so it does not flash up in its final
    // place first.
    setReveal(0);
    show();
    raise();
    m_slide->stop();
    m_slide->setEasingCurve(QEasingCurve::OutCubic);
    m_slide->setStartValue(0.0);
    m_slide->setEndValue(1.0);
    m_slide->start();
    m_presentedMs = durationMs;
    // The stay counts from the start of the slide in, so 5000 ms includes the 200 ms of sliding
    // and leaves about 4800 ms in full view.
    m_stay->start(durationMs);
}

void Snackbar::dismiss()
{
    if (m_leaving)
        return;
    m_leaving = true;
    m_stay->stop();
    // A bar that was not presented, or is hidden, has nothing to slide out. finished() is then
    // emitted inside this call, so a caller must be ready for it before dismiss() returns.
    if (!m_presented || isHidden()) {
        hide();
        Q_EMIT finished();
        return;
    }
    m_slide->stop();
    m_slide->setEasingCurve(QEasingCurve::InCubic);
    // Starts from where the bar is now: one dismissed at 0.4 on its way in leaves from 0.4 rather
    // than jumping to its full place.
    m_slide->setStartValue(m_reveal);
    m_slide->setEndValue(0.0);
    m_slide->start();
}

void Snackbar::setReveal(qreal reveal)
{
    m_reveal = reveal;
    relayout();
}

void Snackbar::relayout()
{
    QWidget *window = parentWidget();
    if (!window)
        return;
    // A 1000 pixel window gives the full 400, a 300 pixel one gives 280, and one narrower than
    // both margins gives 0 instead of a negative width.
    const int width = qMax(0, qMin(kMaxWidth, window->width() - 2 * kMargin));
    const int height = heightForWidth(width);
    const int left = (window->width() - width) / 2;
    if (m_edge == Edge::Bottom) {
        // Up from below the window's bottom edge to just above it.
        const int shown = std::max(kMargin, window->height() - kMargin - height);
        // In a window 600 high, a bar 60 high moves from y 600 to y 530, and stands at 565 when
        // half revealed.
        const int hidden = window->height();
        setGeometry(left, qRound(hidden + (shown - hidden) * m_reveal), width, height);
        return;
    }
    // Below whatever it would cover, one thing after another.
    int shownTop = kMargin;
    const QList<QRect> clear = m_keepClear ? m_keepClear(window) : QList<QRect>{};
    // Moving below one rectangle can land the bar on another, so the test repeats until nothing is
    // hit. A bar 60 high at y 10 that meets a rectangle ending at row 89 moves to 89 + 1 + 10 =
    // 100; if another one ending at row 139 is hit there, it moves on to 150. A rectangle once
    // passed cannot be hit again, so one round for each plus a last check is enough.
    for (int round = 0; round <= clear.size(); ++round) {
        const QRect at(left, shownTop, width, height);
        int below = shownTop;
        for (const QRect &r : clear) {
            if (r.intersects(at))
                below = std::max(below, r.bottom() + 1 + kMargin);
        }
        if (below == shownTop)
            break;
        shownTop = below;
    }
    // Whatever it keeps clear of, the bar stays wholly inside its window:
    // below a tall dialog's title row there may be no room left, and then it
    // covers the dialog's body rather than leave the window.
    shownTop = std::clamp(shownTop, kMargin, std::max(kMargin, window->height() - kMargin - height));
    // At reveal 0 the bar's bottom edge touches the top of the window. With height 60 and a shown
    // top of 10, reveal 0.5 gives -60 + 70 * 0.5 = -25.
    const int hiddenTop = -height;
    const int top = qRound(hiddenTop + (shownTop - hiddenTop) * m_reveal);
    setGeometry(left, top, width, height);
}

bool Snackbar::hasHeightForWidth() const
{
    return true;
}

int Snackbar::heightForWidth(int width) const
{
    // The wrapped labels make the height depend on the width. A layout that gives no such height,
    // marked here by -1, falls back to its size hint.
    const int height = layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(width) : -1;
    return height >= 0 ? height : layout()->totalSizeHint().height();
}

void Snackbar::paintEvent(QPaintEvent *)
{
    QColor fill;
    switch (m_kind) {
    case Kind::Success:
        fill = theme::snackbarSuccess;
        break;
    case Kind::Warning:
        fill = theme::snackbarWarning;
        break;
    case Kind::Loading:
        fill = theme::snackbarLoading;
        break;
    case Kind::Error:
        fill = theme::snackbarError;
        break;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath outline;
    outline.addRoundedRect(QRectF(rect()), kRadius, kRadius);
    painter.fillPath(outline, fill);
}

} // namespace yard
