/*
 * Builds the dialog in which a container's size, weights, status, pictures and seals are edited,
 * and hands the result to InboundTransloadController to save. The size choice and the two weights
 * live in the controller's properties, which the widgets follow through notifiers; status, picture
 * slots and seal text stay in ModifyContainerContent until save(). Choosing a status also replaces
 * the picture slots and the seal hint. adjustContainer() prepares the controller first, then
 * builds and opens the dialog, and last passes the content the handle that closing and saving use.
 */
#include "widgets/transload/modify_container_dialog.h"

#include "controller/transload/inbound_transload_controller.h"
#include "utils/launch.h"
#include "widgets/buttons/animated_button.h"
#include "widgets/buttons/closing_save.h"
#include "widgets/chrome/layout_utils.h"
#include "widgets/equipment_check/check_dialog_parts.h"
#include "widgets/fields/check_widgets.h"
#include "widgets/fields/employee_selection.h"
#include "widgets/fields/seal_number_input.h"
#include "widgets/overlays/overlay_manager.h"
#include "widgets/overlays/popups.h"
#include "widgets/fields/picture_picker_widget.h"
#include "widgets/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace yard {

namespace {

// The chips appear in this order. "LOADED" is also compared literally in refreshSealHint(), so the
// two spellings must stay the same.
constexpr QLatin1String kStatuses[] = {QLatin1String("LOADED"), QLatin1String("PARTIAL"), QLatin1String("EMPTY")};

QLabel *heading(const QString &text, const char *name, QWidget *parent)
{
    auto *label = checkBoldLabel(text, name, parent, theme::TextStyle::leadStrong);
    return label;
}

// A heading over its field.
QWidget *labelled(const QString &text, const char *name, QWidget *field, QWidget *parent)
{
    auto *holder = new QWidget(parent);
    auto *column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(heading(text, name, holder));
    column->addWidget(field);
    return holder;
}

// A text field that edits `property` as typed and follows it.
QLineEdit *boundField(QProperty<QString> *property, const QString &hint, const char *name, QWidget *parent,
                      QPropertyNotifier *notifier)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setPlaceholderText(hint);
    edit->setMinimumHeight(44);
    edit->setText(property->value());
    // Passing `edit` as context ends the connection with the field. The property is held by raw
    // pointer and must outlive it, as the controller's properties do here.
    QObject::connect(edit, &QLineEdit::textChanged, edit, [property](const QString &text) {
        if (property->value() != text)
            *property = text;
    });
    *notifier = property->addNotifier([edit, property] {
        // Typing "30" sets the property, which calls back here with the text already equal.
        // Without the test, setText() would run on each keystroke and throw the cursor to the end
        // of the field.
        if (edit->text() != property->value())
            edit->setText(property->value());
    });
    return edit;
}

// Gives save(), which is not a coroutine itself, a task that yields false. The message is taken by
// value so that the coroutine keeps its own copy.
QCoro::Task<bool> refused(QString message)
{
    showErrorSnackBar(message);
    co_return false;
}

} // namespace

