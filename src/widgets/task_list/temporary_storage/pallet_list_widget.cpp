/*
 * Lets the user pick pallets from a row's groups, shown as chips under date headings, and reports
 * the choice sorted by pallet number. The row is copied into m_entries at construction, and
 * m_selection holds the chosen pallets. Chip taps and the select-all button change m_selection and
 * then call report, which redraws through refresh and only then tells the owner. refresh derives
 * every visible state from m_selection, and rebuilds the headings and chips only when the date
 * labels differ from those last built. PalletChip merely paints its state and passes on taps; it
 * does not select itself.
 */
#include "widgets/task_list/temporary_storage/pallet_list_widget.h"

#include "widgets/chrome/glyph_label.h"
#include "widgets/chrome/layout_utils.h"
#include "widgets/chrome/tappable_box.h"
#include "widgets/chrome/flow_layout.h"
#include "widgets/task_list/temporary_storage/transfer_parts.h"
#include "widgets/theme.h"
#include "utils/clock.h"
#include "utils/timings.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>
#include <QVariantAnimation>
#include <QVBoxLayout>

#include <algorithm>

namespace yard {

using temporary_storage::Pallet;

namespace {

// A pallet without a number counts as 0: it shows "0" and sorts ahead of positive numbers.
qint64 numberOf(const Pallet &pallet)
{
    return pallet.palletNumber ? qint64(*pallet.palletNumber) : 0;
}

// Each channel, alpha included, moves linearly: from 0.2 to 0.6 at t = 0.5 gives 0.4. t must stay
// within 0 and 1, as fromRgbF expects channels in that range.
QColor blend(const QColor &from, const QColor &to, qreal t)
{
    return QColor::fromRgbF(from.redF() + (to.redF() - from.redF()) * t,
                            from.greenF() + (to.greenF() - from.greenF()) * t,
                            from.blueF() + (to.blueF() - from.blueF()) * t,
                            from.alphaF() + (to.alphaF() - from.alphaF()) * t);
}

} // namespace

// The number alone is not enough, as pallets of different transactions may share it. Two absent
// values compare equal, so pallets lacking both fields count as the same pallet.
bool isSamePallet(const Pallet &a, const Pallet &b)
{
    return a.palletNumber == b.palletNumber && a.temporaryTransactionId == b.temporaryTransactionId;
}

QList<Pallet> sortedByPalletNumber(QList<Pallet> pallets)
{
    // The sort is stable, so pallets with equal numbers, or with none, keep their order from the
    // list passed in.
    std::stable_sort(pallets.begin(), pallets.end(),
                     [](const Pallet &a, const Pallet &b) { return numberOf(a) < numberOf(b); });
    return pallets;
}

// Takes the first date-like run in the key, with or without separators: "X-2024/03/05" and
// "20240305" both give "Mar 05, 2024". A key without such a run, or with an impossible date such
// as 20241399, gets today's label. Only the first match is tried, even if a valid date follows
// later in the key.
QString palletGroupDateLabel(const QString &key, const QDate &today)
{
    static const QRegularExpression datePattern(QStringLiteral("(\\d{4}[-/]?\\d{2}[-/]?\\d{2})"));
    static const QRegularExpression separators(QStringLiteral("[-/]"));
    // A fixed locale keeps the month names in English whatever the system language is; the labels
    // also serve as grouping keys.
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const QString pattern = QStringLiteral("MMM dd, yyyy");
    QDate day = today;
    const QRegularExpressionMatch match = datePattern.match(key);
    if (match.hasMatch()) {
        QString digits = match.captured(1);
        digits.remove(separators);
        // A month or day out of range names no day: the key counts as undated.
        const QDate named(digits.left(4).toInt(), digits.mid(4, 2).toInt(), digits.mid(6, 2).toInt());
        if (named.isValid())
            day = named;
    }
    return english.toString(day, pattern);
}

// Groups keep the order in which their labels first appear and are not sorted by date. Keys
// "A-20240305" and "B-2024-03-05" share one group with two entries, and undated keys join the
// group of today's date.
QList<PalletDateGroup> groupPalletsByDate(const QList<PalletGroupEntry> &entries, const QDate &today)
{
    QList<PalletDateGroup> groups;
    for (const PalletGroupEntry &entry : entries) {
        const QString label = palletGroupDateLabel(entry.key, today);
        auto found = std::find_if(groups.begin(), groups.end(),
                                  [&](const PalletDateGroup &group) { return group.label == label; });
        if (found == groups.end()) {
            groups.append(PalletDateGroup{label, {}});
            // append may move the list's storage, so the iterator is taken again from the new end.
            found = std::prev(groups.end());
        }
        found->entries.append(entry);
    }
    return groups;
}

// Copies keys and pallets in the row's order, so the widget does not depend on the row afterwards.
// A key without pallets still becomes an entry.
QList<PalletGroupEntry> palletGroupsOf(const temporary_storage::Datum &row)
{
    QList<PalletGroupEntry> entries;
    for (const auto &[key, pallets] : row.pallets) {
        PalletGroupEntry entry;
        entry.key = key;
        for (const Pallet &pallet : pallets)
            entry.pallets.append(pallet);
        entries.append(entry);
    }
    return entries;
}

// --- PalletChip --------------------------------------------------------------


PalletChip::PalletChip(const Pallet &pallet, std::function<void()> onTap, QWidget *parent)
    : QWidget(parent)
    , m_pallet(pallet)
    , m_onTap(std::move(onTap))
{
    setObjectName(QStringLiteral("palletChip"));
    setCursor(Qt::PointingHandCursor);
    // Set on the widget because sizeHint measures the number with font() and paintEvent draws with
    // it; the two must agree for the text to fit.
    setFont(theme::font(theme::TextStyle::bodyStrong));
    m_animation = new QVariantAnimation(this);
    m_animation->setEasingCurve(QEasingCurve::InOutCubic);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        // m_progress runs from 0 (not selected) to 1 (selected) and is the only input to the
        // chip's colours, border width and icon.
        m_progress = value.toReal();
        update();
    });
}

