/*
 * Answers questions about yard codes and track layouts from fixed lists built on the constants of
 * the header. The two yard orders are kept apart because the screens differ, so a new yard has to
 * be added to both. isYard relies on locationOrder, while the track lookup relies on its own
 * table.
 */
#include "model/sites.h"

namespace yard::sites {

namespace {

QString code(const char *name)
{
    return QString::fromLatin1(name);
}

} // namespace

QStringList locationOrder()
{
    return {code(kEastPier), code(kBayside), code(kQuav)};
}

QStringList yardMapOrder()
{
    return {code(kBayside), code(kEastPier), code(kQuav)};
}

bool isAway(const QString &location)
{
    // Only "away" is matched in any case; "NULL" in capitals does not count as away.
    return location.isEmpty() || location.compare(QLatin1String(kAway), Qt::CaseInsensitive) == 0
           || location == QLatin1String("null");
}

bool isYard(const QString &code)
{
    return locationOrder().contains(code.toUpper());
}

bool arrivalTakesTrack(const QString &location)
{
    return location.toUpper() != QLatin1String(kNoTrackArrivalYard);
}

QStringList editorYards()
{
    return {code(kEastPier), code(kBayside)};
}

const std::map<QString, YardTrackConfig> &yardTrackConfigs()
{
    // Built once, on the first call, and never changed after that, so references to its entries
    // stay valid while the program runs.
    static const std::map<QString, YardTrackConfig> table{
        {code(kEastPier),
         {{
             {QStringLiteral("A (F0101)"), QStringLiteral("A (F0101)\nINSIDE WHSE"), 15},
             {QStringLiteral("B (F0102)"), QStringLiteral("B (F0102)\nINSIDE WHSE"), 15},
             {QStringLiteral("C (F0103)"), QStringLiteral("C (F0103)\nINSIDE WHSE"), 15},
             {QStringLiteral("F0104"), QStringLiteral("F0104\nCENTER BEAM"), 13},
             {QStringLiteral("STORAGE"), QStringLiteral("STORAGE"), 15},
         }}},
        {code(kBayside),
         {{
             {QStringLiteral("T1"), QStringLiteral("Track 1"), 13},
             {QStringLiteral("T2"), QStringLiteral("Track 2"), 13},
             {QStringLiteral("T3"), QStringLiteral("Track 3"), 13},
             {QStringLiteral("STORAGE"), QStringLiteral("STORAGE"), 8},
         }}},
    };
    return table;
}

const YardTrackConfig &trackConfigFor(const QString &yard)
{
    const auto &table = yardTrackConfigs();
    const auto found = table.find(yard);
    // The lookup is case-sensitive: "bayside" gets EASTPIER's tracks. The EASTPIER entry must stay
    // in the table, as at() throws without it.
    return found != table.end() ? found->second : table.at(code(kEastPier));
}

} // namespace yard::sites
