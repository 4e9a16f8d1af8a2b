#pragma once

#include <QWidget>

namespace yard {

class PrintTabView;
class TabController;

// The Print & Label section: the panel "Print Tasks" with the tab panel of
// the inbound and storage print lists and the Tags & Bulkhead list. It loads
// nothing when it opens; the lists live in their controllers. It opens on
// the Inbound tab.
class PrintHome : public QWidget
{
    Q_OBJECT
public:
    explicit PrintHome(QWidget *parent = nullptr);

    TabController *tabController() const { return m_tabController; }
    PrintTabView *tabView() const { return m_tabView; }

private:
    TabController *m_tabController = nullptr;
    PrintTabView *m_tabView = nullptr;
};

} // namespace yard
