/*
 * Sends the yard's requests as JSON and turns the replies into typed data, flags or message texts.
 * Loads go through service_call::fetch, while saves go through service_call::save and are judged
 * by status, by the success flag and by the server's lists of errors or messages. Where
 * refusals::silent() is passed, the popups are raised in the methods here; elsewhere a function
 * passed along words the refusal. Failures reach callers in different ways: some methods throw
 * ServiceError, others log it and return false or none, so check this before swapping one for
 * another. updateTrackSequence(), setHoldEquipment() and setEquipmentDatesRaw() are thin layers
 * over sendTrackSequence(), placeHold() and sendEquipmentDates().
 */
#include "services/yard/yard_service.h"

#include "net/failure_report.h"
#include "net/notices.h"
#include "net/service_call.h"
#include "net/service_error.h"
#include "utils/json.h"
#include "utils/date_time_utils.h"
#include "utils/json_values.h"
#include "utils/redaction.h"

#include <QDebug>
#include <QUrlQuery>



namespace yard {

namespace {

// A refusal's list as the popups show it (in brackets), or `fallback` when
// the reply names nothing.
QString refusalText(const boost::json::value *value, const QString &fallback)
{
    // An absent key and a JSON null both take the fallback. A list goes through textForm(), so two
    // errors read "[E1, E2]".
    if (!value || value->is_null())
        return fallback;
    return YardService::textForm(value);
}


} // namespace

QCoro::Task<YardEquipment> YardService::getYardEqPaginated(YardInventoryFilter filter, int page)
{
    boost::json::object body;
    body["yardLocation"] = json::toValue(filter.yardLocation);
    body["equipmentNumber"] = json::toValue(filter.equipmentNumber);
    body["equipmentType"] = json::toValue(filter.equipmentType);
    // Without a reference number the key is left out, not sent as null; the three fields above are
    // sent in every request.
    if (filter.referenceNumber)
        body["referenceNumber"] = json::toValue(*filter.referenceNumber);
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("page"), QString::number(page));
    query.addQueryItem(QStringLiteral("perPage"), QString::number(kInventoryPageSize));
    auto call = service_call::fetch<YardEquipment>(
        makeRequest("POST", QString::fromLatin1(kInventoryPath), query, json::serialize(body)),
        call_rules::load(QString(), QStringLiteral("Failed to load yard eq data, status code: ")));
    co_return co_await std::move(call);
}

QCoro::Task<YardMoveInTransit> YardService::getAllEquipmentInTransit(std::optional<QString> equipmentNumber)
{
    boost::json::object body;
    // Without a number the body is an empty object, so the request names no particular equipment.
    if (equipmentNumber)
        body["equipmentNumber"] = json::toValue(*equipmentNumber);
    auto call = service_call::fetch<YardMoveInTransit>(
        makeRequest("POST", QString::fromLatin1(kInTransitPath), {}, json::serialize(body)),
        call_rules::load(QString(), QStringLiteral("Failed to load in-transit equipment, status code: ")));
    co_return co_await std::move(call);
}

// Tests the status, then the document, then the flag, in the same order as completeYardMove(). The
// two must agree on what counts as taken, or the popup and the result would contradict each other.
static QString yardMoveRefusal(const SaveAnswer &answer)
{
    // A 200 whose body is no JSON object (a web page, null) is no answer.
    if (answer.status != 200 || !answer.document.is_object())
        return QStringLiteral("Failed to complete yard move");
    // A missing flag counts as acceptance here, matching the place where completeYardMove() sets
    // `done` itself.
    if (!answer.hasSuccessFlag() || answer.done)
        return QString();
    // The server's errors as their list reads: in brackets, a comma and a
    // blank between them.
    const boost::json::value *errors = answer.document.get_object().if_contains("errors");
    // A single text is shown as it stands; only a list is put in brackets.
    if (errors && errors->is_string())
        return json::fromStd(std::string_view(errors->get_string()));
    if (const std::optional<QStringList> items = answer.errors())
        return QStringLiteral("[") + items->join(QStringLiteral(", ")) + QStringLiteral("]");
    return QStringLiteral("Failed to complete yard move");
}

