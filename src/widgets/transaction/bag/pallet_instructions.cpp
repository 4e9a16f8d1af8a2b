/*
 * Lays out the pallet part of a bag transaction: one row per pallet instruction, the switches for
 * split and incomplete pallets, and a field for each pallet number. Edits go to the shared form,
 * and changes of the form's properties come back through notifiers that run the update methods.
 * updateSplit() swaps the plain and split inputs, updateSources() redraws the second-source choice
 * from the controller's inbound list, and updatePalletNumbers() matches the number fields to the
 * typed quantity. The constructor connects all of this before it draws once and requests the list.
 * The form is held by reference and must outlive the section.
 */
#include "widgets/transaction/bag/pallet_instructions.h"

#include "controller/transload/inbound_transload_controller.h"
#include "controller/loading_instruction/loading_instruction_controller.h"
#include "controller/transaction/transaction_form.h"
#include "utils/launch.h"
#include "widgets/chrome/circular_progress.h"
#include "widgets/chrome/glyph_label.h"
#include "widgets/chrome/layout_utils.h"
#include "widgets/fields/check_widgets.h"
#include "widgets/fields/custom_dropdown_field.h"
#include "widgets/chrome/flow_layout.h"
#include "widgets/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace yard {

namespace {

constexpr int kFieldWidth = 200;
constexpr int kFieldHeight = 45;

// One entry of the second-source drop-down: a distinct equipment number,
// or the "No Inbound" entry that has no value.
struct SourceItem
{
    QString number;
    bool none = false;
    // Compares both members, so a value built from the chosen number equals the list entry built
    // from the same number.
    friend bool operator==(const SourceItem &, const SourceItem &) = default;
};

// A switch that asks the form to change the flag and follows the flag.
QWidget *formSwitch(const QString &label, QProperty<bool> &flag, const QString &name, QWidget *parent,
                    std::function<void(bool)> change)
{
    // The holder carries both label and switch, so hiding it removes the two together. The flag is
    // captured by reference below and must outlive the holder.
    auto *holder = new QWidget(parent);
    auto *row = new QHBoxLayout(holder);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addWidget(theme::textLabel(label, theme::TextStyle::leadStrong, theme::textNearBlack, holder));
    auto *toggle = new TransactionSwitch(holder);
    toggle->setObjectName(name);
    toggle->setAccessibleName(label);
    toggle->setChecked(flag.value());
    row->addWidget(toggle);
    // The flag is the authority, not the switch. A user's click is passed to change() only if it
    // differs from the flag, so a switch that merely follows the flag does not ask again.
    QObject::connect(toggle, &QAbstractButton::toggled, holder, [toggle, &flag, change](bool on) {
        if (flag.value() != on)
            change(on);
        if (toggle->isChecked() != flag.value()) {
            // Reached when change() left the flag as it was: the switch goes back to the flag's
            // value. Without the blocker, setting it back would emit toggled and enter this
            // handler a second time.
            const QSignalBlocker quiet(toggle);
            toggle->setChecked(flag.value());
        }
    });
    followFlag(toggle, flag, holder);
    return holder;
}

QString numberText(const std::optional<JsonNumber> &n)
{
    return n ? n->toString() : QStringLiteral("-");
}

} // namespace