// The parameter is moved from, so the status is read out of m_container, which must be initialised
// before m_status. The single door slot applies until a status is tapped; chooseStatus() then
// replaces the slots.
ModifyContainerContent::ModifyContainerContent(OutboundEquipementDatum container, bool refreshTransloadContainers,
                                               QWidget *parent)
    : QWidget(parent)
    , m_container(std::move(container))
    , m_refresh(refreshTransloadContainers)
    , m_status(m_container.equipmentStatus.value_or(QString()))
    , m_slots{PictureModel{QStringLiteral("CONTAINER DOOR"), std::nullopt}}
{
    setObjectName(QStringLiteral("modifyContainerContent"));
    auto &c = InboundTransloadController::to();
    auto *column = checkContentColumn(this);

    // m_handle is read at the tap, not when the lambda is made: adjustContainer() has the handle
    // only after this constructor has finished.
    column->addWidget(checkTitleRow(QStringLiteral("Modify Container"), [this] {
        OverlayManager::instance().closeDialog(m_handle);
    }, this));
    column->addWidget(checkDivider(this));

    auto *facts = new QHBoxLayout;
    facts->setSpacing(24);
    const QString location = m_container.lastLocation.value_or(QString());
    facts->addWidget(inspectionInfoCardColumn(QStringLiteral("Equipment Number"),
                                              m_container.equipmentNumber.value_or(QString()), theme::navy));
    facts->addWidget(inspectionInfoCardColumn(QStringLiteral("Yard"), location, theme::navy));
    facts->addWidget(inspectionInfoCardColumn(QStringLiteral("Last Location"), location, theme::navy));
    facts->addStretch(1);
    column->addLayout(facts);

    m_sizeHolder = new QWidget(this);
    m_sizeHolder->setObjectName(QStringLiteral("containerSizeChips"));
    m_sizeFlow = new ChipFlowLayout(m_sizeHolder);
    column->addWidget(labelled(QStringLiteral("Select Container Size"), "containerSizeLabel", m_sizeHolder, this));

    auto *weights = new QHBoxLayout;
    weights->setSpacing(20);
    m_maxWeight = boundField(&c.maxWeightField, QStringLiteral("Enter max weight"), "maxWeightInput", this,
                             &m_maxWeightNotifier);
    m_tareWeight = boundField(&c.tareWeightField, QStringLiteral("Enter tare weight"), "tareWeightInput", this,
                              &m_tareWeightNotifier);
    weights->addWidget(labelled(QStringLiteral("Max Weight"), "maxWeightLabel", m_maxWeight, this), 1);
    weights->addWidget(labelled(QStringLiteral("Tare Weight"), "tareWeightLabel", m_tareWeight, this), 1);
    column->addLayout(weights);

    m_statusHolder = new QWidget(this);
    m_statusHolder->setObjectName(QStringLiteral("containerStatusChips"));
    m_statusFlow = new ChipFlowLayout(m_statusHolder);
    column->addWidget(labelled(QStringLiteral("Container Status"), "containerStatusLabel", m_statusHolder, this));

    // The picker reports a picture by slot index; setPicture() records it in m_slots, the list
    // that save() sends.
    m_picker = new PicturePickerWidget(
        m_slots, [this](int index, const QString &, const QString &file) { setPicture(index, file); }, this);
    m_picker->setObjectName(QStringLiteral("modifyContainerPictures"));
    // The picker's own title gives way to this dialog's heading.
    if (auto *title = m_picker->findChild<QLabel *>(QStringLiteral("picturePickerTitle")))
        title->hide();
    m_picker->layout()->setContentsMargins(0, 0, 0, 0);
    column->addWidget(labelled(QStringLiteral("Upload these pictures:"), "uploadPicturesLabel", m_picker, this));

    m_seal = new QLineEdit(this);
    m_seal->setObjectName(QStringLiteral("modifySealInput"));
    m_seal->setMinimumHeight(44);
    QStringList seals;
    for (const QString &seal : m_container.sealNumber)
        seals << seal;
    // Several seals are joined without spaces, "A1" and "B2" giving "A1,B2". The text goes in
    // before attachSealNumberInput(), so the recorded seals are in place when the input rules are
    // attached.
    m_seal->setText(seals.join(QLatin1Char(',')));
    attachSealNumberInput(m_seal);
    column->addWidget(
        labelled(QStringLiteral("Seal Number (Comma separated for multiple)"), "modifySealLabel", m_seal, this));

    m_save = checkActionButton(QStringLiteral("Save"), theme::accentRed, theme::actionRedDark,
                               "modifyContainerSaveButton", this);
    m_save->setAction([this] { return save(); });
    column->addWidget(m_save);

    // The sizes are loaded separately and may arrive after the dialog is shown, so the chips are
    // rebuilt when the list changes as well as when the selection does.
    m_sizesNotifier = c.containerSizes.addNotifier([this] { rebuildSizes(); });
    m_selectedSizeNotifier = c.selectedContainerSize.addNotifier([this] { rebuildSizes(); });
    // Adding a notifier does not run it, so the first chips are built here from whatever the
    // controller already holds.
    rebuildSizes();
    rebuildStatuses();
    refreshSealHint();
}

QString ModifyContainerContent::sealText() const
{
    return m_seal->text();
}

QString ModifyContainerContent::sealHint() const
{
    return m_seal->placeholderText();
}

QStringList ModifyContainerContent::sizeCodes() const
{
    QStringList codes;
    for (const EmployeeChip *chip : livePointers(m_sizeChips))
        codes << chip->name();
    return codes;
}

// Returns null when the code is not among the chips shown now. Don't keep the pointer: a tap on a
// size makes rebuildSizes() replace the chips.
EmployeeChip *ModifyContainerContent::sizeChip(const QString &code) const
{
    for (EmployeeChip *chip : livePointers(m_sizeChips))
        if (chip->name() == code)
            return chip;
    return nullptr;
}

EmployeeChip *ModifyContainerContent::statusChip(const QString &status) const
{
    for (EmployeeChip *chip : livePointers(m_statusChips))
        if (chip->name() == status)
            return chip;
    return nullptr;
}

void ModifyContainerContent::rebuildSizes()
{
    const auto &c = InboundTransloadController::to();
    // The list is emptied along with the layout, so that sizeCodes() and sizeChip() see only the
    // new chips.
    m_sizeChips.clear();
    // A tap on a chip leads back here through selectedContainerSize while that chip's handler is
    // still running, so the old chips must not be deleted on the spot.
    clearLayoutLater(m_sizeFlow);
    for (const QString &code : c.containerSizes.value()) {
        auto *chip = new EmployeeChip(code, code == c.selectedContainerSize.value(), m_sizeHolder);
        chip->setObjectName(QStringLiteral("containerSizeChip"));
        chip->setOnTap([this, code] { tapSize(code); });
        m_sizeFlow->addWidget(chip);
        m_sizeChips << chip;
    }
    // The number of chips can change the height the flow needs, so the layout drops its cached
    // sizes and the holder asks its parent to lay it out again.
    m_sizeFlow->invalidate();
    m_sizeHolder->updateGeometry();
}

