#include "services/equipment_check_service.h"

#include "config/notices.h"
#include "config/service_call.h"

#include <QLoggingCategory>

namespace yard {

namespace {

Q_LOGGING_CATEGORY(lcInspection, "yard.inspection")

const QString kRejectedText = QStringLiteral("Failed to save inspection , ");
const QString kRejectedUploadText = QStringLiteral("Failed to save inspection, ");

// A refused call goes to the log by status and the server's errors only:
// the bodies carry names, user ids and pictures.
void logRefusal(const char *what, int status, const QByteArray &body)
{
    qCWarning(lcInspection).noquote() << what << "refused, status" << status << "errors:"
                                      << InspectionService::replyErrors(body).join(QStringLiteral("; "));
}

// The crew list: a JSON list of crew members, each read strictly.
QList<CrewModel> readCrew(const json::value &parsed)
{
    if (!parsed.is_array())
        throw JsonParseError(QStringLiteral("The crew list is a %1, not a list").arg(json::kindName(parsed)));
    QList<CrewModel> crew;
    std::size_t index = 0;
    for (const json::value &item : parsed.get_array()) {
        try {
            crew.append(CrewModel::fromJson(item));
        } catch (const JsonParseError &e) {
            throw JsonParseError(QStringLiteral("crew[%1]: %2").arg(index).arg(e.message()));
        }
        ++index;
    }
    return crew;
}

} // namespace

bool InspectionReply::done() const
{
    return InspectionService::isDone(status, body);
}

QString InspectionReply::reason() const
{
    const QStringList errors = InspectionService::replyErrors(body);
    // A refusal without an error text still names its status, so the popup
    // never ends in nothing.
    return errors.isEmpty() ? QStringLiteral("status code: %1").arg(status) : errors.first();
}

QStringList InspectionService::replyErrors(const QByteArray &body)
{
    QStringList errors;
    const auto parsed = json::tryParse(body);
    if (!parsed || !parsed->is_object())
        return errors;
    const json::value *list = parsed->get_object().if_contains("errors");
    if (!list || !list->is_array())
        return errors;
    for (const json::value &item : list->get_array())
        errors << json::displayText(item);
    return errors;
}

bool InspectionService::isDone(int status, const QByteArray &body)
{
    if (status != 200)
        return false;
    const auto parsed = json::tryParse(body);
    if (!parsed || !parsed->is_object())
        return false;
    const json::value *success = parsed->get_object().if_contains("success");
    return success && success->is_bool() && success->get_bool();
}

QCoro::Task<bool> InspectionService::saveInspectionBase64(json::object body, QPointer<OverlayDialog> dialog)
{
    return saveClosing(service_call::request("POST", QString::fromLatin1(kInspectionPath), {}, json::serialize(body)),
                       std::move(dialog), "Inspection", kRejectedText);
}

QCoro::Task<bool> InspectionService::saveInspectionBase64NoBack(json::object body)
{
    auto request = postInspection(std::move(body));
    const InspectionReply reply = co_await std::move(request);
    if (reply.done())
        co_return true;
    notices::error(kRejectedText + reply.reason());
    co_return false;
}

QCoro::Task<InspectionReply> InspectionService::postInspection(json::object body)
{
    auto request = service_call::exchange(
        service_call::request("POST", QString::fromLatin1(kInspectionPath), {}, json::serialize(body)));
    const HttpReply reply = co_await std::move(request);
    if (!isDone(reply.status, reply.body))
        logRefusal("Inspection", reply.status, reply.body);
    co_return InspectionReply{reply.status, reply.body};
}

QCoro::Task<bool> InspectionService::uploadEquipmentPicturesToTransloadOrder(json::object body,
                                                                             QPointer<OverlayDialog> dialog)
{
    return saveClosing(service_call::request("PUT", QString::fromLatin1(kPicturesPath), {}, json::serialize(body)),
                       std::move(dialog), "Picture upload", kRejectedUploadText);
}

QCoro::Task<bool> InspectionService::saveClosing(HttpRequest request, QPointer<OverlayDialog> dialog, const char *what,
                                                 QString rejectedText)
{
    auto call = service_call::exchange(std::move(request));
    const HttpReply reply = co_await std::move(call);
    if (isDone(reply.status, reply.body)) {
        notices::closeDialog(dialog);
        co_return true;
    }
    logRefusal(what, reply.status, reply.body);
    notices::error(rejectedText + QString::fromUtf8(reply.body));
    co_return false;
}

json::object InspectionService::crewRequestBody(const QDateTime &clockedIn, const QString &location, bool isPWRequired)
{
    json::object body;
    // "2026-12-14T09:05:03.120": local wall time, milliseconds, no zone. The
    // clock has no microseconds, so the optional three more digits never show.
    body["clockedInDate"] = json::toValue(clockedIn.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")));
    body["location"] = json::toValue(location);
    body["workType"] = "crew";
    if (isPWRequired)
        body["IsPWRequired"] = true;
    return body;
}

QCoro::Task<QList<CrewModel>> InspectionService::getCrewList(QDateTime clockedIn, QString location, bool isPWRequired)
{
    const json::object body = crewRequestBody(clockedIn, location, isPWRequired);
    const QString path = QString::fromLatin1(kCrewPath);
    CallRules rules;
    rules.word = [path](const CallFailure &failure) {
        if (failure.kind == ServiceError::Kind::Status)
            return CallWording{QStringLiteral("Failed to load data, status code: %1").arg(failure.status),
                               QStringLiteral("Failed to load data")};
        return CallWording{QStringLiteral("Failed to read data ") + path, QStringLiteral("Failed to load data")};
    };
    auto request = service_call::fetch<QList<CrewModel>>(
        service_call::request("POST", path, {}, json::serialize(body)), std::move(rules), &readCrew);
    QList<CrewModel> crew = co_await std::move(request);
    qCInfo(lcInspection).noquote() << "Crew list:" << crew.size() << "members";
    co_return crew;
}

} // namespace yard
