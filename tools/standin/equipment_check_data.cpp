/*
 * Keeps the crew and the received inspections in a QObject that is looked up through the server's
 * children instead of a global. A new store starts with the seeded crew and no inspections; the
 * dashboard route then reads it to mark equipment as completed.
 */
#include "equipment_check_data.h"

#include "standin_server.h"

namespace yard::standin {

namespace {

StandinCrewMember member(qint64 profileId, const char *userId, const char *fullName, const char *alias,
                         bool pwCertified)
{
    boost::json::object record;
    record["profileId"] = profileId;
    record["userId"] = userId;
    // A null pointer becomes a JSON null, so the key is present for every member. userId has no
    // such check and must not be null.
    record["fullName"] = fullName ? boost::json::value(fullName) : boost::json::value(nullptr);
    record["aliasName"] = alias ? boost::json::value(alias) : boost::json::value(nullptr);
    record["workType"] = "crew";
    return StandinCrewMember{QStringLiteral("EASTPIER"), std::move(record), pwCertified};
}

} // namespace

EquipmentCheckStore::EquipmentCheckStore(QObject *parent)
    : QObject(parent)
    , crew(seededCrew())
{
    // equipmentCheckStore() searches by this exact name, so the two literals must change together.
    setObjectName(QStringLiteral("equipmentCheckStore"));
}

// Returns copies in list order. The dashboard route applies them in turn, so a later inspection
// overrides an earlier one.
QList<StoredInspection> EquipmentCheckStore::inspectionsOf(const QString &equipmentId) const
{
    QList<StoredInspection> found;
    for (const StoredInspection &inspection : inspections) {
        if (inspection.equipmentId == equipmentId)
            found << inspection;
    }
    return found;
}

QList<StandinCrewMember> EquipmentCheckStore::seededCrew()
{
    // Fictional people of the EASTPIER morning shift; the demo operator is one
    // of them. One has only an alias, one a name padded with blanks.
    return {
        member(1042, "3f6b2c1e-8a4d-4e7b-9c15-0d2a7e9b4f61", "Dana Reyes", nullptr, true),
        member(1107, "8c2d9e41-7b3a-4f06-a1d5-2e9c4b7f0a13", "Marcus Oyelaran", "Mo", true),
        member(1113, "5a7e0c92-3d1f-4b84-9e6a-c0b2d8f4a715", "Priya Natarajan", nullptr, false),
        member(1121, "e4b19f07-62ac-4d3e-8f50-1a9d7c3e2b68", "  Tomasz Wielgosz  ", "Tom", false),
        member(1128, "0d6c3a85-9e2f-4a71-b4c8-7f1e5d9a3c26", "Lucía Ferreira", nullptr, true),
        member(1136, "9b3f7d20-4c8e-4e15-a6f9-3d0b2c7e8a41", nullptr, "Big Jim", false),
        member(1140, "71a4e8c3-0b5d-4f92-8e3a-6c2f9d1b7e04", "Hannah Kowalczyk", nullptr, false),
        member(1152, "c8e20b4f-7a19-4d63-9f0e-5b3a1d6c8f72", "Samuel Adeyemi", "Sam", true),
    };
}

EquipmentCheckStore *equipmentCheckStore(StandinServer &server)
{
    // Finds the store only if it is a direct child of the server.
    return server.findChild<EquipmentCheckStore *>(QStringLiteral("equipmentCheckStore"), Qt::FindDirectChildrenOnly);
}

} // namespace yard::standin
