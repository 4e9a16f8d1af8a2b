// The dates of one unit: the yard tracks of a railcar's arrival and the
// Save of the "Update Dates" dialog, with its release path.

#include "controller/current_yard.h"
#include "controller/yard/yard_controller.h"
#include "model/sites.h"
#include "net/failure_report.h"
#include "net/notices.h"
#include "services/transload/transload_service.h"
#include "services/yard/yard_service.h"
#include "utils/clock.h"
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

constexpr auto kDatesReleasedText = "Released";
constexpr auto kDatesOutgatedText = "Outgated";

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
QCoro::Task<bool> datesResendRelease(EquipmentDateChange change, bool confirm, std::shared_ptr<QString> message)
{
    const std::optional<QString> yard = CurrentYard::realOrRefuse();
    if (!yard)
        co_return false;
    change.yardLocation = *yard;
    auto resend = YardService::setEquipmentDatesRaw(change, confirm);
    const std::optional<boost::json::object> reply = co_await std::move(resend);
    if (datesSucceeded(reply)) {
        *message = datesMessagesOf(reply);
        co_return true;
    }
    notices::error(YardService::errorsText(reply));
    co_return false;
}

QCoro::Task<void> datesReleaseDone(QString equipmentId, std::shared_ptr<QString> message)
{
    YardController::to().tellActionDone(equipmentId, *message, QString::fromLatin1(kDatesReleasedText));
    co_return;
}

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

std::optional<QString> YardController::yardTrackType(const QString &location)
{
    const QString code = location.trimmed();
    if (!sites::isYard(code))
        return std::nullopt;
    return code.left(1).toUpper() + code.mid(1).toLower() + QStringLiteral("YardTrack");
}

bool YardController::isRailcarArrival(const QString &action, const QString &equipmentType, const QString &location)
{
    return action.toUpper() == QLatin1String("ARRIVE")
           && sites::arrivalTakesTrack(location)
           && equipmentType.toUpper() == QLatin1String("RAILCAR");
}

QCoro::Task<void> YardController::getYardTrack()
{
    QPointer<YardController> self(this);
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
    if (!self || !load.current())
        co_return;
    if (reply.error) {
        yardTrackList.setFailure(reportFailure(reply.error, QStringLiteral("Error loading yard tracks")));
        co_return;
    }
    yardTrackList.set(std::move(*reply.value));
}

bool YardController::isTrackSequence(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty() || trimmed.size() > 9)
        return false;
    for (const QChar c : trimmed)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return trimmed.toInt() >= 1;
}

void YardController::tellActionDone(const QString &equipmentId, const QString &messages, const QString &fallback)
{
    notices::success(messages.isEmpty() ? fallback : messages);
    const std::optional<QString> selected = selectedYardEq.value().id;
    if (selected && !equipmentId.isEmpty() && *selected == equipmentId)
        launch(rereadSelectedAfterSave(), QStringLiteral("selected yard equipment after an action"));
}

QCoro::Task<SaveResult> YardController::saveEquipmentDates(EquipmentDatesForm form)
{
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

    EquipmentDateChange change{form.action, form.chosenDate, *yard, {form.equipmentId}};
    std::optional<QString> taken;
    try {
        auto call = YardService::updateEquipmentDates(std::move(change));
        taken = co_await std::move(call);
    } catch (const std::exception &) {
        // The service has told the operator; nothing further is sent.
        logFailure(std::current_exception(), QStringLiteral("Error updating equipment dates"));
        co_return SaveResult::refused();
    }
    // Dates taken: the form has done its part, whatever the sequence does.
    const SaveResult datesOnly{false, taken.has_value()};
    if (!form.railcarArrival) {
        if (!taken)
            co_return SaveResult::refused();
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
        // Its failure has been shown; the dates that were taken are told too.
        if (taken)
            notices::success(*taken);
        logFailure(std::current_exception(), QStringLiteral("Error updating the track sequence"));
        co_return datesOnly;
    }
    if (placed.done) {
        if (taken)
            notices::success(*taken);
        notices::success(YardService::trackSequenceMessage(placed.messages().value_or(QStringList())));
        co_return SaveResult{taken.has_value(), taken.has_value()};
    }
    // One notice for both: what was saved and why the sequence was not.
    const QString reason = YardService::refusalWords(placed);
    QString text = QStringLiteral("The track sequence was refused");
    if (!reason.isEmpty())
        text += QStringLiteral(": ") + reason;
    if (taken)
        text = QStringLiteral("The dates were saved") + (taken->isEmpty() ? QString() : QStringLiteral(" (") + *taken + QLatin1Char(')'))
               + QStringLiteral(", but the track sequence was refused")
               + (reason.isEmpty() ? QString() : QStringLiteral(": ") + reason);
    notices::error(text);
    co_return datesOnly;
}

QCoro::Task<SaveResult> YardController::releaseFromDates(EquipmentDatesForm form, QString yard)
{
    QPointer<YardController> self(this);
    EquipmentDateChange change{QStringLiteral("RELEASE"), form.chosenDate, yard, {form.equipmentId}};
    auto call = YardService::setEquipmentDatesRaw(change);
    const std::optional<boost::json::object> reply = co_await std::move(call);
    if (!reply) {
        notices::error(QStringLiteral("Failed to release ") + form.equipmentNumber);
        co_return SaveResult::refused();
    }
    if (datesSucceeded(reply)) {
        YardController::to().tellActionDone(form.equipmentId, datesMessagesOf(reply),
                                            QString::fromLatin1(kDatesReleasedText));
        co_return SaveResult::done();
    }
    const QString text = YardService::errorsText(reply);
    if (!text.toLower().contains(QLatin1String("confirm")) || !self || !self->confirmReleaseEmpty) {
        notices::error(text);
        co_return SaveResult::refused();
    }
    // The operator decides how the unit goes: the dates dialog gives way to
    // the confirmation, which resends the release with the choice.
    launch(confirmRelease(std::move(form), std::move(change)), QStringLiteral("release confirmation"));
    co_return SaveResult{false, true};
}

QCoro::Task<void> YardController::confirmRelease(EquipmentDatesForm form, EquipmentDateChange change)
{
    QPointer<YardController> self(this);
    // The dates dialog closes first.
    auto pause = Clock::pause(Timings::current().releaseConfirmOpenMs);
    co_await std::move(pause);
    if (!self || !self->confirmReleaseEmpty)
        co_return;
    auto message = std::make_shared<QString>();
    auto send = [change, message](bool confirm) { return datesResendRelease(change, confirm, message); };
    auto done = [message, id = form.equipmentId]() { return datesReleaseDone(id, message); };
    self->confirmReleaseEmpty({ReleaseConfirmItem{form.equipmentNumber, form.equipmentStatus}}, std::move(send),
                              std::move(done));
}

} // namespace yard
