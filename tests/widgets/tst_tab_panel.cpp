// The tab panel: any number of tabs, each page built once when its tab is
// first shown (the first one a turn after the panel), the search controls
// of the current tab built anew at each change and none for a tab without
// them, and the tab followed from the bar and from the shared controller.
#include "widgets_support.h"

#include "widgets/chrome/custom_tab_bar.h"
#include "widgets/lists/tab_panel.h"

#include <QLabel>
#include <QPointer>
#include <QStackedWidget>
#include <QTest>

using namespace yard;
using namespace yard::test;

class TestTabPanel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void tabsPagesAndSearchSides_data()
    {
        QTest::addColumn<int>("tabs");
        QTest::addRow("two") << 2;
        QTest::addRow("four") << 4;
    }
    void tabsPagesAndSearchSides()
    {
        QFETCH(int, tabs);
        WidgetHost host;
        auto *controller = new TabController(tabs, 0);
        QList<int> built(tabs, 0);
        QList<int> sides(tabs, 0);
        std::vector<TabPanel::Tab> list;
        for (int i = 0; i < tabs; ++i) {
            TabPanel::Tab tab;
            tab.title = QStringLiteral("Tab %1").arg(i);
            tab.page = [&built, i] {
                ++built[i];
                auto *page = new QLabel(QStringLiteral("Page %1").arg(i));
                page->setObjectName(QStringLiteral("page%1").arg(i));
                return page;
            };
            // The last tab has no search controls.
            if (i + 1 < tabs) {
                tab.searchSide = [&sides, i] {
                    ++sides[i];
                    auto *side = new QLabel(QStringLiteral("Search %1").arg(i));
                    side->setObjectName(QStringLiteral("side%1").arg(i));
                    return side;
                };
            }
            list.push_back(std::move(tab));
        }
        auto *panel = new TabPanel(controller, {QStringLiteral("demo"), 400, "Demo tab"}, std::move(list));
        controller->setParent(panel);
        // The first page comes a turn after the panel; no other page yet.
        QCOMPARE(built[0], 0);
        host.setBody(panel);

        QCOMPARE(panel->objectName(), QStringLiteral("demoTabView"));
        QCOMPARE(panel->count(), tabs);
        QCOMPARE(panel->tabBar()->count(), tabs);
        QCOMPARE(panel->tabBar()->tabText(tabs - 1), QStringLiteral("Tab %1").arg(tabs - 1));
        QCOMPARE(panel->searchSide()->objectName(), QStringLiteral("side0"));
        QTRY_COMPARE(built[0], 1);
        for (int i = 1; i < tabs; ++i)
            QCOMPARE(built[i], 0);

        // A tap on the last tab: its page, built once; the bar's right empty.
        QPointer<QWidget> firstSide = panel->searchSide();
        panel->tabBar()->setCurrentIndex(tabs - 1);
        QCOMPARE(controller->index(), tabs - 1);
        QCOMPARE(panel->currentIndex(), tabs - 1);
        QCOMPARE(built[tabs - 1], 1);
        QCOMPARE(panel->findChild<QStackedWidget *>(QStringLiteral("demoPages"))->currentWidget()->objectName(),
                 QStringLiteral("page%1").arg(tabs - 1));
        QVERIFY(panel->searchSide()->objectName().isEmpty());
        QTRY_VERIFY(!firstSide);

        // Back through the controller: the search controls anew, the page as built.
        controller->setIndex(0);
        QCOMPARE(panel->tabBar()->currentIndex(), 0);
        QCOMPARE(panel->searchSide()->objectName(), QStringLiteral("side0"));
        QCOMPARE(sides[0], 2);
        QCOMPARE(built[0], 1);
        // Every page, each built once.
        QCOMPARE(panel->pages()->count(), tabs);
        for (int i = 0; i < tabs; ++i)
            QCOMPARE(built[i], 1);
    }
};

QTEST_MAIN(TestTabPanel)
#include "tst_tab_panel.moc"