QCoro::Task<SaveAnswer> YardService::completeYardMove(YardMoveCompletion move)
{
    boost::json::object body;
    // The date is sent as UTC text, so the server does not depend on this computer's time zone.
    body["movementDate"] = json::toValue(DateTimeUtils::toUtcString(move.movementDate));
    body["fromLocation"] = json::toValue(move.fromLocation);
    body["toLocation"] = json::toValue(move.toLocation);
    boost::json::array numbers;
    // The numbers keep their order and any duplicates; an empty list is sent as [].
    for (const QString &number : std::as_const(move.containerNumbers))
        numbers.emplace_back(json::toValue(number));
    body["containerNumbers"] = std::move(numbers);
    // Serialised once, so the logged text and the request body are the same bytes.
    const QByteArray written = json::serialize(body);
    qInfo().noquote() << "Complete Yard Move: " + QString::fromUtf8(written);

    auto call = service_call::save(makeRequest("POST", QString::fromLatin1(kCompleteYardMovePath), {}, written),
                                   &yardMoveRefusal);
    SaveAnswer answer = co_await std::move(call);
    // `told` is set on this failure and the next because yardMoveRefusal() has already given a
    // text for the same answer; a caller need not announce it again.
    if (answer.status != 200)
        throw ServiceError(ServiceError::Kind::Status,
                           QStringLiteral("Failed to complete yard move, status code: ") + QString::number(answer.status),
                           answer.status, /*told=*/true);
    if (!answer.document.is_object())
        throw ServiceError(ServiceError::Kind::Refused,
                           QStringLiteral("Failed to complete yard move: the reply is no JSON object"), answer.status,
                           /*told=*/true);
    // An object without `success` counts as taken.
    if (!answer.hasSuccessFlag())
        answer.done = true;
    // A refusal with status 200 and a false flag is returned, not thrown, so callers have to read
    // `done`.
    co_return answer;
}

boost::json::object EquipmentDateChange::toJson(std::optional<bool> confirmReleaseEmpty) const
{
    // The one builder behind the three methods that send date changes. Two of them call it without
    // the confirmation, and sendEquipmentDates() passes its own through.
    boost::json::object body;
    body["action"] = json::toValue(action);
    body["newDate"] = json::toValue(DateTimeUtils::toUtcString(newDate));
    body["yardLocation"] = json::toValue(yardLocation);
    boost::json::array ids;
    for (const QString &id : std::as_const(equipmentIds))
        ids.emplace_back(json::toValue(id));
    body["equipmentIds"] = std::move(ids);
    // Written only when a decision was given, so the server can tell "not asked" from false. The
    // capital C sets this key apart from the others, and JSON keys are case-sensitive.
    if (confirmReleaseEmpty)
        body["ConfirmReleaseEmpty"] = *confirmReleaseEmpty;
    return body;
}

boost::json::object HoldRequest::toJson() const
{
    boost::json::object body;
    body["holdDate"] = json::toValue(DateTimeUtils::toUtcString(holdDate));
    // Both lists are written even when empty, as [], so the two keys are present in every request.
    boost::json::array ids;
    for (const QString &id : std::as_const(equipmentIds))
        ids.emplace_back(json::toValue(id));
    body["equipmentIds"] = std::move(ids);
    boost::json::array reasons;
    for (const QString &reason : std::as_const(holdReasons))
        reasons.emplace_back(json::toValue(reason));
    body["holdReasons"] = std::move(reasons);
    return body;
}