PalletInstructions::PalletInstructions(BagTransactionForm &form, QWidget *parent)
    : TransactionSection(QStringLiteral("palletInstructions"), parent)
    , m_form(form)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(20, 18, 20, 20);
    column->setSpacing(14);

    auto *header = new QHBoxLayout;
    header->setSpacing(20);
    auto *titles = new QVBoxLayout;
    titles->setSpacing(4);
    titles->addWidget(theme::textLabel(QStringLiteral("Pallet Instructions"), theme::TextStyle::leadStrong, theme::textNearBlack, this));
    m_splitNote = new QLabel(
        QStringLiteral("Split Pallet is enabled, Please select additional inbound and packaging qty."), this);
    m_splitNote->setObjectName(QStringLiteral("splitPalletNote"));
    m_splitNote->setTextFormat(Qt::PlainText);
    m_splitNote->setFont(theme::font(theme::TextStyle::small));
    theme::setTextColor(m_splitNote, theme::updateAccent);
    titles->addWidget(m_splitNote);
    header->addLayout(titles, 1);
    m_incompleteSwitch = formSwitch(QStringLiteral("Incomplete Pallet"), form.usingIncompletePallet,
                                    QStringLiteral("incompletePalletSwitch"), this,
                                    [this](bool on) { m_form.setUsingIncompletePallet(on); });
    header->addWidget(m_incompleteSwitch, 0, Qt::AlignTop);
    header->addWidget(formSwitch(QStringLiteral("Split Pallet"), form.splitPallet, QStringLiteral("splitPalletSwitch"),
                                 this, [this](bool on) { m_form.setSplitPallet(on); }),
                      0, Qt::AlignTop);
    column->addLayout(header);

    // Read once, here. The rows are made only in this constructor, so selecting another
    // instruction later does not change the rows of an existing section.
    const LoadingInstructionDatum instruction =
        LoadingInstructionController::to().selectedLoadingInstruction.value();
    // An instruction without pallet info gives an empty list and so no rows, and sourceChoices()
    // then has nothing to report.
    const std::vector<Instruction> instructions =
        instruction.palletInfo ? instruction.palletInfo->instructions : std::vector<Instruction>{};
    for (int i = 0; i < int(instructions.size()); ++i) {
        const Instruction &ins = instructions.at(i);
        auto *rowWidget = new QWidget(this);
        rowWidget->setObjectName(QStringLiteral("palletInstructionRow"));
        auto *line = new QHBoxLayout(rowWidget);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(14);
        QWidget *pallets = inspectionInfoCardColumn(QStringLiteral("Pallet Quantity"), numberText(ins.palletQty),
                                                    theme::blueGrey);
        pallets->setParent(rowWidget);
        line->addWidget(pallets, 0, Qt::AlignTop);
        QWidget *packages = inspectionInfoCardColumn(QStringLiteral("Packaging Quantity"),
                                                     numberText(ins.packagingQty), theme::blueGrey);
        packages->setParent(rowWidget);
        line->addWidget(packages, 0, Qt::AlignTop);
        line->addStretch(1);

        Row row;
        // The same controller serves the plain field of every row, so the quantity is one value
        // for the whole section. The row index goes to the form separately, through
        // editPalletQty().
        row.plain = transactionField(&form.palletQtyController, QStringLiteral("Pallet Qty"), rowWidget, kFieldWidth);
        row.plain->setObjectName(QStringLiteral("palletQtyField"));
        row.plain->setFixedHeight(kFieldHeight);
        // textEdited comes from the user's typing and not from setText(), so text written into the
        // field by code does not return here as an edit. The controller is updated first, so
        // editPalletQty() already finds the new text in it.
        connect(static_cast<QLineEdit *>(row.plain), &QLineEdit::textEdited, this, [this, i](const QString &t) {
            m_form.palletQtyController.setText(t);
            m_form.editPalletQty(i, t);
        });
        line->addWidget(row.plain, 0, Qt::AlignVCenter);

        // The three split inputs share one container, which lets updateSplit() exchange them for
        // the plain field with a single visibility change.
        row.split = new QWidget(rowWidget);
        auto *splitLine = new QHBoxLayout(row.split);
        splitLine->setContentsMargins(0, 0, 0, 0);
        splitLine->setSpacing(10);
        row.current = transactionField(&form.currentPackagingQtyController, QStringLiteral("Packaging Qty (Current)"),
                                       row.split, kFieldWidth);
        row.current->setObjectName(QStringLiteral("currentPackagingQtyField"));
        row.current->setFixedHeight(kFieldHeight);
        connect(row.current, &QLineEdit::textEdited, this, [this, i](const QString &t) {
            m_form.currentPackagingQtyController.setText(t);
            m_form.editCurrentPackagingQty(i, t);
        });
        splitLine->addWidget(row.current);
        row.sourceHolder = new QWidget(row.split);
        // A fixed size of 200 by 51 keeps the neighbouring fields in place when the loading
        // indicator and the drop-down replace each other.
        row.sourceHolder->setFixedSize(kFieldWidth, kFieldHeight + 6);
        auto *sourceLayout = new QVBoxLayout(row.sourceHolder);
        sourceLayout->setContentsMargins(0, 0, 0, 0);
        splitLine->addWidget(row.sourceHolder);
        row.second = transactionField(&form.splitPackagingQtyController, QStringLiteral("Packaging Qty"), row.split,
                                      kFieldWidth);
        row.second->setObjectName(QStringLiteral("splitPackagingQtyField"));
        row.second->setFixedHeight(kFieldHeight);
        connect(row.second, &QLineEdit::textEdited, this, [this, i](const QString &t) {
            m_form.splitPackagingQtyController.setText(t);
            m_form.editSplitPackagingQty(i, t);
        });
        splitLine->addWidget(row.second);
        line->addWidget(row.split, 0, Qt::AlignVCenter);
        column->addWidget(rowWidget);
        m_rows.push_back(row);
    }

    m_numbersArea = new QWidget(this);
    m_numbersArea->setObjectName(QStringLiteral("palletNumbers"));
    auto *numbersColumn = new QVBoxLayout(m_numbersArea);
    numbersColumn->setContentsMargins(0, 4, 0, 0);
    numbersColumn->setSpacing(10);
    auto *caption = new QLabel(QStringLiteral("Enter pallet number"), m_numbersArea);
    caption->setTextFormat(Qt::PlainText);
    caption->setFont(theme::font(theme::TextStyle::lead));
    theme::setTextColor(caption, theme::textSecondary);
    numbersColumn->addWidget(caption);
    auto *numbersHolder = new QWidget(m_numbersArea);
    m_numbersFlow = new FlowLayout(numbersHolder, 10, 10);
    m_numbersFlow->setContentsMargins(0, 0, 0, 0);
    numbersColumn->addWidget(numbersHolder);
    column->addWidget(m_numbersArea);

    auto &transload = InboundTransloadController::to();
    // The handles are stored in m_watch because a notifier stops working once its handle is
    // destroyed.
    m_watch.push_back(form.splitPallet.addNotifier([this] { updateSplit(); }));
    // This flag matters twice: it disables the packaging quantities and it changes the details
    // shown under each source, so both parts are refreshed.
    m_watch.push_back(form.usingIncompletePallet.addNotifier([this] {
        updateSplit();
        updateSources();
    }));
    m_watch.push_back(form.splitInboundNumber.addNotifier([this] { updateSources(); }));
    connect(&transload.inboundEquipment, &LoadState::changed, this, [this] { updateSources(); });
    connect(&transload.inboundEquipment, &LoadState::busyChanged, this, [this] { updateSources(); });
    connect(&form.palletQtyController, &TextController::textChanged, this, [this] { updatePalletNumbers(); });
    connect(&form.palletNumberControllers, &TextControllerList::changed, this, [this] {
        // An emptied list drops the fields made for its old entries.
        if (m_form.palletNumberControllers.count() < m_numberFields.size()) {
            // The fields are deleted at once and the list is cleared before the update, since
            // updatePalletNumbers() takes the list's size as the number of fields that exist. It
            // then makes new fields from index 0, bound to the list's present entries.
            qDeleteAll(m_numberFields);
            m_numberFields.clear();
            updatePalletNumbers();
        }
    });
    // Notifiers and signals report later changes only, so the starting state is drawn by hand.
    updateSplit();
    updateSources();
    updatePalletNumbers();
    // Comes after the connections, so the busy state and the result of this request both lead to
    // updateSources().
    launch(transload.getAllInboundByLoadingInst(), QStringLiteral("second sources of a split pallet"));
}

