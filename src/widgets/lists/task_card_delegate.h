#pragma once

#include "widgets/lists/card_grid_view.h"

#include <QColor>
#include <QList>
#include <QMetaType>
#include <QString>

#include <optional>

namespace yard {

// One icon and its text in a row of a task card.
struct TaskCardCell
{
    QString icon;
    QString text;
};

// A row of a task card: one cell, or two sharing the width equally when the
// second text is not empty.
struct TaskCardLine
{
    TaskCardCell first;
    TaskCardCell second;
    bool hasSecond() const { return !second.text.isEmpty(); }
};

// A chip of a task card's chip row: its text on a rounded fill; `part`,
// when given, is what a tap on it hits (partAt), and `icon` sits before the
// text.
struct TaskCardChip
{
    QString text;
    QColor fill;
    QColor ink;
    QString icon;
    QString part;
};

// What a task card shows: a header (icon, bold title, at the right end the
// clipboard marker when `pending` is given, red when something is pending,
// else `trailing` when not null), its chips in a row under the title when
// it has any, a divider, then its rows. Callers put their
// own placeholder ("N/A", "--") in place of an absent value.
struct TaskCardContent
{
    QString icon;
    QString title;
    std::optional<bool> pending;
    QString trailing;
    QList<TaskCardLine> lines;
    QList<TaskCardChip> chips;
};

// Paints task cards: the white box with corners of radius 10 and a soft
// shadow, an inner margin of 12, the header row, a divider and the rows,
// every text on one line and cut with an ellipsis when it does not fit.
// A tap anywhere on the card is a tap of the card.
class TaskCardDelegate : public CardDelegate
{
    Q_OBJECT
public:
    using CardDelegate::CardDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QString wholeTextAt(const QRect &card, const QModelIndex &index, const QPoint &pos) const override;
    // A chip with a part of its own, else the card.
    QString partAt(const QRect &card, const QModelIndex &index, const QPoint &pos) const override;

    // The height of a card of `lines` rows (and a row of chips).
    static int cardHeight(int lines, bool chips = false);
};

} // namespace yard

Q_DECLARE_METATYPE(yard::TaskCardContent)