QCoro::Task<bool> YardService::updateEquipmentDatesSilent(EquipmentDateChange change)
{
    const boost::json::object body = change.toJson();
    qDebug().noquote() << "Update Equipment Dates (Silent): " + QString::fromUtf8(json::serialize(body));

    // A ServiceError is logged and becomes false, the same result as a refusal by the server, so
    // the caller cannot tell them apart. Other exceptions pass through.
    try {
        auto call = service_call::save(
            makeRequest("POST", QString::fromLatin1(kSetEquipmentDatesPath), {}, json::serialize(body)),
            [](const SaveAnswer &answer) {
                // Only a refusal the server worded is shown, its errors in
                // brackets as every yard refusal shows them.
                if (answer.status != 200 || !answer.hasSuccessFlag() || !answer.document.is_object())
                    return QString();
                // A list shows as "[E1, E2]"; the fixed sentence is used when the reply has no
                // `errors` or a null one.
                return refusalText(answer.document.get_object().if_contains("errors"),
                                              QStringLiteral("The server did not accept the date change"));
            });
        // Awaited inside the try block because the call's exception surfaces at this point.
        co_return (co_await std::move(call)).done;
    } catch (const ServiceError &) {
        logFailure(std::current_exception(), QStringLiteral("Error"));
    }
    co_return false;
}

// Gives a JSON value as unquoted text, calling itself for nested lists: ["a", ["b", null]] reads
// "[a, [b, null]]". A null pointer reads "null" too, so callers that want other words test for it
// first.
QString YardService::textForm(const boost::json::value *value)
{
    if (!value || value->is_null())
        return QStringLiteral("null");
    if (value->is_string())
        return json::displayText(*value);
    if (value->is_array()) {
        QStringList items;
        for (const boost::json::value &item : value->get_array())
            items << textForm(&item);
        return QLatin1Char('[') + items.join(QStringLiteral(", ")) + QLatin1Char(']');
    }
    return json::displayText(*value);
}

// Unlike refusalText(), this joins the list without brackets, "E1, E2", and an empty list takes
// the fallback.
QString YardService::errorsText(const std::optional<boost::json::object> &reply)
{
    const QString fallback = QStringLiteral("Failed to release equipment");
    if (!reply)
        return fallback;
    const boost::json::value *errors = reply->if_contains("errors");
    if (!errors || errors->is_null())
        return fallback;
    if (errors->is_array()) {
        if (errors->get_array().empty())
            return fallback;
        QStringList items;
        for (const boost::json::value &item : errors->get_array())
            items << json::displayText(item);
        return items.join(QStringLiteral(", "));
    }
    // A value that is not a list, such as a single text, is shown as it is.
    return json::displayText(*errors);
}

QString YardService::trackSequenceMessage(const QStringList &messages)
{
    // Shows at most two messages and counts the rest: five give two lines and "+ 3 more railcars
    // updated", three end in "+ 1 more railcar updated". A shorter list is taken whole.
    QString text = messages.mid(0, 2).join(QLatin1Char('\n'));
    if (messages.size() > 2) {
        const qsizetype more = messages.size() - 2;
        text += QStringLiteral("\n+ %1 more railcar%2 updated").arg(more).arg(more == 1 ? QString() : QStringLiteral("s"));
    }
    // Reached with no messages or with a single blank one; the popup still needs words.
    if (text.isEmpty())
        return QStringLiteral("Track sequence updated");
    return text;
}

namespace {

// Null stands for both "no object" and "no such key", which refusalText() accepts as it is. The
// pointer leads into `answer`, so it must not be used after the answer is gone.
const boost::json::value *keyOf(const SaveAnswer &answer, std::string_view key)
{
    if (!answer.document.is_object())
        return nullptr;
    // Built from pointer and length, because a string_view need not end in a zero byte.
    return answer.document.get_object().if_contains(boost::json::string_view(key.data(), key.size()));
}

// A status the call does not take: the popup `notice`, then the failure
// "<text><status>", told.
[[noreturn]] void failStatus(const SaveAnswer &answer, const QString &notice, const QString &text)
{
    notices::error(notice);
    throw ServiceError(ServiceError::Kind::Status, text + QString::number(answer.status), answer.status, true);
}

} // namespace

