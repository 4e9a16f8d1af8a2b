#include "view/task_list/task_list_tab_view.h"

#include "controller/task_list_controller.h"
#include "controller/text_controller.h"
#include "utils/launch.h"
#include "view/task_list/inbound_task_grid_card_screen.h"
#include "view/task_list/storage_task_grid_card_screen.h"
#include "view/task_list/temporary_storage_task_grid_card_screen.h"
#include "widgets/fields/basic_search_field.h"
#include "widgets/chrome/custom_tab_bar.h"
#include "widgets/chrome/glyph_label.h"
#include "widgets/lists/horizontal_swipe.h"
#include "widgets/buttons/tappable_box.h"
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

TabController::TabController(int length, int initialIndex, QObject *parent)
    : QObject(parent)
    , m_length(length)
    , m_index(initialIndex)
{
}

void TabController::setIndex(int index)
{
    if (index < 0 || index >= m_length || index == m_index)
        return;
    m_index = index;
    Q_EMIT indexChanged(index);
}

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

TaskListTabView::TaskListTabView(TabController *tabController, QWidget *parent)
    : QWidget(parent)
    , m_tabController(tabController)
{
    setObjectName(QStringLiteral("taskListTabView"));
    auto &tasks = TaskListController::to();

    m_inboundText = new TextController(tasks.inbound.search.value(), this);
    m_temporaryEquipmentText = new TextController(tasks.temporaryStorage.search.value(), this);
    m_temporaryLotText = new TextController(tasks.temporaryLotSearchField.value(), this);
    m_inboundWatch = tasks.inbound.search.addNotifier(
        [this] { m_inboundText->setText(TaskListController::to().inbound.search.value()); });
    m_temporaryEquipmentWatch = tasks.temporaryStorage.search.addNotifier([this] {
        m_temporaryEquipmentText->setText(TaskListController::to().temporaryStorage.search.value());
    });
    m_temporaryLotWatch = tasks.temporaryLotSearchField.addNotifier(
        [this] { m_temporaryLotText->setText(TaskListController::to().temporaryLotSearchField.value()); });
    m_storageWatch = tasks.storage.search.addNotifier([this] {
        const QString text = TaskListController::to().storage.search.value();
        if (m_storageEdit && m_storageEdit->text() != text)
            m_storageEdit->setText(text);
    });
    m_filterWatch = tasks.storageFilter.addNotifier([this] { fillStorageFilter(); });
    m_filterOptionsWatch = tasks.storageFilterOptions.addNotifier([this] { fillStorageFilter(); });

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);

    auto *bar = new TappableBox(this);
    bar->setObjectName(QStringLiteral("taskListTabBarPanel"));
    bar->setFill(theme::white);
    bar->setRadius(10);
    bar->setShadow(theme::softShadow, 1, 10);
    bar->setFixedHeight(50);
    m_barLayout = new QHBoxLayout(bar);
    m_barLayout->setContentsMargins(5, 5, 0, 5);
    m_barLayout->setSpacing(0);
    m_tabBar = new CustomTabBar(
        {QStringLiteral("Inbound"), QStringLiteral("Storage"), QStringLiteral("Temporary Storage")}, bar);
    m_tabBar->setObjectName(QStringLiteral("taskListTabs"));
    m_tabBar->setFixedWidth(550);
    m_barLayout->addWidget(m_tabBar);
    // The search boxes never press against the last tab.
    m_barLayout->addSpacing(16);
    m_barLayout->addStretch(1);
    column->addWidget(bar);

    m_pages = new QStackedWidget(this);
    m_pages->setObjectName(QStringLiteral("taskListPages"));
    // The pages are built when first shown: the screen opens on its frame
    // and the selected page follows a turn of the event loop later, so that
    // neither holds up the tap that opened the screen.
    for (int i = 0; i < 3; ++i)
        m_pages->addWidget(new QWidget);
    column->addWidget(m_pages, 1);
    // The pages also change with a swipe across them.
    auto *swipe = new HorizontalSwipe(m_pages);
    connect(swipe, &HorizontalSwipe::swiped, this, [this](int step) {
        if (m_tabController)
            m_tabController->setIndex(m_tabController->index() + step);
    });

    if (m_tabController) {
        m_selectedIndex = m_tabController->index();
        m_tabBar->setCurrentIndex(m_selectedIndex);
        m_pages->setCurrentIndex(m_selectedIndex);
        connect(m_tabBar, &QTabBar::currentChanged, m_tabController, &TabController::setIndex);
        connect(m_tabController, &TabController::indexChanged, this, [this](int index) {
            m_selectedIndex = index;
            if (m_tabBar->currentIndex() != index)
                m_tabBar->setCurrentIndex(index);
            ensurePage(index);
            m_pages->setCurrentIndex(index);
            conditionalRenderTabSide();
            qDebug() << "Task List tab" << index;
        });
    }
    conditionalRenderTabSide();
    // A timer, not a posted call: posted calls run in the same turn as the
    // tap's own work, a timer's turn comes after what is waiting.
    auto *later = new QTimer(this);
    later->setSingleShot(true);
    later->setInterval(0);
    connect(later, &QTimer::timeout, this, [this, later] {
        ensurePage(m_selectedIndex);
        later->deleteLater();
    });
    later->start();
}

