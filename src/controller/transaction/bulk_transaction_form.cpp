// The bulk transaction screen's state and its save.

#include "controller/transaction/transaction_form.h"

#include "config/notices.h"
#include "controller/inbound/inbound_transload_controller.h"
#include "controller/transaction/transaction_inputs.h"
#include "model/add_transaction_model.h"
#include "utils/json_values.h"
#include "utils/seal_numbers.h"

#include <QPointer>

namespace yard {

using transaction::Selections;

namespace {

constexpr auto kScaleTicket = "SCALE TICKET";

PictureModel slot(const char *type)
{
    return PictureModel{QString::fromLatin1(type), std::nullopt};
}

} // namespace

BulkTransactionForm::BulkTransactionForm(QString equipmentId, QObject *parent)
    : TransactionFormBase(std::move(equipmentId), parent)
{
    loadedPictures = Selections::current().intoStorage()
                       ? QList<PictureModel>()
                       : QList<PictureModel>{slot("SEALED DOOR"), slot("SEAL NUMBER")};
    scaleTicketPictures = QList<PictureModel>{slot(kScaleTicket)};
}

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
    if (!checkAmountAndTicket() || !checkEmptyInboundPicture() || !checkLoadedPictures() || !checkIssuePictures())
        return false;
    if (!transaction::wholeNumber(amountController.text())) {
        notices::error(transaction::wholeNumberNeeded(QStringLiteral("Amount (KG)")));
        return false;
    }
    return checkIssueCounts();
}

std::optional<AddTransactionModel> BulkTransactionForm::preparePayload(bool waterWashingNeeded)
{
    if (!checkInputs())
        return std::nullopt;
    const Selections s = Selections::current();

    AddTransactionModel model;
    model.transloadOrderId = s.instruction.transloadOrderId;
    model.loadingInstructionId = s.instruction.loadingInstructionId;
    model.bookingId = s.intoStorage() ? std::optional<QString>(QString(QLatin1String(""))) : s.booking.id;
    model.inboundEquipmentId = s.fromInbound ? s.inbound.id : s.storage.equipmentId;
    model.cargoId = s.fromInbound ? s.cargo.cargoId : s.storage.cargoInventoryId;
    model.isInboundEquipmentEmpty = inboundEmpty.value();
    model.outboundEquipmentId = s.outbound.equipmentId;
    model.isOutboundEquipmentLoaded = loaded.value();
    model.sealNumber = splitSealNumbers(sealController.text());
    model.amount = JsonNumber::whole(*transaction::wholeNumber(amountController.text()));
    model.employeesList = transaction::crewOfTransaction();

    std::optional<std::optional<TransloadIssueDatum>> issue =
        issueRecord(s.outbound.equipmentNumber.value_or(QString()), s.instruction.transloadType.value_or(QString()));
    if (!issue)
        return std::nullopt;
    model.transloadIssue = std::move(*issue);

    const QList<PictureModel> tickets = scaleTicketPictures.value();
    const auto ticket = std::find_if(tickets.begin(), tickets.end(), [](const PictureModel &p) {
        return p.pictureType == QLatin1String(kScaleTicket);
    });
    QByteArray base64;
    std::optional<QString> file;
    if (ticket != tickets.end() && ticket->hasPicture()) {
        file = ticket->pictureFile;
        std::optional<QByteArray> bytes = transaction::base64OfFile(*file);
        if (!bytes) {
            notices::error(QStringLiteral("Cannot read the picture of ") + QLatin1String(kScaleTicket));
            return std::nullopt;
        }
        base64 = std::move(*bytes);
    }
    ScaleTicketDatum scaleTicket;
    scaleTicket.scaleTicketPicture =
        transaction::pictureDatum(QString::fromLatin1(kScaleTicket), file, s.outbound.equipmentNumber, std::move(base64));
    model.scaleTickets.push_back(std::move(scaleTicket));

    if (s.instruction.dunnageServiceRequired == true)
        model.dunnageItems = transaction::dunnageObject(s.instruction);
    model.notes = notesController.text();
    model.waterWashingNeeded = waterWashingNeeded;
    return model;
}

QCoro::Task<bool> BulkTransactionForm::save(TransactionDialogs dialogs)
{
    QPointer<BulkTransactionForm> self(this);
    if (!checkCrewAndSeal() || !checkAmountAndTicket())
        co_return false;
    auto confirming = confirmSealNumberChangeIfNeeded(dialogs);
    const bool confirmed = co_await std::move(confirming);
    if (!self || !confirmed)
        co_return false;
    if (!checkInputs())
        co_return false;

    auto emptyInbound = uploadEmptyInbound();
    const bool emptyInboundDone = co_await std::move(emptyInbound);
    if (!self || !emptyInboundDone)
        co_return false;

    auto asking = askWaterWashingIfNeeded(dialogs);
    const bool waterWashingNeeded = co_await std::move(asking);
    if (!self)
        co_return false;

    if (loaded.value() && !loadedPictures.value().isEmpty()) {
        auto upload = uploadPictures(loadedPictures.value(), m_equipmentId, false);
        const bool done = co_await std::move(upload);
        if (!self || !done)
            co_return false;
    }

    std::optional<AddTransactionModel> payload = preparePayload(waterWashingNeeded);
    if (!payload)
        co_return false;
    try {
        auto sending = InboundTransloadController::to().blkTransload(std::move(*payload));
        co_await std::move(sending);
    } catch (...) {
        // The service has told the operator; every entry stays.
        co_return false;
    }
    co_return true;
}

} // namespace yard
