#pragma once

#include <QPropertyNotifier>
#include <QTimer>
#include <QWidget>

namespace yard {

class ScanInOutController;

// The scanner status pill. Focused: "Scanner Active" in green with a filled
// dot, its background blinking every `blinkMs`; not focused: "Scanner
// Inactive (Click here to Activate)" in red with a ring. A tap gives the
// hidden field the focus back. The blink runs only while the pill is shown.
class ScannerStatusWidget : public QWidget
{
    Q_OBJECT
public:
    explicit ScannerStatusWidget(ScanInOutController &controller, QWidget *parent = nullptr);

    QString text() const;
    bool isBlinkOn() const { return m_blinkOn; }
    bool isBlinking() const { return m_blink.isActive(); }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    ScanInOutController &m_controller;
    QPropertyNotifier m_focusNotifier;
    QTimer m_blink;
    bool m_blinkOn = false;
};

} // namespace yard
