#include "view/task_list/loading_instruction/loading_instruction.h"

#include "config/ui_services.h"
#include "controller/loading_instruction_controller.h"
#include "controller/sidebar_controller.h"
#include "controller/task_list_controller.h"
#include "utils/launch.h"
#include "view/task_list/inbound/transload_screen.h"
#include "widgets/buttons/action_buttons.h"
#include "widgets/chrome/customized_app_bar.h"
#include "widgets/lists/network_content_list_view.h"
#include "widgets/overlays/popups.h"
#include "widgets/loading_instruction/cargo_pallet_picker.h"
#include "widgets/loading_instruction/loading_instruction_cards.h"
#include "widgets/theme.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QScopeGuard>
#include <QScrollArea>
#include <QVBoxLayout>

namespace yard {

namespace {

constexpr auto kBookingsLoadingText = "The bookings are still loading. Please wait.";

QString titleFor(const LoadingTaskRecord &task)
{
    std::optional<QString> name;
    if (const auto *inbound = std::get_if<InboundDatum>(&task))
        name = inbound->equipmentNumber;
    else
        name = std::get<StorageDatum>(task).locationCode;
    return QStringLiteral("Loading Instruction - ") + name.value_or(QStringLiteral("--"));
}

QScrollArea *scrolling(QWidget *content, const QString &name)
{
    auto *scroll = new QScrollArea;
    scroll->setObjectName(name);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *holder = new QWidget;
    holder->setObjectName(name + QStringLiteral("Content"));
    auto *column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(content);
    column->addStretch(1);
    scroll->setWidget(holder);
    return scroll;
}

} // namespace

LoadingInstruction::LoadingInstruction(LoadingTaskRecord taskData, bool isPrint, QWidget *parent)
    : QWidget(parent)
    , m_taskData(std::move(taskData))
    , m_isPrint(isPrint)
{
    setObjectName(QStringLiteral("loadingInstructionScreen"));
    auto &controller = LoadingInstructionController::to();
    m_isInbound = controller.selectionType.value() == LoadingInstructionController::InsSelectionType::inbound;
    if (m_isPrint) {
        m_showBookings = false;
        controller.selectedBooking = Bookings::empty();
    }

    auto *body = new QWidget;
    body->setObjectName(QStringLiteral("loadingInstructionBody"));
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);

    QPointer<LoadingInstruction> self(this);
    auto *next = new NextButton([self] {
        if (self)
            launch(self->proceed(), QStringLiteral("loading instruction next"));
    });
    next->setObjectName(QStringLiteral("loadingInstructionNext"));
    column->addWidget(new CustomizedAppBar(titleFor(m_taskData), {next}));

    m_instructions = new NetworkContentListView<LoadingInstructionDatum>;
    m_instructions->setObjectName(QStringLiteral("instructionList"));
    m_instructions->setEmptyMessage(QStringLiteral("No loading instructions found"));
    m_instructions->itemBuilder = [this](const LoadingInstructionDatum &d) {
        const auto &selected = LoadingInstructionController::to().selectedLoadingInstruction.value();
        return instructionCard(d, d.loadingInstructionId == selected.loadingInstructionId, m_isPrint);
    };
    m_instructions->onTap = [this](const LoadingInstructionDatum &d) { tapInstruction(d); };

    m_bookings = new NetworkContentListView<Bookings>;
    m_bookings->setObjectName(QStringLiteral("bookingList"));
    m_bookings->setEmptyMessage(QStringLiteral("Select loading instructions to see bookings"));
    m_bookings->itemBuilder = [](const Bookings &b) {
        const auto &selected = LoadingInstructionController::to().selectedBooking.value();
        return bookingCard(b, b.id == selected.id);
    };
    m_bookings->onTap = [this](const Bookings &b) { tapBooking(b); };

    auto *lists = new QHBoxLayout;
    lists->setSpacing(10);
    lists->addWidget(scrolling(m_instructions, QStringLiteral("instructionScroll")), 1);
    m_bookingColumn = scrolling(m_bookings, QStringLiteral("bookingScroll"));
    lists->addWidget(m_bookingColumn, 1);
    m_bookingColumn->setVisible(m_showBookings);
    column->addLayout(lists, 1);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new RightSideContainer(body, this));

    connect(&controller.loadingInstructionModel, &LoadState::changed, this, &LoadingInstruction::redrawInstructions);
    connect(&controller.loadingInstructionModel, &LoadState::busyChanged, this,
            &LoadingInstruction::redrawInstructions);
    m_watches[0] = controller.selectedLoadingInstruction.addNotifier([this] { redrawInstructions(); });
    connect(&controller.bookingModel, &LoadState::changed, this, &LoadingInstruction::redrawBookings);
    connect(&controller.bookingModel, &LoadState::busyChanged, this, &LoadingInstruction::redrawBookings);
    m_watches[1] = controller.selectedBooking.addNotifier([this] { redrawBookings(); });
    redrawInstructions();
    redrawBookings();
}

