// The dates of one unit: the yard tracks of a railcar's arrival and the
// Save of the "Update Dates" dialog, with its release path.

#include "controller/current_yard.h"
#include "controller/yard/yard_controller.h"
#include "model/sites.h"
#include "net/failure_report.h"
#include "net/notices.h"
#include "net/service_error.h"
#include "services/transload/transload_service.h"
#include "services/yard/yard_service.h"
#include "utils/clock.h"
#include "utils/date_time_utils.h"
#include "utils/json.h"
#include "utils/launch.h"
#include "utils/settle.h"
#include "utils/timings.h"

#include <QDebug>
#include <QPointer>
#include <QUrlQuery>


#include <chrono>
#include <memory>

namespace yard {

namespace {

// Stands in for an empty server message after a release. It serves both the direct release and the
// one resent from the confirmation.
constexpr auto kDatesReleasedText = "Released";
constexpr auto kDatesOutgatedText = "Outgated";

// Only a boolean true under `success` counts. No reply, a missing key, or a value of another type
// such as the text "true" or the number 1 reads as not succeeded.
bool datesSucceeded(const std::optional<boost::json::object> &reply)
{
    if (!reply)
        return false;
    const boost::json::value *success = reply->if_contains("success");
    return success && success->is_bool() && success->get_bool();
}

// The reply's `messages` as one text: a list's items joined with ", ", any
// other value as its text; nothing for none or an empty list.
QString datesMessagesOf(const std::optional<boost::json::object> &reply)
{
    if (!reply)
        return QString();
    // `if_contains` gives a null pointer for a missing key, so a missing `messages` and a JSON
    // null both end as an empty text. tellActionDone then puts its fallback in place of that empty
    // text.
    const boost::json::value *messages = reply->if_contains("messages");
    if (!messages || messages->is_null())
        return QString();
    if (messages->is_array()) {
        QStringList items;
        for (const boost::json::value &item : messages->get_array())
            items << json::displayText(item);
        return items.join(QStringLiteral(", "));
    }
    return json::displayText(*messages);
}

// The release sent again from the confirmation with the operator's choice:
// the same date, the current yard read again. Its acceptance keeps its
// message for the done step.
// What the operator hears an unknown outcome of `action` as ("the arrival
// may have been saved").
QString datesActionName(const QString &action)
{
    const QString upper = action.toUpper();
    if (upper == QLatin1String("ARRIVE"))
        return QStringLiteral("arrival");
    if (upper == QLatin1String("OUTGATE"))
        return QStringLiteral("outgate");
    if (upper == QLatin1String("RELEASE"))
        return QStringLiteral("release");
    return action.toLower() + QStringLiteral(" date");
}

// How a date change's call ended when it gave no reply.
enum class DatesFailure { None, Failed, OutcomeUnknown };

// Sends a date change; a failed call is answered here (an unknown outcome
// read back and told, another failure told once) and gives none with
// `failed` set.
QCoro::Task<std::optional<boost::json::object>> datesSend(EquipmentDateChange change, std::optional<bool> confirm,
                                                          QString equipmentNumber, DatesFailure *failed)
{
    // C++ does not allow co_await inside a catch block, so the exception is kept here and answered
    // after the handler has closed.
    std::exception_ptr failure;
    try {
        auto call = YardService::sendEquipmentDates(change, confirm);
        co_return co_await std::move(call);
    } catch (const std::exception &) {
        failure = std::current_exception();
    }
    // `value(0)` gives an empty id when the change lists no unit, where indexing would go out of
    // range. The read-back is picked by the action, so the operator is told about the same date
    // that was being changed.
    auto answer = YardController::to().answerFailedChange(
        failure, datesActionName(change.action), change.equipmentIds.value(0), std::move(equipmentNumber),
        YardController::datesReadBack(change.action), QStringLiteral("Error setting equipment dates"));
    *failed = co_await std::move(answer) ? DatesFailure::OutcomeUnknown : DatesFailure::Failed;
    co_return std::nullopt;
}

// Gives true only when the server accepted the release; `message` is written in that case alone
// and is read later by datesReleaseDone. Each false has already been told to the operator, or
// ended at the yard check before anything was sent.
QCoro::Task<bool> datesResendRelease(EquipmentDateChange change, bool confirm, QString equipmentNumber,
                                     std::shared_ptr<QString> message)
{
    const std::optional<QString> yard = CurrentYard::realOrRefuse();
    if (!yard)
        co_return false;
    // Replaces the yard the first attempt was sent with, since the current yard can change while
    // the confirmation is open.
    change.yardLocation = *yard;
    DatesFailure failed = DatesFailure::None;
    auto resend = datesSend(change, confirm, std::move(equipmentNumber), &failed);
    const std::optional<boost::json::object> reply = co_await std::move(resend);
    if (datesSucceeded(reply)) {
        *message = datesMessagesOf(reply);
        co_return true;
    }
    // datesSend has already told what was read back, so a second error notice here would
    // contradict or repeat it.
    if (failed == DatesFailure::OutcomeUnknown)
        co_return false;
    notices::error(YardService::errorsText(reply));
    // None here means that the server answered and did not accept. The unit may then differ from
    // what the details show, so it is read again if it is still the selected one.
    if (failed == DatesFailure::None)
        YardController::to().rereadIfSelected(change.equipmentIds.value(0));
    co_return false;
}

// Runs as the confirmation's last step, after an accepted resend has filled `message`. An empty
// message shows "Released", and tellActionDone also rereads the unit if it is selected.
QCoro::Task<void> datesReleaseDone(QString equipmentId, std::shared_ptr<QString> message)
{
    YardController::to().tellActionDone(equipmentId, *message, QString::fromLatin1(kDatesReleasedText));
    co_return;
}

// A date or place of the record's tracking as the server wrote it (a date
// text in local time); none when the record has none, or it is null.
std::optional<QString> datesTrackingText(const YardEqDatum &record,
                                         std::optional<boost::json::value> yard_equipment::EquipmentTracking::*member)
{
    if (!record.equipmentTracking)
        return std::nullopt;
    const std::optional<boost::json::value> &value = (*record.equipmentTracking).*member;
    if (!value || value->is_null())
        return std::nullopt;
    if (value->is_string()) {
        const QString text = json::displayText(*value);
        // Text that parses as a date is shown in the AM/PM format. Text that does not parse is
        // passed on unchanged, so the operator still sees what the record holds.
        if (const std::optional<QDateTime> date = DateTimeUtils::fromUtcString(text))
            return dateFormatAMPM().format(*date);
        return text;
    }
    return json::displayText(*value);
}

// The request takes a list, and this save fills it with exactly one unit. The sequence is trimmed
// just as isTrackSequence trims it for its check, so " 12 " is checked and sent as "12".
boost::json::object datesTrackSequenceBody(const EquipmentDatesForm &form)
{
    boost::json::object item;
    item["equipmentId"] = json::toValue(form.equipmentId);
    item["equipmentNumber"] = json::toValue(form.equipmentNumber);
    item["servingType"] = json::toValue(QString::fromLatin1(sites::kYardServingType));
    item["track"] = json::toValue(form.track);
    item["sequence"] = json::toValue(form.sequence.trimmed());
    boost::json::object body;
    body["trackSequenceList"] = boost::json::array{std::move(item)};
    return body;
}

} // namespace

// Builds the config type from the yard code, with the first letter upper case and the rest lower:
// a yard code "XYZ" or " xyz " gives "XyzYardTrack". A location that is not a yard gives none, and
// getYardTrack then asks for nothing.
std::optional<QString> YardController::yardTrackType(const QString &location)
{
    const QString code = location.trimmed();
    if (!sites::isYard(code))
        return std::nullopt;
    return code.left(1).toUpper() + code.mid(1).toLower() + QStringLiteral("YardTrack");
}

// All three conditions must hold: the action is an arrival, the location takes a track, and the
// unit is a railcar. Action and equipment type are compared without regard to case.
bool YardController::isRailcarArrival(const QString &action, const QString &equipmentType, const QString &location)
{
    return action.toUpper() == QLatin1String("ARRIVE")
           && sites::arrivalTakesTrack(location)
           && equipmentType.toUpper() == QLatin1String("RAILCAR");
}

// Loads the track choices for the current yard. The old list is emptied before the request, so
// tracks of a previous yard are not offered while the new ones load or when the location is no
// yard.
QCoro::Task<void> YardController::getYardTrack()
{
    QPointer<YardController> self(this);
    // Marks this load before the wait, so that the reply can be checked against it afterwards.
    auto load = yardTrackList.begin();
    yardTrackList.set({});
    const std::optional<QString> type = yardTrackType(CurrentYard::value());
    if (!type)
        co_return;
    QUrlQuery query;
    addQueryText(query, QStringLiteral("type"), *type);
    auto call = settle(TransloadService::getConfigCache(QStringLiteral("/ConfigCache"), std::move(query),
                                                        QStringLiteral("Failed to load the yard tracks")));
    Settled<QList<ConfigCache>> reply = co_await std::move(call);
    // The controller may be gone after the wait, so `self` is tested before any member is touched.
    // A reply whose load is no longer the current one is dropped, or it could overwrite the list
    // of a later load.
    if (!self || !load.current())
        co_return;
    if (reply.error) {
        yardTrackList.setFailure(reportFailure(reply.error, QStringLiteral("Error loading yard tracks")));
        co_return;
    }
    yardTrackList.set(std::move(*reply.value));
}

// Accepts a whole number from 1 to 999999999, spaces around it allowed. "007" passes as 7, while
// "0", "-3", "1.5" and an empty text fail.
bool YardController::isTrackSequence(const QString &text)
{
    const QString trimmed = text.trimmed();
    // Nine digits at most keep the value within a 32-bit int, so `toInt` below cannot overflow.
    if (trimmed.isEmpty() || trimmed.size() > 9)
        return false;
    // Compared with '0' to '9' directly because `QChar::isDigit` would also let digits of other
    // scripts through.
    for (const QChar c : trimmed)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return trimmed.toInt() >= 1;
}

// The common end of an accepted action: one success notice, then a reread of the unit if it is
// selected. `fallback` is shown only when the server sent no words of its own.
void YardController::tellActionDone(const QString &equipmentId, const QString &messages, const QString &fallback)
{
    notices::success(messages.isEmpty() ? fallback : messages);
    rereadIfSelected(equipmentId);
}

// Rereads only when the given unit is still the selected one, so an action that ends after the
// operator has moved on leaves the new selection alone. An empty id never matches. The reread is
// launched and not awaited, so callers go on before it has finished.
void YardController::rereadIfSelected(const QString &equipmentId)
{
    const std::optional<QString> selected = selectedYardEq.value().id;
    if (selected && !equipmentId.isEmpty() && *selected == equipmentId)
        launch(rereadSelectedAfterSave(), QStringLiteral("selected yard equipment after an action"));
}

// Gives the words for a release whose outcome is unknown, as a phrase to follow the unit's name. A
// release date that is present but empty still counts as released, only without a date in
// brackets.
YardController::ReadBack YardController::releaseReadBack()
{
    return [](const YardEqDatum &record) -> QString {
        const std::optional<QString> date = datesTrackingText(record, &yard_equipment::EquipmentTracking::releaseDate);
        if (!date)
            return QStringLiteral("is not released");
        if (date->isEmpty())
            return QStringLiteral("is released");
        return QStringLiteral("is released (") + *date + QLatin1Char(')');
    };
}

YardController::ReadBack YardController::holdReadBack()
{
    return [](const YardEqDatum &record) -> QString {
        const std::size_t holds = record.holdings.size();
        if (holds == 0)
            return QStringLiteral("has no hold");
        // One hold gives "has 1 hold", three give "has 3 holds".
        return QStringLiteral("has %1 hold%2").arg(holds).arg(holds == 1 ? QString() : QStringLiteral("s"));
    };
}

// Picks the sentence for the date that the action sets. Every action other than RELEASE and
// OUTGATE falls to the arrival date.
YardController::ReadBack YardController::datesReadBack(const QString &action)
{
    const QString upper = action.toUpper();
    if (upper == QLatin1String("RELEASE"))
        return releaseReadBack();
    // `upper` is captured by value because the function is called after this method has returned.
    return [upper](const YardEqDatum &record) -> QString {
        std::optional<QString> date;
        QString name;
        if (upper == QLatin1String("OUTGATE")) {
            name = QStringLiteral("outgate date");
            date = datesTrackingText(record, &yard_equipment::EquipmentTracking::outgateDate);
        } else {
            name = QStringLiteral("arrival date");
            // The arrival date is formatted directly, unlike the outgate date, which is a JSON
            // value and goes through datesTrackingText.
            if (record.equipmentTracking && record.equipmentTracking->arrivalDate)
                date = dateFormatAMPM().format(*record.equipmentTracking->arrivalDate);
        }
        if (!date || date->isEmpty())
            return QStringLiteral("has no ") + name;
        return QStringLiteral("has the ") + name + QLatin1Char(' ') + *date;
    };
}

YardController::ReadBack YardController::trackSequenceReadBack()
{
    return [](const YardEqDatum &record) -> QString {
        const std::optional<QString> place =
            datesTrackingText(record, &yard_equipment::EquipmentTracking::trackSequence);
        if (!place || place->isEmpty())
            return QStringLiteral("has no track sequence");
        return QStringLiteral("is at track sequence ") + *place;
    };
}

// Checks the form, sends the dates, and for a railcar arrival sends the track sequence as a
// second, separate request. Either request can succeed without the other, so the result and the
// notices are put together from both. A release leaves early for releaseFromDates.
QCoro::Task<SaveResult> YardController::saveEquipmentDates(EquipmentDatesForm form)
{
    // Missing input is tested before the number format, so an empty sequence asks for track and
    // sequence, while "12a" gets the sequence rule. Nothing has been sent at either point.
    if (form.railcarArrival && (form.track.isEmpty() || form.sequence.trimmed().isEmpty())) {
        notices::error(QStringLiteral("Please select yard track and enter sequence"));
        co_return SaveResult::refused();
    }
    if (form.railcarArrival && !isTrackSequence(form.sequence)) {
        notices::error(QString::fromLatin1(kSequenceText));
        co_return SaveResult::refused();
    }
    const std::optional<QString> yard = CurrentYard::realOrRefuse();
    if (!yard)
        co_return SaveResult::refused();
    if (form.action.toUpper() == QLatin1String("RELEASE")) {
        auto release = releaseFromDates(std::move(form), *yard);
        co_return co_await std::move(release);
    }

    // The change has its own copies of the form's values. It is moved into the call below, and
    // `form` stays whole for the read-back, the track sequence and the notices.
    EquipmentDateChange change{form.action, form.chosenDate, *yard, {form.equipmentId}};
    std::optional<QString> taken;
    std::exception_ptr failure;
    try {
        auto call = YardService::updateEquipmentDates(std::move(change));
        taken = co_await std::move(call);
    } catch (const std::exception &) {
        failure = std::current_exception();
    }
    YardController &controller = YardController::to();
    if (failure) {
        // The service has told the operator of a refused status; an unknown
        // outcome is read back. Nothing further is sent.
        auto answer = controller.answerFailedChange(failure, datesActionName(form.action), form.equipmentId,
                                                    form.equipmentNumber, datesReadBack(form.action),
                                                    QStringLiteral("Error updating equipment dates"));
        co_await std::move(answer);
        co_return SaveResult::refused();
    }
    // Dates taken: the form has done its part, whatever the sequence does.
    const SaveResult datesOnly{false, taken.has_value()};
    // No text here means that the dates were refused without an exception, so the details are read
    // again in case the unit has changed.
    if (!taken)
        controller.rereadIfSelected(form.equipmentId);
    if (!form.railcarArrival) {
        if (!taken)
            co_return SaveResult::refused();
        // An outgate goes through tellActionDone for its fallback text and the reread; other
        // actions show the server's text alone.
        if (form.action.toUpper() == QLatin1String("OUTGATE"))
            YardController::to().tellActionDone(form.equipmentId, *taken, QString::fromLatin1(kDatesOutgatedText));
        else
            notices::success(*taken);
        co_return SaveResult::done();
    }
    // The track sequence goes also when the dates were refused.
    SaveAnswer placed;
    try {
        auto call = YardService::sendTrackSequence(datesTrackSequenceBody(form));
        placed = co_await std::move(call);
    } catch (const std::exception &) {
        // `failure` is certainly empty before this second call, since a failure of the dates has
        // already returned above. The test below therefore speaks of the track sequence only.
        failure = std::current_exception();
    }
    if (failure) {
        // Its failure has been shown (or is read back); the dates that were
        // taken are told too.
        if (taken)
            notices::success(*taken);
        auto answer = controller.answerFailedChange(failure, QStringLiteral("track sequence"), form.equipmentId,
                                                    form.equipmentNumber, trackSequenceReadBack(),
                                                    QStringLiteral("Error updating the track sequence"));
        co_await std::move(answer);
        co_return datesOnly;
    }
    if (placed.done) {
        if (taken)
            notices::success(*taken);
        notices::success(YardService::trackSequenceMessage(placed.messages().value_or(QStringList())));
        // Both flags follow the dates: with the sequence placed but the dates refused, the save
        // does not count as done.
        co_return SaveResult{taken.has_value(), taken.has_value()};
    }
    // One notice for both: what was saved and why the sequence was not.
    const QString reason = YardService::refusalWords(placed);
    QString text = QStringLiteral("The track sequence was refused");
    if (!reason.isEmpty())
        text += QStringLiteral(": ") + reason;
    // With the server text "OK" and the reason "Track full" this reads "The dates were saved (OK),
    // but the track sequence was refused: Track full". Without saved dates it is "The track
    // sequence was refused: Track full".
    if (taken)
        text = QStringLiteral("The dates were saved") + (taken->isEmpty() ? QString() : QStringLiteral(" (") + *taken + QLatin1Char(')'))
               + QStringLiteral(", but the track sequence was refused")
               + (reason.isEmpty() ? QString() : QStringLiteral(": ") + reason);
    notices::error(text);
    controller.rereadIfSelected(form.equipmentId);
    co_return datesOnly;
}

// Sends the release first without a choice. The server accepts it, refuses it, or answers with a
// text that asks for confirmation, and only the last leads on to confirmRelease.
QCoro::Task<SaveResult> YardController::releaseFromDates(EquipmentDatesForm form, QString yard)
{
    QPointer<YardController> self(this);
    EquipmentDateChange change{QStringLiteral("RELEASE"), form.chosenDate, yard, {form.equipmentId}};
    DatesFailure failed = DatesFailure::None;
    auto call = datesSend(change, std::nullopt, form.equipmentNumber, &failed);
    const std::optional<boost::json::object> reply = co_await std::move(call);
    if (!reply) {
        // An unknown outcome has been told with what was read back.
        if (failed == DatesFailure::OutcomeUnknown)
            co_return SaveResult::refused();
        notices::error(QStringLiteral("Failed to release ") + form.equipmentNumber);
        if (failed == DatesFailure::None)
            YardController::to().rereadIfSelected(form.equipmentId);
        co_return SaveResult::refused();
    }
    if (datesSucceeded(reply)) {
        YardController::to().tellActionDone(form.equipmentId, datesMessagesOf(reply),
                                            QString::fromLatin1(kDatesReleasedText));
        co_return SaveResult::done();
    }
    const QString text = YardService::errorsText(reply);
    // The request for confirmation is recognised by the word "confirm" in the error text, in any
    // case. It is handled as a plain refusal when the controller has gone during the wait or no
    // confirmation handler is set.
    if (!text.toLower().contains(QLatin1String("confirm")) || !self || !self->confirmReleaseEmpty) {
        notices::error(text);
        // A refusal ("already released") may mean the unit changed under
        // the details: they show it as it is now.
        YardController::to().rereadIfSelected(form.equipmentId);
        co_return SaveResult::refused();
    }
    // The operator decides how the unit goes: the dates dialog gives way to
    // the confirmation, which resends the release with the choice.
    launch(confirmRelease(std::move(form), std::move(change)), QStringLiteral("release confirmation"));
    // Not done, yet the second flag is true as it is for dates that were taken: the form has
    // finished its part and the confirmation carries on.
    co_return SaveResult{false, true};
}

QCoro::Task<void> YardController::confirmRelease(EquipmentDatesForm form, EquipmentDateChange change)
{
    QPointer<YardController> self(this);
    // The dates dialog closes first.
    auto pause = Clock::pause(Timings::current().releaseConfirmOpenMs);
    co_await std::move(pause);
    // Tested again after the pause, since both the controller and its handler can have gone in the
    // meantime.
    if (!self || !self->confirmReleaseEmpty)
        co_return;
    // Shared by the two functions below: an accepted send writes the server's words and the done
    // step reads them. Both hold a reference, so the text outlives this coroutine.
    auto message = std::make_shared<QString>();
    // The captures are copies and are copied again into the task, so the function can be called
    // more than once and the running task does not depend on the lambda staying alive.
    auto send = [change, message, number = form.equipmentNumber](bool confirm) {
        return datesResendRelease(change, confirm, number, message);
    };
    auto done = [message, id = form.equipmentId]() { return datesReleaseDone(id, message); };
    self->confirmReleaseEmpty({ReleaseConfirmItem{form.equipmentNumber, form.equipmentStatus}}, std::move(send),
                              std::move(done));
}

} // namespace yard
