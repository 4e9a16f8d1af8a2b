#pragma once

// What the transaction forms read from the shared selections and how they
// read the texts the operator typed.

#include "controller/loading_instruction/loading_instruction_controller.h"
#include "model/transaction/add_transaction_model.h"
#include "model/task_list/inbound_task_model.h"
#include "model/loading_instruction/loading_instruction_model.h"
#include "model/transload/outbound_equipment_model.h"
#include "model/picture_model.h"
#include "model/task_list/storage_model.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

namespace yard::transaction {

// The selections a transaction is recorded against, read once per step.
struct Selections
{
    LoadingInstructionDatum instruction;
    Bookings booking;
    CargoAssigned cargo;
    bool fromInbound = false;
    InboundDatum inbound;
    StorageDatum storage;
    OutboundEquipementDatum outbound;

    static Selections current();

    // The instruction's `isIntoStorage` is exactly true / exactly false
    // (a missing value is neither).
    bool intoStorage() const { return instruction.isIntoStorage == true; }
    bool notIntoStorage() const { return instruction.isIntoStorage == false; }
    // The inbound source is a hopper: its size is "hopper" (any case), or
    // contains it. Storage sources are never hoppers.
    bool inboundIsExactlyHopper() const;
    bool inboundContainsHopper() const;
    // The id the empty-inbound picture is uploaded against.
    QString emptyInboundId() const;
    // The water-washing question is asked: the source's customer contains
    // "TQZ" and the commodity is gold or copper.
    bool asksWaterWashing() const;
    // "IntoStorage", "FromInbound" or "FromStorage".
    QString mode() const;
};

// A text read as a whole number (blanks around it allowed); none otherwise.
std::optional<qint64> wholeNumber(const QString &text);
// A text read as a number, whole or with decimals; none otherwise.
std::optional<JsonNumber> anyNumber(const QString &text);

// The number's whole part; 0 when there is none.
qint64 wholePart(const std::optional<JsonNumber> &number);

// The popup naming a field whose text is not a whole number.
QString wholeNumberNeeded(const QString &field);
QString numberNeeded(const QString &field);

// Base64 of a picture file's bytes as they are stored, read in pieces so
// that the file is never held beside its encoding; none when it cannot be
// read.
std::optional<QByteArray> base64OfFile(const QString &path);

// A picture carried inside the transaction: named after the outbound
// equipment's number, the type and the file's extension.
PictureDatum pictureDatum(const QString &pictureType, const std::optional<QString> &file,
                          const std::optional<QString> &equipmentNumber, QByteArray base64);

// The instruction's dunnage service as the object sent.
std::optional<boost::json::object> dunnageObject(const LoadingInstructionDatum &instruction);

// The crew as the transaction sends it.
QList<EmployeesListAddTransactionModel> crewOfTransaction();

// Whether every slot holds a picture.
bool allHavePictures(const QList<PictureModel> &slots);


} // namespace yard::transaction
