/*
 * Supplies the Task List's tab panel with its three tabs and their search controls. One Searches
 * object, owned by the panel, holds what must survive a change of tab, while its build methods
 * return fresh widgets at every call. An edit goes from the box into a property of
 * TaskListController and on to the list's searchChanged; a change made by the controller comes
 * back through a notifier into the box. Equality checks, and for the storage box a signal that
 * only typing emits, keep the two directions from feeding each other.
 */
#include "view/task_list/task_list_tab_view.h"

#include "controller/text_controller.h"
#include "utils/launch.h"
#include "view/task_list/inbound_task_grid_card_screen.h"
#include "view/task_list/storage_task_grid_card_screen.h"
#include "view/task_list/temporary_storage_task_grid_card_screen.h"
#include "widgets/chrome/glyph_label.h"
#include "widgets/chrome/tappable_box.h"
#include "widgets/fields/basic_search_field.h"
#include "widgets/task_list/task_card_grid.h"
#include "widgets/theme.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>

namespace yard {

namespace {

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

// Returns without waiting for the load, so `list` must stay alive until the load ends.
void reloadTaskList(PagedListCore &list, const char *what)
{
    auto task = list.loadFirst();
    launch(awaitQuietly(std::move(task), QString::fromLatin1(what)), QString::fromLatin1(what));
}

// --- InboundTabSearch ----------------------------------------------------------

InboundTabSearch::InboundTabSearch(List list, QString objectName, std::function<void()> onSearch, QObject *parent)
    : QObject(parent)
    , m_tasks(TaskListController::to())
    , m_list(list)
    , m_objectName(std::move(objectName))
    , m_onSearch(std::move(onSearch))
{
    // The text controller is a child of this object and not of the box, so the text outlasts each
    // box that shows it.
    m_text = new TextController((m_tasks.*list).search.value(), this);
    m_watch = (m_tasks.*list).search.addNotifier([this] { m_text->setText((m_tasks.*m_list).search.value()); });
}

// Each call makes a new box on the same text controller. The edit callback refers to the list
// itself, not to this object.
QWidget *InboundTabSearch::build()
{
    auto &inbound = m_tasks.*m_list;
    BasicSearchField::Options options;
    options.hintText = QStringLiteral("Equipment #");
    options.controller = m_text;
    options.onChanged = [&inbound](const QString &text) {
        if (inbound.search.value() == text)
            return; // the controller's own change, shown in the box
        inbound.search = text;
        inbound.searchChanged(text);
    };
    // Copied, not moved, because build can be called again.
    options.onSearch = m_onSearch;
    auto *field = new BasicSearchField(std::move(options));
    field->setObjectName(m_objectName);
    return field;
}

// --- StorageTabSearch ----------------------------------------------------------

StorageTabSearch::StorageTabSearch(Fields fields, QObject *parent)
    : QObject(parent)
    , m_tasks(TaskListController::to())
    , m_fields(std::move(fields))
{
    auto &tasks = m_tasks;
    m_watches.push_back((tasks.*m_fields.list).search.addNotifier([this] {
        const QString text = (m_tasks.*m_fields.list).search.value();
        // setText moves the cursor to the end, so it is skipped when the box already holds the
        // text, as it does while the operator types.
        if (m_edit && m_edit->text() != text)
            m_edit->setText(text);
    }));
    m_watches.push_back((tasks.*m_fields.filter).addNotifier([this] { fillFilter(); }));
    m_watches.push_back((tasks.*m_fields.filterOptions).addNotifier([this] { fillFilter(); }));
}

QWidget *StorageTabSearch::build()
{
    auto &tasks = m_tasks;
    const Fields search = m_fields;
    auto *side = new QWidget;
    side->setObjectName(QStringLiteral("locationSearchStorage"));
    auto *row = new QHBoxLayout(side);
    row->setContentsMargins(0, 0, 10, 0);
    row->setSpacing(10);

    auto *box = whiteBox(search.prefix + QStringLiteral("SearchBox"), search.searchWidth);
    auto *boxLayout = new QHBoxLayout(box);
    boxLayout->setContentsMargins(10, 0, 10, 0);
    boxLayout->setSpacing(6);
    boxLayout->addWidget(new GlyphLabel(QStringLiteral("search"), theme::textSecondary, 20, box));
    auto *edit = new QLineEdit(box);
    edit->setObjectName(search.prefix + QStringLiteral("SearchInput"));
    edit->setFont(theme::font(theme::TextStyle::lead));
    edit->setText((tasks.*search.list).search.value());
    edit->setPlaceholderText((tasks.*search.filter).value());
    // Only the operator's edits search; the controller's own changes (a
    // filter choice clears the text) just show.
    connect(edit, &QLineEdit::textEdited, this, [&storage = tasks.*search.list](const QString &text) {
        storage.search = text;
        storage.searchChanged(text);
    });
    boxLayout->addWidget(edit, 1);
    m_edit = edit;
    row->addWidget(box);

    auto *dropBox = whiteBox(search.prefix + QStringLiteral("FilterBox"), 140);
    auto *dropLayout = new QHBoxLayout(dropBox);
    dropLayout->setContentsMargins(6, 0, 6, 0);
    auto *combo = new QComboBox(dropBox);
    combo->setObjectName(search.prefix + QStringLiteral("Filter"));
    combo->setFont(theme::font(theme::TextStyle::lead));
    dropLayout->addWidget(combo);
    // activated comes only from the operator's own choice, and also when the same item is chosen
    // again; that too clears the text and reloads.
    connect(combo, &QComboBox::activated, this, [combo, search, &tasks](int index) {
        // Setting the filter runs fillFilter at once through the notifier, which empties and
        // refills this combo, so the item's text has to be read first.
        tasks.*search.filter = combo->itemText(index);
        (tasks.*search.list).search = QString();
        reloadTaskList(tasks.*search.list, search.reloadName);
    });
    row->addWidget(dropBox);
    m_combo = combo;
    fillFilter();
    return side;
}

void StorageTabSearch::fillFilter()
{
    auto &tasks = m_tasks;
    if (m_edit)
        m_edit->setPlaceholderText((tasks.*m_fields.filter).value());
    QComboBox *combo = m_combo;
    if (!combo)
        return;
    // Keeps the clearing and refilling from sending index signals as if the selection had been
    // changed on purpose.
    const QSignalBlocker quiet(combo);
    combo->clear();
    combo->addItems((tasks.*m_fields.filterOptions).value());
    // A filter that is not among the options gives -1, which leaves the combo with nothing
    // selected.
    combo->setCurrentIndex(combo->findText((tasks.*m_fields.filter).value()));
}

// --- TaskListTabView -----------------------------------------------------------

// The tabs' searches, which live as long as the panel and follow the
// controller between changes of tab.
class TaskListTabView::Searches : public QObject
{
public:
    Searches()
        : tasks(TaskListController::to())
        , inbound(&TaskListController::inbound, QStringLiteral("inboundSearch"),
                  [this] { reloadTaskList(tasks.inbound, "Inbound search"); })
        , storage({&TaskListController::storage, &TaskListController::storageFilter,
                   &TaskListController::storageFilterOptions, QStringLiteral("storage"), 180, "Storage filter"})
    {
        // The text controllers start from the present values, as the notifiers below report only
        // later changes.
        equipmentText = new TextController(tasks.temporaryStorage.search.value(), this);
        lotText = new TextController(tasks.temporaryLotSearchField.value(), this);
        watches.push_back(tasks.temporaryStorage.search.addNotifier(
            [this] { equipmentText->setText(tasks.temporaryStorage.search.value()); }));
        watches.push_back(tasks.temporaryLotSearchField.addNotifier(
            [this] { lotText->setText(tasks.temporaryLotSearchField.value()); }));
    }