QCoro::Task<ScheduleEquipment> YardService::getScheduleEqPaginated(ScheduleFilter filter, int pageSize, int page)
{
    boost::json::object body;
    body["yardLocation"] = json::toValue(filter.yardLocation);
    body["equipmentNumber"] = json::toValue(filter.equipmentNumber);
    qInfo().noquote() << "Schedule Equipment: " + QString::fromUtf8(json::serialize(body));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("page"), QString::number(page));
    // The caller chooses the page size here, while getYardEqPaginated() uses the fixed
    // kInventoryPageSize.
    query.addQueryItem(QStringLiteral("perPage"), QString::number(pageSize));
    auto call = service_call::fetch<ScheduleEquipment>(
        makeRequest("POST", QString::fromLatin1(kSchedulePath), query, json::serialize(body)),
        call_rules::load(QString(), QStringLiteral("Failed to load yard eq data, status code: ")));
    co_return co_await std::move(call);
}

// Ends in one of three ways: a wrong status throws after a popup, a refusal shows a popup and
// gives none, and acceptance gives the server's messages joined by commas.
QCoro::Task<std::optional<QString>> YardService::updateEquipmentDates(EquipmentDateChange change)
{
    const boost::json::object body = change.toJson();
    qDebug().noquote() << "Update Equipment Dates: " + QString::fromUtf8(json::serialize(body));
    auto call = service_call::save(
        makeRequest("POST", QString::fromLatin1(kSetEquipmentDatesPath), {}, json::serialize(body)),
        refusals::silent());
    const SaveAnswer answer = co_await std::move(call);
    // failStatus() does not return, so the code below can count on status 200.
    if (answer.status != 200)
        failStatus(answer, QStringLiteral("Failed to modify container data"),
                   QStringLiteral("Failed to modify container  data, status code: "));
    if (!answer.done) {
        notices::error(refusalText(keyOf(answer, "errors"), QStringLiteral("Failed to modify container data")));
        co_return std::nullopt;
    }
    // Acceptance without messages gives an empty text, which is not the same as none. Callers
    // should test whether there is a value, not whether the text is empty.
    co_return answer.messages().value_or(QStringList()).join(QStringLiteral(", "));
}

QCoro::Task<std::optional<boost::json::object>> YardService::setEquipmentDatesRaw(EquipmentDateChange change,
                                                                              std::optional<bool> confirmReleaseEmpty)
{
    // Turns a ServiceError into none. sendEquipmentDates() also gives none for an unusable reply,
    // so only the log tells the two cases apart.
    try {
        auto call = sendEquipmentDates(std::move(change), confirmReleaseEmpty);
        // The co_await has to stand inside the try block; handing the task on unawaited would let
        // its exception miss the handler.
        co_return co_await std::move(call);
    } catch (const ServiceError &) {
        logFailure(std::current_exception(), QStringLiteral("Error setting equipment dates"));
    }
    co_return std::nullopt;
}

QCoro::Task<std::optional<boost::json::object>> YardService::sendEquipmentDates(EquipmentDateChange change,
                                                                            std::optional<bool> confirmReleaseEmpty)
{
    const boost::json::object body = change.toJson(confirmReleaseEmpty);
    // Only the logged copy is scrubbed; the request carries the body unchanged.
    qDebug().noquote() << "Set Equipment Dates (raw): "
                              + redaction::scrubText(QString::fromUtf8(json::serialize(body)));
    auto call = service_call::save(
        makeRequest("POST", QString::fromLatin1(kSetEquipmentDatesPath), {}, json::serialize(body)),
        refusals::silent());
    const SaveAnswer answer = co_await std::move(call);
    // The reply is returned whatever its `success` says, so the caller must judge it. The copy is
    // made with default storage and therefore does not lean on the memory of the answer it came
    // from.
    if (answer.status == 200 && answer.document.is_object())
        co_return boost::json::object(answer.document.get_object(), boost::json::storage_ptr());
    qDebug().noquote() << "Failed to set equipment dates, status code: " + QString::number(answer.status);
    co_return std::nullopt;
}

