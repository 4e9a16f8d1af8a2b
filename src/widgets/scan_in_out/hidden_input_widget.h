#pragma once

#include <QLineEdit>
#include <QPointer>
#include <QPropertyNotifier>
#include <QTimer>

namespace yard {

class ScanInOutController;

// The 1 x 1 field the barcode scanner types into. It shows the controller's
// `scanField`, hands every typed change to onScanDataChanged(), reports its
// focus and takes or drops the focus when the controller asks. It has no
// frame, menu or cursor and submits nothing itself.
class HiddenInputWidget : public QLineEdit
{
    Q_OBJECT
public:
    explicit HiddenInputWidget(ScanInOutController &controller, QWidget *parent = nullptr);

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    ScanInOutController &m_controller;
    QPropertyNotifier m_fieldNotifier;
};

// Keeps a screen's scanner active while the screen shows no dialog: the
// focus that moves to any other part of the window (a button, a drop-down,
// the crew card, or nowhere) goes back to the hidden field, and keystrokes
// that reach the window elsewhere are handed to the field, so no scan is
// lost. Text fields outside the screen keep what is typed into them. While a
// dialog or a drop-down list is open the scanner is inactive: a burst of
// keystrokes that lands on no text field then shows a warning that the scan
// was not read.
class ScannerFocusGuard : public QObject
{
    Q_OBJECT
public:
    static constexpr auto kNotReadText = "Scan not read: the scanner is inactive while a dialog is open. "
                                         "Close it and scan again.";

    ScannerFocusGuard(QWidget *screen, HiddenInputWidget *field);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool isActive() const;
    bool dialogOpen() const;
    void refocusLater();
    void lostBurstEnded();

    QPointer<QWidget> m_screen;
    QPointer<HiddenInputWidget> m_field;
    QString m_lost;
    QTimer m_burst;
};

} // namespace yard
