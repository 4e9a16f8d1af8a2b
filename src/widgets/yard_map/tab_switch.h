#pragma once

#include <QPointF>
#include <QString>
#include <QWidget>

#include <functional>
#include <vector>

class QGraphicsOpacityEffect;
class QVariantAnimation;

namespace yard {

// A white bar of equal segments, each an icon and a title. A dark indicator
// lies behind the selected segment and slides to a newly selected one; the
// selected segment reads white, the others grey. A tap anywhere on a
// segment reports its index, also when it is the selected one.
class TabSwitch : public QWidget
{
    Q_OBJECT
public:
    struct Segment
    {
        QString icon;
        QString title;
    };

    TabSwitch(std::vector<Segment> segments, QWidget *parent = nullptr);

    int index() const { return m_index; }
    // Selects a segment; the indicator slides there.
    void setIndex(int index);
    int count() const { return int(m_segments.size()); }
    // The segment's area, in the switch's coordinates.
    QRect segmentRect(int index) const;

    std::function<void(int index)> onChanged;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    std::vector<Segment> m_segments;
    int m_index = 0;
    // Where the indicator stands, in segments from the left.
    qreal m_at = 0;
    QVariantAnimation *m_slide = nullptr;
};

// Holds one panel of a set that share one place: the shown pane stands in
// place at full opacity; a hidden one is shifted by `hiddenOffset` (in
// fractions of its own width and height), transparent, takes no pointer
// events and no keyboard focus. The shift and the fade animate, and the
// panel stays built all along, so it keeps its state while hidden. The
// panel is built by `build` with the pane as its parent, so that a big
// panel is never moved from one parent to another (each move restyles every
// widget in it).
class AnimatedPane : public QWidget
{
    Q_OBJECT
public:
    AnimatedPane(const std::function<QWidget *(QWidget *pane)> &build, QPointF hiddenOffset, bool visible,
                 QWidget *parent = nullptr);

    QWidget *child() const { return m_child; }
    bool isShown() const { return m_shown; }
    void setShown(bool shown);
    // Whether the pane stands where it belongs (its animation has ended).
    bool isSettled() const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void place();

    QWidget *m_child;
    QPointF m_hiddenOffset;
    bool m_shown;
    qreal m_shift;
    QGraphicsOpacityEffect *m_fadeEffect = nullptr;
    QVariantAnimation *m_move = nullptr;
    QVariantAnimation *m_fade = nullptr;
};

} // namespace yard
