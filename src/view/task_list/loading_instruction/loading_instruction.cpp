/*
 * Lets the user choose a loading instruction, and where needed a booking, then moves on to the
 * transload screen or the pallet-tag print preview. openLoadingInstruction sets the selection
 * type, pushes the screen and starts loading the instructions. A tap on an instruction loads its
 * bookings, and the Next button runs proceed, which checks the choices, awaits the cargo and
 * pallet pick and pushes the next screen. The choices live in the shared
 * LoadingInstructionController, not in the widget, so the cards and the following screens read
 * them from there.
 */
#include "view/task_list/loading_instruction/loading_instruction.h"

#include "config/ui_services.h"
#include "controller/loading_instruction/loading_instruction_controller.h"
#include "controller/sidebar/sidebar_controller.h"
#include "controller/task_list/task_list_controller.h"
#include "utils/launch.h"
#include "view/task_list/inbound/transload_screen.h"
#include "widgets/buttons/action_buttons.h"
#include "widgets/chrome/customized_app_bar.h"
#include "widgets/lists/card_grid_view.h"
#include "widgets/lists/list_panel.h"
#include "widgets/lists/load_card_model.h"
#include "widgets/lists/widget_card_delegate.h"
#include "widgets/overlays/popups.h"
#include "widgets/loading_instruction/cargo_pallet_picker.h"
#include "widgets/loading_instruction/loading_instruction_cards.h"
#include "widgets/theme.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QScopeGuard>
#include <QLabel>
#include <QVBoxLayout>

namespace yard {

namespace {

constexpr auto kBookingsLoadingText = "The bookings are still loading. Please wait.";

// A missing number or location gives "Loading Instruction - --". The else branch relies on the
// record holding either an inbound or a storage datum; a third alternative would make std::get
// throw.
QString titleFor(const LoadingTaskRecord &task)
{
    std::optional<QString> name;
    if (const auto *inbound = std::get_if<InboundDatum>(&task))
        name = inbound->equipmentNumber;
    else
        name = std::get<StorageDatum>(task).locationCode;
    return QStringLiteral("Loading Instruction - ") + name.value_or(QStringLiteral("--"));
}

// What a list shows when it holds nothing (also after a failed load, which
// its load has told): a card-high box with the message beside a bar.
QWidget *emptyPage(const QString &message)
{
    auto *page = new QWidget;
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *box = new QWidget;
    box->setObjectName(QStringLiteral("contentListEmpty"));
    box->setAttribute(Qt::WA_StyledBackground);
    box->setFixedHeight(80);
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    auto *bar = new QWidget(box);
    bar->setObjectName(QStringLiteral("contentListEmptyBar"));
    bar->setAttribute(Qt::WA_StyledBackground);
    bar->setFixedWidth(5);
    row->addWidget(bar);
    auto *text = new QLabel(message, box);
    text->setObjectName(QStringLiteral("contentListEmptyMessage"));
    // Plain text keeps QLabel from interpreting markup that a message might contain.
    text->setTextFormat(Qt::PlainText);
    text->setAlignment(Qt::AlignCenter);
    text->setWordWrap(true);
    row->addWidget(text, 1);
    column->addWidget(box);
    // The stretch takes the spare height, so the fixed 80-pixel box stays at the top of the page
    // instead of floating in its middle.
    column->addStretch(1);
    return page;
}

// A list of the screen: one placeholder card while its load runs (also over
// the records of the last one), then a card per record built by `card`, or
// the empty message; not pulled.
ListPanel *cardList(LoadState *load, LoadCardModel *model, WidgetCardDelegate::Build card, const QString &name,
                    const QString &emptyMessage, QWidget *parent)
{
    auto *panel = new ListPanel(load, model, ListPanel::Layout::Scrolling, parent);
    panel->setObjectName(name);
    panel->view()->setSingleColumn();
    panel->view()->setCardDelegate(new WidgetCardDelegate(model, std::move(card), panel->view()));
    // One widget serves both the "empty" and the "failed" state, so a change to it shows in both.
    QWidget *empty = emptyPage(emptyMessage);
    panel->setStateView(QStringLiteral("empty"), empty, ListPanel::Place::Page);
    panel->setStateView(QStringLiteral("failed"), empty, ListPanel::Place::Page);
    return panel;
}

} // namespace

LoadingInstruction::LoadingInstruction(LoadingTaskRecord taskData, bool isPrint, QWidget *parent)
    : QWidget(parent)
    , m_taskData(std::move(taskData))
    , m_isPrint(isPrint)
{
    setObjectName(QStringLiteral("loadingInstructionScreen"));
    auto &controller = LoadingInstructionController::to();
    // Read once, here, and later used by proceed to pick the source of the print data. The
    // selection type must therefore be set before the screen is built, which open does ahead of
    // its push.
    m_isInbound = controller.selectionType.value() == LoadingInstructionController::InsSelectionType::inbound;
    // Printing works without a booking: the list is hidden and a booking left over from earlier
    // work is cleared, so it cannot be carried into this run.
    if (m_isPrint) {
        m_showBookings = false;
        controller.selectedBooking = Bookings::empty();
    }

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *container = new RightSideContainer(this);
    layout->addWidget(container);
    QWidget *body = container->body();
    body->setObjectName(QStringLiteral("loadingInstructionBody"));
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);

