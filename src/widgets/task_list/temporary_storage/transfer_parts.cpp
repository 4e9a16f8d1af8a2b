#include "widgets/task_list/temporary_storage/transfer_parts.h"

#include "controller/text_controller.h"
#include "widgets/fields/basic_search_field.h"
#include "widgets/chrome/elided_label.h"
#include "widgets/chrome/glyph_label.h"
#include "widgets/chrome/layout_utils.h"
#include "widgets/lists/shimmer_card.h"
#include "widgets/buttons/tappable_box.h"
#include "widgets/task_list/temporary_storage/flow_layout.h"
#include "widgets/theme.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace yard {

TransferElidedLabel::TransferElidedLabel(const QString &text, QWidget *parent)
    : QLabel(parent)
    , m_full(text)
{
    setTextFormat(Qt::PlainText);
    setMinimumWidth(10);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    setText(text);
    showTipOnLongPress(this);
}

void TransferElidedLabel::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    const QString shown = fontMetrics().elidedText(m_full, Qt::ElideRight, width());
    setText(shown);
    setWholeTextTip(this, shown != m_full, m_full);
}

namespace {

// "Label: value" after an optional icon; the value ends in an ellipsis when
// too long.
QWidget *valueLine(const QString &icon, int spacing, const QString &label, const QString &value)
{
    auto *line = new QWidget;
    line->setObjectName(QStringLiteral("cardValueLine"));
    auto *row = new QHBoxLayout(line);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(spacing);
    if (!icon.isEmpty())
        row->addWidget(new GlyphLabel(icon, theme::textSecondary, 15, line));
    auto *caption = new QLabel(label + QStringLiteral(": "), line);
    caption->setObjectName(QStringLiteral("cardValueLabel"));
    caption->setTextFormat(Qt::PlainText);
    caption->setFont(theme::font(13));
    theme::setTextColor(caption, theme::textSecondary);
    row->addWidget(caption);
    auto *text = new TransferElidedLabel(value, line);
    text->setObjectName(QStringLiteral("cardValue"));
    text->setFont(theme::font(13, 600));
    theme::setTextColor(text, theme::navy);
    row->addWidget(text, 1);
    return line;
}

} // namespace

QWidget *cardValueLine(const QString &icon, const QString &label, const QString &value)
{
    return valueLine(icon, 6, label, value);
}

QWidget *cardPlainValueLine(const QString &label, const QString &value)
{
    return valueLine(QString(), 0, label, value);
}

QWidget *cardTwoColumns(QWidget *left, QWidget *right)
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    layout->addWidget(left, 1);
    layout->addWidget(right, 1);
    return row;
}

QWidget *cardDivider(QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setFixedHeight(1);
    line->setObjectName(QStringLiteral("transferCardDivider"));
    return line;
}

QColor transferTint(QColor color, int alpha)
{
    color.setAlpha(alpha);
    return color;
}

TappableBox *selectableTransferCard(const QString &objectName, bool selected, QVBoxLayout *&column)
{
    auto *card = new TappableBox;
    card->setObjectName(objectName);
    card->setProperty("selected", selected);
    card->setMinimumWidth(kTransferCardMinimumWidth);
    card->setRadius(10);
    card->setCursor(Qt::PointingHandCursor);
    if (selected) {
        card->setFill(transferTint(theme::transferGreen, 30));
        card->setOutline(theme::transferGreen, 2);
    } else {
        card->setFill(theme::transferCardTint);
    }
    column = new QVBoxLayout(card);
    column->setContentsMargins(12, 10, 12, 10);
    column->setSpacing(6);
    return card;
}

CardFlowPanel::CardFlowPanel(Texts texts, int headerSpacing, QWidget *parent)
    : QWidget(parent)
    , m_texts(std::move(texts))
{
    setObjectName(m_texts.objectName);
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(16, 16, 16, 16);
    m_column->setSpacing(12);
    m_header = new QHBoxLayout;
    if (headerSpacing >= 0)
        m_header->setSpacing(headerSpacing);
    auto *title = new QLabel(m_texts.title, this);
    title->setObjectName(m_texts.titleName);
    title->setTextFormat(Qt::PlainText);
    title->setFont(theme::font(18, 700));
    theme::setTextColor(title, theme::navy);
    m_header->addWidget(title);
    m_header->addStretch(1);
}