QString PalletChip::numberText() const
{
    return QString::number(numberOf(m_pallet));
}

// Does nothing when the state is unchanged, so refresh can call it on every chip without
// restarting a running animation. A change halfway starts from the current m_progress: deselecting
// at 0.6 runs from 0.6 to 0 without a jump.
void PalletChip::setSelected(bool selected)
{
    if (m_selected == selected)
        return;
    m_selected = selected;
    m_animation->stop();
    const qreal target = selected ? 1.0 : 0.0;
    // A chip not on screen, such as one just built by rebuildGroups, takes its final look at once,
    // as does any chip when the duration is zero or less.
    if (Timings::current().palletChipAnimationMs <= 0 || !isVisible()) {
        m_progress = target;
        update();
        return;
    }
    m_animation->setDuration(Timings::current().palletChipAnimationMs);
    m_animation->setStartValue(m_progress);
    m_animation->setEndValue(target);
    m_animation->start();
}

QSize PalletChip::sizeHint() const
{
    const int textWidth = QFontMetrics(font()).horizontalAdvance(numberText());
    // Left margin 12, icon 18, gap 6, text, right margin 14: a number 20 wide gives a chip of 70
    // by 36. paintEvent uses the same offsets, so change both together.
    return {12 + 18 + 6 + textWidth + 14, 36};
}

