#pragma once

#include "utils/json_values.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace yard {

// One release reference of a steamship line.
struct MovingRefDatum
{
    std::optional<QString> type;
    std::optional<QString> referenceNumber;
    std::optional<QString> equipmentSize;
    std::optional<QString> ssLineCode;
    std::optional<QString> releaseTerminal;
    std::optional<QString> releaseType;
    std::optional<JsonNumber> qtyAvailable;

    static MovingRefDatum fromJson(const boost::json::value &v);
    boost::json::object toJson() const;
    friend bool operator==(const MovingRefDatum &, const MovingRefDatum &) = default;
};

// The reply of the release-reference look-up.
struct MovingReference
{
    std::optional<bool> success;
    std::optional<boost::json::value> errors;      // as sent
    std::optional<boost::json::value> errorDetail; // as sent
    std::vector<QString> messages;
    std::optional<qint64> totalCount;
    std::vector<MovingRefDatum> data;

    static MovingReference fromJson(const boost::json::value &v);
    boost::json::object toJson() const;
    // `success` true and no references: what the choices show before a reply.
    static MovingReference emptied();
    friend bool operator==(const MovingReference &, const MovingReference &) = default;
};

} // namespace yard
