/*
 * Finds equipment that can be assigned to a transload order and sends the chosen rows back as an
 * outbound or a storage assignment. Both assignments build one JSON body from their rows and hand
 * it to putAssignment, which turns the reply into an AssignmentReply or throws. A refusal with
 * status 200 therefore comes back as a value, while another status arrives as a ServiceError. The
 * two kinds shape their rows differently: outbound rows are built key by key and may be left out,
 * storage rows extend the row's own JSON.
 */
#include "services/transload/container_assignment_service.h"

#include "net/notices.h"
#include "net/service_call.h"
#include "model/sites.h"
#include "utils/date_time_utils.h"
#include "utils/json.h"
#include "utils/json_values.h"

#include <QLoggingCategory>
#include <QUrlQuery>

Q_LOGGING_CATEGORY(lcAssignment, "yard.assignment")

namespace yard {

namespace {

// A missing value is written as JSON null, so the key is present in the row whether or not the
// value is known.
boost::json::value orNull(const std::optional<boost::json::value> &v)
{
    return v ? *v : boost::json::value(nullptr);
}

boost::json::array listOf(const std::vector<boost::json::value> &items)
{
    return boost::json::array(items.begin(), items.end());
}

// The server's errors, or a line saying it refused, for a refused assignment.
QString refusalText(const SaveAnswer &answer)
{
    // Errors made up of blanks alone count as none, so a refusal always has some text to show.
    const QString errors = json::joinedText(answer.document, "errors");
    return errors.trimmed().isEmpty() ? QStringLiteral("The server refused the assignment") : errors;
}

// Sends one assignment and sorts the answer three ways. Status 200 with `done` gives success and
// shows the server's messages; status 200 without it gives the refusal text with `success` false;
// another status throws. The function given to save() picks its wording by the same status test,
// so the refusal text handed to save() and the one returned to the caller agree.
QCoro::Task<AssignmentReply> putAssignment(const char *endpoint, QByteArray body)
{
    auto call = service_call::save(makeRequest("PUT", QString::fromLatin1(endpoint), {}, body),
                                   [](const SaveAnswer &answer) {
                                       return answer.status == 200 ? refusalText(answer)
                                                                   : QStringLiteral("Failed to save data");
                                   });
    const SaveAnswer answer = co_await std::move(call);
    // Runs before the status check so that the body of a failed assignment is logged too; for this
    // the body is copied into the request above, not moved.
    qCDebug(lcAssignment).noquote() << "assignment body" << QString::fromUtf8(body);
    if (answer.status != 200)
        throw ServiceError(ServiceError::Kind::Status,
                           QStringLiteral("Failed to save data, status code: ") + QString::number(answer.status),
                           answer.status, true);
    AssignmentReply outcome;
    outcome.success = answer.done;
    if (outcome.success) {
        outcome.text = json::joinedText(answer.document, "messages");
        notices::success(outcome.text);
    } else {
        outcome.text = refusalText(answer);
    }
    co_return outcome;
}

} // namespace

// Into storage, the line is the own line and the size list is sent empty, so the query's
// shippingLine and equipmentSizes are ignored. For example, sizes {"40HC"} go out as ["40HC"] for
// an outbound search but as [] for storage.
QByteArray ContainerAssignmentService::availableEquipmentBody(const AvailableEquipmentQuery &query)
{
    json::object body;
    body["yardLocation"] = json::toValue(query.yardLocation);
    body["line"] = json::toValue(query.isIntoStorage ? QString::fromLatin1(sites::kOwnLine) : query.shippingLine);
    boost::json::array sizes;
    if (!query.isIntoStorage) {
        for (const QString &code : query.equipmentSizes)
            sizes.push_back(json::toValue(code));
    }
    body["equipmentSizes"] = std::move(sizes);
    body["status"] = query.isIntoStorage ? "STORAGE CONTAINER" : "OUTBOUND";
    body["isStorageRequired"] = query.isIntoStorage;
    // The key is left out altogether for storage, not sent as null, so that search carries no
    // equipmentStatus condition.
    if (!query.isIntoStorage)
        body["equipmentStatus"] = "EMPTY";
    body["equipmentNumber"] = json::toValue(query.equipmentNumber);
    return json::serialize(body);
}

QCoro::Task<EquipementModel> ContainerAssignmentService::getAvailableEquipment(AvailableEquipmentQuery query)
{
    QUrlQuery urlQuery;
    urlQuery.addQueryItem(QStringLiteral("perPage"), QStringLiteral("500"));
    urlQuery.addQueryItem(QStringLiteral("sort"), QStringLiteral("asc"));
    auto call = service_call::fetch<EquipementModel>(
        makeRequest("POST", QString::fromLatin1(kAvailableEquipmentPath), std::move(urlQuery),
                    availableEquipmentBody(query)),
        call_rules::loadShowingBody(QStringLiteral("Failed to load data /Equipment/GetAvailableEquipment?perPage=500 \n ")));
    try {
        // The await has to stay inside the try: the call's failure surfaces here, and returning
        // the task unawaited would bypass the catch.
        co_return co_await std::move(call);
    } catch (const ServiceError &failure) {
        // The sign-out has told the operator already.
        if (failure.kind() != ServiceError::Kind::Session)
            notices::error(QStringLiteral("Please try again later"));
        // Rethrows the same exception, so the caller still sees its kind and must handle the
        // failure even though a notice was shown.
        throw;
    }
}

std::optional<boost::json::object> ContainerAssignmentService::outboundRowJson(const EquipmenetDatum &row,
                                                                      const QString &bookingId)
{
    // A row without a valid gate-in date yields no JSON at all, since the date is converted to UTC
    // text below and has to exist by then.
    if (!row.inGateDate || !row.inGateDate->isValid())
        return std::nullopt;
    json::object o;
    o["equipmentId"] = json::toValue(row.id);
    o["bookingId"] = json::toValue(bookingId);
    o["equipmentNumber"] = json::toValue(row.equipmentNumber);
    o["shippingLine"] = orNull(row.shippingLine);
    o["equipmentType"] = orNull(row.equipmentType);
    o["lastLocation"] = orNull(row.lastLocation);
    o["equipmentSize"] = orNull(row.equipmentSize);
    o["yardLocation"] = orNull(row.lastLocation);
    o["equipmentStatus"] = orNull(row.equipmentStatus);
    o["terminalIn"] = orNull(row.terminalIn);
    o["maxWeight"] = json::toValue(row.maxWeight);
    o["tareWeight"] = json::toValue(row.tareWeight);
    o["isIngated"] = json::toValue(row.isIngated);
    o["sealNumber"] = listOf(row.sealNumber);
    o["inGateDate"] = json::toValue(DateTimeUtils::toUtcString(*row.inGateDate));
    o["pictures"] = listOf(row.pictures);
    o["takenPictures"] = listOf(row.takenPictures);
    o["scaledTare"] = json::toValue(row.scaledTare);
    return o;
}

boost::json::object ContainerAssignmentService::storageRowJson(const EquipmenetDatum &row, const QString &assignDate,
                                                      const QString &yard)
{
    json::object o = row.toJson();
    // These keys are set after toJson() so that they replace any of the same name from the row;
    // the given yard wins over one the row might carry.
    o["equipmentId"] = json::toValue(row.id);
    o["assignDate"] = json::toValue(assignDate);
    o["yardLocation"] = json::toValue(yard);
    return o;
}

QCoro::Task<AssignmentReply> ContainerAssignmentService::assignOutboundEquipement(QString transloadOrderId,
                                                                                 QString bookingId,
                                                                                 std::vector<EquipmenetDatum> rows)
{
    boost::json::array list;
    for (const EquipmenetDatum &row : rows) {
        std::optional<boost::json::object> item = outboundRowJson(row, bookingId);
        // Rows that gave no JSON are dropped without a notice: of three rows with one undated, two
        // are sent. If none is left, the request still goes out with an empty list.
        if (item)
            list.push_back(std::move(*item));
    }
    json::object body;
    body["transloadOrderId"] = json::toValue(transloadOrderId);
    body["bookingId"] = json::toValue(bookingId);
    body["outboundEquipmentsList"] = std::move(list);
    auto call = putAssignment(kAssignOutboundPath, json::serialize(body));
    co_return co_await std::move(call);
}

QCoro::Task<AssignmentReply> ContainerAssignmentService::assignStorageEquipement(QString transloadOrderId,
                                                                                QString loadingInstructionId,
                                                                                std::vector<EquipmenetDatum> rows,
                                                                                QString assignDate, QString yard)
{
    boost::json::array list;
    // Unlike the outbound list, each row is sent, with or without a gate-in date, and all share
    // the one assignDate and yard.
    for (const EquipmenetDatum &row : rows)
        list.push_back(storageRowJson(row, assignDate, yard));
    json::object body;
    body["transloadOrderId"] = json::toValue(transloadOrderId);
    body["loadingInstructionId"] = json::toValue(loadingInstructionId);
    body["storageEquipmentsList"] = std::move(list);
    auto call = putAssignment(kAssignStoragePath, json::serialize(body));
    co_return co_await std::move(call);
}

} // namespace yard
