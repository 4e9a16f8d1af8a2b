/*
 * Builds a centred card holding an icon, a title, a notice and a summary line that can change
 * later. The constructor fixes the first three and leaves the summary empty, at zero height. Text
 * given to setSummary goes to the summary widget, which measures it at its current width, resizes
 * itself if the wrapped height differs, and repaints.
 */
#include "widgets/yard_map/panel_placeholder.h"

#include "widgets/box_shadow.h"
#include "widgets/chrome/glyph_label.h"
#include "widgets/theme.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

namespace yard {

namespace {

constexpr int kCardWidth = 460;

// The card of the section: white, rounded, on a soft grey shadow, kept
// rather than blurred again whenever a line inside the card changes.
class Card : public QWidget
{
public:
    explicit Card(QWidget *parent)
        : QWidget(parent)
    {
        // The radius, face, border and border width repeat what paintEvent draws, so a change to
        // one belongs in the other too.
        BoxShadow shadow;
        shadow.colour = theme::softShadow;
        shadow.offset = QPointF(0, 2);
        shadow.blur = 14;
        shadow.radius = 12;
        shadow.face = theme::white;
        shadow.border = theme::divider;
        shadow.borderWidth = 1;
        // Blurred on a worker while the screen is built, so that its first
        // frame takes the picture.
        prefetchBoxShadow(QSizeF(kCardWidth, kCardWidth / 2), shadow, devicePixelRatioF());
        setGraphicsEffect(new BoxShadowEffect(shadow, this));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(theme::divider, 1));
        p.setBrush(theme::white);
        // A 1-pixel pen is centred on its path, so the half-pixel inset keeps the whole border
        // inside the widget and on whole pixels.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    }
};

// Plain text format makes any markup in the value show literally instead of being interpreted as
// rich text.
QLabel *text(const QString &value, theme::TextStyle style, const QColor &color, const QString &name, QWidget *parent)
{
    auto *label = new QLabel(value, parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setFont(theme::font(style));
    label->setAlignment(Qt::AlignHCenter);
    label->setWordWrap(true);
    theme::setTextColor(label, color);
    return label;
}

// The line of what the yard map holds: it changes with every live update,
// so a change redraws the line alone. Its height follows the lines the text
// wraps to; only a change of that count lays the card out again.
class SummaryLine : public QWidget
{
public:
    explicit SummaryLine(QWidget *parent)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("panelPlaceholderSummary"));
        setFont(theme::font(theme::TextStyle::detailStrong));
        theme::setTextColor(this, theme::navy);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        setFixedHeight(0);
    }

    QString text() const { return m_text; }
    void setText(const QString &text)
    {
        if (text == m_text)
            return;
        m_text = text;
        fitHeight();
        // Needed even after fitHeight, because new text that wraps to the same height causes no
        // resize and so no repaint of its own.
        update();
    }

protected:
    // A new width can change where the text wraps, so the height is measured again here. The
    // resize that fitHeight itself causes comes back through this handler and stops there, since
    // the height then matches.
    void resizeEvent(QResizeEvent *) override { fitHeight(); }
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setPen(palette().color(QPalette::WindowText));
        p.drawText(rect(), int(Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap), m_text);
    }

private:
    void fitHeight()
    {
        // Measures in a rectangle as wide as the widget and far taller than the text needs, so
        // only the width limits it. The width is at least 1, which keeps the rectangle valid
        // before layout. In the card, that width is 460 less two margins of 32, or 396.
        const int height = m_text.isEmpty() ? 0
                                            : fontMetrics()
                                                  .boundingRect(QRect(0, 0, std::max(1, width()), 100000),
                                                                int(Qt::AlignHCenter | Qt::TextWordWrap), m_text)
                                                  .height();
        if (height != this->height())
            setFixedHeight(height);
    }

    QString m_text;
};

} // namespace

PanelPlaceholder::PanelPlaceholder(const QString &icon, const QString &title, const QString &notice, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("panelPlaceholder"));
    m_card = new Card(this);
    m_card->setObjectName(QStringLiteral("panelPlaceholderCard"));
    m_card->setFixedWidth(kCardWidth);
    auto *column = new QVBoxLayout(m_card);
    column->setContentsMargins(32, 28, 32, 28);
    column->setSpacing(10);
    auto *badge = new GlyphLabel(icon, theme::navy, 34, m_card);
    badge->setAlignment(Qt::AlignCenter);
    column->addWidget(badge, 0, Qt::AlignHCenter);
    m_title = text(title, theme::TextStyle::title, theme::textNearBlack, QStringLiteral("panelPlaceholderTitle"), m_card);
    column->addWidget(m_title);
    column->addWidget(text(notice, theme::TextStyle::body, theme::textSecondary, QStringLiteral("panelPlaceholderNotice"), m_card));
    m_summary = new SummaryLine(m_card);
    column->addSpacing(4);
    column->addWidget(m_summary);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(16, 16, 16, 16);
    outer->addStretch(2);
    outer->addWidget(m_card, 0, Qt::AlignHCenter);
    // Stretches of 2 above and 3 below set the card slightly above the middle: 500 spare pixels
    // split into 200 and 300.
    outer->addStretch(3);
}

QString PanelPlaceholder::title() const
{
    return m_title->text();
}

void PanelPlaceholder::setSummary(const QString &text)
{
    // The cast holds because the constructor stores a SummaryLine in m_summary; putting another
    // widget type there would break both this and summary().
    static_cast<SummaryLine *>(m_summary)->setText(text);
}

QString PanelPlaceholder::summary() const
{
    return static_cast<SummaryLine *>(m_summary)->text();
}

} // namespace yard