void PalletChip::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal t = m_progress;
    // The border grows from 1 to 2. The box is inset by half of it because the pen is centred on
    // the path, and the outer half would otherwise be cut off at the widget's edge.
    const qreal borderWidth = 1 + t;
    const QColor fill = blend(theme::transferChipFill, theme::transferGreen, t);
    const QColor border = blend(theme::transferChipBorder, theme::transferGreen, t);
    const QColor content = blend(theme::transferChipText, theme::white, t);
    const QRectF box = QRectF(rect()).adjusted(borderWidth / 2, borderWidth / 2, -borderWidth / 2, -borderWidth / 2);
    QPainterPath path;
    path.addRoundedRect(box, box.height() / 2, box.height() / 2);
    painter.fillPath(path, fill);
    painter.setPen(QPen(border, borderWidth));
    painter.drawPath(path);
    if (m_pressed)
        painter.fillPath(path, QColor(0, 0, 0, 24));

    const QRectF iconBox(12, (height() - 18) / 2.0, 18, 18);
    painter.setFont(theme::iconFont(18));
    painter.setPen(content);
    // The icon cannot be blended, so it switches at the halfway point of the animation.
    painter.drawText(iconBox, Qt::AlignCenter,
                     t >= 0.5 ? QStringLiteral("check_circle") : QStringLiteral("radio_button_unchecked"));
    // The icon font is still set on the painter; the number needs the chip's own font again.
    painter.setFont(font());
    painter.drawText(QRectF(iconBox.right() + 6, 0, width() - iconBox.right() - 6, height()),
                     Qt::AlignVCenter | Qt::AlignLeft, numberText());
}

void PalletChip::mousePressEvent(QMouseEvent *event)
{
    // Other buttons go to the base class and never start a tap.
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    m_pressed = true;
    update();
}

void PalletChip::mouseReleaseEvent(QMouseEvent *event)
{
    // Releasing outside the chip cancels the tap. The pressed state is cleared first and the
    // callback comes last, because it can lead to a redraw that replaces this chip.
    const bool tap = m_pressed && rect().contains(event->position().toPoint());
    m_pressed = false;
    update();
    if (tap && m_onTap)
        m_onTap();
}

// --- PalletListWidget --------------------------------------------------------

PalletListWidget::PalletListWidget(const temporary_storage::Datum &row, SelectionCallback onSelectionChanged,
                                   QWidget *parent)
    : QWidget(parent)
    , m_entries(palletGroupsOf(row))
    , m_onSelectionChanged(std::move(onSelectionChanged))
{
    setObjectName(QStringLiteral("palletListWidget"));
    setAttribute(Qt::WA_StyledBackground);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(12);

    auto *header = new QHBoxLayout;
    header->setSpacing(8);
    header->addWidget(new GlyphLabel(QStringLiteral("inventory_2"), theme::navy, 22, this));
    auto *title = theme::textLabel(QStringLiteral("Select Pallet Numbers"), theme::TextStyle::heading, theme::navy, this);
    title->setObjectName(QStringLiteral("palletListTitle"));
    header->addWidget(title);
    header->addStretch(1);

    m_selectAll = new TappableBox(this);
    m_selectAll->setObjectName(QStringLiteral("palletSelectAllButton"));
    m_selectAll->setRadius(16);
    m_selectAll->setCursor(Qt::PointingHandCursor);
    auto *pill = new QHBoxLayout(m_selectAll);
    pill->setContentsMargins(12, 6, 14, 6);
    pill->setSpacing(6);
    m_selectAllIcon = new GlyphLabel(QStringLiteral("select_all"), theme::white, 16, m_selectAll);
    m_selectAllLabel = theme::textLabel(QString(), theme::TextStyle::detailStrong, theme::white, m_selectAll);
    m_selectAllLabel->setObjectName(QStringLiteral("palletSelectAllLabel"));
    pill->addWidget(m_selectAllIcon);
    pill->addWidget(m_selectAllLabel);
    m_selectAll->setOnTap([this] { toggleSelectAll(); });
    header->addWidget(m_selectAll);

    m_countPill = theme::textLabel(QString(), theme::TextStyle::detailStrong, theme::white, this);
    m_countPill->setObjectName(QStringLiteral("palletSelectedCount"));
    header->addWidget(m_countPill);
    // Its line keeps the pill's height while no pallet is chosen.
    QSizePolicy pillPolicy = m_countPill->sizePolicy();
    // The room stays reserved across the width too, so the select-all button beside it does not
    // shift when the count appears.
    pillPolicy.setRetainSizeWhenHidden(true);
    m_countPill->setSizePolicy(pillPolicy);
    column->addLayout(header);

    m_summary = new QWidget(this);
    m_summary->setObjectName(QStringLiteral("palletSelectionSummary"));
    m_summary->setAttribute(Qt::WA_StyledBackground);
    m_summaryFlow = new FlowLayout(m_summary, 6, 6);
    m_summaryFlow->setContentsMargins(10, 10, 10, 10);
    column->addWidget(m_summary);

    m_empty = new QWidget(this);
    m_empty->setObjectName(QStringLiteral("palletListEmpty"));
    auto *emptyColumn = new QVBoxLayout(m_empty);
    emptyColumn->setContentsMargins(0, 24, 0, 24);
    auto *emptyIcon = new GlyphLabel(QStringLiteral("inventory_2"), theme::textHint, 48, m_empty);
    emptyColumn->addWidget(emptyIcon, 0, Qt::AlignHCenter);
    auto *emptyText = theme::textLabel(QStringLiteral("No pallets available"), theme::TextStyle::lead, theme::textSecondary,
                                 m_empty);
    emptyText->setObjectName(QStringLiteral("palletListEmptyText"));
    emptyColumn->addWidget(emptyText, 0, Qt::AlignHCenter);
    column->addWidget(m_empty);
    // This looks at groups, not pallets: a row whose groups are all empty still shows its group
    // boxes instead of the notice. m_entries never changes later, so both visibilities are set
    // just once.
    m_empty->setVisible(m_entries.isEmpty());

    m_groupsHolder = new QWidget(this);
    m_groupsLayout = new QVBoxLayout(m_groupsHolder);
    m_groupsLayout->setContentsMargins(0, 0, 0, 0);
    m_groupsLayout->setSpacing(10);
    column->addWidget(m_groupsHolder);
    m_groupsHolder->setVisible(!m_entries.isEmpty());

    // Comes last because it uses the widgets created above. m_builtLabels is still empty, so this
    // first call builds the groups if there are any.
    refresh();
}

