#pragma once

#include <QColor>
#include <QPainterPath>
#include <QSizeF>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>

class QVariantAnimation;

namespace yard {

// Asks whether the inbound equipment needs water washing: true for "Yes";
// false for "No" and for a dialog closed without an answer (a tap outside).
QCoro::Task<bool> showWaterWashingDialog();

// The water of the question's header: a gradient from `light` (top left) to
// `deep` (bottom right) under two white waves that travel one width to the
// left per unit of `progress`.
class WavePainter
{
public:
    WavePainter(qreal progress, QColor deep, QColor light);

    void paint(QPainter &painter, const QSizeF &size) const;
    // Whether a painter for `other` would draw anything else.
    bool shouldRepaint(const WavePainter &other) const { return other.m_progress != m_progress; }

    // The area below one wavy line: from (0, baseline) along
    // y = baseline + amplitude * sin(2 pi x / w + phase), one point per unit
    // of x, down to the bottom edge and back.
    static QPainterPath wavePath(const QSizeF &size, qreal amplitude, qreal baseline, qreal phase);

private:
    qreal m_progress;
    QColor m_deep;
    QColor m_light;
};

// One of the two answers: a rounded button that shrinks to 0.95 while it is
// held down; a press released on it answers, one slid off it does not.
class WashButton : public QWidget
{
    Q_OBJECT
public:
    WashButton(QString label, QString icon, bool primary, std::function<void()> onTap, QWidget *parent = nullptr);

    bool isPressed() const { return m_pressed; }
    qreal scale() const { return m_scale; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void setPressed(bool pressed);

    QString m_label;
    QString m_icon;
    bool m_primary;
    std::function<void()> m_onTap;
    bool m_pressed = false;
    qreal m_scale = 1.0;
    QVariantAnimation *m_press = nullptr;
};

} // namespace yard
