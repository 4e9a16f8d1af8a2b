#pragma once

#include <QAbstractButton>
#include <QLabel>
#include <QString>
#include <QWidget>

class QVariantAnimation;

namespace yard {

// A one-line label that ends in an ellipsis when its text does not fit.
class TransferElidedLabel : public QLabel
{
    Q_OBJECT
public:
    explicit TransferElidedLabel(const QString &text, QWidget *parent = nullptr);
    QString fullText() const { return m_full; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QString m_full;
};

// The narrowest a booking or container card gets; the panels' lines share
// their width among as many cards as fit.
inline constexpr int kTransferCardMinimumWidth = 310;

// An on/off switch whose track turns green when on.
class ToggleSwitch : public QAbstractButton
{
    Q_OBJECT
public:
    explicit ToggleSwitch(QWidget *parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void nextCheckState() override;

private:
    qreal m_knob = 0;
    QVariantAnimation *m_animation = nullptr;
};

} // namespace yard