    // The button's callback and the coroutine it starts can be reached when the screen is already
    // being torn down; the QPointer turns null then and the tap does nothing.
    QPointer<LoadingInstruction> self(this);
    auto *next = new NextButton([self] {
        if (self)
            launch(self->proceed(), QStringLiteral("loading instruction next"));
    }, body);
    next->setObjectName(QStringLiteral("loadingInstructionNext"));
    column->addWidget(new CustomizedAppBar(titleFor(m_taskData), {next}, true, {}, body));

    // Both helpers look the list up again at each call, so counts, cards and taps follow the
    // controller's current data after a reload instead of a list remembered from construction.
    const auto instructions = [&controller] { return &controller.loadingInstructionModel.value().data; };
    const auto bookings = [&controller] { return &controller.bookingModel.value().data; };
    m_instructionCards = new LoadCardModel(&controller.loadingInstructionModel,
                                           {[instructions] { return int(instructions()->size()); },
                                            {},
                                            [instructions](int row) {
                                                return instruction_card_text::header(instructions()->at(std::size_t(row)));
                                            },
                                            {}},
                                           1, LoadCardModel::Placeholders::WhileBusy, this);
    m_instructions = cardList(
        &controller.loadingInstructionModel, m_instructionCards,
        [this, instructions, &controller](const QModelIndex &index) {
            // The mark is worked out while the card is built, by comparing ids with the current
            // selection. Changing the selection alone redraws nothing; contentChanged on the model
            // has to follow.
            const LoadingInstructionDatum &d = instructions()->at(std::size_t(index.row()));
            const auto &selected = controller.selectedLoadingInstruction.value();
            return instructionCard(d, d.loadingInstructionId == selected.loadingInstructionId, m_isPrint);
        },
        QStringLiteral("instructionList"), QStringLiteral("No loading instructions found"), body);
    // The row is checked against the current list, which may have become shorter than what was
    // tapped. With no records, a tap on row 0 fails the test 0 < 0 and is ignored, so at() is not
    // reached out of range.
    connect(m_instructions, &ListPanel::tapped, this, [this, instructions](int row, const QString &) {
        if (row < int(instructions()->size()))
            tapInstruction(instructions()->at(std::size_t(row)));
    });

    m_bookingCards = new LoadCardModel(&controller.bookingModel,
                                       {[bookings] { return int(bookings()->size()); },
                                        {},
                                        [bookings](int row) {
                                            return bookings()->at(std::size_t(row)).bookingNumber.value_or(QString());
                                        },
                                        {}},
                                       1, LoadCardModel::Placeholders::WhileBusy, this);
    m_bookings = cardList(
        &controller.bookingModel, m_bookingCards,
        [bookings, &controller](const QModelIndex &index) {
            const Bookings &b = bookings()->at(std::size_t(index.row()));
            return bookingCard(b, b.id == controller.selectedBooking.value().id);
        },
        QStringLiteral("bookingList"), QStringLiteral("Select loading instructions to see bookings"), body);
    connect(m_bookings, &ListPanel::tapped, this, [this, bookings](int row, const QString &) {
        if (row < int(bookings()->size()))
            tapBooking(bookings()->at(std::size_t(row)));
    });

