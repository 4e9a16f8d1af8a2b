#pragma once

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

} // namespace yard
