#pragma once

#include <QPointer>
#include <QPropertyNotifier>
#include <QWidget>

#include <optional>

class QComboBox;
class QHBoxLayout;
class QLineEdit;
class QStackedWidget;

namespace yard {

class CustomTabBar;
class TabController;
class TextController;

// The Print & Label section's tab panel: a white bar with the tabs
// "Inbound", "Storage" and "Tags & Bulkhead" at the left and the current
// tab's search controls at the right, over the current tab's grid.
class PrintTabView : public QWidget
{
    Q_OBJECT
public:
    explicit PrintTabView(TabController *tabController, QWidget *parent = nullptr);

    int currentIndex() const { return m_currentIndex; }
    CustomTabBar *tabBar() const { return m_tabBar; }
    // The three pages, each built (a page is otherwise built when first shown).
    QStackedWidget *pages();
    // The search controls shown now at the right of the bar.
    QWidget *searchSide() const { return m_side; }

private:
    void ensurePage(int index);
    void conditionalRenderTabSide();
    QWidget *inboundSide();
    QWidget *locationSearchStorage();
    QWidget *tagsSide();
    void fillStorageFilter();

    QPointer<TabController> m_tabController;
    int m_currentIndex = 0;
    CustomTabBar *m_tabBar = nullptr;
    QHBoxLayout *m_barLayout = nullptr;
    QWidget *m_side = nullptr;
    QStackedWidget *m_pages = nullptr;
    bool m_built[3] = {false, false, false};

    TextController *m_inboundText = nullptr;
    QPointer<QLineEdit> m_storageEdit;
    QPointer<QComboBox> m_storageCombo;
    std::optional<QPropertyNotifier> m_inboundWatch, m_storageWatch, m_filterWatch, m_filterOptionsWatch;
};

} // namespace yard
