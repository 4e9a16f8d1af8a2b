#pragma once

#include "utils/json.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace yard {

// A stored picture: id, type, name, path, who uploaded it and when (sent in
// UTC, kept as local time). Inbound rows, their inspections, outbound
// containers and the pictures of a tag all send it alike.
struct StoredPicture
{
    std::optional<QString> pictureId;
    std::optional<QString> pictureType;
    std::optional<QString> pictureName;
    std::optional<QString> picturePath;
    std::optional<QString> uploadedBy;
    std::optional<QDateTime> uploadDate;

    static StoredPicture fromJson(const boost::json::value &v);
    boost::json::object toJson() const;
    friend bool operator==(const StoredPicture &, const StoredPicture &) = default;
};

} // namespace yard
