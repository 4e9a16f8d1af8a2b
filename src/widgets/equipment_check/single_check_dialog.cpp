/*
 * Builds the dialog for one inspection of one equipment and saves it. The inputs live in the
 * shared InspectionController and not in the dialog: doInspectionSingle() resets part of them, the
 * constructor then ties its widgets to them, and save() adds only the equipment, the type and
 * whether a picture is required. That last answer comes from the record's transload service and
 * first cargo type. The reset has to come before the constructor, which copies the controller's
 * current texts into its fields.
 */
#include "widgets/equipment_check/single_check_dialog.h"

#include "controller/equipment_check/check_controller.h"
#include "utils/clock.h"
#include "utils/json_values.h"
#include "widgets/buttons/animated_button.h"
#include "widgets/buttons/closing_save.h"
#include "widgets/fields/employee_selection.h"
#include "widgets/fields/seal_number_input.h"
#include "widgets/fields/check_widgets.h"
#include "widgets/theme.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace yard {

namespace {

// Compared with both the transload service and the cargo type. The match is exact and
// case-sensitive, so "blk" does not count.
constexpr QLatin1String kBulk{"BLK"};

// A missing key, a null and a number all give none, while an empty text is still a value.
std::optional<QString> textOrNone(const json::object &o, std::string_view key)
{
    const json::value *v = o.if_contains(key);
    if (!v || !v->is_string())
        return std::nullopt;
    return json::fromStd(std::string_view(v->get_string().data(), v->get_string().size()));
}

// Keeps a line edit and a text controller equal both ways.
void bind(QLineEdit *edit, TextController *controller)
{
    // The controller's text is loaded before the signals are connected, so filling the field does
    // not write back to the controller.
    edit->setText(controller->text());
    QObject::connect(controller, &TextController::textChanged, edit, [edit](const QString &text) {
        // Ends the round trip: typing "12" sets the controller, whose signal comes back here and
        // finds "12" already shown. Setting it again would move the cursor to the end while the
        // user types in the middle.
        if (edit->text() != text)
            edit->setText(text);
    });
    QObject::connect(edit, &QLineEdit::textChanged, controller, [controller](const QString &text) {
        controller->setText(text);
    });
}

void bind(QPlainTextEdit *edit, TextController *controller)
{
    edit->setPlainText(controller->text());
    // The edit is the connection's context, so the link goes away with the dialog's field while
    // the shared controller lives on.
    QObject::connect(controller, &TextController::textChanged, edit, [edit](const QString &text) {
        // Needed as in the line edit's version: setPlainText() would reset the cursor and the undo
        // history at every key.
        if (edit->toPlainText() != text)
            edit->setPlainText(text);
    });
    QObject::connect(edit, &QPlainTextEdit::textChanged, controller, [edit, controller] {
        // This signal carries no text, unlike QLineEdit's, so the text is read from the edit.
        controller->setText(edit->toPlainText());
    });
}

QWidget *labelled(const QString &label, const char *labelName, QWidget *body, QWidget *parent)
{
    auto *holder = new QWidget(parent);
    auto *column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(checkBoldLabel(label, labelName, holder));
    // Adding the body to this layout also makes the holder its parent, so a caller may pass a
    // widget created without one.
    column->addWidget(body);
    // Side by side, the labels stay on one line at the top.
    column->addStretch(1);
    return holder;
}

} // namespace

InspectedRecord InspectedRecord::fromJson(const json::value &record)
{
    InspectedRecord facts;
    // Anything but an object leaves both facts at none, and inspectionNeedsPicture() then asks for
    // a picture.
    if (!record.is_object())
        return facts;
    const json::object &o = record.get_object();
    facts.transloadService = textOrNone(o, "transloadService");
    const json::value *cargo = o.if_contains("cargo");
    // Each test guards the next call: front() needs a non-empty array and get_object() needs an
    // object. Only the first cargo counts, so a list of "GEN" and "BLK" gives "GEN".
    if (cargo && cargo->is_array() && !cargo->get_array().empty() && cargo->get_array().front().is_object())
        facts.firstCargoType = textOrNone(cargo->get_array().front().get_object(), "cargoType");
    return facts;
}

bool inspectionNeedsPicture(const QString &inspectionType, const InspectedRecord &record)
{
    if (inspectionType != QLatin1String(InspectionController::kLoadedInbound))
        return true;
    // A fact that is none differs from "BLK", so missing data keeps the picture required. One
    // match is enough to drop it: service "BLK" with no cargo gives false.
    return record.transloadService != kBulk && record.firstCargoType != kBulk;
}

