#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

#include <boost/json/object.hpp>

#include <optional>

namespace yard::standin {

class StandinServer;

// One member of a yard's crew as the stand-in knows them.
struct StandinCrewMember
{
    QString yard;
    boost::json::object record; // profileId, userId, fullName, aliasName, workType
    bool pwCertified = false;   // may work where a PW certification is required
};

// A picture as it was received: what it is and how many bytes it carried.
struct StoredPicture
{
    QString pictureType;
    QString pictureName;
    QByteArray bytes;
};

// An inspection record as it was received, its picture decoded.
struct StoredInspection
{
    QString equipmentId;
    QString inspectionType;
    boost::json::object record; // the body as sent, without the picture's Base64
    std::optional<StoredPicture> picture;
};

// The pictures of one upload to a transload order.
struct StoredPictureUpload
{
    std::optional<QString> transloadOrderId;
    QString equipmentId;
    bool isInboundEquipment = false;
    QList<StoredPicture> pictures;
};

// What the inspection and picture endpoints keep while the stand-in runs:
// the crew of each yard and every record received, so a later read shows it.
class EquipmentCheckStore : public QObject
{
    Q_OBJECT
public:
    explicit EquipmentCheckStore(QObject *parent = nullptr);

    QList<StandinCrewMember> crew;
    QList<StoredInspection> inspections;
    QList<StoredPictureUpload> uploads;

    // The inspections received for one equipment, oldest first.
    QList<StoredInspection> inspectionsOf(const QString &equipmentId) const;

    // The seeded crew of the EASTPIER yard.
    static QList<StandinCrewMember> seededCrew();
};

// The store of a server that has the inspection routes; null otherwise.
EquipmentCheckStore *equipmentCheckStore(StandinServer &server);

} // namespace yard::standin
