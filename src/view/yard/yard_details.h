#pragma once

#include <QWidget>

namespace yard {

// The yard record of one piece of equipment, YardController's selected yard
// equipment. The Yard section's details are not built yet: the screen names
// the equipment and says so.
class YardDetails : public QWidget
{
    Q_OBJECT
public:
    explicit YardDetails(QWidget *parent = nullptr);
};

} // namespace yard
