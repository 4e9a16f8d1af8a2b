#pragma once

#include "widgets/lists/card_grid_view.h"
#include "widgets/lists/kept_card_pictures.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QMetaType>
#include <QString>

#include <limits>
#include <optional>

namespace yard {

// One icon and its text in a row of a task card.
struct TaskCardCell
{
    QString icon;
    QString text;
    bool operator==(const TaskCardCell &) const = default;
};

// A row of a task card: one cell, or two sharing the width equally when the
// second text is not empty.
struct TaskCardLine
{
    TaskCardCell first;
    TaskCardCell second;
    bool hasSecond() const { return !second.text.isEmpty(); }
    bool operator==(const TaskCardLine &) const = default;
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
    bool operator==(const TaskCardChip &) const = default;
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
    bool operator==(const TaskCardContent &) const = default;
};

// Paints task cards: the white box with corners of radius 10 and a soft
// shadow, an inner margin of 12, the header row, a divider and the rows,
// every text on one line and cut with an ellipsis when it does not fit.
// A tap anywhere on the card is a tap of the card. While its grid scrolls,
// the cards painted and readied are kept as pictures (at most
// kKeptBytes of them, the last used), each as long as its content, size
// and pressed look stay.
class TaskCardDelegate : public CardDelegate
{
    Q_OBJECT
public:
    using CardDelegate::CardDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setKeeping(bool keeping) override;
    bool prepare(const QStyleOptionViewItem &option, const QModelIndex &index, qreal dpr) const override;
    // How many bytes of card pictures are kept at most: most of a screenful
    // of cards three a line, no more (a list's memory while it scrolls
    // counts too).
    static constexpr qsizetype kKeptBytes = 2 * 1024 * 1024;
    // How many card pictures are kept now.
    int keptCards() const { return m_kept.count(); }
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QString wholeTextAt(const QRect &card, const QModelIndex &index, const QPoint &pos) const override;
    // A chip with a part of its own, else the card.
    QString partAt(const QRect &card, const QModelIndex &index, const QPoint &pos) const override;

    // The height of a card of `lines` rows (and a row of chips).
    static int cardHeight(int lines, bool chips = false);

private:
    // The kept picture of `content` in that size and look, else null; a
    // picture found becomes the last used.
    const QImage *keptPicture(const TaskCardContent &content, QSize size, bool sunken, qreal dpr) const;
    // Paints `content` into a new picture and keeps it.
    const QImage &keep(const TaskCardContent &content, QSize size, bool sunken, qreal dpr) const;

    bool m_keeping = false;
    KeptCardPictures<TaskCardContent> m_kept{std::numeric_limits<int>::max(), kKeptBytes};
};

} // namespace yard

Q_DECLARE_METATYPE(yard::TaskCardContent)