QStackedWidget *TaskListTabView::pages()
{
    for (int i = 0; i < 3; ++i)
        ensurePage(i);
    return m_pages;
}

void TaskListTabView::ensurePage(int index)
{
    if (index < 0 || index >= 3 || m_built[index])
        return;
    m_built[index] = true;
    QWidget *page = nullptr;
    switch (index) {
    case 0:
        page = new InboundTaskGridCardScreen;
        break;
    case 1:
        page = new StorageTaskGridCardScreen;
        break;
    default:
        page = new TemporaryStorageTaskGridCardScreen;
        break;
    }
    const int current = m_pages->currentIndex();
    QWidget *stub = m_pages->widget(index);
    m_pages->insertWidget(index, page);
    if (current == index)
        m_pages->setCurrentWidget(page);
    m_pages->removeWidget(stub);
    delete stub;
    m_pages->setCurrentIndex(current);
}

void TaskListTabView::conditionalRenderTabSide()
{
    if (m_side) {
        m_barLayout->removeWidget(m_side);
        m_side->hide();
        m_side->deleteLater();
        m_side = nullptr;
    }
    switch (m_selectedIndex) {
    case 0:
        m_side = inboundSide();
        break;
    case 1:
        m_side = locationSearchStorage();
        break;
    case 2:
        m_side = temporaryStorageSide();
        break;
    default:
        m_side = new QWidget;
        break;
    }
    m_barLayout->addWidget(m_side, 0, Qt::AlignVCenter);
}

QWidget *TaskListTabView::inboundSide()
{
    BasicSearchField::Options options;
    options.hintText = QStringLiteral("Equipment #");
    options.controller = m_inboundText;
    options.onChanged = [](const QString &text) {
        auto &tasks = TaskListController::to();
        if (tasks.inbound.search.value() == text)
            return; // the controller's own change, shown in the box
        tasks.inbound.search = text;
        tasks.inbound.searchChanged(text);
    };
    options.onSearch = [] { reload(TaskListController::to().inbound, "Inbound search"); };
    auto *field = new BasicSearchField(std::move(options));
    field->setObjectName(QStringLiteral("inboundSearch"));
    return field;
}

