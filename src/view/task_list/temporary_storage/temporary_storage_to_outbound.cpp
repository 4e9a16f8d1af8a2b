/*
 * Drives the screen that loads temporary-storage pallets out, keeping its choices consistent until
 * they are sent. The child widgets report each pick through a callback, and the handler for it
 * updates the members, passes booking and container on to the shared controllers and calls
 * refresh(). The list of picture slots follows from the switch and the container, and every slot
 * in it must have a picture before saving. save() checks first, then copies the state, uploads the
 * pictures and finally sends the load-out, so a failed step stops the later ones.
 */
#include "view/task_list/temporary_storage/temporary_storage_to_outbound.h"

#include "controller/equipment_check/check_controller.h"
#include "controller/transload/inbound_transload_controller.h"
#include "controller/loading_instruction/loading_instruction_controller.h"
#include "controller/sidebar/sidebar_controller.h"
#include "controller/text_controller.h"
#include "utils/launch.h"
#include "utils/seal_numbers.h"
#include "view/task_list/temporary_storage/temporary_storage_to_permanent.h"
#include "view/task_list/temporary_storage/transfer_screen_parts.h"
#include "widgets/buttons/animated_button.h"
#include "widgets/chrome/customized_app_bar.h"
#include "widgets/fields/employee_selection.h"
#include "widgets/overlays/popups.h"
#include "widgets/equipment_check/complete_all_pending_check.h"
#include "widgets/task_list/temporary_storage/booking_list_widget.h"
#include "widgets/task_list/temporary_storage/container_list_widget.h"
#include "widgets/task_list/temporary_storage/note_seal_input_row.h"
#include "widgets/task_list/temporary_storage/pallet_list_widget.h"
#include "widgets/task_list/temporary_storage/transfer_parts.h"
#include "widgets/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace yard {

namespace {

// An unset value, an empty text and one of white space only, such as "  ", all count as blank.
bool isBlank(const std::optional<QString> &value)
{
    return !value || value->trimmed().isEmpty();
}

} // namespace

// `row` is moved into m_row, so the body reads m_row only. The two text controllers are made
// before the body runs because rebuildNoteSealRow() hands them to the note row.
TemporaryStorageToOutbound::TemporaryStorageToOutbound(temporary_storage::Datum row, QWidget *parent)
    : QWidget(parent)
    , m_row(std::move(row))
    , m_notes(new TextController(this))
    , m_sealNumber(new TextController(this))
{
    setObjectName(QStringLiteral("temporaryStorageToOutbound"));
    // The crew is kept in the shared controller and not in this screen, so it is emptied here;
    // otherwise checkInputs() could accept employees chosen elsewhere.
    InspectionController::to().chooseCrew(QStringList());
    const QString orderId = m_row.transloadOrderId.value_or(QString());
    // The constructor does not wait for the bookings. A row without an order id asks with an empty
    // text.
    launch(InboundTransloadController::to().getTransloadBooking(orderId), QStringLiteral("load-out bookings"));

    TransferColumn column(this);
    QWidget *parts = column.content();
    auto *loadedLabel = new QLabel(QStringLiteral("Loaded"), parts);
    loadedLabel->setObjectName(QStringLiteral("loadedSwitchLabel"));
    loadedLabel->setTextFormat(Qt::PlainText);
    loadedLabel->setFont(theme::font(theme::TextStyle::leadStrong));
    m_switch = new ToggleSwitch(parts);
    m_switch->setObjectName(QStringLiteral("loadedSwitch"));
    connect(m_switch, &ToggleSwitch::toggled, this, [this](bool on) { onLoadedChanged(on); });
    column.add(new CustomizedAppBar(QStringLiteral("Load out temporary storage"), {loadedLabel, m_switch}, true, {}, parts));

    // Each report replaces the whole selection, so m_selectedPallets is what the list last
    // reported.
    m_pallets = new PalletListWidget(m_row, [this](const QList<temporary_storage::Pallet> &pallets) {
        m_selectedPallets = pallets;
    }, parts);
    column.add(transferCard(m_pallets));
    column.add(new EmployeeSelection(true, false, parts));
    m_bookings = new BookingListWidget(orderId, m_selectedBooking,
                                       [this](const TransloadBookingDatum &booking) { selectBooking(booking); }, parts);
    column.add(transferCard(m_bookings));
    m_containers = new ContainerListWidget(m_selectedContainer,
                                           [this](const OutboundEquipementDatum &container) { tapContainer(container); }, parts);
    // The card is kept besides its list because refresh() hides the whole card, shadow included.
    m_containerCard = transferCard(m_containers);
    column.add(m_containerCard);
    // The picker passes the slot's type along with its index, which lets setSlotPicture() notice
    // that the slots have moved.
    m_pictures = new PicturePickerWidget(m_slots, [this](int index, const QString &type, const QString &file) {
        setSlotPicture(index, type, file);
    }, parts);
    m_picturesCard = transferCard(m_pictures);
    column.add(m_picturesCard);
    // The holder keeps the row's place in the column: rebuildNoteSealRow() swaps the row inside it
    // and leaves the column alone. Holder and layout must exist before the first rebuild below.
    m_noteSealHolder = new QWidget(parts);
    m_noteSealLayout = new QVBoxLayout(m_noteSealHolder);
    m_noteSealLayout->setContentsMargins(0, 0, 0, 0);
    column.add(m_noteSealHolder);
    rebuildNoteSealRow();
    m_save = transferSaveButton(parts);
    m_save->setAction([this] { return save(); });
    column.add(m_save);
    column.finish();
    // With no slots yet, this first call hides the pictures card; it must come after both cards
    // and the picker are made.
    refresh();
}