// Pallets come in group order, and one listed in two groups appears twice.
QList<Pallet> PalletListWidget::getAllPallets() const
{
    QList<Pallet> all;
    for (const PalletGroupEntry &entry : m_entries)
        all.append(entry.pallets);
    return all;
}

bool PalletListWidget::allSelected() const
{
    const QList<Pallet> all = getAllPallets();
    // all_of is true for an empty list, which would make the button say "Deselect All" with
    // nothing to deselect.
    if (all.isEmpty())
        return false;
    return std::all_of(all.begin(), all.end(), [this](const Pallet &pallet) { return isSelected(pallet); });
}

bool PalletListWidget::isSelected(const Pallet &pallet) const
{
    return std::any_of(m_selection.begin(), m_selection.end(),
                       [&](const Pallet &chosen) { return isSamePallet(chosen, pallet); });
}

// A chosen pallet is removed with all its equal entries, since Select All adds a pallet once for
// each group listing it. A pallet not yet chosen is appended, so m_selection follows the order of
// the taps.
void PalletListWidget::togglePallet(const Pallet &pallet)
{
    if (isSelected(pallet))
        m_selection.removeIf([&](const Pallet &chosen) { return isSamePallet(chosen, pallet); });
    else
        m_selection.append(pallet);
    report();
}

void PalletListWidget::toggleSelectAll()
{
    // Read before clear, which would make it false. A partial choice, say 2 of 5, therefore
    // becomes all 5, and only a full one is emptied.
    const bool all = allSelected();
    m_selection.clear();
    if (!all)
        m_selection = getAllPallets();
    report();
}

QList<PalletDateGroup> PalletListWidget::dateGroups() const
{
    // The date is read on each call, so the label of undated keys changes after midnight, and the
    // next refresh then rebuilds the groups.
    return groupPalletsByDate(m_entries, Clock::today());
}

QList<Pallet> PalletListWidget::selection() const
{
    // Returns a sorted copy; m_selection itself stays in the order of choosing.
    return sortedByPalletNumber(m_selection);
}

QList<PalletChip *> PalletListWidget::chips() const
{
    return livePointers(m_chips);
}

QWidget *PalletListWidget::selectAllButton() const
{
    return m_selectAll;
}

QString PalletListWidget::selectAllText() const
{
    return m_selectAllLabel->text();
}