    // The temporary-storage tab's equipment and lot boxes.
    QWidget *temporaryStorageSide()
    {
        auto *side = new QWidget;
        side->setObjectName(QStringLiteral("temporaryStorageSearch"));
        auto *row = new QHBoxLayout(side);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        // Shared by both boxes, which search one list. A lot text "L7" is stored in
        // temporaryLotSearchField first and then passed to searchChanged; if the same text is
        // reported again after the notifier has shown it, the field already equals it and nothing
        // more happens.
        auto changed = [&list = tasks.temporaryStorage](const QString &text, QProperty<QString> &field) {
            if (field.value() == text)
                return;
            field = text;
            list.searchChanged(text);
        };

        BasicSearchField::Options equipment;
        equipment.hintText = QStringLiteral("Equipment #");
        equipment.controller = equipmentText;
        // The search button of the lot box reloads the list that both boxes search, so this box
        // goes without one.
        equipment.showSearchButton = false;
        // The captured `field` and `list` refer to members of the controller, not to locals, so
        // the callback can run after this function has returned.
        equipment.onChanged = [changed, &field = tasks.temporaryStorage.search](const QString &text) {
            changed(text, field);
        };
        auto *equipmentField = new BasicSearchField(std::move(equipment));
        equipmentField->setObjectName(QStringLiteral("temporaryEquipmentSearch"));
        row->addWidget(equipmentField);

        BasicSearchField::Options lot;
        lot.hintText = QStringLiteral("Lot #");
        lot.controller = lotText;
        lot.width = 150;
        lot.onChanged = [changed, &field = tasks.temporaryLotSearchField](const QString &text) {
            changed(text, field);
        };
        lot.onSearch = [&list = tasks.temporaryStorage] { reloadTaskList(list, "Temporary storage search"); };
        auto *lotField = new BasicSearchField(std::move(lot));
        lotField->setObjectName(QStringLiteral("temporaryLotSearch"));
        row->addWidget(lotField);
        row->addSpacing(10);
        return side;
    }

    TaskListController &tasks;
    InboundTabSearch inbound;
    StorageTabSearch storage;
    TextController *equipmentText = nullptr;
    TextController *lotText = nullptr;
    // Declared last and so destroyed first: the notifiers are gone before the text controllers
    // they write to, which are children deleted later, in the QObject destructor.
    std::vector<QPropertyNotifier> watches;
};

// Delegates so that the searches exist before the base class is constructed, since the tab
// callbacks handed to it capture their pointer. A member of this class would not be constructed
// yet at that point.
TaskListTabView::TaskListTabView(TabController *tabController, QWidget *parent)
    : TaskListTabView(tabController, new Searches, parent)
{
}

TaskListTabView::TaskListTabView(TabController *tabController, Searches *searches, QWidget *parent)
    : TabPanel(tabController, {QStringLiteral("taskList"), 550, "Task List tab"},
               {{QStringLiteral("Inbound"), [] { return new InboundTaskGridCardScreen; },
                 [searches] { return searches->inbound.build(); }},
                {QStringLiteral("Storage"), [] { return new StorageTaskGridCardScreen; },
                 [searches] { return searches->storage.build(); }},
                {QStringLiteral("Temporary Storage"), [] { return new TemporaryStorageTaskGridCardScreen; },
                 [searches] { return searches->temporaryStorageSide(); }}},
               parent)
{
    // The panel can become the parent only once its base is constructed; from here on the searches
    // are deleted with it.
    searches->setParent(this);
}

} // namespace yard
