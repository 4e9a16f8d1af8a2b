#pragma once

#include <QObject>
#include <QPointer>
#include <QPropertyNotifier>
#include <QWidget>

#include <optional>

class QHBoxLayout;
class QComboBox;
class QLineEdit;
class QStackedWidget;

namespace yard {

class CustomTabBar;
class TextController;

// The selected tab of a tab panel, shared by its bar and its pages.
class TabController : public QObject
{
    Q_OBJECT
public:
    TabController(int length, int initialIndex = 0, QObject *parent = nullptr);
    int index() const { return m_index; }
    int length() const { return m_length; }
    void setIndex(int index);

Q_SIGNALS:
    void indexChanged(int index);

private:
    int m_length;
    int m_index;
};

// The Task List's tab panel: a bar with the tabs "Inbound", "Storage" and
// "Temporary Storage" at the left and the selected tab's search controls at
// the right, over the selected tab's page of task cards.
class TaskListTabView : public QWidget
{
    Q_OBJECT
public:
    explicit TaskListTabView(TabController *tabController, QWidget *parent = nullptr);

    int selectedIndex() const { return m_selectedIndex; }
    CustomTabBar *tabBar() const { return m_tabBar; }
    // The three pages, each built (a page is otherwise built when its tab
    // is first shown).
    QStackedWidget *pages();
    // The search controls now shown at the right of the bar.
    QWidget *searchSide() const { return m_side; }

private:
    // Builds page `index` in its place in the stack unless it is built.
    void ensurePage(int index);
    void conditionalRenderTabSide();
    QWidget *inboundSide();
    QWidget *locationSearchStorage();
    QWidget *temporaryStorageSide();
    void fillStorageFilter();

    QPointer<TabController> m_tabController;
    int m_selectedIndex = 0;
    CustomTabBar *m_tabBar = nullptr;
    QHBoxLayout *m_barLayout = nullptr;
    QWidget *m_side = nullptr;
    QStackedWidget *m_pages = nullptr;
    bool m_built[3] = {false, false, false};

    // The search texts as the boxes show them; they follow the controller.
    TextController *m_inboundText = nullptr;
    TextController *m_temporaryEquipmentText = nullptr;
    TextController *m_temporaryLotText = nullptr;
    QPointer<QLineEdit> m_storageEdit;
    QPointer<QComboBox> m_storageCombo;
    std::optional<QPropertyNotifier> m_inboundWatch, m_storageWatch, m_temporaryEquipmentWatch, m_temporaryLotWatch,
        m_filterWatch, m_filterOptionsWatch;
};

} // namespace yard
