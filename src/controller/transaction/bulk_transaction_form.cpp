// The bulk transaction screen's state and its save.

#include "controller/transaction/transaction_form.h"

#include "net/notices.h"
#include "controller/transload/inbound_transload_controller.h"
#include "controller/transaction/transaction_inputs.h"
#include "model/transaction/add_transaction_model.h"
#include "utils/json_values.h"
#include "utils/seal_numbers.h"

#include <QPointer>

namespace yard {

using transaction::Selections;

namespace {

// Must match the type text that scaleTicketOf() in the base form searches for. With a different
// text the slot would not be found, and the record would go out without its picture.
constexpr auto kBulkScaleTicket = "SCALE TICKET";

PictureModel bulkSlot(const char *type)
{
    return PictureModel{QString::fromLatin1(type), std::nullopt};
}

} // namespace

BulkTransactionForm::BulkTransactionForm(QString equipmentId, QObject *parent)
    : TransactionFormBase(std::move(equipmentId), parent)
{
    // Decided once, from the selection at the moment the form is built. The empty list for storage
    // also satisfies checkLoadedPictures() and makes save() skip the outbound upload.
    loadedPictures = Selections::current().intoStorage()
                       ? QList<PictureModel>()
                       : QList<PictureModel>{bulkSlot("SEALED DOOR"), bulkSlot("SEAL NUMBER")};
    scaleTicketPictures = QList<PictureModel>{bulkSlot(kBulkScaleTicket)};
}

// save() calls this before any dialog opens, and checkInputs() calls it again because the operator
// can edit the fields while a dialog waits.
bool BulkTransactionForm::checkAmountAndTicket()
{
    if (amountController.text().isEmpty()) {
        notices::error(QStringLiteral("Please provide all required fields"));
        return false;
    }
    if (!transaction::allHavePictures(scaleTicketPictures.value())) {
        notices::error(QStringLiteral("Please provide all required pictures"));
        return false;
    }
    return true;
}

bool BulkTransactionForm::checkInputs()
{
    // The checks short-circuit, so the operator gets one popup for the first failure and not a
    // series of them.
    if (!checkAmountAndTicket() || !checkEmptyInboundPicture() || !checkLoadedPictures() || !checkIssuePictures())
        return false;
    if (!transaction::wholeNumber(amountController.text())) {
        notices::error(transaction::wholeNumberNeeded(QStringLiteral("Amount (KG)")));
        return false;
    }
    return checkIssueCounts();
}

// Runs checkInputs() again because save() has waited on dialogs and uploads since the last check.
// None means stop, with the popup already shown.
std::optional<AddTransactionModel> BulkTransactionForm::preparePayload(bool waterWashingNeeded)
{
    if (!checkInputs())
        return std::nullopt;
    const Selections s = Selections::current();

    AddTransactionModel model;
    fillCommonPayload(model, s);
    model.bookingId = s.intoStorage() ? std::optional<QString>(QString(QLatin1String(""))) : s.booking.id;
    model.inboundEquipmentId = s.fromInbound ? s.inbound.id : s.storage.equipmentId;
    // Dereferencing is sound because checkInputs() parsed this same text above and nothing is
    // awaited in between.
    model.amount = JsonNumber::whole(*transaction::wholeNumber(amountController.text()));

    // The outer optional is empty when a picture could not be read, which ends the save. The inner
    // one is empty when no issue goes along, which is a normal payload.
    std::optional<std::optional<TransloadIssueDatum>> issue =
        issueRecord(s.outbound.equipmentNumber.value_or(QString()), s.instruction.transloadType.value_or(QString()));
    if (!issue)
        return std::nullopt;
    model.transloadIssue = std::move(*issue);

    std::optional<ScaleTicketDatum> scaleTicket = scaleTicketOf(scaleTicketPictures.value(), s.outbound.equipmentNumber);
    if (!scaleTicket)
        return std::nullopt;
    model.scaleTickets.push_back(std::move(*scaleTicket));

    if (s.instruction.dunnageServiceRequired == true)
        model.dunnageItems = transaction::dunnageObject(s.instruction);
    model.notes = notesController.text();
    model.waterWashingNeeded = waterWashingNeeded;
    return model;
}

QCoro::Task<bool> BulkTransactionForm::save(TransactionDialogs dialogs)
{
    // The form can be destroyed while a task is awaited, so self is tested after each wait before
    // a member is touched.
    QPointer<BulkTransactionForm> self(this);
    if (!checkCrewAndSeal() || !checkAmountAndTicket())
        co_return false;
    auto settling = confirmCheckAndAsk(dialogs);
    const std::optional<bool> waterWashing = co_await std::move(settling);
    // Tests whether there is an answer, not what it is: none stops the save, while an answer of
    // false goes on with waterWashingNeeded false.
    if (!self || !waterWashing)
        co_return false;
    const bool waterWashingNeeded = *waterWashing;

    if (loaded.value() && !loadedPictures.value().isEmpty()) {
        auto upload = uploadPictures(loadedPictures.value(), m_equipmentId, false);
        const bool done = co_await std::move(upload);
        if (!self || !done)
            co_return false;
    }

    std::optional<AddTransactionModel> payload = preparePayload(waterWashingNeeded);
    if (!payload)
        co_return false;
    auto sending = sent(InboundTransloadController::to().blkTransload(std::move(*payload)));
    const bool done = co_await std::move(sending);
    co_return done;
}

} // namespace yard
