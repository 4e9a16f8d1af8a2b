#pragma once

#include <QString>

namespace yard::theme {

// Registers a bundled font file (":/fonts/...") with the font database and
// returns the family it names itself, or an empty string (with a warning)
// when it cannot be read. The bundled faces are plain TrueType stored
// uncompressed, so the database reads them where they lie in the program.
QString bundledFontFamily(const QString &path);

} // namespace yard::theme
