#pragma once

#include "model/ocean_booking/ocean_booking_row.h"
#include "widgets/lists/card_grid_view.h"
#include "widgets/lists/kept_card_pictures.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QMetaType>
#include <QString>

namespace yard {

// What a booking card shows, read from the booking once: every missing
// value already "-" (the split flag "NO"), the quantities as whole numbers.
struct OceanBookingCard
{
    QString bookingNumber;
    QString status;
    QColor statusColor;
    bool onHold = false;
    QString customer;
    QString forwarder;
    QString transload;
    QString shippingLine;
    QString vessel;
    QString erd;
    QString lrd;
    QString port;
    QString allowSplit;
    qint64 total = 0;
    qint64 assigned = 0;
    qint64 outstanding = 0;

    static OceanBookingCard of(const ocean_booking::Row &booking);
    bool operator==(const OceanBookingCard &) const = default;
};

// Where the header of a booking card puts its parts, in the card's
// coordinates: the number with the badges at its right while all fit on one
// line; otherwise the number on lines of its own, whole, and the badges on a
// line under it. The number is never cut for the badges.
struct OceanBookingCardHeader
{
    QRect number;
    int numberFlags = 0; // how the number is drawn in its rect
    QRect status;
    QRect hold; // empty when the booking is not on hold
    int height = 0;

    static OceanBookingCardHeader of(const QRect &card, const OceanBookingCard &c);
};

// Paints booking cards: a header tinted by the status (red on hold) with
// the booking number, the status badge and the "ON HOLD" badge, a divider,
// the customer, four lines of two label-and-value halves with icons, and
// the panel of the three quantities. The outline takes the status colour.
// A tap anywhere on the card is a tap of the card. The last cards drawn are
// kept as pictures (as long as their content, size and pressed look stay),
// so a repaint of cards already drawn lays out no text.
class OceanBookingCardDelegate : public CardDelegate
{
    Q_OBJECT
public:
    using CardDelegate::CardDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QString wholeTextAt(const QRect &card, const QModelIndex &index, const QPoint &pos) const override;
    // While its grid scrolls, the cards ahead are readied as pictures too.
    void setKeeping(bool keeping) override { m_keeping = keeping; }
    bool prepare(const QStyleOptionViewItem &option, const QModelIndex &index, qreal dpr) const override;

    // The height of a card whose header takes one line.
    static constexpr int kCardHeight = 272;
    // How many cards' pictures are kept: a screenful and more.
    static constexpr int kCachedCards = 24;

private:
    // Draws card `c` in `rect`.
    static void paintCard(QPainter *painter, const QRect &rect, const OceanBookingCard &c, bool sunken);
    // The kept picture of card `c` in that size and look, else null.
    const QImage *keptPicture(const OceanBookingCard &c, QSize size, bool sunken, qreal dpr) const;
    // Draws card `c` into a new picture and keeps it in place of the oldest.
    const QImage &keep(const OceanBookingCard &c, QSize size, bool sunken, qreal dpr) const;

    KeptCardPictures<OceanBookingCard> m_cache{kCachedCards};
    // A frame painted for the cards of one status and size, under their
    // texts: a screen of cards has a few statuses, so a few frames serve
    // all its cards.
    struct Frame
    {
        QSize size;
        bool sunken = false;
        qreal dpr = 1.0;
        QString status;
        QRgb statusColor = 0;
        bool onHold = false;
        QRect statusBadge;
        QRect hold;
        int headerHeight = 0;
        QImage picture;
    };
    static constexpr int kFrames = 6;
    // The frame of card `c` with header `head`, painted when none fits.
    const QImage &frame(QSize size, bool sunken, qreal dpr, const OceanBookingCard &c,
                        const OceanBookingCardHeader &head) const;
    mutable QList<Frame> m_frames; // the last used last
    bool m_keeping = false;
};

} // namespace yard

Q_DECLARE_METATYPE(yard::OceanBookingCard)
