#pragma once

#include <QColor>
#include <QPainterPath>
#include <QPointer>
#include <QWidget>

#include <functional>

namespace yard {

class BoxShadowEffect;

// A rounded box of one fill with an optional soft shadow that answers a tap
// (press and release inside it) and shows a light press tint. The small
// buttons, chips and badges are built from it.
class TappableBox : public QWidget
{
    Q_OBJECT
public:
    explicit TappableBox(QWidget *parent = nullptr);

    void setFill(const QColor &fill);
    void setFillGradient(const QColor &from, const QColor &to);
    void setOutline(const QColor &color, qreal width);
    void setRadius(qreal radius);
    void setShadow(const QColor &color, qreal offsetY, qreal blur);
    void setOnTap(std::function<void()> onTap);
    bool isTappable() const { return bool(m_onTap); }

Q_SIGNALS:
    void tapped();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    // The shadow follows the box's radius, fill and outline.
    void updateShadow();

    QColor m_fill;
    QColor m_gradientEnd;
    QColor m_outline;
    qreal m_outlineWidth = 0;
    qreal m_radius = 10;
    bool m_pressed = false;
    // The outline for gradient and outlined boxes, kept while the size stays.
    QPainterPath m_path;
    QRectF m_pathBounds;
    qreal m_pathRadius = -1;
    std::function<void()> m_onTap;
    QPointer<BoxShadowEffect> m_shadow;
};

} // namespace yard
