#pragma once

#include <QColor>
#include <QPixmap>
#include <QWidget>

class QPainter;
class QVariantAnimation;

namespace yard {

// The sidebar's rounded, translucent panel box with its soft shadow. The
// outline is drawn once, small, and kept: a repaint of any part of the panel
// copies that part of it, stretched.
class CollapsibleContainer : public QWidget
{
    Q_OBJECT
public:
    explicit CollapsibleContainer(QWidget *parent = nullptr);

    static constexpr int kPadding = 10;
    static constexpr int kRadius = 15;
    // How far the edge's soft strokes reach into the panel.
    static constexpr int kEdge = 4;

    // Paints the panel's outline, its fill and soft edge, for a panel of
    // `size`, whole.
    static void paintOutline(QPainter &painter, QSizeF size);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPixmap m_outline;
};

// The red highlight behind the selected entry; slides to its target offset.
class CollapsibleItemSelection : public QWidget
{
    Q_OBJECT
public:
    explicit CollapsibleItemSelection(QWidget *parent = nullptr);

    // Slides from the offset last animated to; the first call slides from 0.
    void setTargetOffset(int offsetY);
    int targetOffset() const { return m_oldOffsetY; }
    int currentOffset() const { return m_offset; }
    bool isSliding() const;

Q_SIGNALS:
    // The highlight's top edge now, while it slides and when it lands.
    void offsetChanged(int offsetY);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // Moves the highlight's top edge, repainting only the rows it leaves and
    // enters: the panel behind the highlight repaints only there.
    void moveTo(int offsetY);
    QRect highlightAt(int offsetY) const;

    QVariantAnimation *m_animation;
    int m_oldOffsetY = 0;
    int m_offset = 0;
};

} // namespace yard
