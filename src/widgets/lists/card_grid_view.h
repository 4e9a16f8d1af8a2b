#pragma once

#include <QAbstractItemDelegate>
#include <QAbstractItemView>
#include <QList>
#include <QPersistentModelIndex>
#include <QRect>
#include <QTimer>
#include <QVector>

#include <functional>

class QVariantAnimation;

namespace yard {

// The column rule of the card grids: one column below 400, two below 600,
// three from 600; cards 8 apart in both directions inside a margin of 6 at
// the sides and 8 above and below.
int cardGridColumns(int available);
// The width of a card from the width available to the grid.
int cardGridCardWidth(int available);

// Where cards of the given heights go in a grid `width` wide: left to
// right, wrapping; each line of cards is as high as its highest card.
// `height`, when given, receives the height of the whole grid. `columns`
// (the column rule above when 0) cards a line, each width / columns - 12
// wide.
QVector<QRect> arrangeCardGrid(int width, const QList<int> &heights, int *height = nullptr, int columns = 0);
// The same in as many columns of at least `minimumCardWidth` as fit (one
// when none does), `gap` apart in both directions, that share the whole
// width, with no margin around them.
QVector<QRect> arrangeCardColumns(int width, int minimumCardWidth, int gap, const QList<int> &heights,
                                  int *height = nullptr);

// The roles a card grid reads from its model.
namespace card_roles {
// true for a placeholder row (a card that is still loading).
inline constexpr int Placeholder = Qt::UserRole + 1;
// The card's content, in the form its delegate paints.
inline constexpr int Content = Qt::UserRole + 2;
} // namespace card_roles

// Paints one kind of card and answers what lies under a point of it. The
// view hands it the card's rect in `option.rect`; State_Sunken while the
// card is held down. Placeholder rows are painted as a shimmer at the phase
// the view gives (0..1).
class CardDelegate : public QAbstractItemDelegate
{
    Q_OBJECT
public:
    using QAbstractItemDelegate::QAbstractItemDelegate;

    // The part of the card under `pos` ("card" when no smaller part takes
    // taps; empty outside the card).
    virtual QString partAt(const QRect &card, const QModelIndex &index, const QPoint &pos) const;
    // The whole text of a cut text under `pos`, or an empty text.
    virtual QString wholeTextAt(const QRect &card, const QModelIndex &index, const QPoint &pos) const;

    // While its grid scrolls, a delegate may keep each card it paints as a
    // picture (bounded, dropped with `keeping` off again), so that a card
    // painted again, or readied ahead by prepare(), is a copy of its
    // picture. Off, nothing is kept. Painting looks the same either way.
    virtual void setKeeping(bool keeping) { Q_UNUSED(keeping); }
    // Readies the picture of the card of `index` in `option.rect` for a
    // device of pixel ratio `dpr` while keeping is on; false when there was
    // nothing to do (not keeping, a placeholder, or ready already).
    virtual bool prepare(const QStyleOptionViewItem &option, const QModelIndex &index, qreal dpr) const
    {
        Q_UNUSED(option);
        Q_UNUSED(index);
        Q_UNUSED(dpr);
        return false;
    }

    void setShimmerPhase(qreal phase) { m_phase = phase; }
    qreal shimmerPhase() const { return m_phase; }

    // A placeholder: a rounded grey box with a lighter band sweeping across.
    static void paintShimmer(QPainter *painter, const QRect &rect, qreal phase);
    static constexpr int kPlaceholderHeight = 150;

private:
    qreal m_phase = 0;
};

// A grid of cards painted by a CardDelegate: no widget per card. The view
// is as high as its cards (it sits in a scrolling list, which scrolls it)
// and paints only the cards inside the region it is asked to paint. Rows a
// model inserts are laid out after the rows already there; a reset lays out
// afresh.
//
// A press and release on the same card is a tap (`tapped` with the part);
// a press held for longPressMs on a cut text shows its whole text, as does
// hovering over it, and that press taps nothing. While the model holds
// placeholder rows the view sweeps their shimmer, and only while it is shown.
class CardGridView : public QAbstractItemView
{
    Q_OBJECT
public:
    explicit CardGridView(QWidget *parent = nullptr);

    void setCardDelegate(CardDelegate *delegate);
    // Lays the cards out by arrangeCardColumns() instead of the column rule
    // above; the view is then never narrower than one card.
    void setMinimumCardWidth(int minimumCardWidth, int gap);
    // Lays the cards out as the card grids do, in as many columns as `rule`
    // gives for the width, instead of the column rule above.
    void setColumnRule(std::function<int(int width)> rule);
    // Lays the cards out one under the other, each as wide as the view, with
    // no margin and no gap (a delegate that wants room paints inside its
    // rect).
    void setSingleColumn();
    CardDelegate *cardDelegate() const { return m_delegate; }

    QRect visualRect(const QModelIndex &index) const override;
    QModelIndex indexAt(const QPoint &point) const override;
    void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // Cards painted since the view was made (counts each card each time).
    qint64 paintedCards() const { return m_paintedCards; }
    bool isShimmering() const;

Q_SIGNALS:
    void tapped(const QModelIndex &index, const QString &part);

protected:
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    int horizontalOffset() const override { return 0; }
    int verticalOffset() const override { return 0; }
    bool isIndexHidden(const QModelIndex &) const override { return false; }
    void setSelection(const QRect &, QItemSelectionModel::SelectionFlags) override {}
    QRegion visualRegionForSelection(const QItemSelection &) const override { return {}; }

    void rowsInserted(const QModelIndex &parent, int start, int end) override;
    void rowsAboutToBeRemoved(const QModelIndex &parent, int start, int end) override;
    void dataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight,
                     const QList<int> &roles = QList<int>()) override;
    void reset() override;
    void updateGeometries() override;

    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    bool viewportEvent(QEvent *event) override;

private:
    void relayout();
    // The part of the view on screen now (empty when none is).
    QRect shownArea() const;
    // Readies the cards of the screenful beyond the one shown, in the way
    // the view last moved, a few milliseconds a turn.
    void readyAhead();
    // The view at rest or hidden: its delegate keeps no pictures.
    void stopKeeping();
    int cardWidth(int width) const;
    QVector<QRect> arrange(int width, const QList<int> &heights, int *height) const;
    void layoutChanged();
    void updateShimmer();
    QStyleOptionViewItem cardOption(const QModelIndex &index) const;
    // The rows whose cards meet the band [top, bottom].
    std::pair<int, int> rowsBetween(int top, int bottom) const;

    CardDelegate *m_delegate = nullptr;
    QVector<QRect> m_rects;
    int m_laidOutWidth = -1;
    int m_contentHeight = 0;
    int m_minimumCardWidth = 0; // 0: the column rule of the card grids
    int m_gap = 0;
    std::function<int(int)> m_columnRule; // none: the column rule of the card grids
    bool m_singleColumn = false;
    qint64 m_paintedCards = 0;

    QPersistentModelIndex m_pressed;
    QPoint m_pressPos;
    QPoint m_pressGlobal;
    bool m_longPressed = false;
    QTimer m_longPress;
    QVariantAnimation *m_sweep = nullptr;

    // While the view moves under its scrolling list: what was on screen at
    // the last paint, the way it moved, and the timers that ready the cards
    // ahead and end the keeping once it rests.
    QRect m_lastShown;
    bool m_movingDown = true;
    bool m_keeping = false;
    QTimer m_ahead;
    QTimer m_rest;
};

} // namespace yard
