#pragma once

#include "model/street_turn/street_turn_request.h"
#include "net/service_call.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

namespace yard {

// The filter of the street-turn list, sent as the body: the requests not
// yet confirmed, as the operator sees them, then each filter only when it
// is not empty (texts as given: the controller trims them).
struct StreetTurnFilter
{
    QString equipmentNumber;
    QString shippingLine;
    QStringList equipmentSizeList;

    boost::json::object toJson() const;
};

// The street-turn requests and their approval.
class StreetTurnService
{
public:
    static constexpr auto kListPath = "/Equipment/GetAllStreetTurnRequest";
    static constexpr auto kApprovePath = "/Equipment/ApproveStreetTurnRequest";
    static constexpr int kPageSize = 21;

    // One page of 21 requests. A status other than 200 shows "Failed to load
    // street turn requests" and fails with "Failed to load street turn
    // requests, status code: N"; a reply that does not read fails naming
    // the key, telling nothing. A page answered with `success` false shows
    // its errors and is read all the same.
    static QCoro::Task<StreetTurnPage> getAllStreetTurnRequest(int page, StreetTurnFilter filter);

    // Approves one request: the container's weights and the moment of the
    // street turn (sent in UTC with milliseconds and "Z"). A refusal (a
    // status other than 200, `success` not true, a body that is no object)
    // shows approvalRefusal() and answers no. Failures of the API client
    // pass on as they were thrown.
    static QCoro::Task<SaveAnswer> approveStreetTurnRequest(QString equipmentId, QString line,
                                                           QDateTime streetTurnDate, double maxGrossWeight,
                                                           double tareWeight);

    // The text of a refused approval: "Failed to confirm street turn" when
    // the server names no errors; its errors joined with ", " when it
    // answered 200; with another status, "Failed to confirm street turn: "
    // followed by them.
    static QString approvalRefusal(const SaveAnswer &answer);

    // The body of an approval, in its key order.
    static boost::json::object approvalBody(const QString &equipmentId, const QString &line,
                                            const QDateTime &streetTurnDate, double maxGrossWeight,
                                            double tareWeight);
};

} // namespace yard