void CardFlowPanel::addSearchField(const QString &text, std::function<void(const QString &)> onChanged,
                                   const QString &objectName)
{
    BasicSearchField::Options options;
    options.hintText = QStringLiteral("Search...");
    options.controller = new TextController(text, this);
    options.width = 150;
    options.showSearchButton = false;
    options.onChanged = std::move(onChanged);
    m_search = new BasicSearchField(options, this);
    m_search->setObjectName(objectName);
    m_header->addWidget(m_search);
}

void CardFlowPanel::addCardFlow()
{
    m_column->addLayout(m_header);
    auto *body = new QWidget(this);
    m_flow = new FlowLayout(body, 10, 10);
    // The cards share each line's whole width, none narrower than its minimum.
    m_flow->setColumnMinimumWidth(kTransferCardMinimumWidth);
    m_column->addWidget(body);
}

QList<TappableBox *> CardFlowPanel::cards() const
{
    return livePointers(m_cards);
}

void CardFlowPanel::rebuildCards(bool loading, bool empty, const std::function<void()> &addCards)
{
    m_cards.clear();
    clearLayoutLater(m_flow);
    if (loading) {
        auto *placeholder = shimmerCard(180, 120);
        placeholder->setObjectName(m_texts.placeholderName);
        m_flow->addWidget(placeholder);
    } else if (empty) {
        auto *label = new QLabel(m_texts.emptyText);
        label->setObjectName(m_texts.emptyName);
        label->setTextFormat(Qt::PlainText);
        label->setFont(theme::font(14));
        theme::setTextColor(label, theme::textSecondary);
        m_flow->addWidget(label);
    } else {
        addCards();
    }
    m_flow->invalidate();
    updateGeometry();
}

void CardFlowPanel::addCard(TappableBox *card)
{
    m_flow->addWidget(card);
    m_cards.append(card);
}

int ToggleSwitch::animationMs = 150;

ToggleSwitch::ToggleSwitch(QWidget *parent)
    : QAbstractButton(parent)
{
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    m_animation = new QVariantAnimation(this);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_knob = value.toReal();
        update();
    });
    connect(this, &QAbstractButton::toggled, this, [this](bool on) {
        m_animation->stop();
        if (animationMs <= 0 || !isVisible()) {
            m_knob = on ? 1 : 0;
            update();
            return;
        }
        m_animation->setDuration(animationMs);
        m_animation->setStartValue(m_knob);
        m_animation->setEndValue(on ? 1.0 : 0.0);
        m_animation->start();
    });
}

QSize ToggleSwitch::sizeHint() const
{
    return {52, 30};
}

void ToggleSwitch::nextCheckState()
{
    setChecked(!isChecked());
}

void ToggleSwitch::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF track = QRectF(rect()).adjusted(2, 5, -2, -5);
    QColor off = theme::transferChipBorder;
    QColor on = theme::transferGreen;
    const qreal t = m_knob;
    const QColor fill = QColor::fromRgbF(off.redF() + (on.redF() - off.redF()) * t,
                                         off.greenF() + (on.greenF() - off.greenF()) * t,
                                         off.blueF() + (on.blueF() - off.blueF()) * t);
    QPainterPath path;
    path.addRoundedRect(track, track.height() / 2, track.height() / 2);
    painter.fillPath(path, fill);
    const qreal knob = height() - 6;
    const qreal x = 3 + (width() - 6 - knob) * t;
    painter.setPen(QPen(QColor(0, 0, 0, 40), 1));
    painter.setBrush(theme::white);
    painter.drawEllipse(QRectF(x, 3, knob, knob));
}

} // namespace yard