QCoro::Task<SaveAnswer> YardService::sendTrackSequence(boost::json::object body)
{
    qDebug().noquote() << "Update Track Sequence: " + QString::fromUtf8(json::serialize(body));
    auto call = service_call::save(
        makeRequest("POST", QString::fromLatin1(kTrackSequencePath), {}, json::serialize(body)), refusals::silent());
    SaveAnswer answer = co_await std::move(call);
    // Only the status is judged here. A refusal with status 200 comes back as an answer whose
    // `done` is false, and the caller decides how to show it.
    if (answer.status != 200)
        failStatus(answer, QStringLiteral("Failed to modify track sequence"),
                   QStringLiteral("Failed to modify track sequence, status code: "));
    co_return answer;
}

QString YardService::refusalWords(const SaveAnswer &answer)
{
    // Errors take precedence over messages, and blank items do not count. With errors [" "] and
    // messages ["Locked"] the first list yields nothing, so the result is "Locked".
    for (const std::optional<QStringList> &items : {answer.errors(), answer.messages()}) {
        if (!items)
            continue;
        QStringList words;
        for (const QString &item : *items)
            if (!item.trimmed().isEmpty())
                words << item;
        if (!words.isEmpty())
            return words.join(QStringLiteral(", "));
    }
    // An empty result means that the server gave no usable words, and the caller has to supply its
    // own.
    return QString();
}

QCoro::Task<bool> YardService::updateTrackSequence(boost::json::object body)
{
    auto call = sendTrackSequence(std::move(body));
    const SaveAnswer answer = co_await std::move(call);
    if (!answer.done) {
        // The refusal is read from `messages` here, whereas updateEquipmentDates() reads `errors`.
        notices::error(refusalText(keyOf(answer, "messages"), QStringLiteral("Failed to modify track sequence")));
        co_return false;
    }
    notices::success(trackSequenceMessage(answer.messages().value_or(QStringList())));
    co_return true;
}

QCoro::Task<bool> YardService::setHoldEquipment(HoldRequest hold)
{
    auto call = placeHold(std::move(hold));
    const std::optional<QStringList> taken = co_await std::move(call);
    // Tests for a value and not for content, because a hold accepted without messages comes back
    // as an empty list.
    co_return taken.has_value();
}

// None is kept for a refusal that has already been shown; a wrong status or a reply without the
// flag throws after its popup.
QCoro::Task<std::optional<QStringList>> YardService::placeHold(HoldRequest hold)
{
    const boost::json::object body = hold.toJson();
    qDebug().noquote() << "Set Hold Equipment: " + QString::fromUtf8(json::serialize(body));
    auto call = service_call::save(makeRequest("POST", QString::fromLatin1(kHoldPath), {}, json::serialize(body)),
                                   refusals::silent());
    const SaveAnswer answer = co_await std::move(call);
    if (answer.status != 200)
        failStatus(answer, QStringLiteral("Failed to modify hold reason"),
                   QStringLiteral("Failed to modify hold reason, status code: "));
    // A reply that says neither yes nor no is no answer to the hold: it is
    // not taken for one.
    if (!answer.hasSuccessFlag()) {
        notices::error(QStringLiteral("Failed to modify hold reason"));
        throw ServiceError(ServiceError::Kind::Refused,
                           QStringLiteral("Failed to modify hold reason: the reply could not be read"), answer.status,
                           true);
    }
    if (!answer.done) {
        // Null is ruled out before textForm(), which would otherwise put the word "null" in the
        // popup.
        const boost::json::value *messages = keyOf(answer, "messages");
        notices::error(messages && !messages->is_null() ? textForm(messages)
                                                        : QStringLiteral("The server did not accept the hold"));
        co_return std::nullopt;
    }
    // Missing messages become an empty list, so an accepted hold cannot look like a refused one.
    co_return answer.messages().value_or(QStringList());
}

} // namespace yard
