/*
 * Draws each row of a model as a picture of a real widget that is laid out but never put on the
 * screen. Cards are built on demand and kept by row number, so a change of the rows drops them
 * all. Measuring a row beyond the first screen only guesses its height; queued turns then build
 * the guessed rows one by one and have the grid measure again where a guess was wrong. Painting
 * and hit testing go through the same lookup, which builds a card early if it is needed before its
 * turn.
 */
#include "widgets/lists/widget_card_delegate.h"

#include "utils/turn_queue.h"
#include "widgets/chrome/tappable_box.h"
#include "widgets/theme.h"

#include <QAbstractItemModel>
#include <QLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace yard {

WidgetCardDelegate::WidgetCardDelegate(QAbstractItemModel *model, Build build, QObject *parent)
    : CardDelegate(parent)
    , m_model(model)
    , m_build(std::move(build))
{
    // A card is built anew after any change of the rows: forgotten before
    // the grid measures the rows again.
    connect(model, &QAbstractItemModel::modelAboutToBeReset, this, &WidgetCardDelegate::forget);
    // Cards and guesses are keyed by row number, so after an insert the old ones would stand for
    // the wrong rows.
    connect(model, &QAbstractItemModel::rowsAboutToBeInserted, this, &WidgetCardDelegate::forget);
    connect(model, &QAbstractItemModel::rowsAboutToBeRemoved, this, &WidgetCardDelegate::forget);
    connect(model, &QAbstractItemModel::layoutAboutToBeChanged, this, &WidgetCardDelegate::forget);
    // The grid only paints the changed cards again, later.
    connect(model, &QAbstractItemModel::dataChanged, this, &WidgetCardDelegate::forget);
}

WidgetCardDelegate::~WidgetCardDelegate() = default;

void WidgetCardDelegate::forget()
{
    // Later: a card may be the one whose tap led here.
    for (const auto &card : std::as_const(m_cards))
        card->hide();
    m_cards.clear();
    // A turn already queued still runs: with no guesses left it just returns, and with new ones it
    // works on those.
    m_guessed.clear();
}

// Adds up the rows above until they fill the window's height. With rows of 200 in a window of 600,
// rows 0 to 2 start at 0, 200 and 400 and count; row 3 starts at 600 and does not.
bool WidgetCardDelegate::inFirstScreen(const QModelIndex &index, int width) const
{
    const auto *view = qobject_cast<const QWidget *>(parent());
    // At a new width the row is built rather than guessed; cardAt then stores that width for the
    // rows that follow.
    if (!view || width != m_width)
        return true;
    const int room = view->window()->height();
    int top = 0;
    for (int row = 0; row < index.row(); ++row) {
        const auto card = m_cards.constFind(row);
        if (card == m_cards.cend())
            return false;
        top += (*card)->height() + m_margins.top() + m_margins.bottom();
        if (top >= room)
            return false;
    }
    return true;
}

// Builds the lowest guessed row, then queues itself again while guesses remain, so that a long
// list does not hold up the event loop.
void WidgetCardDelegate::buildWaiting()
{
    m_turnQueued = false;
    if (!m_model || m_guessed.isEmpty())
        return;
    int row = m_model->rowCount();
    for (auto it = m_guessed.cbegin(); it != m_guessed.cend(); ++it)
        row = qMin(row, it.key());
    // Taken out before cardAt runs, which would otherwise find the guess and queue a second
    // sizeHintChanged.
    const int guessed = m_guessed.take(row);
    if (row < m_model->rowCount() && !m_cards.contains(row)) {
        const QModelIndex index = m_model->index(row, 0);
        if (cardAt(index, m_width)->height() != guessed)
            Q_EMIT sizeHintChanged(index);
    }
    if (!m_guessed.isEmpty()) {
        m_turnQueued = true;
        nextTurn(this, [this] { buildWaiting(); });
    }
}

QRect WidgetCardDelegate::cardRect(const QRect &row)
{
    return row.adjusted(kMargin, kMargin, -kMargin, -kMargin);
}

// Cards built so far have the other look and margins, so they are dropped.
void WidgetCardDelegate::setPlainCards(QMargins margins, int spacing)
{
    m_plain = true;
    m_margins = margins;
    m_spacing = spacing;
    forget();
}

// Plain cards have the outer margins only at the ends of the list. With top 8, bottom 12 and
// spacing 6, three rows get 8 and 6, 0 and 6, 0 and 12 above and below.
QMargins WidgetCardDelegate::marginsOf(const QModelIndex &index) const
{
    if (!m_plain)
        return m_margins;
    const bool first = index.row() == 0;
    const bool last = !m_model || index.row() + 1 >= m_model->rowCount();
    return {m_margins.left(), first ? m_margins.top() : 0, m_margins.right(), last ? m_margins.bottom() : m_spacing};
}

QRect WidgetCardDelegate::placed(const QModelIndex &index, const QRect &row) const
{
    return row.marginsRemoved(marginsOf(index));
}

// Builds the card if need be, at the width last used. The widget belongs to m_cards, so callers
// must not hold on to it across a change of the model.
QWidget *WidgetCardDelegate::card(int row) const
{
    if (!m_model || row < 0 || row >= m_model->rowCount())
        return nullptr;
    const QModelIndex index = m_model->index(row, 0);
    if (index.data(card_roles::Placeholder).toBool())
        return nullptr;
    return cardAt(index, m_width);
}

