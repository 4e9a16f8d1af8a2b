#pragma once

#include "model/equipment_check/crew_model.h"
#include "utils/json.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

#include <qcoro/qcorotask.h>

namespace yard {

struct HttpRequest;
struct SaveAnswer; // net/service_call.h

// A crew member named in a request: {profileId (0 when unknown), userId, name}.
struct CrewMemberRef
{
    std::optional<JsonNumber> profileId;
    QString userId;
    QString name;

    json::object toJson() const;
};

// One picture of a save: its type, its file name, and the picture's bytes
// in Base64 as they travel.
struct InspectionPicture
{
    QString pictureType;
    QString pictureName;
    QString file;

    // A picture whose bytes are encoded here.
    static InspectionPicture of(QString pictureType, QString pictureName, const QByteArray &bytes);
};

// One inspection record. Each kind sends its keys in its own order:
//   Inspection:   equipmentId, inspectionType, comment, inspectedBy,
//                 inspectionDate, generalCondition, picture?, sealNumber?
//   SinglePhoto:  equipmentId, inspectedBy, inspectionDate, inspectionType, picture
//   TypedPicture: equipmentId, inspectionType, inspectedBy, inspectionDate, picture
//   Pending:      equipmentId, inspectionType, comment, inspectedBy,
//                 inspectionDate, picture
//   ThirdParty:   equipmentId, inspectionType, comment, inspectedBy,
//                 inspectionDate, inspectionProvider
// (picture only when there is one, sealNumber only when there are any).
struct InspectionRecord
{
    enum class Kind { Inspection, SinglePhoto, TypedPicture, Pending, ThirdParty };
    Kind kind = Kind::Inspection;
    QString equipmentId;
    QString inspectionType;
    QString comment;
    // Crew names joined by ','; the inspector's name for a third party.
    QString inspectedBy;
    // Sent as UTC text.
    QDateTime inspectionDate;
    bool generalCondition = false;
    // The third party that inspected (ThirdParty only).
    QString inspectionProvider;
    std::optional<InspectionPicture> picture;
    QStringList sealNumbers;

    // The request body.
    json::object toJson() const;
};

// The answer to one inspection record, as it came.
using InspectionReply = SaveAnswer;

// The requests of inspections, typed pictures and the crew list. Holds no
// state: callers make one where they need it. Every call goes through the
// shared API client, so transport failures and replies of 500 and above show
// the API error dialog there and reach the caller as its exception.
class InspectionService
{
public:
    static constexpr auto kInspectionPath = "/Equipment/AddEquipmentInspectionBase64";
    static constexpr auto kPicturesPath = "/EquipmentPicture/UploadEquipmentPictures";
    static constexpr auto kCrewPath = "/TimeSheet/GetCurrentCrewList";

    // Posts one inspection record. A done save (HTTP 200, `success` true)
    // gives true. A rejected one
    // shows "Failed to save inspection , " with the reply text and gives
    // false; it does not throw.
    static QCoro::Task<bool> saveInspectionBase64(InspectionRecord record);
    // The same request; a done save shows and closes nothing. A rejected one
    // shows the reply's first error after "Failed to save inspection , ".
    static QCoro::Task<bool> saveInspectionBase64NoBack(InspectionRecord record);
    // The same request; shows and closes nothing, whatever the answer. For
    // callers that tell the operator themselves.
    static QCoro::Task<InspectionReply> postInspection(InspectionRecord record);
    // Why a save was refused: the reply's first error, else its status.
    static QString refusalReason(const InspectionReply &reply);
    // Puts the pictures of a transload order ({transloadOrderId (null when
    // none), equipmentId, isInboundEquipment, pictures}). A rejected upload
    // shows "Failed to save inspection, " with the reply text. Gives whether
    // it was done.
    static QCoro::Task<bool> uploadEquipmentPicturesToTransloadOrder(std::optional<QString> transloadOrderId,
                                                                     QString equipmentId, bool isInboundEquipment,
                                                                     QList<InspectionPicture> pictures);
    // The crew clocked in at a yard. Any status but 200 shows "Failed to load
    // data" and throws ServiceError("Failed to load data, status code: N"); a
    // reply that does not read as a crew list shows the same popup and throws.
    static QCoro::Task<QList<CrewModel>> getCrewList(QDateTime clockedIn, QString location, bool isPWRequired);
    // {"clockedInDate" (local wall time with milliseconds, no zone),
    // "location", "workType": "crew"} and "IsPWRequired": true when asked.
    static json::object crewRequestBody(const QDateTime &clockedIn, const QString &location, bool isPWRequired);


private:
    // Sends a save; a rejected one shows `rejectedText` with the reply text.
    // Gives whether it was done.
    static QCoro::Task<bool> saveTold(HttpRequest request, QString rejectedText);
};

} // namespace yard
