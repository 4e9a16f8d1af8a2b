#include "view/print/print_tab_view.h"

#include "controller/inbound/inbound_transload_controller.h"
#include "controller/task_list_controller.h"
#include "controller/text_controller.h"
#include "utils/launch.h"
#include "view/print/print_task_grids.h"
#include "view/task_list/task_list_tab_view.h"
#include "widgets/buttons/tappable_box.h"
#include "widgets/chrome/custom_tab_bar.h"
#include "widgets/chrome/glyph_label.h"
#include "widgets/fields/basic_search_field.h"
#include "widgets/lists/horizontal_swipe.h"
#include "widgets/print/tags_bulkhead_tab.h"
#include "widgets/task_list/task_card_grid.h"
#include "widgets/theme.h"

#include <QComboBox>
#include <QDebug>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace yard {

namespace {

void reload(PagedListCore &list, const char *what)
{
    auto task = list.loadFirst();
    launch(awaitQuietly(std::move(task), QString::fromLatin1(what)), QString::fromLatin1(what));
}

TappableBox *whiteBox(const QString &name, int width)
{
    auto *box = new TappableBox;
    box->setObjectName(name);
    box->setFill(theme::white);
    box->setRadius(10);
    box->setShadow(theme::softShadow, 1, 6);
    box->setFixedSize(width, 40);
    return box;
}

} // namespace

PrintTabView::PrintTabView(TabController *tabController, QWidget *parent)
    : QWidget(parent)
    , m_tabController(tabController)
{
    setObjectName(QStringLiteral("printTabView"));
    auto &tasks = TaskListController::to();

    m_inboundText = new TextController(tasks.inboundPrint.search.value(), this);
    m_inboundWatch = tasks.inboundPrint.search.addNotifier(
        [this] { m_inboundText->setText(TaskListController::to().inboundPrint.search.value()); });
    m_storageWatch = tasks.storagePrint.search.addNotifier([this] {
        const QString text = TaskListController::to().storagePrint.search.value();
        if (m_storageEdit && m_storageEdit->text() != text)
            m_storageEdit->setText(text);
    });
    m_filterWatch = tasks.storagePrintFilter.addNotifier([this] { fillStorageFilter(); });
    m_filterOptionsWatch = tasks.storagePrintFilterOptions.addNotifier([this] { fillStorageFilter(); });

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);

    auto *bar = new TappableBox(this);
    bar->setObjectName(QStringLiteral("printTabBarPanel"));
    bar->setFill(theme::white);
    bar->setRadius(10);
    bar->setShadow(theme::softShadow, 1, 10);
    bar->setFixedHeight(50);
    m_barLayout = new QHBoxLayout(bar);
    m_barLayout->setContentsMargins(5, 5, 0, 5);
    m_barLayout->setSpacing(0);
    m_tabBar = new CustomTabBar(
        {QStringLiteral("Inbound"), QStringLiteral("Storage"), QStringLiteral("Tags & Bulkhead")}, bar);
    m_tabBar->setObjectName(QStringLiteral("printTabs"));
    m_tabBar->setFixedWidth(500);
    m_barLayout->addWidget(m_tabBar);
    m_barLayout->addSpacing(16);
    m_barLayout->addStretch(1);
    column->addWidget(bar);

    m_pages = new QStackedWidget(this);
    m_pages->setObjectName(QStringLiteral("printPages"));
    for (int i = 0; i < 3; ++i)
        m_pages->addWidget(new QWidget);
    column->addWidget(m_pages, 1);
    auto *swipe = new HorizontalSwipe(m_pages);
    connect(swipe, &HorizontalSwipe::swiped, this, [this](int step) {
        if (m_tabController)
            m_tabController->setIndex(m_tabController->index() + step);
    });

    if (m_tabController) {
        m_currentIndex = m_tabController->index();
        m_tabBar->setCurrentIndex(m_currentIndex);
        m_pages->setCurrentIndex(m_currentIndex);
        connect(m_tabBar, &QTabBar::currentChanged, m_tabController, &TabController::setIndex);
        connect(m_tabController, &TabController::indexChanged, this, [this](int index) {
            m_currentIndex = index;
            if (m_tabBar->currentIndex() != index)
                m_tabBar->setCurrentIndex(index);
            ensurePage(index);
            m_pages->setCurrentIndex(index);
            conditionalRenderTabSide();
            qDebug() << "Print tab" << index;
        });
    }
    conditionalRenderTabSide();
    // The current page follows a turn of the event loop later, so that it
    // does not hold up the tap that opened the section.
    auto *later = new QTimer(this);
    later->setSingleShot(true);
    later->setInterval(0);
    connect(later, &QTimer::timeout, this, [this, later] {
        ensurePage(m_currentIndex);
        later->deleteLater();
    });
    later->start();
}

QStackedWidget *PrintTabView::pages()
{
    for (int i = 0; i < 3; ++i)
        ensurePage(i);
    return m_pages;
}