void PalletListWidget::report()
{
    // The panel is up to date before the owner hears of the change, so a callback that queries it
    // sees the new state.
    refresh();
    if (m_onSelectionChanged)
        m_onSelectionChanged(selection());
}

int PalletListWidget::selectedCountIn(const PalletDateGroup &group) const
{
    int count = 0;
    for (const PalletGroupEntry &entry : group.entries)
        for (const Pallet &pallet : entry.pallets)
            if (isSelected(pallet))
                ++count;
    return count;
}

void PalletListWidget::refresh()
{
    const bool hasPallets = !getAllPallets().isEmpty();
    const bool all = allSelected();
    m_selectAll->setVisible(hasPallets);
    m_selectAll->setFill(all ? theme::transferOrange : theme::transferBlue);
    m_selectAllIcon->setGlyph(all ? QStringLiteral("deselect") : QStringLiteral("select_all"));
    m_selectAllLabel->setText(all ? QStringLiteral("Deselect All") : QStringLiteral("Select All"));
    m_countPill->setVisible(!m_selection.isEmpty());
    m_countPill->setText(QStringLiteral("%1 selected").arg(m_selection.size()));
    refreshSummary();

    const QList<PalletDateGroup> groups = dateGroups();
    QStringList labels;
    for (const PalletDateGroup &group : groups)
        labels.append(group.label);
    // Comparing labels is enough because m_entries is fixed: the grouping can change only through
    // today's date. Skipping the rebuild keeps the chips alive, which lets their colour change
    // animate.
    if (labels != m_builtLabels)
        rebuildGroups(groups);
    // Badge i belongs to group i, as rebuildGroups adds one badge for each group in the same
    // order. Badges and chips are checked for null before use, since their widgets may be gone.
    for (int i = 0; i < groups.size() && i < m_dateBadges.size(); ++i) {
        if (!m_dateBadges.at(i))
            continue;
        const int count = selectedCountIn(groups.at(i));
        // A date with nothing chosen hides its badge instead of showing 0.
        m_dateBadges.at(i)->setVisible(count > 0);
        m_dateBadges.at(i)->setText(QString::number(count));
    }
    for (const QPointer<PalletChip> &chip : m_chips)
        if (chip)
            chip->setSelected(isSelected(chip->pallet()));
}

namespace {

QLabel *summaryChip(const QString &text, QWidget *parent)
{
    auto *chip = theme::textLabel(text, theme::TextStyle::detailStrong, theme::white, parent);
    chip->setObjectName(QStringLiteral("palletSummaryChip"));
    return chip;
}

} // namespace

void PalletListWidget::refreshSummary()
{
    if (!m_summaryReserved) {
        // The strip keeps one line of chips free while nothing is chosen, so
        // choosing the first pallet moves nothing below it.
        m_summaryReserved = true;
        QLabel *probe = summaryChip(QStringLiteral("0"), m_summary);
        // Polishing applies the style sheet first, so the measured sizes include its font and
        // padding.
        probe->ensurePolished();
        m_summary->ensurePolished();
        const QMargins margins = m_summaryFlow->contentsMargins();
        const QMargins frame = m_summary->contentsMargins();
        // One chip's height plus the layout's margins and the strip's own: a chip of 20 with
        // layout margins of 10 and no frame gives 40.
        m_summary->setMinimumHeight(probe->sizeHint().height() + margins.top() + margins.bottom() + frame.top()
                                    + frame.bottom());
        delete probe;
        QSizePolicy policy = m_summary->sizePolicy();
        // The minimum height counts only while the strip takes part in the layout, so a hidden
        // strip must keep its size as well.
        policy.setRetainSizeWhenHidden(true);
        m_summary->setSizePolicy(policy);
    }
    m_summary->setVisible(!m_selection.isEmpty());
    // The chips are made anew from the sorted selection each time, so a pallet chosen late still
    // appears in number order.
    m_summaryFlow->clear();
    for (const Pallet &pallet : selection())
        m_summaryFlow->addWidget(summaryChip(QString::number(numberOf(pallet)), m_summary));
}

