#pragma once

#include <QWidget>

namespace yard {

// The switch-delivery editor, pushed from the Schedule section. Until it is
// built it shows its title bar and a line saying so.
class SwitchDeliveryView : public QWidget
{
    Q_OBJECT
public:
    explicit SwitchDeliveryView(QWidget *parent = nullptr);
};

} // namespace yard