void PalletInstructions::updateSplit()
{
    // Reads both flags afresh and sets every dependent widget, so it can run after either flag
    // changes, in any order.
    const bool split = m_form.splitPallet.value();
    const bool incomplete = m_form.usingIncompletePallet.value();
    m_splitNote->setVisible(split);
    m_incompleteSwitch->setVisible(split);
    for (const Row &row : m_rows) {
        row.plain->setVisible(!split);
        row.split->setVisible(split);
        // An incomplete pallet locks both packaging quantities of the row; the source drop-down is
        // not touched here.
        row.current->setEnabled(!incomplete);
        row.second->setEnabled(!incomplete);
    }
}

QWidget *PalletInstructions::sourceChoice(int row, QWidget *parent)
{
    // Makes either a loading indicator or a new drop-down for one row. The result is never updated
    // in place: updateSources() puts a fresh one into the row's holder whenever the list, the busy
    // state or the choice changes.
    auto &transload = InboundTransloadController::to();
    if (transload.inboundEquipment.isBusy()) {
        auto *box = new QWidget(parent);
        box->setObjectName(QStringLiteral("secondSourceLoading"));
        box->setAttribute(Qt::WA_StyledBackground);
        box->setFixedSize(kFieldWidth, kFieldHeight);
        auto *layout = new QHBoxLayout(box);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(new CircularProgress(box, 20), 0, Qt::AlignCenter);
        return box;
    }
    const std::vector<AllInboundDatum> &rows = transload.inboundEquipment.value().data;
    QList<SourceItem> items;
    // Maps each number to its first record. It stores pointers, not copies, and itemBuilder keeps
    // a copy of the map, so the records must stay in place as long as entries can be built.
    QHash<QString, const AllInboundDatum *> firstOf;
    for (const AllInboundDatum &datum : rows) {
        // Records with the numbers A, B, A give two entries, A and B, and A shows the details of
        // its first record. Records without a number all count as the empty number and share one
        // entry.
        const QString number = datum.equipmentNumber.value_or(QString());
        if (firstOf.contains(number))
            continue;
        firstOf.insert(number, &datum);
        items << SourceItem{number, false};
    }
    if (items.isEmpty())
        items << SourceItem{QString(), true};
    // Stays unset unless the form's number is in the list, so the drop-down is never given a value
    // that has no entry.
    std::optional<SourceItem> value;
    const QString chosen = m_form.splitInboundNumber.value();
    if (!rows.empty() && !chosen.isEmpty() && firstOf.contains(chosen))
        value = SourceItem{chosen, false};
    const bool incomplete = m_form.usingIncompletePallet.value();

    CustomDropdownField<SourceItem>::Options options;
    options.items = items;
    options.value = value;
    options.hint = QStringLiteral("Select Eq...");
    options.itemLabel = [](const SourceItem &item) { return item.none ? QStringLiteral("No Inbound") : item.number; };
    options.itemBuilder = [firstOf, incomplete](const SourceItem &item) -> QWidget * {
        auto *entry = new QWidget;
        auto *column = new QVBoxLayout(entry);
        column->setContentsMargins(10, 6, 10, 6);
        column->setSpacing(2);
        if (item.none) {
            auto *label = new QLabel(QStringLiteral("No Inbound"), entry);
            label->setTextFormat(Qt::PlainText);
            label->setFont(theme::font(theme::TextStyle::body));
            theme::setTextColor(label, theme::textSecondary);
            column->addWidget(label);
            return entry;
        }
        auto *number = new QLabel(item.number, entry);
        number->setTextFormat(Qt::PlainText);
        number->setFont(theme::font(theme::TextStyle::bodyStrong));
        column->addWidget(number);
        // The pointer is not null here: each entry that is not the "No Inbound" one was added
        // together with its key in firstOf.
        const AllInboundDatum &datum = *firstOf.value(item.number);
        auto *details = new QHBoxLayout;
        details->setSpacing(4);
        auto addDetail = [entry, details](const QString &icon, const QString &text) {
            details->addWidget(new GlyphLabel(icon, theme::textSecondary, 12, entry));
            auto *label = new QLabel(text, entry);
            label->setTextFormat(Qt::PlainText);
            label->setFont(theme::font(theme::TextStyle::caption));
            theme::setTextColor(label, theme::textSecondary);
            details->addWidget(label);
        };
        const QString lot = datum.lotNumber.value_or(QString());
        // The order of the cases matters. An incomplete pallet shows its amounts whatever the
        // equipment type is; otherwise a railcar gets a line even without a lot number, and other
        // equipment only with one.
        if (incomplete) {
            addDetail(QStringLiteral("shopping_bag"),
                      datum.assignedAmount ? QString::number(*datum.assignedAmount) : QStringLiteral("null"));
            details->addSpacing(6);
            addDetail(QStringLiteral("tag"),
                      QStringLiteral("Pallet: ") + datum.totalAssignedAmount.value_or(QStringLiteral("N/A")));
        } else if (datum.equipmentType.value_or(QString()) == QLatin1String("RAILCAR")) {
            addDetail(QStringLiteral("train"), lot.isEmpty() ? QStringLiteral("Railcar")
                                                             : QStringLiteral("Railcar - Batch #: ") + lot);
        } else if (!lot.isEmpty()) {
            addDetail(QStringLiteral("sell"), QStringLiteral("Batch #: ") + lot);
        }
        details->addStretch(1);
        // The stretch counts as one item, so a count of 1 means that no detail was added. With a
        // lot number alone the count is 3: icon, text and stretch. An unused layout has no owner
        // yet and is deleted here.
        if (details->count() > 1)
            column->addLayout(details);
        else
            delete details;
        return entry;
    };
    // The "No Inbound" entry is ignored, so picking it leaves the form unchanged. If the form
    // changes splitInboundNumber during this call, updateSources() runs inside the callback and
    // replaces this very drop-down.
    options.onChanged = [this, row](const std::optional<SourceItem> &item) {
        if (item && !item->none)
            m_form.choosePalletSecondSource(row, item->number);
    };
    auto *field = new CustomDropdownField<SourceItem>(options, parent);
    field->setObjectName(QStringLiteral("secondSourceDropdown"));
    return field;
}

