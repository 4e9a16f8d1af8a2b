#pragma once

#include <boost/json/value.hpp>

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

namespace yard {

// The text under `key` of a list entry of a yard record (a JSON object);
// none when the entry is no object or the value is no text.
std::optional<QString> yardEntryText(const boost::json::value &entry, std::string_view key);
// The address of an inspection entry's picture; none when it has none.
std::optional<QString> inspectionPicturePath(const boost::json::value &inspection);
// An ISO 8601 date text of an entry in "dd MMM, yyyy - hh:mm a", local
// time; "--" when absent or unreadable.
QString yardEntryDate(const std::optional<QString> &iso);

// One inspection of the yard details, 150 wide: its picture, the type
// ("--" when absent, "No Title Found" when empty), the inspector, the date,
// "Comment:" and the trimmed comment ("--" when absent or blank). The whole
// card is the tap target.
QWidget *buildInspectionCard(const boost::json::value &inspection, std::function<void()> onTap);

} // namespace yard
