/*
 * Builds the card that puts one unit on hold and the function that opens it. The choice of reasons
 * lives in HoldEquipment: the chips ask it what is chosen and pass it the taps, and its
 * chosenReasons notifier turns a change into a redraw. The unit and yard row is built once at the
 * start and again when the current yard changes. A save runs through closeWhenTaken with the
 * dialog's handle, so an accepted hold closes the card.
 */
#include "widgets/yard/hold_equipment_dialog.h"

#include "controller/current_yard.h"
#include "controller/yard/hold_equipment.h"
#include "widgets/buttons/animated_button.h"
#include "widgets/buttons/closing_save.h"
#include "widgets/fields/check_widgets.h"
#include "widgets/overlays/popups.h"
#include "widgets/theme.h"
#include "widgets/yard/hold_reason_chips.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace yard {

HoldEquipmentDialog::HoldEquipmentDialog(QString equipmentId, QString equipmentNumber, QWidget *parent)
    : CheckDialogCard("holdEquipmentDialog", 0.5, parent)
    , m_hold(new HoldEquipment(std::move(equipmentId), std::move(equipmentNumber), this))
{
    QWidget *body = content();
    QVBoxLayout *column = checkContentColumn(body);
    column->addWidget(checkTitleRow(QStringLiteral("Place Equipment on Hold"), [this] { close(); }, body));
    column->addWidget(checkDivider(body));

    m_facts = new QWidget(body);
    m_facts->setObjectName(QStringLiteral("holdFacts"));
    new QHBoxLayout(m_facts);
    m_facts->layout()->setContentsMargins(0, 0, 0, 0);
    rebuildFacts();
    CurrentYard::follow(this, [this](const QString &) { rebuildFacts(); });
    column->addWidget(m_facts);

    column->addWidget(checkBoldLabel(QStringLiteral("Select Hold Reasons:"), "holdReasonsHeading", body,
                                     theme::TextStyle::bodyStrong));
    // The callbacks capture the HoldEquipment, not the dialog, so the chips depend only on the
    // object that owns the choice.
    HoldEquipment *hold = m_hold;
    m_chips = new HoldReasonChips([hold](const QString &name) { return hold->isChosen(name); },
                                  [hold](const QString &name) { hold->toggle(name); }, body);
    column->addWidget(m_chips);
    // The notifier has to be kept in a member: a QPropertyNotifier ends its subscription when
    // destroyed, so dropping it would leave the chips unchanged after a tap.
    m_choice = m_hold->chosenReasons.addNotifier([this] { m_chips->redraw(); });

    m_save = checkActionButton(QStringLiteral("Save"), theme::accentRed, theme::accentRed, "holdSave", body);
    // handle() is read at the tap, because the dialog has not been opened yet while the
    // constructor runs.
    m_save->setAction([this] { return closeWhenTaken(handle(), m_hold->save()); });
    column->addWidget(m_save);
}

void HoldEquipmentDialog::rebuildFacts()
{
    auto *row = static_cast<QHBoxLayout *>(m_facts->layout());
    while (QLayoutItem *item = row->takeAt(0)) {
        if (QWidget *old = item->widget()) {
            old->hide();
            old->deleteLater();
        }
        // Deleting a layout item leaves its widget alive, which is why the widget is released
        // separately above.
        delete item;
    }
    row->setSpacing(28);
    row->addWidget(inspectionInfoCardColumn(QStringLiteral("Eq No."), m_hold->equipmentNumber()), 0, Qt::AlignTop);
    row->addWidget(inspectionInfoCardColumn(QStringLiteral("Yard Location"), CurrentYard::value()), 0, Qt::AlignTop);
    row->addStretch(1);
}

QPointer<OverlayDialog> holdEquipmentDialog(QString equipmentId, QString equipmentNumber)
{
    // An id of blanks alone counts as missing; the check comes before any widget is made.
    if (equipmentId.trimmed().isEmpty()) {
        showErrorSnackBar(QString::fromLatin1(HoldEquipment::kNoIdText));
        return {};
    }
    auto *dialog = new HoldEquipmentDialog(std::move(equipmentId), std::move(equipmentNumber));
    dialog->hold().loadReasons();
    return dialog->open();
}

} // namespace yard
