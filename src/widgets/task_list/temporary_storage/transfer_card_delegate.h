#pragma once

#include "widgets/lists/card_grid_view.h"

#include <QList>
#include <QMetaType>
#include <QString>

#include <utility>

namespace yard {

// One value of a booking or container card: an optional icon, the grey
// label ("Customer") and the value after it.
struct TransferCardValue
{
    QString icon;
    QString label;
    QString value;
};

// What a booking or container card shows: its first value, a divider, then
// lines of two values sharing the width. A container's first line also
// carries its status chip.
struct TransferCardContent
{
    bool selected = false;
    TransferCardValue first;
    QString status;
    QList<std::pair<TransferCardValue, TransferCardValue>> lines;
};

// Paints the cards of the load-out's lists: a rounded blue-grey box (green
// with a green border when selected, darker while held down), an inner
// margin of 12 at the sides and 10 above and below, the first line, a
// divider and the lines of two values, 6 apart. Values are cut with an
// ellipsis when they do not fit; hovering or holding a cut value shows it
// whole. A tap anywhere on a card is a tap of the card.
//
// A booking card's lines all have icons; a container card's first line is
// its bold number with the status chip at its end, and its other lines have
// no icons. While its list loads the grid shows one shimmer box.
class TransferCardDelegate : public CardDelegate
{
    Q_OBJECT
public:
    enum class Kind { Booking, Container };

    explicit TransferCardDelegate(Kind kind, QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QString wholeTextAt(const QRect &card, const QModelIndex &index, const QPoint &pos) const override;

    Kind kind() const { return m_kind; }

    static constexpr int kShimmerWidth = 180;
    static constexpr int kShimmerHeight = 120;

private:
    Kind m_kind;
};

// The colour of a container status: green for "EMPTY", orange for
// "PARTIAL", red for any other.
QColor containerStatusColor(const QString &status);

} // namespace yard

Q_DECLARE_METATYPE(yard::TransferCardContent)