SingleInspectionDialog::SingleInspectionDialog(QString equipmentId, QString equipmentNumber, QString inspectionType,
                                               InspectedRecord record, QWidget *parent)
    : CheckDialogCard("singleInspectionDialog", 0.8, parent)
    , m_equipmentId(std::move(equipmentId))
    , m_equipmentNumber(std::move(equipmentNumber))
    , m_inspectionType(std::move(inspectionType))
    , m_record(std::move(record))
{
    InspectionController &controller = InspectionController::to();
    QWidget *body = content();
    QVBoxLayout *column = checkContentColumn(body);

    column->addWidget(checkTitleRow(QStringLiteral("Inspection - ") + m_inspectionType, [this] { close(); }, body));
    column->addWidget(checkDivider(body));

    QHBoxLayout *facts = checkEquipmentFacts(m_equipmentNumber);
    facts->addWidget(new InspectionDateColumn(QStringLiteral("Date & Time"), body), 0, Qt::AlignTop);
    auto *condition = new QWidget(body);
    condition->setObjectName(QStringLiteral("generalCondition"));
    auto *conditionColumn = new QVBoxLayout(condition);
    conditionColumn->setContentsMargins(0, 0, 0, 0);
    conditionColumn->setSpacing(4);
    conditionColumn->addWidget(checkBoldLabel(QStringLiteral("  General Condition?"), "generalConditionLabel",
                                              condition, theme::TextStyle::bodyStrong));
    auto *choices = new QHBoxLayout;
    m_good = new QRadioButton(QStringLiteral("Good Order"), condition);
    m_good->setObjectName(QStringLiteral("goodOrderChoice"));
    m_damaged = new QRadioButton(QStringLiteral("Damaged"), condition);
    m_damaged->setObjectName(QStringLiteral("damagedChoice"));
    for (QRadioButton *choice : {m_good, m_damaged}) {
        choice->setFont(theme::font(theme::TextStyle::body));
        choice->setCursor(Qt::PointingHandCursor);
        choices->addWidget(choice);
    }
    // Makes the two choices exclusive: checking one unchecks the other.
    auto *group = new QButtonGroup(condition);
    group->addButton(m_good);
    group->addButton(m_damaged);
    conditionColumn->addLayout(choices);
    facts->addWidget(condition, 0, Qt::AlignTop);
    facts->addStretch(1);
    column->addLayout(facts);
    auto showCondition = [this, &controller] {
        const bool damaged = controller.generalCondition.value();
        (damaged ? m_damaged : m_good)->setChecked(true);
    };
    // The returned notifier is kept as a member because it ends the subscription when destroyed.
    // The callback uses this dialog's buttons and must not outlive them, while the controller's
    // property does.
    m_condition = controller.generalCondition.addNotifier(showCondition);
    // Adding a notifier does not run it, so the current condition is shown by hand. This comes
    // before the buttons are connected, so the first check writes nothing back.
    showCondition();
    // Choosing "Damaged" also sends toggled(false) from this button. Only the button that turns on
    // writes, so each choice sets the condition once. The notifier then checks a button that is
    // already checked, which emits nothing and ends the loop.
    connect(m_good, &QRadioButton::toggled, this, [&controller](bool on) {
        if (on)
            controller.generalCondition = false;
    });
    connect(m_damaged, &QRadioButton::toggled, this, [&controller](bool on) {
        if (on)
            controller.generalCondition = true;
    });

    column->addWidget(labelled(QStringLiteral("Selected Employee"), "selectedEmployeeLabel",
                               new SelectedEmployeesView, body));

    // Other types get no seal field, and their seal text stays as doInspectionSingle() cleared it.
    if (m_inspectionType == QLatin1String(InspectionController::kLoadedInbound)) {
        auto *seals = new QLineEdit(body);
        seals->setObjectName(QStringLiteral("sealNumbersInput"));
        seals->setPlaceholderText(QStringLiteral("Enter Seal Number"));
        seals->setMinimumHeight(44);
        bind(seals, &controller.sealNumbersField);
        attachSealNumberInput(seals);
        column->addWidget(labelled(QStringLiteral("Seal Numbers (Comma separated if multiple)"), "sealNumbersLabel",
                                   seals, body));
    }

    auto *media = new QHBoxLayout;
    media->setSpacing(20);
    media->addWidget(labelled(QStringLiteral("Picture"), "pictureLabel", new PictureBox(160, body), body), 1);
    auto *comment = new QPlainTextEdit(body);
    comment->setObjectName(QStringLiteral("commentInput"));
    comment->setPlaceholderText(QStringLiteral("Enter your comments here"));
    // Room for five lines of the current font plus 24 pixels: a line spacing of 18 gives 18 * 5 +
    // 24 = 114.
    comment->setFixedHeight(comment->fontMetrics().lineSpacing() * 5 + 24);
    bind(comment, &controller.commentField);
    media->addWidget(labelled(QStringLiteral("Comments (Optional)"), "commentLabel", comment, body), 1);
    column->addLayout(media);

    auto *save = checkActionButton(QStringLiteral("Save"), theme::accentRed, theme::actionRedDark, "saveInspectionButton",
                                   body);
    // The local button is also named save and hides the method, hence the explicit this.
    save->setAction([this] { return this->save(); });
    column->addWidget(save);
}

QCoro::Task<bool> SingleInspectionDialog::save()
{
    // Everything the save needs is copied first: a done save closes (and
    // deletes) this dialog.
    auto task = closeWhenTaken(handle(), InspectionController::to().saveInspection(
                                             m_equipmentId, m_equipmentNumber, m_inspectionType, pictureRequired()));
    // The task is a local of this coroutine, so nothing here reads a member after the wait, when
    // the dialog may be gone.
    co_return co_await std::move(task);
}

bool SingleInspectionDialog::pictureRequired() const
{
    // Type and record are set once in the constructor, so the answer stays the same while the
    // dialog is open.
    return inspectionNeedsPicture(m_inspectionType, m_record);
}

QPointer<OverlayDialog> doInspectionSingle(QString equipmentId, QString equipmentNumber, QString inspectionType,
                                           InspectedRecord record)
{
    InspectionController &controller = InspectionController::to();
    // Without these resets the new dialog would open with the seals and comment of the equipment
    // inspected before it, since bind() shows whatever the controller holds.
    controller.pictureFiles = QStringList();
    controller.sealNumbersField.clear();
    controller.commentField.clear();
    controller.inspectionDate = Clock::now();
    auto *dialog = new SingleInspectionDialog(std::move(equipmentId), std::move(equipmentNumber),
                                              std::move(inspectionType), std::move(record));
    return dialog->open();
}

} // namespace yard