    auto *lists = new QHBoxLayout;
    lists->setSpacing(10);
    lists->addWidget(m_instructions, 1);
    lists->addWidget(m_bookings, 1);
    m_bookings->setVisible(m_showBookings);
    column->addLayout(lists, 1);

    // A new choice marks its card.
    m_watches[0] = controller.selectedLoadingInstruction.addNotifier([this] { m_instructionCards->contentChanged(); });
    // The notifiers are kept in members because a QPropertyNotifier unregisters its callback when
    // destroyed. Held by the screen, they also stop with it, so they do not outlive the models
    // they refresh.
    m_watches[1] = controller.selectedBooking.addNotifier([this] { m_bookingCards->contentChanged(); });
}

// Taken by value: loading bookings and changing the selection alter controller state, and the
// tapped record must stay intact whatever happens to the list it came from.
void LoadingInstruction::tapInstruction(LoadingInstructionDatum instruction)
{
    auto &controller = LoadingInstructionController::to();
    launch(controller.getBookings(instruction.transloadOrderId.value_or(QString())),
           QStringLiteral("bookings of a loading instruction"));
    // Bookings are shown only for a non-print run with an instruction that does not go into
    // storage. A missing isIntoStorage counts as false, so the list is shown. proceed uses the
    // same flag to decide whether a booking is required.
    m_showBookings = !m_isPrint && !instruction.isIntoStorage.value_or(false);
    m_bookings->setVisible(m_showBookings);
    // Must stay after the reads above, as the move may leave the instruction's fields empty.
    controller.chooseLoadingInstruction(std::move(instruction));
    m_instructionCards->contentChanged();
    m_bookingCards->contentChanged();
}

// Only records and marks the choice; whether the booking belongs to the chosen instruction is
// checked in proceed.
void LoadingInstruction::tapBooking(Bookings booking)
{
    LoadingInstructionController::to().selectedBooking = std::move(booking);
    m_bookingCards->contentChanged();
}

