#pragma once

#include <QString>

#include <optional>

namespace yard {

// The name of an uploaded picture: "EQNUM TYPE.ext" ("TGHU1234567 SCALE
// TICKET.jpg"), or "TYPE.ext" without an equipment number. Characters that
// cannot be part of a file name (\ / : * ? " < > |, control characters)
// and ".." are removed from the prefix and the type; the prefix is trimmed.
QString formatPictureName(const std::optional<QString> &prefix, const QString &extension,
                          const QString &pictureType);

// The extension of a picture file, with its dot and its case: taken from the
// file name alone, 1 to 5 letters or digits after the last dot; ".jpg" for
// anything else (no dot, a leading or trailing dot, a longer extension).
QString pictureExtension(const QString &path);

} // namespace yard