void LoadingInstruction::redrawInstructions()
{
    const auto &controller = LoadingInstructionController::to();
    m_instructions->setItems(controller.loadingInstructionModel.value().data);
    m_instructions->setLoading(controller.loadingInstructionModel.isBusy());
}

void LoadingInstruction::redrawBookings()
{
    const auto &controller = LoadingInstructionController::to();
    m_bookings->setItems(controller.bookingModel.value().data);
    m_bookings->setLoading(controller.bookingModel.isBusy());
    m_bookingColumn->setVisible(m_showBookings);
}

void LoadingInstruction::tapInstruction(LoadingInstructionDatum instruction)
{
    auto &controller = LoadingInstructionController::to();
    launch(controller.getBookings(instruction.transloadOrderId.value_or(QString())),
           QStringLiteral("bookings of a loading instruction"));
    m_showBookings = !m_isPrint && !instruction.isIntoStorage.value_or(false);
    controller.chooseLoadingInstruction(std::move(instruction));
    redrawInstructions();
    redrawBookings();
}

void LoadingInstruction::tapBooking(Bookings booking)
{
    LoadingInstructionController::to().selectedBooking = std::move(booking);
    redrawBookings();
}

QCoro::Task<void> LoadingInstruction::proceed()
{
    if (m_proceeding)
        co_return;
    auto &controller = LoadingInstructionController::to();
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
    std::vector<Instruction> palletInstructions;
    if (instruction.palletInfo)
        palletInstructions = instruction.palletInfo->instructions;
    auto pick = selectCargoAndPalletInstruction(instruction.cargoAssignedList, std::move(palletInstructions));
    const bool chosen = co_await std::move(pick);
    if (!self)
        co_return;
    m_proceeding = false;
    if (!chosen)
        co_return;

    const LoadingTaskRecord task = m_taskData;
    if (m_isPrint) {
        const LoadingInstructionDatum &picked = controller.selectedLoadingInstruction.value();
        PrintPreviewRequest request;
        request.task = task;
        request.lotNumber = (m_isInbound ? controller.selectedCargo.value().lotNumber : picked.lotNumber)
                                .value_or(QString());
        request.sourceKind = m_isInbound ? QStringLiteral("inbound") : QStringLiteral("storage");
        request.isIntoStorage = picked.isIntoStorage.value_or(false);
        request.loadingInstructionStorageNumber = picked.loadingInstructionStorageNumber.value_or(QString());
        const auto factory = uiServices().printing.palletTagPreview;
        if (!factory) {
            qWarning("The pallet-tag print preview is not available in this build.");
            co_return;
        }
        SidebarController::to().pushScreen([factory, request] { return qobject_cast<QWidget *>(factory(request)); });
        co_return;
    }
    SidebarController::to().pushScreen([task] { return new TransloadScreen(task); });
}

namespace {

void open(LoadingTaskRecord task, const QString &id, bool isPrint)
{
    auto &controller = LoadingInstructionController::to();
    controller.selectionType = isInboundTask(task) ? LoadingInstructionController::InsSelectionType::inbound
                                                   : LoadingInstructionController::InsSelectionType::storage;
    SidebarController::to().pushScreen([task, isPrint] { return new LoadingInstruction(task, isPrint); });
    auto &tasks = TaskListController::to();
    if (const auto *inbound = std::get_if<InboundDatum>(&task))
        tasks.selectedInboundDatum = *inbound;
    else
        tasks.selectedStorageDatum = std::get<StorageDatum>(task);
    launch(controller.getLoadingInstructions(id), QStringLiteral("loading instructions of a task"));
    controller.resetSelection();
}

} // namespace

void openLoadingInstruction(InboundDatum task, bool isPrint)
{
    const QString id = task.id.value_or(QString());
    open(LoadingTaskRecord(std::move(task)), id, isPrint);
}

void openLoadingInstruction(StorageDatum task, bool isPrint)
{
    const QString id = task.cargoInventoryId.value_or(QString());
    open(LoadingTaskRecord(std::move(task)), id, isPrint);
}

} // namespace yard