QWidget *WidgetCardDelegate::cardAt(const QModelIndex &index, int width) const
{
    m_width = width;
    const int cardWidth = qMax(1, width - m_margins.left() - m_margins.right());
    // A reference into m_cards: m_build must not change the model, as forget() would remove this
    // entry while it is being filled.
    std::shared_ptr<QWidget> &card = m_cards[index.row()];
    if (!card && m_plain) {
        QWidget *built = m_build ? m_build(index) : new QWidget;
        // Set before show(), so that showing the card opens no window.
        built->setAttribute(Qt::WA_DontShowOnScreen);
        built->resize(cardWidth, built->sizeHint().height());
        built->show();
        card.reset(built, [](QWidget *w) { w->deleteLater(); });
    }
    if (!card) {
        auto *box = new TappableBox;
        box->setObjectName(QStringLiteral("contentListCard"));
        box->setFill(theme::white);
        box->setRadius(4);
        box->setShadow(QColor(0, 0, 0, 30), 1, 4);
        auto *inner = new QVBoxLayout(box);
        inner->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
        inner->addWidget(m_build ? m_build(index) : new QWidget);
        // Shown, but never on screen: it lays itself out as a card on a
        // screen does, and the grid paints it.
        box->setAttribute(Qt::WA_DontShowOnScreen);
        box->resize(cardWidth, box->sizeHint().height());
        box->show();
        card.reset(box, [](QWidget *w) { w->deleteLater(); });
    }
    // Worked out on each call, so a kept card also follows a new width, for instance when its text
    // wraps differently.
    const int height = card->hasHeightForWidth() ? card->heightForWidth(cardWidth) : card->sizeHint().height();
    if (card->size() != QSize(cardWidth, height)) {
        card->resize(cardWidth, height);
        if (card->layout())
            card->layout()->activate();
    }
    // Built before its turn (painted or tapped): the grid measures its row
    // again, once this paint or tap is over.
    if (const auto guessed = m_guessed.constFind(index.row()); guessed != m_guessed.cend()) {
        const bool moved = *guessed != height;
        m_guessed.erase(guessed);
        if (moved) {
            auto *self = const_cast<WidgetCardDelegate *>(this);
            QMetaObject::invokeMethod(
                self, [self, row = QPersistentModelIndex(index)] {
                    // The persistent index follows its row until this call runs, and is invalid if
                    // the row has gone.
                    if (row.isValid())
                        Q_EMIT self->sizeHintChanged(row);
                },
                Qt::QueuedConnection);
        }
    }
    return card.get();
}

QSize WidgetCardDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const int width = option.rect.width();
    if (index.data(card_roles::Placeholder).toBool())
        return {width, kPlaceholderHeight};
    const QMargins margins = marginsOf(index);
    if (!m_cards.contains(index.row()) && !m_cards.isEmpty() && !inFirstScreen(index, width)) {
        // As high as the card above it, until its turn.
        const auto above = m_cards.constFind(index.row() - 1);
        // An earlier guess is repeated, so the row keeps its height until it is built. The last
        // fallback needs a card to exist, which the condition above ensures.
        const int height = m_guessed.value(
            index.row(), above != m_cards.cend() ? (*above)->height() : m_cards.cbegin().value()->height());
        // Kept without margins, since it is later compared with the card's own height.
        m_guessed.insert(index.row(), height);
        if (!m_turnQueued) {
            m_turnQueued = true;
            auto *self = const_cast<WidgetCardDelegate *>(this);
            nextTurn(self, [self] { self->buildWaiting(); });
        }
        return {width, height + margins.top() + margins.bottom()};
    }
    return {width, cardAt(index, width)->height() + margins.top() + margins.bottom()};
}

void WidgetCardDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    if (index.data(card_roles::Placeholder).toBool()) {
        paintShimmer(painter, option.rect, shimmerPhase());
        return;
    }
    QWidget *box = cardAt(index, option.rect.width());
    // Through a picture of the card: a widget rendered straight onto the
    // painter of another widget's paint is not drawn.
    if (!m_plain) {
        painter->drawPixmap(cardRect(option.rect).topLeft(), box->grab());
        return;
    }
    // A plain card shows what lies under it where it paints nothing.
    const qreal ratio = box->devicePixelRatioF();
    // In device pixels: a card of 300 by 100 at ratio 2 needs 600 by 200, still drawn as 300 by
    // 100.
    QPixmap picture(box->size() * ratio);
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    // DrawChildren alone leaves out the window background, which would fill the transparent parts.
    box->render(&picture, QPoint(), QRegion(), QWidget::DrawChildren);
    painter->drawPixmap(placed(index, option.rect).topLeft(), picture);
}

// Here `card` is the whole row; a tap in its margins hits nothing.
QString WidgetCardDelegate::partAt(const QRect &card, const QModelIndex &index, const QPoint &pos) const
{
    if (index.data(card_roles::Placeholder).toBool())
        return {};
    const QRect where = placed(index, card);
    if (!where.contains(pos))
        return {};
    const QWidget *box = cardAt(index, card.width());
    // From the innermost widget under the tap outwards, the first with a cardPart wins. The loop
    // stops before `box`, so a cardPart set on `box` itself is not read.
    for (const QWidget *hit = box->childAt(pos - where.topLeft()); hit && hit != box; hit = hit->parentWidget()) {
        const QString part = hit->property("cardPart").toString();
        if (!part.isEmpty())
            return part;
    }
    return QStringLiteral("card");
}

} // namespace yard