// Brings the cards in line with the members. Call it after each change to the booking or to
// m_slots, as the picker shows only the slots it was last given.
void TemporaryStorageToOutbound::refresh()
{
    m_containerCard->setVisible(!m_selectedBooking.id.value_or(QString()).isEmpty());
    m_picturesCard->setVisible(!m_slots.isEmpty());
    m_pictures->setSlots(m_slots);
}

// The row takes m_loaded when it is made, so a change of the switch needs a new row. The typed
// note and seals survive, because their controllers belong to the screen and not to the row.
void TemporaryStorageToOutbound::rebuildNoteSealRow()
{
    if (m_noteSeal) {
        // deleteLater() acts only once control is back in the event loop; hidden, the old row
        // takes no room beside the new one until then.
        m_noteSeal->hide();
        m_noteSeal->deleteLater();
    }
    m_noteSeal = new NoteSealInputRow(m_loaded, m_sealNumber, m_notes, m_noteSealHolder);
    m_noteSealLayout->addWidget(m_noteSeal);
}

// Takes the pictures in these slots away too. Types that have no slot are passed over, so callers
// need not look first.
void TemporaryStorageToOutbound::removeSlots(const QStringList &types)
{
    m_slots.removeIf([&](const PictureModel &slot) { return types.contains(slot.pictureType); });
}

void TemporaryStorageToOutbound::onLoadedChanged(bool loaded)
{
    if (m_switch->isChecked() != loaded) {
        // Keeps the switch in step when called directly; its signal lands here again.
        m_switch->setChecked(loaded);
        return;
    }
    // A repeated value ends here, otherwise a second loaded slot would be added. For a direct call
    // with true while the switch is off, setChecked(true) comes back through the signal, passes
    // both tests and does the work once; the outer call just returns.
    if (m_loaded == loaded)
        return;
    m_loaded = loaded;
    // The new slot has no picture, so saving is refused until one is set. Turning the switch off
    // drops the slot with its picture.
    if (loaded)
        m_slots.append(PictureModel{QString::fromLatin1(kLoadedSlot), std::nullopt});
    else
        removeSlots({QString::fromLatin1(kLoadedSlot)});
    // m_loaded must be set by now, since the new row is built from it.
    rebuildNoteSealRow();
    refresh();
}

void TemporaryStorageToOutbound::selectBooking(const TransloadBookingDatum &booking)
{
    // Bookings are told apart by `id`, and a missing id counts as empty. Tapping the chosen
    // booking again therefore keeps its container and picture.
    const bool changed = booking.id.value_or(QString()) != m_selectedBooking.id.value_or(QString());
    if (changed) {
        // A container belongs to one booking: another booking's container is
        // never sent, so the choice and its picture go with the booking.
        m_selectedContainer = OutboundEquipementDatum{};
        InboundTransloadController::to().chooseOutboundEquipment(InboundTransloadController::noOutboundEquipment());
        // The loaded slot stays, as it depends on the switch and not on the container.
        removeSlots({QString::fromLatin1(kPartialSlot), QString::fromLatin1(kEmptySlot)});
        m_containers->setSelectedContainer(m_selectedContainer);
    }
    m_selectedBooking = booking;

    LoadingInstructionController &instructions = LoadingInstructionController::to();
    // The shared values are copied, changed and written back, so the fields not set here keep what
    // they had.
    LoadingInstructionDatum instruction = instructions.selectedLoadingInstruction.value();
    instruction.transloadOrderId = m_row.transloadOrderId;
    instruction.isIntoStorage = false;
    instruction.loadingInstructionId = m_row.loadingInstructionId.value_or(QString());
    instructions.selectedLoadingInstruction = instruction;
    Bookings selected = instructions.selectedBooking.value();
    selected.id = booking.id;
    selected.shippingLine = booking.shippingLine;
    selected.containerSizes = booking.containerSizes;
    instructions.selectedBooking = selected;

    m_bookings->setSelectedBooking(m_selectedBooking);
    refresh();
    // Asked for at every selection, also when the same booking is tapped again.
    launch(InboundTransloadController::to().getOutBoundEquipment(), QStringLiteral("load-out containers"));
}

