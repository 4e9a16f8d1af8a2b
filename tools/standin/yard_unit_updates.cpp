// What the yard's own actions change on a unit of the yard inventory: its
// holds, and the inspections and pictures sent for it.

#include "yard_unit_updates.h"

#include "ocean_booking_data.h"
#include "standin_server.h"
#include "transload_data.h"

namespace yard::standin {

namespace {

// Edits units of the yard inventory directly in the JSON records the stores hold. Holds and
// inspections look a unit up by id, then append to array fields that are created on demand. A
// received inspection may also put its picture bytes in the transload store, while the unit keeps
// just the address. Reading holds back filters and deduplicates them, and the HOLD assignment is
// derived from that result.
boost::json::object *yardUpdateUnit(OceanBookingStore &store, const QString &id)
{
    if (id.isEmpty())
        return nullptr;
    for (boost::json::object &unit : store.yardUnits)
        if (textAt(unit, "id").value_or(QString()) == id)
            return &unit;
    return nullptr;
}

// Indexing with a missing key inserts null, so an absent field and one of another type both end up
// as an empty array. The reference points into the unit: adding another key to the unit afterwards
// may move its storage, so finish with one list before asking for the next.
boost::json::array &yardUpdateList(boost::json::object &unit, std::string_view key)
{
    boost::json::value &list = unit[key];
    if (!list.is_array())
        list = boost::json::array{};
    return list.get_array();
}

} // namespace

QStringList holdYardUnits(OceanBookingStore &store, const QStringList &ids, const QStringList &reasons,
                          const QString &holdDate)
{
    QStringList others;
    for (const QString &id : ids) {
        boost::json::object *unit = yardUpdateUnit(store, id);
        if (!unit) {
            others << id;
            continue;
        }
        boost::json::array &holdings = yardUpdateList(*unit, "holdings");
        // Holdings are appended without looking for an equal one: two ids with three reasons add
        // six, and repeating the call adds six more.
        for (const QString &reason : reasons)
            holdings.push_back(boost::json::object{{"holdReason", toJsonString(reason)},
                                                   {"holdDate", toJsonString(holdDate)},
                                                   {"isActive", true}});
    }
    return others;
}

QStringList activeHoldReasons(const boost::json::object &unit)
{
    QStringList reasons;
    const boost::json::value *holdings = unit.if_contains("holdings");
    if (!holdings || !holdings->is_array())
        return reasons;
    for (const boost::json::value &holding : holdings->get_array()) {
        if (!holding.is_object())
            continue;
        const boost::json::value *active = holding.get_object().if_contains("isActive");
        // Only an explicit false ends a hold. A missing or non-boolean isActive counts as in
        // force.
        if (active && active->is_bool() && !active->get_bool())
            continue;
        const QString reason = textAt(holding.get_object(), "holdReason").value_or(QString());
        // Reasons A, B, A come out as A, B. The comparison is case-sensitive, and a hold without a
        // reason is left out, so by itself it doesn't make showHold set HOLD.
        if (!reason.isEmpty() && !reasons.contains(reason))
            reasons << reason;
    }
    return reasons;
}

void showHold(boost::json::object &unit)
{
    if (activeHoldReasons(unit).isEmpty())
        return;
    unit["currentAssignmentType"] = "HOLD";
}

boost::json::object *changedEquipment(OceanBookingStore *yards, TransloadStore *transload, const QString &id,
                                      bool *isYardUnit)
{
    *isYardUnit = false;
    if (id.isEmpty())
        return nullptr;
    // The container lookup by id goes first, so an id known to both stores resolves to the
    // container and isYardUnit stays false.
    if (transload) {
        if (boost::json::object *container = transload->container(id))
            return container;
    }
    boost::json::object *unit = yards ? yardUpdateUnit(*yards, id) : nullptr;
    if (!unit)
        return nullptr;
    const QString number = textAt(*unit, "equipmentNumber").value_or(QString());
    // Without the check for an empty number, a unit lacking one would match the first container
    // that also lacks one, since both read as an empty string.
    if (transload && !number.isEmpty()) {
        for (QList<boost::json::object> &containers : transload->containers)
            for (boost::json::object &container : containers)
                if (textAt(container, "equipmentNumber").value_or(QString()).compare(number, Qt::CaseInsensitive) == 0)
                    return &container;
    }
    *isYardUnit = true;
    return unit;
}

QString addYardPicture(boost::json::object &unit, TransloadStore *pictures, const QUrl &base, const QString &unitId,
                       const QString &pictureType, const QString &pictureName, const QString &uploadedBy,
                       const QString &uploadDate, const QByteArray &bytes)
{
    if (!pictures || bytes.isEmpty())
        return QString();
    // The number counts the whole picture store, not this unit's pictures: with three stored, unit
    // U7 gets yard-U7-4.
    const QString key = QStringLiteral("yard-%1-%2").arg(unitId).arg(pictures->pictures.size() + 1);
    pictures->pictures.insert(key, bytes);
    QUrl address = base;
    // This replaces any path base already has; its scheme, host and port carry over.
    address.setPath(QStringLiteral("/container-pictures/") + key, QUrl::TolerantMode);
    const QString path = address.toString();
    yardUpdateList(unit, "pictures")
        .push_back(boost::json::object{{"picturePath", toJsonString(path)},
                                       {"pictureType", toJsonString(pictureType)},
                                       {"pictureName", toJsonString(pictureName)},
                                       {"uploadedBy", toJsonString(uploadedBy)},
                                       {"uploadDate", toJsonString(uploadDate)}});
    return path;
}

void recordYardInspection(OceanBookingStore &store, TransloadStore *pictures, const QUrl &base,
                          const QString &equipmentId, const boost::json::object &received,
                          const QString &pictureName, const QByteArray &bytes)
{
    boost::json::object *unit = yardUpdateUnit(store, equipmentId);
    // Leaving here, before addYardPicture, means an unknown id stores no picture bytes either.
    if (!unit)
        return;
    const QString inspectionType = textAt(received, "inspectionType").value_or(QString());
    const QString inspectedBy = textAt(received, "inspectedBy").value_or(QString());
    const QString inspectionDate = textAt(received, "inspectionDate").value_or(QString());
    const boost::json::value *comment = received.if_contains("comment");
    const boost::json::value *condition = received.if_contains("generalCondition");
    // A comment that isn't a string becomes null, whereas generalCondition is copied whatever its
    // JSON type.
    boost::json::object inspection{{"inspectionType", toJsonString(inspectionType)},
                                   {"inspectedBy", toJsonString(inspectedBy)},
                                   {"comment", comment && comment->is_string() ? *comment : boost::json::value(nullptr)},
                                   {"inspectionDate", toJsonString(inspectionDate)},
                                   {"inspectionPicture", nullptr},
                                   {"generalCondition", condition ? *condition : boost::json::value(nullptr)}};
    const QString path =
        addYardPicture(*unit, pictures, base, equipmentId, inspectionType, pictureName, inspectedBy, inspectionDate, bytes);
    // The path is empty when there is no picture store or no bytes; inspectionPicture then stays
    // null.
    if (!path.isEmpty())
        inspection["inspectionPicture"] = boost::json::object{{"picturePath", toJsonString(path)}};
    // The newest first, as the unit's details list them.
    boost::json::array &inspections = yardUpdateList(*unit, "inspections");
    inspections.insert(inspections.begin(), std::move(inspection));
    // A picture of a type the unit waited for is no longer pending.
    boost::json::array &pending = yardUpdateList(*unit, "pendingPictures");
    // erase returns the element after the removed one, so the iterator advances only when nothing
    // is erased. For type Front, the entries FRONT, front, REAR shrink to REAR; non-string entries
    // stay.
    for (auto it = pending.begin(); it != pending.end();) {
        if (it->is_string() && QString::fromUtf8(it->get_string().data(), qsizetype(it->get_string().size()))
                                       .compare(inspectionType, Qt::CaseInsensitive) == 0)
            it = pending.erase(it);
        else
            ++it;
    }
}

} // namespace yard::standin
