#pragma once

#include <QAbstractButton>
#include <QLabel>
#include <QString>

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

// One value line of a booking or container card: an icon, the grey label
// followed by ": ", and the value (cut with an ellipsis when too long).
QWidget *cardValueLine(const QString &icon, const QString &label, const QString &value);

// An on/off switch whose track turns green when on.
class ToggleSwitch : public QAbstractButton
{
    Q_OBJECT
public:
    explicit ToggleSwitch(QWidget *parent = nullptr);
    QSize sizeHint() const override;
    static int animationMs;

protected:
    void paintEvent(QPaintEvent *event) override;
    void nextCheckState() override;

private:
    qreal m_knob = 0;
    QVariantAnimation *m_animation = nullptr;
};

} // namespace yard
