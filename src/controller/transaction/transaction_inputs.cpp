/*
 * Gathers the operator's selections from the controllers and turns form entries into values for
 * the transaction payload. Selections::current() copies the state of several controllers into one
 * value, and its other methods answer questions from that copy alone. The number parsers, the file
 * encoder and the dunnage helper return none for input they cannot use and show no popup, so the
 * calling form decides what to tell the operator. The picture and crew helpers build the records
 * that go into the payload.
 */
#include "controller/transaction/transaction_inputs.h"

#include "net/notices.h"
#include "controller/equipment_check/check_controller.h"
#include "controller/transload/inbound_transload_controller.h"
#include "controller/registry.h"
#include "controller/task_list/task_list_controller.h"
#include "utils/json_values.h"
#include "utils/picture_name.h"

#include <QDebug>
#include <QFile>

#include <cmath>

namespace yard::transaction {

// The result is a snapshot: later changes in the controllers do not reach it, so code that has
// waited on a dialog or upload should take a new one.
Selections Selections::current()
{
    Selections s;
    const LoadingInstructionController &li = LoadingInstructionController::to();
    s.instruction = li.selectedLoadingInstruction.value();
    s.booking = li.selectedBooking.value();
    s.cargo = li.selectedCargo.value();
    s.fromInbound = li.selectionType.value() == LoadingInstructionController::InsSelectionType::inbound;
    // The task lists register at sign-in; before that no source is selected.
    if (const auto *tasks = Registry::instance().find<TaskListController>()) {
        s.inbound = tasks->selectedInboundDatum.value();
        s.storage = tasks->selectedStorageDatum.value();
    }
    s.outbound = InboundTransloadController::to().selectedOutboundEquipment.value();
    return s;
}

// The case is ignored but the whole size must match: "Hopper" passes, "hopper 20" does not, though
// inboundContainsHopper() accepts both. A storage source gives false in both methods.
bool Selections::inboundIsExactlyHopper() const
{
    return fromInbound && inbound.equipmentSize.value_or(QString()).toLower() == QLatin1String("hopper");
}

bool Selections::inboundContainsHopper() const
{
    return fromInbound && inbound.equipmentSize.value_or(QString()).toLower().contains(QLatin1String("hopper"));
}

QString Selections::emptyInboundId() const
{
    return fromInbound ? inbound.id.value_or(QString()) : storage.equipmentId.value_or(QString());
}

// Both conditions must hold. The customer needs "TQZ" anywhere in the name, while the commodity
// must be the whole word: " Gold " matches after trimming, "gold ore" does not.
bool Selections::asksWaterWashing() const
{
    const QString commodity = instruction.commodityType.value_or(QString()).toLower().trimmed();
    const QString customer =
        (fromInbound ? inbound.customer : storage.customer).value_or(QString()).toUpper().trimmed();
    return customer.contains(QLatin1String("TQZ"))
        && (commodity == QLatin1String("gold") || commodity == QLatin1String("copper"));
}

QString Selections::mode() const
{
    // The source is tested first, so a transaction from storage reports "FromStorage" even if it
    // also goes into storage.
    if (!fromInbound)
        return QStringLiteral("FromStorage");
    return intoStorage() ? QStringLiteral("IntoStorage") : QStringLiteral("FromInbound");
}

// Outer blanks are allowed, so " 12 " gives 12. Empty text, "12.5", "1e3" and values beyond 64
// bits give none. Negative numbers are accepted.
std::optional<qint64> wholeNumber(const QString &text)
{
    bool ok = false;
    const qint64 n = text.trimmed().toLongLong(&ok, 10);
    if (!ok)
        return std::nullopt;
    return n;
}

std::optional<JsonNumber> anyNumber(const QString &text)
{
    // Whole numbers are tried first, so large ones keep every digit instead of being rounded to a
    // double. "12.5" falls through to the real branch.
    if (const std::optional<qint64> n = wholeNumber(text))
        return JsonNumber::whole(*n);
    bool ok = false;
    const double d = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(d))
        return std::nullopt;
    return JsonNumber::real(d);
}

qint64 wholePart(const std::optional<JsonNumber> &number)
{
    if (!number)
        return 0;
    return number->toInt().value_or(0);
}

QString wholeNumberNeeded(const QString &field)
{
    return QStringLiteral("Please enter a whole number in ") + field;
}

QString numberNeeded(const QString &field)
{
    return QStringLiteral("Please enter a number in ") + field;
}

// None means the file could not be opened or read, as with an empty path. An empty file is a
// success with empty data.
std::optional<QByteArray> base64OfFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // Pieces of a multiple of 3 bytes encode without padding in between.
    constexpr qint64 kPiece = 3 * 64 * 1024;
    QByteArray out;
    // Base64 writes 4 characters for each started group of 3 bytes: 10 bytes give (10 + 2) / 3 = 4
    // groups, so 16 characters.
    out.reserve(int((file.size() + 2) / 3 * 4));
    QByteArray piece;
    while (!file.atEnd()) {
        piece = file.read(kPiece);
        // A failed read returns no bytes without reaching the end, so the loop would spin without
        // this break. The error test below then tells failure from a normal end.
        if (piece.isEmpty())
            break;
        out.append(piece.toBase64());
    }
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return out;
}

PictureDatum pictureDatum(const QString &pictureType, const std::optional<QString> &file,
                          const std::optional<QString> &equipmentNumber, QByteArray base64)
{
    PictureDatum picture;
    picture.pictureType = pictureType;
    // Without a file the name is still built, with ".jpg" as its extension, so a record without a
    // picture has a name too.
    const QString extension = file && !file->trimmed().isEmpty() ? pictureExtension(*file) : QStringLiteral(".jpg");
    picture.pictureName = formatPictureName(equipmentNumber, extension, pictureType);
    picture.file = std::move(base64);
    return picture;
}

std::optional<boost::json::object> dunnageObject(const LoadingInstructionDatum &instruction)
{
    if (!instruction.dunnageService)
        return std::nullopt;
    boost::json::object items;
    for (const auto &[key, value] : *instruction.dunnageService)
        items[json::toStd(key)] = value;
    return items;
}

// Goes through the inspection controller's own employee payload, so both requests describe the
// crew from the same source.
QList<EmployeesListAddTransactionModel> crewOfTransaction()
{
    const InspectionController &inspection = InspectionController::to();
    QList<EmployeesListAddTransactionModel> crew;
    for (const boost::json::value &entry : inspection.employeeListPayload(inspection.selectedEmployees.value()))
        crew.push_back(EmployeesListAddTransactionModel::fromJson(entry));
    return crew;
}

// True for an empty list, so a form that needs at least one picture must make sure the slot
// exists.
bool allHavePictures(const QList<PictureModel> &slots)
{
    for (const PictureModel &slot : slots) {
        if (!slot.hasPicture())
            return false;
    }
    return true;
}

} // namespace yard::transaction
