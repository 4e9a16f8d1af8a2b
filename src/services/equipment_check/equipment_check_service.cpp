/*
 * Turns inspection records, pictures and crew queries into JSON requests and sends them through
 * service_call. The three ways to save a record share one request and differ only in how a refusal
 * is told: with the reply text, with its first error, or not at all. The picture upload uses the
 * same path as the first of these, saveTold. The crew list is the one read, and its reply is
 * checked entry by entry before the caller gets it.
 */
#include "services/equipment_check/equipment_check_service.h"

#include "net/service_call.h"
#include "net/service_error.h"
#include "utils/date_time_utils.h"
#include "utils/json_values.h"

#include <QLoggingCategory>

namespace yard {

namespace {

Q_LOGGING_CATEGORY(lcInspection, "yard.inspection")

constexpr QLatin1String kRejectedText{"Failed to save inspection , "};
// Differs from kRejectedText by having no blank before the comma; the two are separate operator
// texts.
constexpr QLatin1String kRejectedUploadText{"Failed to save inspection, "};

// Used for a record's single `picture` and for each entry of an upload's `pictures`, so a change
// here alters both requests. `file` must already be Base64 text.
json::object pictureJson(const InspectionPicture &picture)
{
    json::object object;
    object["pictureType"] = json::toValue(picture.pictureType);
    object["pictureName"] = json::toValue(picture.pictureName);
    object["file"] = json::toValue(picture.file);
    return object;
}

} // namespace

// The JSON object keeps its keys in the order they are first assigned, so the order of the
// statements is the order sent. Moving a line in a case changes the request.
json::object InspectionRecord::toJson() const
{
    const InspectionRecord &record = *this;
    json::object body;
    body["equipmentId"] = json::toValue(record.equipmentId);
    const json::value inspectionType = json::toValue(record.inspectionType);
    const json::value inspectedBy = json::toValue(record.inspectedBy);
    const json::value date = json::toValue(DateTimeUtils::toUtcString(record.inspectionDate));
    // There is no default case. A new kind without a case of its own would send equipmentId and,
    // when set, the picture and seal numbers, but no type, inspector or date.
    switch (record.kind) {
    case Kind::Inspection:
        body["inspectionType"] = inspectionType;
        body["comment"] = json::toValue(record.comment);
        body["inspectedBy"] = inspectedBy;
        body["inspectionDate"] = date;
        body["generalCondition"] = record.generalCondition;
        break;
    case Kind::SinglePhoto:
        body["inspectedBy"] = inspectedBy;
        body["inspectionDate"] = date;
        body["inspectionType"] = inspectionType;
        break;
    case Kind::TypedPicture:
        body["inspectionType"] = inspectionType;
        body["inspectedBy"] = inspectedBy;
        body["inspectionDate"] = date;
        break;
    case Kind::Pending:
        body["inspectionType"] = inspectionType;
        body["comment"] = json::toValue(record.comment);
        body["inspectedBy"] = inspectedBy;
        body["inspectionDate"] = date;
        break;
    case Kind::ThirdParty:
        body["inspectionType"] = inspectionType;
        body["comment"] = json::toValue(record.comment);
        body["inspectedBy"] = inspectedBy;
        body["inspectionDate"] = date;
        body["inspectionProvider"] = json::toValue(record.inspectionProvider);
        break;
    }
    // The picture and seal numbers depend on being set and not on the kind, so a caller that fills
    // them for any kind gets them sent, after that kind's own keys.
    if (record.picture)
        body["picture"] = pictureJson(*record.picture);
    if (!record.sealNumbers.isEmpty())
        body["sealNumber"] =
            json::textListValue(std::vector<QString>(record.sealNumbers.begin(), record.sealNumbers.end()));
    return body;
}

namespace {

// The record is serialized here at once, so the request does not refer back to it.
HttpRequest inspectionRequest(const InspectionRecord &record)
{
    return makeRequest("POST", QString::fromLatin1(InspectionService::kInspectionPath), {},
                       json::serialize(record.toJson()));
}

// The crew list: a JSON list of crew members, each read strictly.
QList<CrewModel> readCrew(const json::value &parsed)
{
    // An object or null in place of the list is an error, while an empty list is valid and gives
    // an empty crew.
    if (!parsed.is_array())
        throw JsonParseError(QStringLiteral("The crew list is a %1, not a list").arg(json::kindName(parsed)));
    QList<CrewModel> crew;
    std::size_t index = 0;
    for (const json::value &item : parsed.get_array()) {
        try {
            crew.append(CrewModel::fromJson(item));
        } catch (const JsonParseError &e) {
            // One unreadable member fails the whole list instead of being skipped. The position
            // counts from 0, so a bad third entry reads "crew[2]: " and then the cause.
            throw JsonParseError(QStringLiteral("crew[%1]: %2").arg(index).arg(e.message()));
        }
        ++index;
    }
    return crew;
}

} // namespace

json::object CrewMemberRef::toJson() const
{
    json::object entry;
    if (profileId)
        entry["profileId"] = profileId->toJson();
    else
        entry["profileId"] = 0;
    entry["userId"] = json::toValue(userId);
    entry["name"] = json::toValue(name);
    return entry;
}

// Base64 is plain ASCII, so the Latin-1 conversion loses nothing. The text is a third longer than
// the picture: 3000 bytes become 4000 characters.
InspectionPicture InspectionPicture::of(QString pictureType, QString pictureName, const QByteArray &bytes)
{
    return {std::move(pictureType), std::move(pictureName), QString::fromLatin1(bytes.toBase64())};
}

QString InspectionService::refusalReason(const InspectionReply &reply)
{
    // The first entry of an `errors` list. A refusal without one still names
    // its status, so the popup never ends in nothing.
    const json::value *errors =
        reply.document.is_object() ? reply.document.get_object().if_contains("errors") : nullptr;
    // Only a non-empty list counts. With `errors` as ["Seal missing", "No date"] the reason is
    // "Seal missing"; with an empty list or a bare string it is the status, which can read "status
    // code: 200" when the refusal came with HTTP 200.
    if (errors && errors->is_array() && !errors->get_array().empty())
        return json::displayText(errors->get_array().front());
    return QStringLiteral("status code: %1").arg(reply.status);
}

// Not a coroutine itself: it builds the request while `record` is alive and returns the task of
// saveTold.
QCoro::Task<bool> InspectionService::saveInspectionBase64(InspectionRecord record)
{
    return saveTold(inspectionRequest(record), kRejectedText);
}

QCoro::Task<bool> InspectionService::saveInspectionBase64NoBack(InspectionRecord record)
{
    // Builds the refusal text from the answer, for example "Failed to save inspection , Seal
    // missing".
    auto call = service_call::save(inspectionRequest(record), [](const SaveAnswer &answer) {
        return kRejectedText + refusalReason(answer);
    });
    co_return (co_await std::move(call)).done;
}

QCoro::Task<InspectionReply> InspectionService::postInspection(InspectionRecord record)
{
    // The full answer is returned, so the caller has to look at `done` itself; refusalReason can
    // word a refusal from the same answer.
    auto call = service_call::save(inspectionRequest(record), refusals::silent());
    co_return co_await std::move(call);
}

QCoro::Task<bool> InspectionService::uploadEquipmentPicturesToTransloadOrder(std::optional<QString> transloadOrderId,
                                                                             QString equipmentId,
                                                                             bool isInboundEquipment,
                                                                             QList<InspectionPicture> pictures)
{
    json::array list;
    for (const InspectionPicture &picture : pictures)
        list.push_back(pictureJson(picture));
    json::object body;
    // The key is sent even without an order, with an explicit null, which keeps "no order"
    // distinct from an empty id.
    body["transloadOrderId"] = transloadOrderId ? json::toValue(*transloadOrderId) : json::value(nullptr);
    body["equipmentId"] = json::toValue(equipmentId);
    body["isInboundEquipment"] = isInboundEquipment;
    body["pictures"] = std::move(list);
    return saveTold(makeRequest("PUT", QString::fromLatin1(kPicturesPath), {}, json::serialize(body)),
                    kRejectedUploadText);
}

QCoro::Task<bool> InspectionService::saveTold(HttpRequest request, QString rejectedText)
{
    auto call = service_call::save(std::move(request), refusals::withBody(rejectedText));
    const SaveAnswer answer = co_await std::move(call);
    // False stands for a refused save only. A transport failure leaves the co_await above as an
    // exception and does not get here.
    co_return answer.done;
}

json::object InspectionService::crewRequestBody(const QDateTime &clockedIn, const QString &location, bool isPWRequired)
{
    json::object body;
    // "2026-12-14T09:05:03.120": local wall time, milliseconds, no zone. The
    // clock has no microseconds, so the optional three more digits never show.
    body["clockedInDate"] = json::toValue(clockedIn.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")));
    body["location"] = json::toValue(location);
    body["workType"] = "crew";
    // The key is left out when false; it is not sent as false.
    if (isPWRequired)
        body["IsPWRequired"] = true;
    return body;
}

QCoro::Task<QList<CrewModel>> InspectionService::getCrewList(QDateTime clockedIn, QString location, bool isPWRequired)
{
    const json::object body = crewRequestBody(clockedIn, location, isPWRequired);
    const QString path = QString::fromLatin1(kCrewPath);
    CallRules rules;
    // The path is captured by value, as the rules are moved into the call. The first text is for
    // the exception and the second for the popup, which is the same for both kinds of failure. A
    // 404 gives "Failed to load data, status code: 404"; other failures name the path instead.
    rules.word = [path](const CallFailure &failure) {
        if (failure.kind == ServiceError::Kind::Status)
            return CallWording{QStringLiteral("Failed to load data, status code: %1").arg(failure.status),
                               QStringLiteral("Failed to load data")};
        return CallWording{QStringLiteral("Failed to read data ") + path, QStringLiteral("Failed to load data")};
    };
    // readCrew is passed as the reader because the reply is a bare list and not an object with its
    // own fromJson.
    auto request = service_call::fetch<QList<CrewModel>>(
        makeRequest("POST", path, {}, json::serialize(body)), std::move(rules), &readCrew);
    // A failed call throws here, so the log line below is written only for a list that was read in
    // full.
    QList<CrewModel> crew = co_await std::move(request);
    qCInfo(lcInspection).noquote() << "Crew list:" << crew.size() << "members";
    co_return crew;
}

} // namespace yard
