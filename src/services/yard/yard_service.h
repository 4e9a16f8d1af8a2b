#pragma once

#include "model/schedule/schedule_equipment.h"
#include "model/yard/yard_eq_row.h"
#include "model/yard/yard_equipment.h"
#include "model/yard/yard_move_in_transit.h"
#include "net/service_call.h"

#include <QDateTime>
#include <QString>
#include <QStringList>


#include <boost/json/object.hpp>

#include <qcoro/qcorotask.h>

#include <optional>

namespace yard {

// One change of the yard dates of some equipment ("RELEASE" and the like).
struct EquipmentDateChange
{
    QString action;
    // Sent as UTC ISO 8601 text.
    QDateTime newDate;
    QString yardLocation;
    QStringList equipmentIds;

    // {"action", "newDate" (UTC, ending in "Z"), "yardLocation",
    // "equipmentIds"}, and "ConfirmReleaseEmpty" when given: only a release
    // sent again from the release-as-empty confirmation carries it (true for
    // "Release as Empty", false for "Release as Partial/Loaded").
    boost::json::object toJson(std::optional<bool> confirmReleaseEmpty = std::nullopt) const;
};

// A hold of some equipment for the reasons chosen, in the order chosen.
struct HoldRequest
{
    // Sent as UTC ISO 8601 text.
    QDateTime holdDate;
    QStringList equipmentIds;
    QStringList holdReasons;

    boost::json::object toJson() const;
};

// The filter of the Schedule section's pages, in this key order.
struct ScheduleFilter
{
    QString yardLocation;
    QString equipmentNumber;
};

// The filter of the yard inventory, sent in this key order, empty texts as
// empty texts. The re-read of one record sends no `referenceNumber`.
struct YardInventoryFilter
{
    QString yardLocation;
    QString equipmentNumber;
    QString equipmentType;
    std::optional<QString> referenceNumber;
};

// The arrival of units moved from one yard to another.
struct YardMoveCompletion
{
    QStringList containerNumbers;
    QString fromLocation;
    // Local time; sent in UTC.
    QDateTime movementDate;
    QString toLocation;
};

// The yard equipment's REST calls that other sections use.

class YardService
{
public:
    static constexpr auto kSetEquipmentDatesPath = "/Equipment/SetEquipmentDates";
    static constexpr auto kInventoryPath = "/Equipment/GetEquipmentInventory";
    static constexpr int kInventoryPageSize = 21;
    static constexpr auto kInTransitPath = "/YardMove/GetAllEquipmentInTransit";
    static constexpr auto kCompleteYardMovePath = "/YardMove/CompleteYardMove";

    // One page of the yard inventory. A status other than 200 fails with
    // "Failed to load yard eq data, status code: N"; a reply that does not
    // read fails naming the key. It tells nothing itself: the caller does.
    static QCoro::Task<YardEquipment> getYardEqPaginated(YardInventoryFilter filter, int page);

    // The units moving between yards; an `equipmentNumber` narrows them
    // (none sends `{}`). A status other than 200 fails with "Failed to load
    // in-transit equipment, status code: N" and tells nothing itself.
    static QCoro::Task<YardMoveInTransit> getAllEquipmentInTransit(std::optional<QString> equipmentNumber);

    // POSTs {"movementDate", "fromLocation", "toLocation",
    // "containerNumbers"}. HTTP 200 with a JSON object answers (done when
    // `success` is true or absent); 200 with `success` false has shown the
    // server's errors in brackets first. A 200 whose body is no JSON object
    // shows "Failed to complete yard move" and fails. Any other status shows "Failed to complete yard move"
    // and fails with "Failed to complete yard move, status code: N".
    static QCoro::Task<SaveAnswer> completeYardMove(YardMoveCompletion move);

    // POSTs {"action", "newDate", "yardLocation", "equipmentIds"}. True on
    // HTTP 200 with `success` true. On 200 with `success` false it shows the
    // server's errors in brackets in the error popup and gives false. Any other status
    // and any failure of the call give false without a popup of its own (the
    // API client shows its dialog for its failures); it never navigates.
    static QCoro::Task<bool> updateEquipmentDatesSilent(EquipmentDateChange change);

