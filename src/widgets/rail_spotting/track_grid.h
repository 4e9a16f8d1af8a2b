#pragma once

#include "model/schedule/rail_spotting.h"
#include "model/sites.h"

#include <QAbstractScrollArea>
#include <QFont>
#include <QPointer>
#include <QHash>
#include <QPixmap>
#include <QSet>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QLabel;
class QHBoxLayout;
class QMimeData;

namespace yard {

class TappableBox;

// How an editor shows the track grid.
struct TrackGridOptions
{
    // True: the columns share the width; false: each is `columnWidth` wide.
    bool fillWidth = true;
    int columnWidth = 240;
    // The card buttons and the tracks' Actions menus.
    bool showActions = false;
    // Every slot a drop target, every card draggable.
    bool enableDragDrop = false;
    // A tap on an empty slot; without it a tap does nothing.
    std::function<void(const QString &trackCode, int sequence)> onEmptySlotTap;
    // The remove button of a newly placed railcar's card; none: no button.
    std::function<void(const QString &trackCode, int sequence)> onRemove;
};

// The slots of one track, painted: empty slots and railcar cards, a drop
// target for dragged railcars and the source of drags.
class TrackSlotList : public QAbstractScrollArea
{
    Q_OBJECT
public:
    static constexpr auto kMimeType = "application/x-yard-railcar";
    static constexpr int kEmptySlotHeight = 50;

    TrackSlotList(sites::TrackConfig track, const TrackGridOptions *options, QWidget *parent = nullptr);

    const sites::TrackConfig &track() const { return m_track; }
    // Reads the track's railcars again and repaints.
    void refresh();

    // Where slot `sequence` is, in the viewport (empty when not laid out).
    QRect slotRect(int sequence) const;
    // The slot under `pos` in the viewport, if any.
    std::optional<int> sequenceAt(const QPoint &pos) const;
    // The card buttons of slot `sequence` by name ("release", "outgate",
    // "hold", "remove"), in the viewport.
    QList<QPair<QString, QRect>> buttonsOf(int sequence) const;
    // Whether a press at `pos` (in the viewport) would drag a railcar card.
    bool dragsCardAt(const QPoint &pos) const;
    // The number and the services chip's text of slot `sequence` as the card
    // draws them ("" for an empty slot or no chip).
    QString shownNumber(int sequence) const;
    QString shownServices(int sequence) const;
    // The card's texts whole, one a line, when the card under `pos` cuts
    // any of them (its tooltip); "" otherwise.
    QString wholeTextAt(const QPoint &pos) const;
    // The slot a drag hovers over now (none when no drag hovers).
    std::optional<int> hoveredSequence() const { return m_hover; }

    // The drag's payload: the railcar as JSON.
    static QByteArray encode(const rail_spotting::Datum &railcar);
    static std::optional<rail_spotting::Datum> decode(const QByteArray &data);

Q_SIGNALS:
    // A card's button was tapped ("release", "outgate", "hold").
    void actionTapped(const QString &action, const rail_spotting::Datum &railcar);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    struct Slot
    {
        int sequence = 0;
        int top = 0;
        int height = kEmptySlotHeight;
        std::optional<rail_spotting::Datum> railcar;
        bool isNew = false;
    };
    // Where a card's first row puts the number and the services chip, and
    // what they say.
    struct FirstRow
    {
        QFont numberFont;
        QRect number;
        QString numberText;
        QRect chip; // empty: no chip
        QString chipText;
        bool chipBelow = false; // in a row of its own under the number
    };
    FirstRow firstRow(const Slot &slot, const QRect &r) const;
    QString wholeTextOf(const Slot &slot, const QRect &r) const;
    int cardHeight(const Slot &slot) const;
    bool showsButtons(const Slot &slot) const;
    void relayout();
    const Slot *slotAt(const QPoint &pos) const;
    QRect rectOf(const Slot &slot) const;
    void paintEmpty(QPainter &p, const Slot &slot, const QRect &r) const;
    void paintCard(QPainter &p, const Slot &slot, const QRect &r) const;
    // A card as last painted, from its picture while nothing it shows changed.
    void paintCardPicture(QPainter &p, const Slot &slot, const QRect &r) const;
    QString cardPictureKey(const Slot &slot, const QRect &r) const;
    QList<QPair<QString, QRect>> buttonsIn(const Slot &slot, const QRect &r) const;
    // Whether the dragged payload may land on `slot`.
    bool accepts(const QMimeData *mime, const Slot *slot) const;
    void startDrag(const Slot &slot);

    sites::TrackConfig m_track;
    const TrackGridOptions *m_options;
    std::vector<Slot> m_slots;
    int m_contentHeight = 0;
    int m_laidOutWidth = -1;
    std::optional<int> m_hover;
    std::optional<int> m_dragging;
    QPoint m_pressPos;
    std::optional<int> m_pressed;
    // Pictures of cards by what they show: a move repaints every track, and
    // only the cards that changed are laid out and drawn again.
    mutable QHash<QString, QPixmap> m_cardPictures;
    mutable QSet<QString> m_cardPicturesUsed;
};

// The tracks of the yard being edited, one column each in the table's order:
// a header (the track's label, its count of railcars, the Actions menu) over
// its slots. It keeps no data: it draws the rail-spotting controller's slot
// map and redraws when it changes.
class TrackGrid : public QWidget
{
    Q_OBJECT
public:
    explicit TrackGrid(TrackGridOptions options, QWidget *parent = nullptr);

    const TrackGridOptions &options() const { return m_options; }
    QList<TrackSlotList *> slotLists() const { return m_lists; }
    TrackSlotList *slotList(const QString &trackCode) const;
    // The header's count of railcars of a track ("3 railcars").
    QString countText(const QString &trackCode) const;
    // The items of a track's Actions menu when it opens now ("Release All",
    // "Outgate All"); empty when the track shows no Actions button.
    QStringList actionItems(const QString &trackCode) const;
    // What the Actions menu's items do.
    void chooseAction(const QString &trackCode, const QString &value);

private:
    void refresh();
    QWidget *buildColumn(const sites::TrackConfig &track);

    TrackGridOptions m_options;
    QList<TrackSlotList *> m_lists;
    QList<QLabel *> m_counts;
    QList<QWidget *> m_actionButtons;
};

} // namespace yard