void ModifyContainerContent::rebuildStatuses()
{
    m_statusChips.clear();
    clearLayoutLater(m_statusFlow);
    // Each Latin-1 literal is converted to a QString of its own, which the tap handler then
    // captures by value.
    for (const QString status : kStatuses) {
        auto *chip = new EmployeeChip(status, status == m_status, m_statusHolder);
        chip->setObjectName(QStringLiteral("containerStatusChip"));
        chip->setOnTap([this, status] { chooseStatus(status); });
        m_statusFlow->addWidget(chip);
        m_statusChips << chip;
    }
    m_statusFlow->invalidate();
    m_statusHolder->updateGeometry();
}

// Only the hint depends on the status; the seal text already entered is left as it is.
void ModifyContainerContent::refreshSealHint()
{
    m_seal->setPlaceholderText(m_status == QLatin1String("LOADED") ? QStringLiteral("Enter seal number")
                                                                    : QStringLiteral("Pre-assigned seal number (Optional)"));
}

// m_status is set first because rebuildStatuses() and refreshSealHint() read it. The new slots are
// derived from the chosen status and the container's recorded one; the current slots are not
// passed in, so pictures picked under the previous status are not carried over.
void ModifyContainerContent::chooseStatus(const QString &status)
{
    m_status = status;
    m_slots = InboundTransloadController::containerPictureSlots(
        status, m_container.equipmentStatus.value_or(QString()));
    m_picker->setSlots(m_slots);
    rebuildStatuses();
    refreshSealHint();
}

// Works as a toggle: with "40" selected, a tap on "40" clears the choice to an empty string and a
// tap on "20" replaces it. The assignment notifies rebuildSizes(), so no redraw is asked for here.
void ModifyContainerContent::tapSize(const QString &code)
{
    auto &c = InboundTransloadController::to();
    c.selectedContainerSize = c.selectedContainerSize.value() == code ? QString() : code;
}

void ModifyContainerContent::setPicture(int index, const QString &file)
{
    // The slot list changes with the status, so an index that does not fit the current one is
    // ignored; with one slot, only index 0 is taken.
    if (index < 0 || index >= m_slots.size())
        return;
    m_slots[index].pictureFile = file;
    // The picker is given the changed list again, which keeps what it shows in step with m_slots.
    m_picker->setSlots(m_slots);
}

QCoro::Task<bool> ModifyContainerContent::save()
{
    // A seal longer than the field takes for new ones may have been recorded
    // before; the field keeps it while the rest is edited, but it is not
    // saved again.
    const SealNumberInputFormatter seals;
    // A refusal returns before closeWhenTaken() is reached, so nothing is sent and the dialog
    // stays open with its entries.
    if (!seals.fits(m_seal->text()))
        return refused(seals.refusalText());
    // Everything the save needs is read now; the save does not come back here.
    return closeWhenTaken(m_handle, InboundTransloadController::to().adjustContainerSave(
                                        m_container, m_status, m_seal->text(), m_slots, m_refresh));
}

QPointer<OverlayDialog> adjustContainer(OutboundEquipementDatum container, bool refreshTransloadContainers)
{
    auto &c = InboundTransloadController::to();
    // Comes before the content is built, since boundField() copies the weight properties into the
    // fields at construction, and before `container` is moved away below.
    c.startContainerChanges(container);
    // Not waited for: the dialog opens at once and the size chips follow through the
    // containerSizes notifier.
    launch(c.getContainerSizes(), QStringLiteral("container sizes"));
    auto *card = new CheckDialogCard("modifyContainerDialog", 0.6);
    auto *content = new ModifyContainerContent(std::move(container), refreshTransloadContainers, card->content());
    auto *column = new QVBoxLayout(card->content());
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(content);
    QPointer<OverlayDialog> handle = card->open();
    // Until this runs the content has no dialog to close, so it follows straight after open().
    content->setHandle(handle);
    return handle;
}

ModifyContainerContent *openModifyContainer()
{
    const auto dialogs = OverlayManager::instance().openDialogs();
    // Searches from the end of the list and returns the content of the first match, skipping null
    // entries and dialogs already closing. The card is recognised by the object name given to
    // CheckDialogCard in adjustContainer(), so both must change together.
    for (auto it = dialogs.rbegin(); it != dialogs.rend(); ++it) {
        if (*it && !(*it)->isClosing() && (*it)->card()->objectName() == QLatin1String("modifyContainerDialog"))
            return (*it)->card()->findChild<ModifyContainerContent *>();
    }
    return nullptr;
}

} // namespace yard
