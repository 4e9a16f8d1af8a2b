#pragma once

#include <QObject>
#include <QString>
#include <QWidget>

#include <functional>
#include <vector>

class QHBoxLayout;
class QStackedWidget;

namespace yard {

class CustomTabBar;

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

// A tab panel: a white bar with the tabs at the left and the current tab's
// search controls at the right, over the current tab's page; a swipe across
// the pages changes the tab as well. A page is built when its tab is first
// shown (the current one a turn of the event loop after the panel, so that
// it does not hold up the tap that opened it); the search controls are
// built anew at every change of tab.
//
//     auto *tabs = new TabPanel(new TabController(2, 0, this), {QStringLiteral("planning"), 400, "Planning tab"},
//                               {{QStringLiteral("Vessels"), [] { return new VesselPage; }, {}},
//                                {QStringLiteral("Rail"), [] { return new RailPage; }, [] { return railSearch(); }}});
class TabPanel : public QWidget
{
    Q_OBJECT
public:
    struct Tab
    {
        QString title;
        // Builds the tab's page (once).
        std::function<QWidget *()> page;
        // Builds the tab's search controls (at each change to the tab);
        // none leaves the right of the bar empty.
        std::function<QWidget *()> searchSide;
    };

    // What tells one panel from another: `prefix` starts the object names
    // of the panel ("<prefix>TabView") and its parts ("<prefix>TabBarPanel",
    // "<prefix>Tabs", "<prefix>Pages"), `logName` the log line of a change
    // of tab.
    struct Frame
    {
        QString prefix;
        int tabBarWidth = 0;
        const char *logName = "";
    };

    TabPanel(TabController *tabController, Frame frame, std::vector<Tab> tabs, QWidget *parent = nullptr);

    int currentIndex() const { return m_currentIndex; }
    int count() const { return int(m_tabs.size()); }
    CustomTabBar *tabBar() const { return m_tabBar; }
    // Every page, each built.
    QStackedWidget *pages();
    // The search controls shown now at the right of the bar.
    QWidget *searchSide() const { return m_side; }

private:
    void ensurePage(int index);
    void showSearchSide();

    TabController *m_tabController = nullptr;
    std::vector<Tab> m_tabs;
    std::vector<bool> m_built;
    const char *m_logName = "";
    int m_currentIndex = 0;
    CustomTabBar *m_tabBar = nullptr;
    QHBoxLayout *m_barLayout = nullptr;
    QWidget *m_side = nullptr;
    QStackedWidget *m_pages = nullptr;
};

} // namespace yard