void PalletListWidget::rebuildGroups(const QList<PalletDateGroup> &groups)
{
    // All three records are emptied along with the layout, because refresh matches badges to
    // groups by index and compares m_builtLabels to decide on the next rebuild.
    clearLayoutLater(m_groupsLayout);
    m_dateBadges.clear();
    m_chips.clear();
    m_builtLabels.clear();
    for (const PalletDateGroup &group : groups) {
        m_builtLabels.append(group.label);
        auto *strip = new QWidget(m_groupsHolder);
        strip->setObjectName(QStringLiteral("palletDateHeader"));
        strip->setAttribute(Qt::WA_StyledBackground);
        auto *stripRow = new QHBoxLayout(strip);
        stripRow->setContentsMargins(12, 8, 12, 8);
        stripRow->setSpacing(8);
        stripRow->addWidget(new GlyphLabel(QStringLiteral("calendar_today"), theme::transferBlue, 16, strip));
        auto *label = theme::textLabel(group.label, theme::TextStyle::bodyStrong, theme::navy, strip);
        label->setObjectName(QStringLiteral("palletDateLabel"));
        stripRow->addWidget(label);
        stripRow->addStretch(1);
        const int keys = int(group.entries.size());
        // Counts the keys under the date, not the pallets: "1 pallet group", "2 pallet groups".
        auto *count = theme::textLabel(QStringLiteral("%1 pallet group%2").arg(keys).arg(keys == 1 ? "" : "s"), theme::TextStyle::small, theme::textSecondary, strip);
        count->setObjectName(QStringLiteral("palletGroupCount"));
        stripRow->addWidget(count);
        auto *badge = theme::textLabel(QString(), theme::TextStyle::smallStrong, theme::white, strip);
        badge->setObjectName(QStringLiteral("palletDateBadge"));
        badge->setAlignment(Qt::AlignCenter);
        badge->setMinimumWidth(22);
        // Its room stays while it is hidden, so the strip keeps its height.
        QSizePolicy badgePolicy = badge->sizePolicy();
        badgePolicy.setRetainSizeWhenHidden(true);
        badge->setSizePolicy(badgePolicy);
        badge->hide();
        stripRow->addWidget(badge);
        m_dateBadges.append(badge);
        m_groupsLayout->addWidget(strip);

        for (const PalletGroupEntry &entry : group.entries) {
            auto *box = new QWidget(m_groupsHolder);
            box->setObjectName(QStringLiteral("palletGroupBox"));
            box->setAttribute(Qt::WA_StyledBackground);
            auto *boxColumn = new QVBoxLayout(box);
            boxColumn->setContentsMargins(12, 10, 12, 12);
            boxColumn->setSpacing(6);
            auto *keyRow = new QHBoxLayout;
            keyRow->setSpacing(6);
            keyRow->addWidget(new GlyphLabel(QStringLiteral("folder"), theme::transferOrange, 16, box));
            auto *key = new TransferElidedLabel(entry.key, box);
            key->setObjectName(QStringLiteral("palletGroupKey"));
            key->setFont(theme::font(theme::TextStyle::detailStrong));
            theme::setTextColor(key, theme::navy);
            keyRow->addWidget(key, 1);
            boxColumn->addLayout(keyRow);
            auto *caption = theme::textLabel(QStringLiteral("Pallet Numbers:"), theme::TextStyle::small, theme::textSecondary,
                                       box);
            boxColumn->addWidget(caption);
            auto *chipsHolder = new QWidget(box);
            auto *flow = new FlowLayout(chipsHolder, 8, 8);
            for (const Pallet &pallet : entry.pallets) {
                // A tap reaches the panel; a later redraw replaces chips only
                // through deleteLater, never inside the chip's own event.
                auto *chip = new PalletChip(pallet, [this, pallet] { togglePallet(pallet); }, chipsHolder);
                // Restores the choice after a rebuild, since a new chip starts out unselected.
                chip->setSelected(isSelected(pallet));
                flow->addWidget(chip);
                m_chips.append(chip);
            }
            boxColumn->addWidget(chipsHolder);
            m_groupsLayout->addWidget(box);
        }
    }
}

} // namespace yard
