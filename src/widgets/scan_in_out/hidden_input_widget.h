#pragma once

#include <QLineEdit>
#include <QPropertyNotifier>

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

} // namespace yard