// Runs as a coroutine: the checks come first and end it with a message, then it suspends for the
// cargo and pallet pick, and afterwards it pushes a screen. All use of members after the
// suspension depends on the screen still existing.
QCoro::Task<void> LoadingInstruction::proceed()
{
    // A second tap on Next while the pick is open ends here, so two picks and two pushed screens
    // cannot result.
    if (m_proceeding)
        co_return;
    auto &controller = LoadingInstructionController::to();
    // A copy, held in the coroutine frame, so the data given to the pick stays valid across the
    // suspension even if the selection changes meanwhile.
    const LoadingInstructionDatum instruction = controller.selectedLoadingInstruction.value();
    if (!instruction.isSelected()) {
        showErrorSnackBar(QStringLiteral("Please select a loading instruction")
                          + (m_showBookings ? QStringLiteral(" and booking") : QString())
                          + QStringLiteral(" to proceed"));
        co_return;
    }
    // While the instruction's bookings load, the selected booking may still
    // be one of another instruction (also for an into-storage one, which
    // shows no bookings): nothing goes on until they are in.
    if (controller.bookingModel.isBusy()) {
        showErrorSnackBar(QString::fromLatin1(kBookingsLoadingText));
        co_return;
    }
    // A booking counts only while the list on screen holds it: one chosen for
    // another instruction, or while this one's bookings still load, does not.
    const Bookings &booking = controller.selectedBooking.value();
    // The order of the tests matters: the id is dereferenced only once isSelected has held. For
    // print runs and into-storage instructions m_showBookings is false and the whole test is
    // skipped.
    if (m_showBookings && (!booking.isSelected() || !controller.bookingModel.value().holdsId(*booking.id))) {
        showErrorSnackBar(QStringLiteral("Please select a booking to proceed"));
        co_return;
    }

    QPointer<LoadingInstruction> self(this);
    m_proceeding = true;
    // Reset however the choice ends; the normal end resets it below.
    const auto done = qScopeGuard([self] {
        if (self)
            self->m_proceeding = false;
    });
    // An instruction without pallet info goes on with an empty list rather than being refused.
    std::vector<Instruction> palletInstructions;
    if (instruction.palletInfo)
        palletInstructions = instruction.palletInfo->instructions;
    auto pick = selectCargoAndPalletInstruction(instruction.cargoAssignedList, std::move(palletInstructions));
    const bool chosen = co_await std::move(pick);
    // The screen may have been closed during the pick. This test has to come before any member is
    // touched, since the coroutine goes on even when the widget is gone.
    if (!self)
        co_return;
    m_proceeding = false;
    // A cancelled pick leaves the user on this screen, with Next usable again because the flag was
    // just cleared.
    if (!chosen)
        co_return;

    // The pushed factories capture copies, not this screen, so they can still build their screen
    // after this one is destroyed, or build it again later.
    const LoadingTaskRecord task = m_taskData;
    if (m_isPrint) {
        // Read from the controller again, not from the copy made before the pick, so the request
        // reflects the selection as it stands now.
        const LoadingInstructionDatum &picked = controller.selectedLoadingInstruction.value();
        PrintPreviewRequest request;
        request.task = task;
        // For inbound work the lot comes from the selected cargo, for storage from the instruction
        // itself. A missing lot becomes an empty string.
        request.lotNumber = (m_isInbound ? controller.selectedCargo.value().lotNumber : picked.lotNumber)
                                .value_or(QString());
        request.sourceKind = m_isInbound ? QStringLiteral("inbound") : QStringLiteral("storage");
        request.isIntoStorage = picked.isIntoStorage.value_or(false);
        request.loadingInstructionStorageNumber = picked.loadingInstructionStorageNumber.value_or(QString());
        // The preview is an optional service. Without it nothing is pushed and only a log warning
        // is left; the user stays on this screen.
        const auto factory = uiServices().printing.palletTagPreview;
        if (!factory) {
            qWarning("The pallet-tag print preview is not available in this build.");
            co_return;
        }
        SidebarController::to().pushScreen([factory, request](QWidget *parent) { return qobject_cast<QWidget *>(factory(request, parent)); });
        co_return;
    }
    SidebarController::to().pushScreen([task](QWidget *parent) { return new TransloadScreen(task, parent); });
}

namespace {

void open(LoadingTaskRecord task, const QString &id, bool isPrint)
{
    auto &controller = LoadingInstructionController::to();
    // Set before the push because the LoadingInstruction constructor reads it; the other way
    // round, the screen could take the type of the task opened before.
    controller.selectionType = isInboundTask(task) ? LoadingInstructionController::InsSelectionType::inbound
                                                   : LoadingInstructionController::InsSelectionType::storage;
    SidebarController::to().pushScreen([task, isPrint](QWidget *parent) { return new LoadingInstruction(task, isPrint, parent); });
    auto &tasks = TaskListController::to();
    if (const auto *inbound = std::get_if<InboundDatum>(&task))
        tasks.selectedInboundDatum = *inbound;
    else
        tasks.selectedStorageDatum = std::get<StorageDatum>(task);
    // The load is started but not awaited here, so the code below does not wait for the
    // instructions to arrive. Until they do, the list shows its placeholder card.
    launch(controller.getLoadingInstructions(id), QStringLiteral("loading instructions of a task"));
    controller.resetSelection();
}

} // namespace

void openLoadingInstruction(InboundDatum task, bool isPrint)
{
    // The id is copied out first, since the record is moved away in the next statement.
    const QString id = task.id.value_or(QString());
    open(LoadingTaskRecord(std::move(task)), id, isPrint);
}

void openLoadingInstruction(StorageDatum task, bool isPrint)
{
    // Storage work is looked up by its cargo inventory id, where inbound work uses the record's
    // own id. Both overloads then share open.
    const QString id = task.cargoInventoryId.value_or(QString());
    open(LoadingTaskRecord(std::move(task)), id, isPrint);
}

} // namespace yard
