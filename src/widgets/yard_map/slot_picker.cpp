/*
 * Offers a bay, a row and a tier in three dropdowns and reports what is chosen. The choice lives
 * in m_bay, m_row and m_tier; the fields only show it. A pick in a field calls chooseBay(),
 * chooseRow() or chooseTier(), which set these members first, then call refresh() to bring the
 * fields in line with the map, then emitChoice() to tell the owner. Without a controller the
 * choice is still kept and reported, but refresh() does nothing.
 */
#include "widgets/yard_map/slot_picker.h"

#include "controller/yard_map/slot_choice.h"
#include "controller/yard_map/yard_map_controller.h"
#include "widgets/chrome/glyph_label.h"
#include "widgets/fields/custom_dropdown_field.h"
#include "widgets/theme.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QStandardItemModel>
#include <QVBoxLayout>

namespace yard {

namespace {

QColor markColor(TierChoice::Mark mark)
{
    switch (mark) {
    case TierChoice::Mark::Here:
        return theme::placeHere;
    case TierChoice::Mark::Occupied:
        return theme::placeOccupied;
    case TierChoice::Mark::StackGap:
        return theme::placeStackGap;
    case TierChoice::Mark::Free:
        break;
    }
    return theme::textPrimary;
}

} // namespace

// m_options must stay declared before m_bay, m_row and m_tier: members are set in the order of
// their declaration, and these three read m_options because options has been moved from.
SlotPicker::SlotPicker(Options options, QWidget *parent)
    : QWidget(parent)
    , m_options(std::move(options))
    , m_bay(m_options.initialBay)
    , m_row(m_options.initialRow)
    , m_tier(m_options.initialTier)
{
    setObjectName(QStringLiteral("slotPicker"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);

    m_bays = new CustomDropdownField<int>({.label = QStringLiteral("Bay"),
                                           .itemLabel =
                                               [this](const int &number) {
                                                   // Looked up each time a label is asked for, so it
                                                   // follows the map. A missing controller or bay
                                                   // leaves the bare number, such as "Bay 12".
                                                   const Spot *spot = m_options.controller
                                                                          ? m_options.controller->bayByNumber(number)
                                                                          : nullptr;
                                                   if (!spot)
                                                       return QStringLiteral("Bay %1").arg(number);
                                                   return QStringLiteral("Bay %1  ·  %2  ·  %3 rows")
                                                       .arg(number)
                                                       .arg(spot->type)
                                                       .arg(spot->numberOfRows);
                                               },
                                           .onChanged =
                                               [this](const std::optional<int> &bay) {
                                                   if (bay)
                                                       chooseBay(*bay);
                                               },
                                           .hint = QStringLiteral("Select a bay")},
                                          this);
    m_bays->setObjectName(QStringLiteral("slotBayField"));
    column->addWidget(m_bays);

    m_slotLine = new QWidget(this);
    auto *line = new QHBoxLayout(m_slotLine);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(12);
    column->addWidget(m_slotLine);

    m_infoBox = new QWidget(this);
    m_infoBox->setObjectName(QStringLiteral("slotInfoBox"));
    // A plain QWidget paints its palette's window colour only with this set; without it the tint
    // would not show.
    m_infoBox->setAutoFillBackground(true);
    QPalette tint = m_infoBox->palette();
    tint.setColor(QPalette::Window, theme::placeInfoTint);
    m_infoBox->setPalette(tint);
    auto *info = new QHBoxLayout(m_infoBox);
    info->setContentsMargins(10, 8, 10, 8);
    info->setSpacing(8);
    info->addWidget(new GlyphLabel(QStringLiteral("info"), theme::placeInfo, 16, m_infoBox));
    m_info = theme::textLabel(QString(), theme::TextStyle::small, theme::placeInfo, QStringLiteral("slotInfo"), m_infoBox);
    m_info->setWordWrap(true);
    info->addWidget(m_info, 1);
    column->addWidget(m_infoBox);
    // Comes last, as refresh() uses the bay field, the slot line and the info box made above.
    refresh();
}

DropdownField *SlotPicker::bayField() const
{
    return m_bays;
}

DropdownField *SlotPicker::rowField() const
{
    return m_rows;
}

DropdownField *SlotPicker::tierField() const
{
    return m_tiers;
}

QString SlotPicker::infoText() const
{
    // isHidden() tells what refresh() asked for even before the window is on screen, when
    // isVisible() would still be false.
    return m_infoBox->isHidden() ? QString() : m_info->text();
}

namespace {

// Sets an entry's text, whether it can be chosen and its colour, each only
// when it changes: an open list stays open and shows the change.
void markItem(QStandardItem *item, const QString &text, bool enabled, const std::optional<QColor> &color)
{
    if (item->text() != text)
        item->setText(text);
    if (item->isEnabled() != enabled)
        item->setEnabled(enabled);
    // An empty QVariant takes back an earlier colour, so a tier that becomes free loses its mark.
    const QVariant ink = color ? QVariant(QBrush(*color)) : QVariant();
    if (item->data(Qt::ForegroundRole) != ink)
        item->setData(ink, Qt::ForegroundRole);
}

// Has the same wording as the itemLabel of the bay field. Keep both alike, or refresh() would show
// another text than the field's own label.
QString bayText(const Spot &spot)
{
    return QStringLiteral("Bay %1  ·  %2  ·  %3 rows").arg(spot.bayNumber).arg(spot.type).arg(spot.numberOfRows);
}

} // namespace

void SlotPicker::refresh()
{
    const YardMapController *map = m_options.controller;
    if (!map)
        return;
    // Each field is filled again only when what it offers changed, and
    // otherwise changed where it stands: a live change elsewhere in the yard
    // leaves an open list open (and the choice under way alone).
    const QList<Spot> &spots = map->spots.value();
    QList<int> bays;
    QStringList bayTexts;
    bays.reserve(spots.size());
    bayTexts.reserve(spots.size());
    for (const Spot &spot : spots) {
        bays.append(spot.bayNumber);
        bayTexts.append(bayText(spot));
    }
    const Spot *bay = m_bay ? map->bayByNumber(*m_bay) : nullptr;
    // A bay no longer held shows none chosen.
    const std::optional<int> shownBay = bay ? m_bay : std::nullopt;
    // Compares the bay numbers and the shown choice only. A bay whose row count goes from 5 to 6
    // keeps its number, so the list is not filled again and markItem() below just changes its
    // text.
    if (bays != m_offeredBays || shownBay != m_bays->value()) {
        m_bays->setItems(bays, shownBay);
        m_offeredBays = bays;
    }
    if (auto *model = qobject_cast<QStandardItemModel *>(m_bays->comboBox()->model())) {
        for (int i = 0; i < bayTexts.size() && i < model->rowCount(); ++i)
            markItem(model->item(i), bayTexts[i], true, std::nullopt);
    }

    m_slotLine->setVisible(bay);
    m_infoBox->setVisible(bay);
    const auto dropFields = [this] {
        // The old fields may be the sender of the choice under way.
        for (QWidget *old : {static_cast<QWidget *>(m_rows), static_cast<QWidget *>(m_tiers)}) {
            if (old) {
                old->hide();
                // Detached now, so the old field leaves the slot line before new ones come in;
                // deleted later, so a handler still running in it can return.
                old->setParent(nullptr);
                old->deleteLater();
            }
        }
        m_rows = nullptr;
        m_tiers = nullptr;
        m_fieldsFor.reset();
    };
    // m_bay, m_row and m_tier are left as they are: should the bay come back, the next refresh()
    // shows them again.
    if (!bay) {
        dropFields();
        return;
    }
    const int limit = bay->tierLimitFor(m_options.state);
    // Holds what the entries of both fields depend on. For bay 12 with 6 rows and a limit of 3, a
    // new limit of 4 makes the values differ and the fields are built anew. An empty m_fieldsFor
    // differs from any value.
    const FieldsFor fieldsFor{bay->bayNumber, bay->numberOfRows, limit};
    if (m_fieldsFor != fieldsFor || !m_rows || !m_tiers) {
        // Another bay (or its rows or limit changed): new fields.
        dropFields();
        m_fieldsFor = fieldsFor;
        QList<int> rows;
        for (int r = 1; r <= bay->numberOfRows; ++r)
            rows.append(r);
        m_rows = new CustomDropdownField<int>(
            {.label = QStringLiteral("Row (1..%1)").arg(bay->numberOfRows),
             .items = rows,
             .itemLabel = [](const int &r) { return QStringLiteral("Row %1").arg(r); },
             .onChanged = [this](const std::optional<int> &r) { if (r) chooseRow(*r); },
             .value = m_row,
             .hint = QStringLiteral("Row")},
            m_slotLine);
        m_rows->setObjectName(QStringLiteral("slotRowField"));
        QList<int> tiers;
        for (int t = 1; t <= limit; ++t)
            tiers.append(t);
        m_tiers = new CustomDropdownField<int>(
            {.label = QStringLiteral("Tier (1..%1)").arg(limit),
             .items = tiers,
             .itemLabel = [](const int &t) { return QStringLiteral("Tier %1").arg(t); },
             .onChanged = [this](const std::optional<int> &t) { if (t) chooseTier(*t); },
             .value = m_tier,
             .hint = QStringLiteral("Tier")},
            m_slotLine);
        m_tiers->setObjectName(QStringLiteral("slotTierField"));
        auto *line = static_cast<QHBoxLayout *>(m_slotLine->layout());
        line->addWidget(m_rows, 1);
        line->addWidget(m_tiers, 1);
    } else {
        if (m_rows->value() != m_row)
            m_rows->setValue(m_row);
        if (m_tiers->value() != m_tier)
            m_tiers->setValue(m_tier);
    }

    // A bay was found, so m_bay is set and can be read here. The marks depend on the row and on
    // the map, so they are worked out on each refresh and not just for new fields.
    const QList<TierChoice> choices =
        tierChoices(*map, *m_bay, m_row, m_options.state, m_options.ignorePlacementId, m_options.currentSlot);
    if (auto *model = qobject_cast<QStandardItemModel *>(m_tiers->comboBox()->model())) {
        // Choice i marks entry i, so tierChoices() has to list the tiers from 1 upwards as the
        // field does. The double bound covers lists of unequal length.
        for (int i = 0; i < choices.size() && i < model->rowCount(); ++i) {
            const bool selectable = choices[i].selectable();
            markItem(model->item(i), choices[i].text, selectable,
                           selectable ? std::nullopt : std::optional<QColor>(markColor(choices[i].mark)));
        }
    }

    // A bay that names no sizes takes every size: the line then ends with
    // the limit.
    QStringList sizes;
    for (int size : bay->containerSizes)
        sizes << QStringLiteral("%1ft").arg(size);
    // With a limit of 3 and sizes 20 and 40 the line ends in ": 3 · Sizes: 20ft, 40ft".
    QString info = QStringLiteral("Tier limit (%1): %2").arg(m_options.state).arg(limit);
    if (!sizes.isEmpty())
        info += QStringLiteral(" · Sizes: ") + sizes.join(QStringLiteral(", "));
    m_info->setText(info);
}

void SlotPicker::chooseBay(int bay)
{
    m_bay = bay;
    // Cleared first: when slotForBay() finds no slot, the bay alone is chosen and is reported with
    // row and tier empty.
    m_row.reset();
    m_tier.reset();
    if (m_options.controller) {
        if (const std::optional<RowTier> slot = slotForBay(*m_options.controller, bay, m_options.ignorePlacementId,
                                                           m_options.currentSlot, m_options.state)) {
            m_row = slot->row;
            m_tier = slot->tier;
        }
    }
    refresh();
    emitChoice();
}

void SlotPicker::chooseRow(int row)
{
    m_row = row;
    // The old tier was picked for the former row. It stays empty when tierForRow() gives none.
    m_tier.reset();
    if (m_bay && m_options.controller)
        m_tier = tierForRow(*m_options.controller, *m_bay, row, m_options.ignorePlacementId, m_options.currentSlot,
                            m_options.state);
    refresh();
    emitChoice();
}

// Takes the tier as given and leaves bay and row alone, so a tier picked before a row is reported
// with the row empty.
void SlotPicker::chooseTier(int tier)
{
    m_tier = tier;
    refresh();
    emitChoice();
}

void SlotPicker::emitChoice()
{
    // onChanged is optional, and calling an empty std::function throws.
    if (m_options.onChanged)
        m_options.onChanged(m_bay, m_row, m_tier);
}

} // namespace yard
