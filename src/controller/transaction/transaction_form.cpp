// What the bag and bulk transaction screens share: the growable lists of
// form texts, the seal, packaging-issue and empty-inbound sections, and the
// save steps both screens take alike.

#include "controller/transaction/transaction_form.h"

#include "net/notices.h"
#include "controller/equipment_check/check_controller.h"
#include "controller/transload/inbound_transload_controller.h"
#include "controller/transaction/transaction_inputs.h"
#include "model/transaction/add_transaction_model.h"
#include "utils/seal_numbers.h"

#include <QDebug>

#include <algorithm>


namespace yard {

using transaction::Selections;

// ---- TextControllerList ------------------------------------------------------

TextControllerList::TextControllerList(QObject *parent)
    : QObject(parent)
{
}

int TextControllerList::count() const
{
    return int(m_entries.size());
}

// Grows the list as a side effect: at(4) on an empty list creates five entries and emits changed()
// once. The index must not be negative.
TextController *TextControllerList::at(int i)
{
    ensure(i + 1);
    return m_entries.at(i);
}

void TextControllerList::ensure(int n)
{
    // A call that adds nothing returns without a signal, so redrawing the same number of fields
    // does not trigger another update.
    if (m_entries.size() >= n)
        return;
    while (m_entries.size() < n) {
        // The list is the parent and so owns the entry. Its text changes are passed on as
        // changed(), which lets a listener watch the list alone.
        auto *entry = new TextController(this);
        connect(entry, &TextController::textChanged, this, &TextControllerList::changed);
        m_entries.push_back(entry);
    }
    Q_EMIT changed();
}

void TextControllerList::clear()
{
    if (m_entries.isEmpty())
        return;
    // The member is emptied before the entries are let go, so code that runs from here on already
    // sees a count of 0.
    const QList<TextController *> gone = std::exchange(m_entries, {});
    for (TextController *entry : gone) {
        entry->disconnect(this);
        // Deletion waits for the event loop, because an entry may still be in use by the code that
        // led to this call. The disconnect keeps a dying entry from raising changed().
        entry->deleteLater();
    }
    Q_EMIT changed();
}

QStringList TextControllerList::texts() const
{
    QStringList out;
    out.reserve(m_entries.size());
    for (const TextController *entry : m_entries)
        out << entry->text();
    return out;
}

// ---- TransactionFormBase -------------------------------------------------------

namespace {

constexpr auto kEmptyInboundType = "EMPTY INBOUND EQUIPMENT";
constexpr auto kScaleTicketType = "SCALE TICKET";

} // namespace

TransactionFormBase::TransactionFormBase(QString equipmentId, QObject *parent)
    : QObject(parent)
    , m_equipmentId(std::move(equipmentId))
{
    // The container's seals when the screen opens.
    const OutboundEquipementDatum outbound = InboundTransloadController::to().selectedOutboundEquipment.value();
    // The same text goes into initialSeal and the field, so an untouched field later compares
    // equal and raises no seal question.
    initialSeal = joinSealNumbers(QStringList(outbound.sealNumber.begin(), outbound.sealNumber.end()));
    sealController.setText(initialSeal);
}

bool TransactionFormBase::showsAdditionalDetails() const
{
    return loaded.value() && Selections::current().notIntoStorage();
}

bool TransactionFormBase::showsEmptyInbound() const
{
    return inboundEmpty.value() && !Selections::current().inboundIsExactlyHopper();
}

bool TransactionFormBase::isIntoWarehouse() const
{
    return InboundTransloadController::to().isIntoWarehouse.value();
}

// Choosing does not look for an existing slot, so choosing a name twice gives two slots.
// Unchoosing removes both.
void TransactionFormBase::chooseIssue(const QString &name, bool chosen)
{
    QList<PictureModel> slots = issuePictures.value();
    if (chosen) {
        slots.push_back(PictureModel{name, std::nullopt});
    } else {
        const auto removed = slots.removeIf([&name](const PictureModel &slot) { return slot.pictureType == name; });
        // Nothing matched, so the property is left unwritten.
        if (removed == 0)
            return;
    }
    issuePictures = slots;
}

bool TransactionFormBase::isIssueChosen(const QString &name) const
{
    const QList<PictureModel> slots = issuePictures.value();
    return std::any_of(slots.begin(), slots.end(), [&name](const PictureModel &slot) { return slot.pictureType == name; });
}

// Edits a copy and assigns it back, since a QProperty notifies its observers only when it is set.
// An index outside the list is ignored.
void TransactionFormBase::setPicture(QProperty<QList<PictureModel>> &slots, int index, const QString &file)
{
    QList<PictureModel> list = slots.value();
    if (index < 0 || index >= list.size())
        return;
    list[index].pictureFile = file;
    slots = list;
}

// Needs no upload or dialog, so a save can call it first and stop before anything has been sent.
// The first failed test shows its popup and ends the check.
bool TransactionFormBase::checkCrewAndSeal()
{
    if (InspectionController::to().selectedEmployees.value().isEmpty()) {
        notices::error(QStringLiteral("Please select at least one employee"));
        return false;
    }
    const Selections selections = Selections::current();
    if (!selections.instruction.isSelected()) {
        notices::error(QStringLiteral("Please select a loading instruction"));
        return false;
    }
    if (selections.outbound.equipmentId.value_or(QString()).isEmpty()) {
        notices::error(QStringLiteral("Please select the outbound equipment"));
        return false;
    }
    // A seal is demanded only for a loaded container that is not going into storage. Blanks alone
    // count as no seal.
    if (loaded.value() && sealController.text().trimmed().isEmpty() && selections.notIntoStorage()) {
        notices::error(QStringLiteral("Please provide seal number"));
        return false;
    }
    return true;
}

// Gives true at once when there was no seal on opening or the text is unchanged. Otherwise the
// answer of the dialog decides.
QCoro::Task<bool> TransactionFormBase::confirmSealNumberChangeIfNeeded(TransactionDialogs dialogs)
{
    const QString entered = sealController.text().trimmed();
    // Only outer blanks are ignored. The rest is compared as plain text, so the same seals typed
    // in another order count as a change.
    if (initialSeal.isEmpty() || entered == initialSeal)
        co_return true;
    QPointer<TransactionFormBase> self(this);
    bool confirmed = false;
    // Without a callback confirmed stays false, so a changed seal is treated as refused and never
    // passes unasked.
    if (dialogs.confirmSealNumberChange) {
        auto asking = dialogs.confirmSealNumberChange(entered, initialSeal);
        confirmed = co_await std::move(asking);
    }
    // Tested before the warning, so a form that is already gone ends the save silently.
    if (!self)
        co_return false;
    if (!confirmed)
        notices::warning(QStringLiteral("Transaction not saved. Seal number change was cancelled."));
    co_return confirmed;
}

// Decides both whether the picture is demanded and whether it is uploaded, so the two stay in
// step. It looks for "hopper" anywhere in the size, whereas showsEmptyInbound() compares the whole
// size.
bool TransactionFormBase::uploadsEmptyInbound() const
{
    return inboundEmpty.value() && !Selections::current().inboundContainsHopper();
}

bool TransactionFormBase::checkEmptyInboundPicture()
{
    if (!uploadsEmptyInbound())
        return true;
    if (!emptyInboundPicture.value().trimmed().isEmpty())
        return true;
    notices::error(QStringLiteral("Please add an image in ") + QLatin1String(kEmptyInboundType));
    return false;
}

bool TransactionFormBase::checkLoadedPictures()
{
    // An empty slot list passes as well, because allHavePictures() finds nothing lacking in it.
    if (!loaded.value() || transaction::allHavePictures(loadedPictures.value()))
        return true;
    notices::error(QStringLiteral("Please provide all required pictures"));
    return false;
}

// With the switch on but no issue chosen this passes, and sendsIssues() then keeps the issue
// record out of the payload.
bool TransactionFormBase::checkIssuePictures()
{
    if (!issues.value() || transaction::allHavePictures(issuePictures.value()))
        return true;
    notices::error(QStringLiteral("Please provide all issue pictures"));
    return false;
}

bool TransactionFormBase::sendsIssues() const
{
    return issues.value() && !issuePictures.value().isEmpty();
}

bool TransactionFormBase::checkIssueCounts()
{
    if (!sendsIssues())
        return true;
    for (const auto &[field, name] : {std::pair{&damagedController, "Total Damaged"},
                                      std::pair{&recoveredController, "Total Recovered"}}) {
        const QString text = field->text();
        // Blank text is accepted and becomes 0 in issueRecord(). Text such as "2.5" is not a whole
        // number and stops here with the field's name in the popup.
        if (!text.trimmed().isEmpty() && !transaction::wholeNumber(text)) {
            notices::error(transaction::wholeNumberNeeded(QLatin1String(name)));
            return false;
        }
    }
    return true;
}

// Has three outcomes: an outer none when a picture cannot be read, an inner none when no issue is
// sent, and otherwise the filled record.
std::optional<std::optional<TransloadIssueDatum>> TransactionFormBase::issueRecord(const QString &outboundNumber,
                                                                                     const QString &transloadType)
{
    if (!sendsIssues())
        return std::optional<TransloadIssueDatum>();
    TransloadIssueDatum issue;
    issue.packagingType = transloadType;
    // After checkIssueCounts() has passed, only blank text falls back to 0. Without that check a
    // mistyped count would become 0 unnoticed.
    issue.amountDamaged = transaction::wholeNumber(damagedController.text()).value_or(0);
    issue.amountRecovered = transaction::wholeNumber(recoveredController.text()).value_or(0);
    issue.notes = QString(QLatin1String(""));
    // Type and picture are appended in the same pass, so entry i of issueTypes belongs to entry i
    // of pictures.
    for (const PictureModel &slot : issuePictures.value()) {
        issue.issueTypes << slot.pictureType;
        std::optional<QByteArray> bytes = transaction::base64OfFile(slot.pictureFile.value_or(QString()));
        if (!bytes) {
            notices::error(QStringLiteral("Cannot read the picture of ") + slot.pictureType);
            // One unreadable file drops the whole record, including the pictures already encoded,
            // so a partial record is never returned.
            return std::nullopt;
        }
        issue.pictures.push_back(
            transaction::pictureDatum(slot.pictureType, slot.pictureFile, outboundNumber, std::move(*bytes)));
    }
    return std::optional<TransloadIssueDatum>(std::move(issue));
}

// False covers three cases alike: the question did not apply, no callback was set, or the answer
// was no. None of them stops the save.
QCoro::Task<bool> TransactionFormBase::askWaterWashingIfNeeded(TransactionDialogs dialogs)
{
    if (!inboundEmpty.value() || !Selections::current().asksWaterWashing() || !dialogs.askWaterWashing)
        co_return false;
    auto asking = dialogs.askWaterWashing();
    const bool answer = co_await std::move(asking);
    co_return answer;
}

// Not a coroutine itself: it hands on the controller's task, and the slots and id are moved into
// that call.
QCoro::Task<bool> TransactionFormBase::uploadPictures(QList<PictureModel> slots, QString equipmentId,
                                                      bool isInboundEquipment)
{
    return InspectionController::to().uploadPicturesOf(QStringLiteral("Transaction"), std::move(slots),
                                                       std::move(equipmentId), isInboundEquipment);
}

QCoro::Task<bool> TransactionFormBase::uploadEmptyInbound()
{
    // Nothing to upload counts as success, so confirmCheckAndAsk() carries on.
    if (!uploadsEmptyInbound())
        co_return true;
    QList<PictureModel> slots{PictureModel{QString::fromLatin1(kEmptyInboundType), emptyInboundPicture.value()}};
    // The equipment id is read before the wait, so a selection changed during the upload does not
    // affect it. No member is used afterwards, so no guard on the form is needed here.
    auto upload = uploadPictures(std::move(slots), Selections::current().emptyInboundId(), true);
    const bool done = co_await std::move(upload);
    co_return done;
}

// Order matters: the seal question and checkInputs() come before the first upload, so a refusal or
// a missing entry stops the save with nothing sent.
QCoro::Task<std::optional<bool>> TransactionFormBase::confirmCheckAndAsk(TransactionDialogs dialogs)
{
    QPointer<TransactionFormBase> self(this);
    auto confirming = confirmSealNumberChangeIfNeeded(dialogs);
    const bool confirmed = co_await std::move(confirming);
    if (!self || !confirmed)
        co_return std::nullopt;
    // Calls the override of the concrete form, and only after the seal dialog has closed, so it
    // sees the entries as they are then.
    if (!checkInputs())
        co_return std::nullopt;

    auto emptyInbound = uploadEmptyInbound();
    const bool emptyInboundDone = co_await std::move(emptyInbound);
    if (!self || !emptyInboundDone)
        co_return std::nullopt;

    auto asking = askWaterWashingIfNeeded(dialogs);
    const bool waterWashingNeeded = co_await std::move(asking);
    if (!self)
        co_return std::nullopt;
    // Wrapped in the optional, a false answer still has a value, so callers can tell "no" from a
    // stopped save.
    co_return waterWashingNeeded;
}

// Most values come from the snapshot s, but the switches, seals and crew are read live. Call it
// without a wait after taking s, so that both describe the same moment.
void TransactionFormBase::fillCommonPayload(AddTransactionModel &model, const Selections &s) const
{
    model.transloadOrderId = s.instruction.transloadOrderId;
    model.loadingInstructionId = s.instruction.loadingInstructionId;
    // The cargo id follows the source: the selected cargo for an inbound unit, the inventory
    // record for storage.
    model.cargoId = s.fromInbound ? s.cargo.cargoId : s.storage.cargoInventoryId;
    model.isInboundEquipmentEmpty = inboundEmpty.value();
    model.outboundEquipmentId = s.outbound.equipmentId;
    model.isOutboundEquipmentLoaded = loaded.value();
    model.sealNumber = splitSealNumbers(sealController.text());
    model.employeesList = transaction::crewOfTransaction();
}

std::optional<ScaleTicketDatum> TransactionFormBase::scaleTicketOf(const QList<PictureModel> &slots,
                                                                   const std::optional<QString> &outboundNumber)
{
    // Takes the first slot of this type; later ones with the same type would be ignored.
    const auto ticket = std::find_if(slots.begin(), slots.end(), [](const PictureModel &p) {
        return p.pictureType == QLatin1String(kScaleTicketType);
    });
    QByteArray base64;
    std::optional<QString> file;
    // A missing slot or picture is no error: the record is still built, with empty data and no
    // file. Callers that need the picture must check for it beforehand.
    if (ticket != slots.end() && ticket->hasPicture()) {
        file = ticket->pictureFile;
        std::optional<QByteArray> bytes = transaction::base64OfFile(*file);
        if (!bytes) {
            notices::error(QStringLiteral("Cannot read the picture of ") + QLatin1String(kScaleTicketType));
            return std::nullopt;
        }
        base64 = std::move(*bytes);
    }
    ScaleTicketDatum scaleTicket;
    scaleTicket.scaleTicketPicture =
        transaction::pictureDatum(QString::fromLatin1(kScaleTicketType), file, outboundNumber, std::move(base64));
    return scaleTicket;
}

// Turns an exception from the request into false, so the save methods need no try block. The task
// is taken by value and so lives in this coroutine's frame until it finishes.
QCoro::Task<bool> TransactionFormBase::sent(QCoro::Task<void> sending)
{
    try {
        co_await std::move(sending);
    } catch (...) {
        // The service has told the operator; every entry stays.
        co_return false;
    }
    co_return true;
}

} // namespace yard
