#pragma once

#include "controller/task_list_controller.h"

#include <QObject>
#include <QPointer>
#include <QPropertyNotifier>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <vector>

class QComboBox;
class QHBoxLayout;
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

// A tab panel of three tabs: a white bar with the tabs at the left and the
// current tab's search controls at the right, over the current tab's page.
// A page is built when its tab is first shown (the current one a turn of the
// event loop after the panel, so that it does not hold up the tap that
// opened it); the search controls are built anew at every change of tab.
class TabPanelView : public QWidget
{
    Q_OBJECT
public:
    int currentIndex() const { return m_currentIndex; }
    CustomTabBar *tabBar() const { return m_tabBar; }
    // The three pages, each built.
    QStackedWidget *pages();
    // The search controls shown now at the right of the bar.
    QWidget *searchSide() const { return m_side; }

protected:
    static constexpr int kTabs = 3;

    // What tells one panel from another: `prefix` starts the object names
    // of the panel and its parts, `logName` the log line of a change of tab.
    struct Frame
    {
        QString prefix;
        QStringList tabs;
        int tabBarWidth = 0;
        const char *logName = "";
    };

    // The storage tab's search: a text box matched against the chosen
    // field, and the choice of field. `prefix` starts the object names.
    struct StorageSearch
    {
        PagedList<StorageModel> TaskListController::*list = nullptr;
        QProperty<QString> TaskListController::*filter = nullptr;
        QProperty<QStringList> TaskListController::*filterOptions = nullptr;
        QString prefix;
        int searchWidth = 0;
        const char *reloadName = "";
    };

    TabPanelView(TabController *tabController, const Frame &frame, QWidget *parent);

    // Shows the current tab; the subclass's constructor calls it last.
    void start();
    virtual QWidget *buildPage(int index) = 0;
    virtual QWidget *buildSearchSide(int index) = 0;

    // Loads the first page of `list` anew, in the background.
    static void reload(PagedListCore &list, const char *what);

    // The inbound tab's equipment-number box, which follows the list's
    // search text both ways; a tap on its search button runs `onSearch`.
    void watchInboundSearch(PagedList<InboundTaskModel> TaskListController::*list);
    QWidget *inboundSearchSide(const QString &objectName, std::function<void()> onSearch);

    void watchStorageSearch(StorageSearch search);
    QWidget *locationSearchStorage();

    std::vector<QPropertyNotifier> m_watches;

private:
    void ensurePage(int index);
    void conditionalRenderTabSide();
    void fillStorageFilter();

    QPointer<TabController> m_tabController;
    const char *m_logName = "";
    int m_currentIndex = 0;
    CustomTabBar *m_tabBar = nullptr;
    QHBoxLayout *m_barLayout = nullptr;
    QWidget *m_side = nullptr;
    QStackedWidget *m_pages = nullptr;
    bool m_built[kTabs] = {false, false, false};

    PagedList<InboundTaskModel> TaskListController::*m_inboundList = nullptr;
    TextController *m_inboundText = nullptr;
    StorageSearch m_storage;
    QPointer<QLineEdit> m_storageEdit;
    QPointer<QComboBox> m_storageCombo;
};

} // namespace yard
