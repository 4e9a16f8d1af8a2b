#pragma once

#include "model/street_turn/street_turn_request.h"
#include "widgets/lists/card_grid_view.h"

#include <QColor>
#include <QMetaType>
#include <QString>

namespace yard {

// What a street-turn card shows, read from the request once: every missing
// value already "--", the dates in local time as "dd MMM, yyyy - hh:mm a".
struct StreetTurnCard
{
    QString equipmentNumber;
    QString chip;       // the status chip's text
    QColor chipColor;   // green for an empty container, orange otherwise
    QString shippingLine;
    QString size;
    QString customer;
    QString status;
    QString deadline;
    QString ingate;

    static StreetTurnCard of(const StreetTurnRequest &request);
};

// The status chip's colour: green when the status names EMPTY (any case),
// orange otherwise, "--" included.
QColor streetTurnChipColor(const QString &status);

// Paints street-turn cards: a white card with an inner margin of 12; a box
// icon, the bold equipment number and the status chip at the right end; a
// divider; three rows of two cells (a small grey label above its value),
// each cell half the row; and the full-width green "Confirm Street Turn"
// button, 42 high, at rest (the screen stands the action button on it while
// it runs). A tap on the button is the part "confirm"; elsewhere on the
// card, "card". A value cut to its cell shows whole on hover.
class StreetTurnCardDelegate : public CardDelegate
{
    Q_OBJECT
public:
    using CardDelegate::CardDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QString partAt(const QRect &card, const QModelIndex &index, const QPoint &pos) const override;
    QString wholeTextAt(const QRect &card, const QModelIndex &index, const QPoint &pos) const override;

    // Where the confirm button of a card lies.
    static QRect confirmButtonRect(const QRect &card);
    static int cardHeight();
    static constexpr int kButtonHeight = 42;
    static constexpr qreal kButtonRadius = 8;
};

} // namespace yard

Q_DECLARE_METATYPE(yard::StreetTurnCard)
