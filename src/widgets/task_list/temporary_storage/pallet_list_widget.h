#pragma once

#include "model/task_list/temporary_storage.h"

#include <QDate>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class QLabel;
class QVBoxLayout;
class QVariantAnimation;

namespace yard {

class FlowLayout;
class GlyphLabel;
class TappableBox;

// One group key of a temporary-storage row with its pallets, in the order
// the server sent them.
struct PalletGroupEntry
{
    QString key;
    QList<temporary_storage::Pallet> pallets;
};

// The group entries whose keys name the same day, under that day's label.
struct PalletDateGroup
{
    QString label;
    QList<PalletGroupEntry> entries;
};

// Two pallets are the same when both their numbers and their transaction ids
// are equal (absent equals absent).
bool isSamePallet(const temporary_storage::Pallet &a, const temporary_storage::Pallet &b);
// The pallets by number, ascending; an absent number counts as 0. Stable.
QList<temporary_storage::Pallet> sortedByPalletNumber(QList<temporary_storage::Pallet> pallets);
// The day a group key names ("2024-05-12T00:00", "2024/05/12", "Lot 7 20240512"),
// written "MMM dd, yyyy"; `today` when the key names no valid day.
QString palletGroupDateLabel(const QString &key, const QDate &today);
// Group entries under their day labels, days in order of first appearance.
QList<PalletDateGroup> groupPalletsByDate(const QList<PalletGroupEntry> &entries, const QDate &today);
// The row's pallet map as group entries.
QList<PalletGroupEntry> palletGroupsOf(const temporary_storage::Datum &row);

// One pallet's chip: a circle and the number; green with a check while
// selected. The change of look is animated.
class PalletChip : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(bool selected READ isSelected)
public:
    PalletChip(const temporary_storage::Pallet &pallet, std::function<void()> onTap, QWidget *parent = nullptr);

    const temporary_storage::Pallet &pallet() const { return m_pallet; }
    QString numberText() const;
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    temporary_storage::Pallet m_pallet;
    std::function<void()> m_onTap;
    bool m_selected = false;
    bool m_pressed = false;
    qreal m_progress = 0; // 0 = unselected look, 1 = selected look
    QVariantAnimation *m_animation = nullptr;
};

// The "Select Pallet Numbers" panel: the pallets of one temporary-storage row
// grouped by the day in their group keys. The operator picks pallets one at a
// time or all at once; after every change the owner gets the selection
// sorted by pallet number.
class PalletListWidget : public QWidget
{
    Q_OBJECT
public:
    using SelectionCallback = std::function<void(const QList<temporary_storage::Pallet> &)>;

    PalletListWidget(const temporary_storage::Datum &row, SelectionCallback onSelectionChanged,
                     QWidget *parent = nullptr);

    // Every pallet of the row, group after group.
    QList<temporary_storage::Pallet> getAllPallets() const;
    // False without pallets; else whether every pallet is selected.
    bool allSelected() const;
    bool isSelected(const temporary_storage::Pallet &pallet) const;
    void togglePallet(const temporary_storage::Pallet &pallet);
    void toggleSelectAll();
    QList<PalletDateGroup> dateGroups() const;
    // The current selection, sorted by pallet number.
    QList<temporary_storage::Pallet> selection() const;

    // Parts the tests and the style sheet reach.
    QList<PalletChip *> chips() const;
    QWidget *selectAllButton() const;
    QString selectAllText() const;

private:
    void report();
    void refresh();
    void rebuildGroups(const QList<PalletDateGroup> &groups);
    void refreshSummary();
    int selectedCountIn(const PalletDateGroup &group) const;

    QList<PalletGroupEntry> m_entries;
    QList<temporary_storage::Pallet> m_selection;
    SelectionCallback m_onSelectionChanged;

    TappableBox *m_selectAll = nullptr;
    GlyphLabel *m_selectAllIcon = nullptr;
    QLabel *m_selectAllLabel = nullptr;
    QLabel *m_countPill = nullptr;
    QWidget *m_summary = nullptr;
    bool m_summaryReserved = false;
    FlowLayout *m_summaryFlow = nullptr;
    QWidget *m_empty = nullptr;
    QWidget *m_groupsHolder = nullptr;
    QVBoxLayout *m_groupsLayout = nullptr;
    QStringList m_builtLabels;
    QList<QPointer<QLabel>> m_dateBadges;
    QList<QPointer<PalletChip>> m_chips;
};

} // namespace yard
