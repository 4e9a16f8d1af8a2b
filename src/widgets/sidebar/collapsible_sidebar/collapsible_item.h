#pragma once

#include <QString>

#include <functional>

namespace yard {

// One entry of the collapsible sidebar. The owner creates the entries and
// keeps them; the sidebar flips `isSelected` in place.
struct CollapsibleItem
{
    QString label;
    QString icon;                       // icon-font ligature name
    std::function<void()> onSelect;     // run on a tap when not yet selected
    std::function<void()> onLongPress;  // optional
    bool isSelected = false;
};

} // namespace yard
