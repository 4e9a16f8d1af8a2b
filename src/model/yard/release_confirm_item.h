#pragma once

#include <QString>

namespace yard {

// One unit of the release-as-empty confirmation: its number and its status
// (shown upper-cased; an empty text shows an empty badge).
struct ReleaseConfirmItem
{
    QString equipmentNumber;
    QString equipmentStatus;

    friend bool operator==(const ReleaseConfirmItem &, const ReleaseConfirmItem &) = default;
};

} // namespace yard
