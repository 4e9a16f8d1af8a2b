#pragma once

#include <QColor>
#include <QTimer>
#include <QWidget>

namespace yard {

// An indeterminate circular progress indicator: an arc turning while shown,
// in the brand navy unless given another colour.
class CircularProgress : public QWidget
{
    Q_OBJECT
public:
    explicit CircularProgress(QWidget *parent = nullptr, int diameter = 36);
    QSize sizeHint() const override { return {m_diameter + 8, m_diameter + 8}; }
    void setColour(QColor colour);
    void setPenWidth(qreal width);

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QTimer m_timer;
    int m_angle = 0;
    int m_diameter;
    QColor m_colour;
    qreal m_penWidth = 4;
};

} // namespace yard