void PrintTabView::ensurePage(int index)
{
    if (index < 0 || index >= 3 || m_built[index])
        return;
    m_built[index] = true;
    QWidget *page = nullptr;
    switch (index) {
    case 0:
        page = new InboundPrintTaskGridCardScreen;
        break;
    case 1:
        page = new StoragePrintTaskGridCardScreen;
        break;
    default:
        page = new TagsBulkheadTab;
        break;
    }
    const int current = m_pages->currentIndex();
    QWidget *stub = m_pages->widget(index);
    m_pages->insertWidget(index, page);
    m_pages->removeWidget(stub);
    delete stub;
    m_pages->setCurrentIndex(current);
}

void PrintTabView::conditionalRenderTabSide()
{
    if (m_side) {
        m_barLayout->removeWidget(m_side);
        m_side->hide();
        m_side->deleteLater();
        m_side = nullptr;
    }
    switch (m_currentIndex) {
    case 0:
        m_side = inboundSide();
        break;
    case 1:
        m_side = locationSearchStorage();
        break;
    case 2:
        m_side = tagsSide();
        break;
    default:
        m_side = new QWidget;
        break;
    }
    m_barLayout->addWidget(m_side, 0, Qt::AlignVCenter);
}

QWidget *PrintTabView::inboundSide()
{
    BasicSearchField::Options options;
    options.hintText = QStringLiteral("Equipment #");
    options.controller = m_inboundText;
    options.onChanged = [](const QString &text) {
        auto &tasks = TaskListController::to();
        if (tasks.inboundPrint.search.value() == text)
            return; // the controller's own change, shown in the box
        tasks.inboundPrint.search = text;
        tasks.inboundPrint.searchChanged(text);
    };
    options.onSearch = [] {
        auto &tasks = TaskListController::to();
        tasks.inboundPrint.searchChanged(tasks.inboundPrint.search.value());
    };
    auto *field = new BasicSearchField(std::move(options));
    field->setObjectName(QStringLiteral("inboundPrintSearch"));
    return field;
}

QWidget *PrintTabView::locationSearchStorage()
{
    auto &tasks = TaskListController::to();
    auto *side = new QWidget;
    side->setObjectName(QStringLiteral("locationSearchStorage"));
    auto *row = new QHBoxLayout(side);
    row->setContentsMargins(0, 0, 10, 0);
    row->setSpacing(10);

    auto *box = whiteBox(QStringLiteral("storagePrintSearchBox"), 200);
    auto *boxLayout = new QHBoxLayout(box);
    boxLayout->setContentsMargins(10, 0, 10, 0);
    boxLayout->setSpacing(6);
    boxLayout->addWidget(new GlyphLabel(QStringLiteral("search"), theme::textSecondary, 20, box));
    auto *edit = new QLineEdit(box);
    edit->setObjectName(QStringLiteral("storagePrintSearchInput"));
    edit->setFont(theme::font(15));
    edit->setText(tasks.storagePrint.search.value());
    edit->setPlaceholderText(tasks.storagePrintFilter.value());
    connect(edit, &QLineEdit::textEdited, this, [](const QString &text) {
        auto &tasks = TaskListController::to();
        tasks.storagePrint.search = text;
        tasks.storagePrint.searchChanged(text);
    });
    boxLayout->addWidget(edit, 1);
    m_storageEdit = edit;
    row->addWidget(box);

    auto *dropBox = whiteBox(QStringLiteral("storagePrintFilterBox"), 140);
    auto *dropLayout = new QHBoxLayout(dropBox);
    dropLayout->setContentsMargins(6, 0, 6, 0);
    auto *combo = new QComboBox(dropBox);
    combo->setObjectName(QStringLiteral("storagePrintFilter"));
    combo->setFont(theme::font(15));
    dropLayout->addWidget(combo);
    connect(combo, &QComboBox::activated, this, [combo](int index) {
        auto &tasks = TaskListController::to();
        tasks.storagePrintFilter = combo->itemText(index);
        tasks.storagePrint.search = QString();
        reload(tasks.storagePrint, "Storage print filter");
    });
    row->addWidget(dropBox);
    m_storageCombo = combo;
    fillStorageFilter();
    return side;
}

void PrintTabView::fillStorageFilter()
{
    auto &tasks = TaskListController::to();
    if (m_storageEdit)
        m_storageEdit->setPlaceholderText(tasks.storagePrintFilter.value());
    QComboBox *combo = m_storageCombo;
    if (!combo)
        return;
    const QSignalBlocker quiet(combo);
    combo->clear();
    combo->addItems(tasks.storagePrintFilterOptions.value());
    combo->setCurrentIndex(combo->findText(tasks.storagePrintFilter.value()));
}

// The transload-order search of the Tags & Bulkhead tab: the tab's own,
// which fetches the orders when a text changes.
QWidget *PrintTabView::tagsSide()
{
    return TagsBulkheadTab::searchControls();
}

} // namespace yard
