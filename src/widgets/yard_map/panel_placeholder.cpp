#include "widgets/yard_map/panel_placeholder.h"

#include "widgets/chrome/glyph_label.h"
#include "widgets/theme.h"

#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace yard {

namespace {

// The card of the section: white, rounded, on a soft grey shadow.
class Card : public QWidget
{
public:
    explicit Card(QWidget *parent)
        : QWidget(parent)
    {
        auto *shadow = new QGraphicsDropShadowEffect(this);
        shadow->setColor(theme::softShadow);
        shadow->setOffset(0, 2);
        shadow->setBlurRadius(14);
        setGraphicsEffect(shadow);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(theme::divider, 1));
        p.setBrush(theme::white);
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    }
};

QLabel *text(const QString &value, theme::TextStyle style, const QColor &color, const QString &name, QWidget *parent)
{
    QLabel *label = theme::textLabel(value, style, color, name, parent);
    label->setAlignment(Qt::AlignHCenter);
    label->setWordWrap(true);
    return label;
}

} // namespace

PanelPlaceholder::PanelPlaceholder(const QString &icon, const QString &title, const QString &notice, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("panelPlaceholder"));
    m_card = new Card(this);
    m_card->setObjectName(QStringLiteral("panelPlaceholderCard"));
    m_card->setFixedWidth(460);
    auto *column = new QVBoxLayout(m_card);
    column->setContentsMargins(32, 28, 32, 28);
    column->setSpacing(10);
    auto *badge = new GlyphLabel(icon, theme::navy, 34, m_card);
    badge->setAlignment(Qt::AlignCenter);
    column->addWidget(badge, 0, Qt::AlignHCenter);
    m_title = text(title, theme::TextStyle::title, theme::textNearBlack, QStringLiteral("panelPlaceholderTitle"), m_card);
    column->addWidget(m_title);
    column->addWidget(text(notice, theme::TextStyle::body, theme::textSecondary, QStringLiteral("panelPlaceholderNotice"), m_card));
    m_summary = text(QString(), theme::TextStyle::detailStrong, theme::navy, QStringLiteral("panelPlaceholderSummary"), m_card);
    column->addSpacing(4);
    column->addWidget(m_summary);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(16, 16, 16, 16);
    outer->addStretch(2);
    outer->addWidget(m_card, 0, Qt::AlignHCenter);
    outer->addStretch(3);
}

QString PanelPlaceholder::title() const
{
    return m_title->text();
}

void PanelPlaceholder::setSummary(const QString &text)
{
    m_summary->setText(text);
}

QString PanelPlaceholder::summary() const
{
    return m_summary->text();
}

} // namespace yard
