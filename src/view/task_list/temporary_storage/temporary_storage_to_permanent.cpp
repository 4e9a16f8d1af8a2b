/*
 * Builds the screen that moves temporary-storage pallets to permanent storage, and supplies the id
 * helper that the load-out screen uses too. The pallet list reports its selection into a member,
 * the note is typed into a controller, and save() reads both and sends them in a single call.
 */
#include "view/task_list/temporary_storage/temporary_storage_to_permanent.h"

#include "controller/equipment_check/check_controller.h"
#include "controller/transload/inbound_transload_controller.h"
#include "controller/sidebar/sidebar_controller.h"
#include "controller/text_controller.h"
#include "view/task_list/temporary_storage/transfer_screen_parts.h"
#include "widgets/buttons/animated_button.h"
#include "widgets/chrome/customized_app_bar.h"
#include "widgets/fields/employee_selection.h"
#include "widgets/task_list/temporary_storage/note_seal_input_row.h"
#include "widgets/task_list/temporary_storage/pallet_list_widget.h"
#include "widgets/theme.h"

#include <QVBoxLayout>

namespace yard {

// A missing id and an empty one are both skipped, so the result can be shorter than the selection:
// pallets with "7", none and "9" give "7", "9". Repeated ids are kept.
QStringList temporaryTransactionIdsOf(const QList<temporary_storage::Pallet> &pallets)
{
    QStringList ids;
    for (const temporary_storage::Pallet &pallet : pallets) {
        const QString id = pallet.temporaryTransactionId.value_or(QString());
        if (!id.isEmpty())
            ids.append(id);
    }
    return ids;
}

TemporaryStorageToPermanent::TemporaryStorageToPermanent(temporary_storage::Datum row, QWidget *parent)
    : QWidget(parent)
    , m_row(std::move(row))
    , m_notes(new TextController(this))
    , m_sealNumber(new TextController(this))
{
    setObjectName(QStringLiteral("temporaryStorageToPermanent"));
    // Every move starts without an employee.
    InspectionController::to().chooseCrew(QStringList());

    TransferColumn column(this);
    QWidget *parts = column.content();
    column.add(new CustomizedAppBar(QStringLiteral("To permanent storage"), {}, true, {}, parts));
    // The list reports its full selection each time, and the member is replaced, not added to.
    m_pallets = new PalletListWidget(m_row, [this](const QList<temporary_storage::Pallet> &pallets) {
        m_selectedPallets = pallets;
    }, parts);
    column.add(transferCard(m_pallets));
    column.add(new EmployeeSelection(true, false, parts));
    // m_showSeal stays false in this class, so the row is built once and never swapped as on the
    // load-out screen. Only the note is sent.
    m_noteSeal = new NoteSealInputRow(m_showSeal, m_sealNumber, m_notes, parts);
    column.add(m_noteSeal);
    m_save = transferSaveButton(parts);
    m_save->setAction([this] { return save(); });
    column.add(m_save);
    column.finish();
}

// Sends without checks of its own. Ids, note and screen id are all read before the wait, and the
// call's result is passed on as the result of the save.
QCoro::Task<bool> TemporaryStorageToPermanent::save()
{
    const QStringList ids = temporaryTransactionIdsOf(m_selectedPallets);
    // This screen is the one shown while its Save is pressed.
    const quint64 origin = SidebarController::to().topScreenId();
    auto call = InboundTransloadController::to().moveTemporaryToPermanentStorage(m_notes->text(), ids, origin);
    // The screen may be closed by the save; nothing of it is read afterwards.
    co_return co_await std::move(call);
}

} // namespace yard
