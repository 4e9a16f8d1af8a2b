#pragma once

#include "widgets/fields/basic_search_field.h"

#include <QColor>
#include <QMargins>
#include <QString>

#include <functional>

class QHBoxLayout;
class QLabel;
class QWidget;

namespace yard {

class LoadState;

// The header row of a list section, laid out on the section's own bar (its
// background and name stay the section's): the title, the chip that counts
// the list's rows, the section's own buttons, and search fields that follow
// the controller's search texts. Planning, Yard, Schedule and the Street
// Turn requests build theirs from it.
//
//     SectionHeader header(bar, {.margins = {16, 8, 12, 8}, .spacing = 15});
//     header.addTitle(QStringLiteral("Yard"), QStringLiteral("yardTitle"));
//     m_count = header.addCount(c.yardEquipment, [] { return yardCountText(); },
//                               {.labelName = QStringLiteral("yardCount")});
//     header.row()->addStretch(1);
//     header.addSearch({.hintText = QStringLiteral("EQ #"), .text = &c.eqNoController,
//                       .onEdited = [](const QString &t) { YardController::to().onSearchChangedInbound(t); }},
//                      QStringLiteral("yardEquipmentSearch"));
class SectionHeader
{
public:
    struct Look
    {
        QMargins margins{16, 8, 12, 8};
        int spacing = 10;
    };
    // The chip of the count: `text` in `textColour` (the style's when not
    // valid) on `fill`; without a fill, the bare label.
    struct CountChip
    {
        QString chipName;
        QString labelName;
        QColor fill;
        QColor textColour;
    };

    // Lays `bar` out in one row; the header adds its parts to it, in order.
    explicit SectionHeader(QWidget *bar, Look look);

    QWidget *bar() const { return m_bar; }
    // The row, for the section's own parts (buttons, filters, stretches).
    QHBoxLayout *row() const { return m_row; }

    // The section's title, in the title style, in `colour` (the style's when
    // not valid).
    QLabel *addTitle(const QString &text, const QString &objectName, const QColor &colour = {});
    // The count of `list`'s rows as `text` says it, drawn now and again
    // whenever the list changes or grows.
    QLabel *addCount(LoadState &list, std::function<QString()> text, const CountChip &chip);
    // A search field (one bound to a controller's text through
    // `options.text`).
    BasicSearchField *addSearch(BasicSearchField::Options options, const QString &objectName);

private:
    QWidget *m_bar;
    QHBoxLayout *m_row;
};

} // namespace yard
