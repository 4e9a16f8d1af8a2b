/*
 * Builds upload names from cleaned parts and takes extensions from paths, with ".jpg" as the
 * fallback.
 */
#include "utils/picture_name.h"

#include <algorithm>

namespace yard {

namespace {

constexpr QLatin1String kDefaultExtension{".jpg"};

QString safeNamePart(const QString &text)
{
    static const QString forbidden = QStringLiteral("\\/:*?\"<>|");
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (forbidden.contains(c) || c.category() == QChar::Other_Control)
            continue;
        out.append(c);
    }
    // Comes after the filter, as a dropped character can bring dots together: ".:." becomes "..",
    // then nothing. "..." keeps one dot.
    while (out.contains(QLatin1String("..")))
        out.replace(QLatin1String(".."), QString());
    return out;
}

bool isAsciiLetterOrDigit(QChar c)
{
    // QChar's own letter test would also accept letters of other scripts.
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
           || (c >= QLatin1Char('0') && c <= QLatin1Char('9'));
}

} // namespace

QString formatPictureName(const std::optional<QString> &prefix, const QString &extension,
                          const QString &pictureType)
{
    // Trimmed after cleaning, so a prefix of only spaces and forbidden characters ends up empty
    // and adds no leading space.
    const QString equipment = safeNamePart(prefix.value_or(QString())).trimmed();
    const QString type = safeNamePart(pictureType);
    const QString ext = safeNamePart(extension);
    if (!equipment.isEmpty())
        return equipment + QLatin1Char(' ') + type + ext;
    return type + ext;
}

QString pictureExtension(const QString &path)
{
    // Both separators, whatever the system: the paths come from Windows.
    const qsizetype slash = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    // Without a separator, slash is -1 and the whole path is kept. In "a.b/photo" the folder's dot
    // no longer counts.
    const QString name = path.mid(slash + 1);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot <= 0 || dot == name.size() - 1)
        return kDefaultExtension;
    const QString ext = name.mid(dot + 1);
    if (ext.size() > 5 || !std::all_of(ext.begin(), ext.end(), isAsciiLetterOrDigit))
        return kDefaultExtension;
    return QLatin1Char('.') + ext;
}

} // namespace yard