    static constexpr auto kSchedulePath = "/Equipment/GetScheduleEquipmentMobile";
    static constexpr auto kTrackSequencePath = "/Equipment/AddUpdateTrackSequence";
    static constexpr auto kHoldPath = "/Equipment/SetHoldEquipment";

    // One page of the yard's scheduled equipment, `pageSize` rows asked for.
    // A status other than 200 fails with "Failed to load yard eq data,
    // status code: N" without a popup of its own; a reply that does not read
    // fails naming the key.
    static QCoro::Task<ScheduleEquipment> getScheduleEqPaginated(ScheduleFilter filter, int pageSize, int page);

    // The date change of the "Update Dates" dialog. HTTP 200 with `success`
    // true: answers the server's messages joined with ", " for the caller to
    // tell. HTTP 200 with `success` false: the error popup with the server's
    // errors in brackets; answers none. Any other status: the popup
    // "Failed to modify container data", then it fails with "Failed to
    // modify container  data, status code: N".
    static QCoro::Task<std::optional<QString>> updateEquipmentDates(EquipmentDateChange change);

    // The same change, judged by the caller: the reply's object on HTTP 200,
    // none for any other status, a body that is no object, or a failed call
    // (each only logged). It shows nothing and closes nothing.
    static QCoro::Task<std::optional<boost::json::object>> setEquipmentDatesRaw(
        EquipmentDateChange change, std::optional<bool> confirmReleaseEmpty = std::nullopt);
    // The same, for a caller that answers a failed call itself: a failure
    // of the call (no reply, a status of 500 or more, the session) passes on
    // as the client threw it, told by its dialog.
    static QCoro::Task<std::optional<boost::json::object>> sendEquipmentDates(
        EquipmentDateChange change, std::optional<bool> confirmReleaseEmpty = std::nullopt);

    // Posts `body` ({"trackSequenceList": [...]}). HTTP 200 with `success`
    // true: the success snack bar with the server's first two messages, one
    // a line, and "+ N more railcar(s) updated" for the rest, or "Track
    // sequence updated" when they say nothing; answers true. HTTP 200 with
    // `success` false: the error popup with the server's messages; answers
    // false. Any other status: the popup "Failed to modify track sequence",
    // then it fails with "Failed to modify track sequence, status code: N".
    // It closes no dialog.
    static QCoro::Task<bool> updateTrackSequence(boost::json::object body);
    // The same request, judged by the caller: the reply on HTTP 200, taken
    // or refused, with nothing told. Any other status fails as above.
    static QCoro::Task<SaveAnswer> sendTrackSequence(boost::json::object body);
    // A refused reply in the server's own words: its `errors`, else its
    // `messages`, joined with ", "; empty when it names nothing (an empty
    // list never reads as "[]").
    static QString refusalWords(const SaveAnswer &answer);

    // Puts equipment on hold. HTTP 200 with `success` true answers true; `success` false shows the
    // server's messages in the error popup ("The server did not accept the
    // hold" without any) and answers false. Any other status, or a 200
    // without a `success` flag: the popup "Failed to modify hold reason",
    // then it fails ("Failed to modify hold reason, status code: N").
    static QCoro::Task<bool> setHoldEquipment(HoldRequest hold);
    // The same hold, answering the server's `messages` when it was taken
    // (none when refused).
    static QCoro::Task<std::optional<QStringList>> placeHold(HoldRequest hold);

    // The text of a reply's value as the popups show it: a list as its items
    // joined with ", " inside square brackets, a text as itself.
    static QString textForm(const boost::json::value *value);
    // Why a release was not taken: the reply's `errors` joined with ", " (a
    // value that is no list as its text), or "Failed to release equipment"
    // when there is no reply or it names none.
    static QString errorsText(const std::optional<boost::json::object> &reply);
    // The message of an accepted track-sequence update.
    static QString trackSequenceMessage(const QStringList &messages);
};

} // namespace yard
