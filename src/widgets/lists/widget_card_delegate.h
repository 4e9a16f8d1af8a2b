#pragma once

#include "widgets/lists/card_grid_view.h"

#include <QHash>
#include <QMargins>
#include <QPointer>

#include <functional>
#include <memory>

class QAbstractItemModel;

namespace yard {

// Cards whose content a widget lays out (text that wraps, rows of chips),
// in a CardGridView of one column (setSingleColumn): the white rounded card
// with a soft shadow of the screens' short lists, `kMargin` around it and
// `kPadding` inside, holding what `build` makes for the row. A card is built
// once for each change of its row and kept off screen; the grid paints it
// where the card goes, so the list holds no widget of its own. For short
// lists only: a list of many rows wants a painting delegate.
//
// A placeholder row is the shimmer, kPlaceholderHeight high and the whole
// width.
//
// The cards a window's height can show are built when the grid measures
// them; a card further down is measured as high as the last one built until
// its own turn builds it (one card a turn), and the grid lays it out again
// then, so that a long reply costs no long turn. A card painted or tapped
// before its turn is built at once.
//
// A child of a card that takes taps of its own carries its part's name in
// the "cardPart" property: a tap on it (or on anything inside it) is a tap
// on that part; a tap elsewhere on the card is on "card".
class WidgetCardDelegate : public CardDelegate
{
    Q_OBJECT
public:
    using Build = std::function<QWidget *(const QModelIndex &index)>;

    WidgetCardDelegate(QAbstractItemModel *model, Build build, QObject *parent = nullptr);
    ~WidgetCardDelegate() override;

    // The card of `row` at the width the grid last gave (its content is the
    // one child of its layout), built when missing; null for no such row or
    // a placeholder.
    QWidget *card(int row) const;
    // Where the card lies in the rect the grid gives its row.
    static QRect cardRect(const QRect &row);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QString partAt(const QRect &card, const QModelIndex &index, const QPoint &pos) const override;

    // The cards are what `build` makes, as they are, with no white box of
    // their own: `spacing` apart, with `margins` around them all (the top
    // one above the first card, the bottom one under the last) instead of
    // kMargin around each.
    void setPlainCards(QMargins margins, int spacing);
    // Where the card of `index` lies in the rect the grid gives its row.
    QRect placed(const QModelIndex &index, const QRect &row) const;

    static constexpr int kMargin = 5;
    static constexpr int kPadding = 8;

private:
    // The card of the row laid out at `width` (the row's width), built when
    // missing.
    QWidget *cardAt(const QModelIndex &index, int width) const;
    void forget();
    // Whether the card of `index` may show in the window without scrolling:
    // the cards before it, all built, take less than the window's height.
    bool inFirstScreen(const QModelIndex &index, int width) const;
    // Builds the next card that waits (one a turn).
    void buildWaiting();

    QPointer<QAbstractItemModel> m_model;
    Build m_build;
    mutable QHash<int, std::shared_ptr<QWidget>> m_cards;
    mutable int m_width = 0;
    // The height given for each row whose card waits for its turn, and
    // whether a turn is queued for them.
    mutable QHash<int, int> m_guessed;
    mutable bool m_turnQueued = false;
    // The room around the card in the row of `index`.
    QMargins marginsOf(const QModelIndex &index) const;

    bool m_plain = false;
    QMargins m_margins{kMargin, kMargin, kMargin, kMargin};
    int m_spacing = 0;
};

} // namespace yard
