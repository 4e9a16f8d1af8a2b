#pragma once

#include "controller/sidebar/sidebar_controller.h"

#include <QPropertyNotifier>
#include <QWidget>

#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QToolButton;

namespace yard {

class YardGrid;

// The Yard section: a header with the title, the count of rows loaded and
// of all rows, "In Transit" and "Street Turn", the type menu, the yard
// selector and the two searches, over the inventory grid. Opening it loads
// the first page for the filters the controller kept.
class YardView : public QWidget
{
    Q_OBJECT
public:
    // The entries of the type menu, in order.
    static QStringList equipmentTypes();

    // `streetTurns` builds the street-turn request screen the header's
    // "Street Turn" opens.
    explicit YardView(SidebarController::ScreenFactory streetTurns = {}, QWidget *parent = nullptr);

    YardGrid *grid() const { return m_grid; }
    QLabel *countChip() const { return m_count; }
    QComboBox *yardSelector() const { return m_yard; }
    QToolButton *typeMenu() const { return m_type; }
    QLineEdit *bookingSearch() const { return m_booking; }
    QLineEdit *equipmentSearch() const { return m_equipment; }

private:
    QWidget *buildHeader(QWidget *parent);
    void redrawYards();

    SidebarController::ScreenFactory m_streetTurns;
    QLabel *m_count = nullptr;
    QToolButton *m_type = nullptr;
    QComboBox *m_yard = nullptr;
    QLineEdit *m_booking = nullptr;
    QLineEdit *m_equipment = nullptr;
    YardGrid *m_grid = nullptr;
    std::vector<QPropertyNotifier> m_watches;
};

} // namespace yard
