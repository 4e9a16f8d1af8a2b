#pragma once

#include "widgets/chrome/tappable_box.h"

class QLabel;

namespace yard {

// A 30 by 30 box in `color` with a white icon (14 high).
class ActionButton : public TappableBox
{
    Q_OBJECT
public:
    ActionButton(const QString &icon, const QColor &color, std::function<void()> onTap, QWidget *parent = nullptr);
};

// A box 40 high in `color` with its title centred in white.
class ActionTitleButton : public TappableBox
{
    Q_OBJECT
public:
    ActionTitleButton(const QString &title, const QColor &color, std::function<void()> onTap,
                      QWidget *parent = nullptr);
};

// The accent-red "Next" button, 80 by 40.
class NextButton : public TappableBox
{
    Q_OBJECT
public:
    explicit NextButton(std::function<void()> onTap, QWidget *parent = nullptr);
};

// The grey close box in a dialog's corner: closes the dialog that holds it.
class CloseButtonOnDialog : public TappableBox
{
    Q_OBJECT
public:
    explicit CloseButtonOnDialog(QWidget *parent = nullptr);
};

// A count chip: icon, label and ":" and the count on a diagonal gradient of
// two colours. The caller picks label, icon and colours.
class StatusBadge : public TappableBox
{
    Q_OBJECT
public:
    StatusBadge(const QString &label, int count, const QString &icon, const QColor &from, const QColor &to,
                QWidget *parent = nullptr);
    void setCount(int count);
    int count() const { return m_count; }

private:
    QLabel *m_countView = nullptr;
    int m_count = 0;
};

} // namespace yard