QWidget *TaskListTabView::locationSearchStorage()
{
    auto &tasks = TaskListController::to();
    auto *side = new QWidget;
    side->setObjectName(QStringLiteral("locationSearchStorage"));
    auto *row = new QHBoxLayout(side);
    row->setContentsMargins(0, 0, 10, 0);
    row->setSpacing(10);

    auto *box = whiteBox(QStringLiteral("storageSearchBox"), 180);
    auto *boxLayout = new QHBoxLayout(box);
    boxLayout->setContentsMargins(10, 0, 10, 0);
    boxLayout->setSpacing(6);
    boxLayout->addWidget(new GlyphLabel(QStringLiteral("search"), theme::textSecondary, 20, box));
    auto *edit = new QLineEdit(box);
    edit->setObjectName(QStringLiteral("storageSearchInput"));
    edit->setFont(theme::font(15));
    edit->setText(tasks.storage.search.value());
    edit->setPlaceholderText(tasks.storageFilter.value());
    // Only the operator's edits search; the controller's own changes (a
    // filter choice clears the text) just show.
    connect(edit, &QLineEdit::textEdited, this, [](const QString &text) {
        auto &tasks = TaskListController::to();
        tasks.storage.search = text;
        tasks.storage.searchChanged(text);
    });
    boxLayout->addWidget(edit, 1);
    m_storageEdit = edit;
    row->addWidget(box);

    auto *dropBox = whiteBox(QStringLiteral("storageFilterBox"), 140);
    auto *dropLayout = new QHBoxLayout(dropBox);
    dropLayout->setContentsMargins(6, 0, 6, 0);
    auto *combo = new QComboBox(dropBox);
    combo->setObjectName(QStringLiteral("storageFilter"));
    combo->setFont(theme::font(15));
    dropLayout->addWidget(combo);
    connect(combo, &QComboBox::activated, this, [combo](int index) {
        auto &tasks = TaskListController::to();
        const QString filter = combo->itemText(index);
        tasks.storageFilter = filter;
        tasks.storage.search = QString();
        reload(TaskListController::to().storage, "Storage filter");
    });
    row->addWidget(dropBox);
    m_storageCombo = combo;
    fillStorageFilter();
    return side;
}

void TaskListTabView::fillStorageFilter()
{
    auto &tasks = TaskListController::to();
    if (m_storageEdit)
        m_storageEdit->setPlaceholderText(tasks.storageFilter.value());
    QComboBox *combo = m_storageCombo;
    if (!combo)
        return;
    const QSignalBlocker quiet(combo);
    combo->clear();
    combo->addItems(tasks.storageFilterOptions.value());
    combo->setCurrentIndex(combo->findText(tasks.storageFilter.value()));
}

QWidget *TaskListTabView::temporaryStorageSide()
{
    auto *side = new QWidget;
    side->setObjectName(QStringLiteral("temporaryStorageSearch"));
    auto *row = new QHBoxLayout(side);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto changed = [](const QString &text, QProperty<QString> &field) {
        auto &tasks = TaskListController::to();
        if (field.value() == text)
            return;
        field = text;
        tasks.temporaryStorage.searchChanged(text);
    };

    BasicSearchField::Options equipment;
    equipment.hintText = QStringLiteral("Equipment #");
    equipment.controller = m_temporaryEquipmentText;
    equipment.showSearchButton = false;
    equipment.onChanged = [changed](const QString &text) {
        changed(text, TaskListController::to().temporaryStorage.search);
    };
    auto *equipmentField = new BasicSearchField(std::move(equipment));
    equipmentField->setObjectName(QStringLiteral("temporaryEquipmentSearch"));
    row->addWidget(equipmentField);

    BasicSearchField::Options lot;
    lot.hintText = QStringLiteral("Lot #");
    lot.controller = m_temporaryLotText;
    lot.width = 150;
    lot.onChanged = [changed](const QString &text) { changed(text, TaskListController::to().temporaryLotSearchField); };
    lot.onSearch = [] { reload(TaskListController::to().temporaryStorage, "Temporary storage search"); };
    auto *lotField = new BasicSearchField(std::move(lot));
    lotField->setObjectName(QStringLiteral("temporaryLotSearch"));
    row->addWidget(lotField);
    row->addSpacing(10);
    return side;
}

} // namespace yard
