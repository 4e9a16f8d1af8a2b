#pragma once

#include <QColor>
#include <QWidget>

class QVariantAnimation;

namespace yard {

// The placeholder of a card that is still loading: a rounded grey box with a
// lighter band sweeping across it.
class ShimmerCard : public QWidget
{
    Q_OBJECT
public:
    explicit ShimmerCard(int width, int height = 150, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QVariantAnimation *m_sweep = nullptr;
    qreal m_phase = 0;
};

// A card placeholder `width` wide (the full width when negative).
QWidget *shimmerCard(int width, int height = 150);

// `count` full-width card placeholders, `height` high and `spacing` apart,
// shown from the top as far as the column reaches: those below its height
// are cut off, never squeezed together (and so never drawn over each other).
class ShimmerColumn : public QWidget
{
    Q_OBJECT
public:
    ShimmerColumn(int count, int height, int spacing, QWidget *parent = nullptr);
    QSize sizeHint() const override;

    // Drawn over `ground`, opaque: each frame of the sweep repaints the column
    // alone instead of all that lies under it (a dialog's card and the
    // blurred window behind). Only where the column lies wholly on a card
    // of that colour, clear of its rounded corners.
    void setGround(const QColor &ground);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void place();
    int m_count;
    int m_height;
    int m_spacing;
    QColor m_ground;
};

} // namespace yard
