#pragma once

#include "net/service_error.h"
#include "model/yard_map/equipment_on_yard_model.h"
#include "model/yard_map/placement_model.h"
#include "model/yard_map/placement_request.h"
#include "model/yard_map/spot_model.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

#include <qcoro/qcorotask.h>

namespace yard {

// The failure of a yard-map call that the service found itself: a status
// the call does not take, a reply that does not read, a request refused
// before it was sent. Its text is the server's "message" when the reply
// has one, else "Request failed (<status>)", and is shown as it stands.
// Failures of the client (no reply, 500 and above, the session) pass on as
// the client's ServiceError.
class YardMapException : public ServiceError
{
public:
    YardMapException(Kind kind, QString message, std::optional<int> status = std::nullopt);
    QString message() const { return text(); }
};

// The filters of a placement page; each list is sent as one query pair per
// item (trimmed; blank items dropped; nothing for an empty list).
struct PlacementFilters
{
    QStringList containerNumbers;
    QStringList containerIds;
    QStringList bookingNumbers;
    QStringList shippingLines;
};

// The placements of a yard as the REST load read them, page after page.
struct PlacementPages
{
    QList<Placement> placements;
    // The yard's placements in all, as the last page read counts them
    // (its "total"); none when that page names no whole number.
    std::optional<qint64> total;
    // The load stopped at its last page (kMaxPlacementPages) with more of
    // the yard left: the total is more than it read, or, without a total,
    // that last page was full.
    bool cut = false;
};

// The REST calls of the yard map. The service tells the operator nothing;
// its caller decides.
class YardMapService
{
public:
    static constexpr auto kSpotsPath = "/spots";
    static constexpr auto kPlacementsPath = "/placements";
    static constexpr auto kInventoryPath = "/Equipment/GetEquipmentInventory";
    static constexpr int kSpotLimit = 500;
    static constexpr int kPlacementPageSize = 200;
    static constexpr int kMaxPlacementPages = 30;

    // The bays of a yard, ascending by bay number.
    static QCoro::Task<QList<Spot>> getSpots(QString yard);
    // One page of the yard's placements in position, in reply order.
    static QCoro::Task<QList<Placement>> getPlacements(QString yard, PlacementFilters filters, int limit, int page = 1);
    // Every page of 200 until a short one, at most 30 pages; one failed page
    // fails the whole.
    static QCoro::Task<PlacementPages> getAllPlacements(QString yard);
    // The first ten inventory hits of a container number in a yard. Any
    // status but 200 fails with "Inventory search failed (<status>)"; a
    // body that is no JSON, or holds no "data" list, fails as Parse ("The
    // inventory's reply could not be read"). Entries of "data" that are no
    // objects are left out.
    static QCoro::Task<QList<EquipmentOnYard>> searchEquipmentInventory(QString equipmentNumber, QString yardLocation);
    // The text of a write the server answered without saving it, when the
    // reply names no "errors".
    static constexpr auto kNotSaved = "The server did not save the placement";

    // Creates a placement; gives the created placement.
    static QCoro::Task<Placement> createPlacement(NewPlacement placement);
    // Picks a placement up and sets it down at the move's slot; an empty id
    // is refused before anything is sent.
    //
    // A write's reply is judged by its body, whatever its 2xx status: it is
    // a save only when it is an object naming the placement (its "_id", else
    // "id", a text that is not empty) and not saying it failed ("success"
    // false, "false" or 0). Any other reply (no JSON, {}, "success" false,
    // another shape) fails as Refused with the server's "errors" joined with
    // ", ", else kNotSaved. A status outside 2xx fails with the server's
    // "message", else "Request failed (<status>)".
    static QCoro::Task<Placement> pickup(QString placementId, PlacementMove move);

    // The list of a list reply: the body itself when it is a list, else the
    // first of "data", "items", "results", "docs" that is one. None for any
    // other shape.
    static const boost::json::array *extractList(const boost::json::value &document);
    // The failure text of a refused reply: its "message" (a text, even an
    // empty one, or a list of texts joined with ", "), else
    // "Request failed (<status>)".
    static QString errorText(int status, const QByteArray &body);
};

} // namespace yard