void PalletInstructions::updateSources()
{
    auto &transload = InboundTransloadController::to();
    // A chosen source missing from a reloaded list is cleared.
    const std::vector<AllInboundDatum> &rows = transload.inboundEquipment.value().data;
    const QString chosen = m_form.splitInboundNumber.value();
    // A list that is loading or empty says nothing about whether the choice still exists, so the
    // choice is kept in those cases.
    if (!transload.inboundEquipment.isBusy() && !rows.empty() && !chosen.isEmpty()) {
        const bool present = std::any_of(rows.begin(), rows.end(), [&chosen](const AllInboundDatum &d) {
            return d.equipmentNumber.value_or(QString()) == chosen;
        });
        if (!present) {
            // The number was not empty, so this assignment is a real change and the notifier
            // enters this method again. That inner run finds no choice, skips this block and
            // redraws every row.
            m_form.splitInboundNumber = QString();
            m_form.splitInboundId = QString();
            return; // the notifier draws again
        }
    }
    for (int i = 0; i < int(m_rows.size()); ++i) {
        // The holder is emptied before the new widget goes in, so it shows one choice at a time.
        // All rows get the same entries and the same value, and differ only in the index passed to
        // the form.
        clearLayoutLater(m_rows.at(i).sourceHolder->layout());
        m_rows.at(i).sourceHolder->layout()->addWidget(sourceChoice(i, m_rows.at(i).sourceHolder));
    }
}