void TemporaryStorageToOutbound::tapContainer(const OutboundEquipementDatum &container)
{
    // A container with open actions leads to its inspection instead of being chosen; the earlier
    // choice and its slots stay as they were.
    if (!container.actionsRequired.empty()) {
        completeAllPendingInspection(false, PendingInspectionTarget{std::nullopt, container});
        return;
    }
    InboundTransloadController::to().chooseOutboundEquipment(container);
    m_selectedContainer = container;
    // Clearing both types before adding leaves at most one container slot. Tapping the same
    // container again also drops the picture taken for it.
    removeSlots({QString::fromLatin1(kEmptySlot), QString::fromLatin1(kPartialSlot)});
    const QString status = container.equipmentStatus.value_or(QString());
    // "EMPTY" and "PARTIAL" both ask for the partial picture; any other or missing status asks for
    // none. The comparison is exact, so case matters.
    if (status == QLatin1String("EMPTY") || status == QLatin1String("PARTIAL"))
        m_slots.append(PictureModel{QString::fromLatin1(kPartialSlot), std::nullopt});
    m_containers->setSelectedContainer(m_selectedContainer);
    refresh();
}

// With the slots loaded and partial, a picture is being taken for index 1. If the switch is turned
// off meanwhile, only the partial slot is left, at index 0; index 1 is out of range and the
// picture is ignored.
void TemporaryStorageToOutbound::setSlotPicture(int index, const QString &pictureType, const QString &file)
{
    // The slots may have changed while the picture was taken.
    if (index < 0 || index >= m_slots.size() || m_slots.at(index).pictureType != pictureType)
        return;
    m_slots[index].pictureFile = file;
    refresh();
}

// Stops at the first thing missing, so the user sees one message at a time.
bool TemporaryStorageToOutbound::checkInputs() const
{
    if (InspectionController::to().selectedEmployees.value().isEmpty()) {
        showErrorSnackBar(QStringLiteral("Please select at least one employee for inspection."));
        return false;
    }
    // `bookingId` is the value save() sends, a different field from the `id` that tells bookings
    // apart.
    if (isBlank(m_selectedBooking.bookingId)) {
        showErrorSnackBar(QStringLiteral("Please select a booking."));
        return false;
    }
    if (isBlank(m_selectedContainer.equipmentId)) {
        showErrorSnackBar(QStringLiteral("Please select a container."));
        return false;
    }
    // Being in m_slots is what makes a picture required; with no slots the loop passes at once.
    for (const PictureModel &slot : m_slots) {
        if (isBlank(slot.pictureFile)) {
            showErrorSnackBar(QStringLiteral("Please add a image in ") + slot.pictureType);
            return false;
        }
    }
    return true;
}

QCoro::Task<bool> TemporaryStorageToOutbound::save()
{
    // Everything is read and checked before the first upload; nothing of the
    // screen is read after a wait (a successful save closes it).
    if (!checkInputs())
        co_return false;
    const QStringList ids = temporaryTransactionIdsOf(m_selectedPallets);
    const QString seal = m_sealNumber->text();
    // Seals go along only while the switch is on: text typed before it was turned off stays in the
    // controller but is sent as an empty list.
    const QStringList seals = m_loaded && !seal.trimmed().isEmpty() ? splitSealNumbers(seal) : QStringList();
    const QString bookingId = m_selectedBooking.bookingId.value_or(QString());
    const QString equipmentId = m_selectedContainer.equipmentId.value_or(QString());
    const QString equipmentNumber = m_selectedContainer.equipmentNumber.value_or(QString());
    const QString notes = m_notes->text();
    const bool loaded = m_loaded;
    // A copy, so that slots changed during the upload do not alter what is being sent.
    const QList<PictureModel> slots = m_slots;
    // This screen is the one shown while its Save is pressed.
    const quint64 origin = SidebarController::to().topScreenId();

    auto uploads = InspectionController::to().saveMultiplePictures(slots, equipmentId, equipmentNumber);
    const bool sent = co_await std::move(uploads);
    // The load-out is sent only after the upload reported success; on failure the choices are
    // still there for another try.
    if (!sent)
        co_return false;
    auto loadOut = InboundTransloadController::to().saveTemporaryStorageToOutbound(bookingId, loaded, notes,
                                                                                  equipmentId, ids, seals, origin);
    co_return co_await std::move(loadOut);
}

} // namespace yard
