#pragma once

#include "controller/task_list/task_list_controller.h"
#include "widgets/lists/tab_panel.h"

#include <QPointer>
#include <QPropertyNotifier>
#include <QString>

#include <functional>
#include <vector>

class QComboBox;
class QLineEdit;

namespace yard {

class TextController;

// Loads the first page of `list` anew, in the background; a failure has
// been shown already and is only logged.
void reloadTaskList(PagedListCore &list, const char *what);

// The search of an inbound tab: the equipment-number box, which follows the
// list's search text both ways; a tap on its search button runs `onSearch`.
class InboundTabSearch : public QObject
{
    Q_OBJECT
public:
    using List = PagedList<InboundTaskModel, TaskListController> TaskListController::*;

    InboundTabSearch(List list, QString objectName, std::function<void()> onSearch, QObject *parent = nullptr);
    // The box, built anew at each change to the tab.
    QWidget *build();

private:
    TaskListController &m_tasks;
    List m_list;
    QString m_objectName;
    std::function<void()> m_onSearch;
    TextController *m_text = nullptr;
    QPropertyNotifier m_watch;
};

// The search of a storage tab: a text box matched against the chosen field,
// and the choice of field. `prefix` starts the object names.
class StorageTabSearch : public QObject
{
    Q_OBJECT
public:
    struct Fields
    {
        PagedList<StorageModel, TaskListController> TaskListController::*list = nullptr;
        QProperty<QString> TaskListController::*filter = nullptr;
        QProperty<QStringList> TaskListController::*filterOptions = nullptr;
        QString prefix;
        int searchWidth = 0;
        const char *reloadName = "";
    };

    explicit StorageTabSearch(Fields fields, QObject *parent = nullptr);
    QWidget *build();

private:
    void fillFilter();

    TaskListController &m_tasks;
    Fields m_fields;
    QPointer<QLineEdit> m_edit;
    QPointer<QComboBox> m_combo;
    std::vector<QPropertyNotifier> m_watches;
};

// The Task List's tab panel: a bar with the tabs "Inbound", "Storage" and
// "Temporary Storage" at the left and the selected tab's search controls at
// the right, over the selected tab's page of task cards.
class TaskListTabView : public TabPanel
{
    Q_OBJECT
public:
    explicit TaskListTabView(TabController *tabController, QWidget *parent = nullptr);

    int selectedIndex() const { return currentIndex(); }

private:
    class Searches;
    TaskListTabView(TabController *tabController, Searches *searches, QWidget *parent);
};

} // namespace yard