std::optional<QStringList> PalletInstructions::sourceChoices() const
{
    // No value means that there is no drop-down to read, either for want of rows or because the
    // loading indicator is in its place. The first row can speak for the others, since all are
    // built from the same list.
    if (m_rows.empty())
        return std::nullopt;
    auto *field = m_rows.front().sourceHolder->findChild<CustomDropdownField<SourceItem> *>(
        QStringLiteral("secondSourceDropdown"));
    if (!field)
        return std::nullopt;
    QStringList out;
    for (int i = 0; i < field->comboBox()->count(); ++i)
        out << field->comboBox()->itemText(i);
    return out;
}

void PalletInstructions::updatePalletNumbers()
{
    bool ok = false;
    // Spaces around the number are ignored: " 3 " gives 3 fields. Empty text, letters, zero and
    // negative numbers all give 0 and hide the whole area.
    const int wanted = m_form.palletQtyController.text().trimmed().toInt(&ok);
    const int shown = ok && wanted > 0 ? wanted : 0;
    // Fields are added but not removed when the quantity shrinks. Going from 5 to 2 hides three
    // fields, and going on to 4 shows two of them again without making new ones. Field i stays
    // bound to controller i throughout, while its caption counts from 1.
    while (m_numberFields.size() < shown) {
        const int i = int(m_numberFields.size());
        auto *field = transactionField(m_form.palletNumberControllers.at(i), QStringLiteral("Pallet #: %1").arg(i + 1),
                                       m_numbersFlow->parentWidget(), 150);
        field->setObjectName(QStringLiteral("palletNumberField"));
        m_numbersFlow->addWidget(field);
        m_numberFields << field;
    }
    for (int i = 0; i < m_numberFields.size(); ++i)
        m_numberFields.at(i)->setVisible(i < shown);
    m_numbersArea->setVisible(shown > 0);
    // Showing and hiding fields changes the space the flow needs, so its cached layout is marked
    // as out of date.
    m_numbersFlow->invalidate();
}

QList<QLineEdit *> PalletInstructions::palletNumberFields() const
{
    QList<QLineEdit *> out;
    // isHidden() tells whether the field itself was hidden, unlike isVisible(), which is also
    // false while a parent is not on screen. The wanted fields are therefore found even before the
    // section is shown.
    for (QLineEdit *field : m_numberFields)
        if (!field->isHidden())
            out << field;
    return out;
}

} // namespace yard
