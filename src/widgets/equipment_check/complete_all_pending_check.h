#pragma once

#include "model/loading_instruction/loading_instruction_model.h"
#include "model/transload/outbound_equipment_model.h"

#include <QDateTime>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QTabWidget;

namespace yard {

class AnimatedButton;
class OverlayDialog;

// What a "Complete pending inspection" dialog is for: a loading instruction
// or an outbound container.
struct PendingInspectionTarget
{
    std::optional<LoadingInstructionDatum> loadingInstructionDatum;
    std::optional<OutboundEquipementDatum> outBoundEquipementDatum;
};

// One tab of the dialog: a pending inspection type with its picture and
// comment, and whether the server took it already.
struct InspectionTabData
{
    QString inspectionType;
    std::optional<QString> image;
    QString comment;
    bool done = false;
};

// "Complete pending inspection": one tab per pending inspection type of an
// instruction (`forLoadingInstruction`) or of a container, the crew and the
// date and time for all of them (now when it opens; a tap on the chip picks
// another day and time), and for a "THIRD PARTY" type the inspector's name
// (and, for an instruction with third party providers, the confirmation that
// the inspector is on site: the card's border is green once it is given,
// orange until then). A tap on a tab's picture box asks for the "Photo
// Source" (camera or gallery); a cancelled pick keeps the picture the tab
// had. Each tab's comment goes with its inspection. Save checks every input, then
// sends one inspection per tab in tab order. The dialog closes once every
// tab is saved; otherwise the saved tabs are marked done and a new Save
// sends only the others. Afterwards the container list (1 s later) or the
// instruction's pending types are read again.
class CompletePendingCheckDialog : public QWidget
{
    Q_OBJECT
public:
    static int outboundReloadDelayMs;
    static constexpr auto kThirdParty = "THIRD PARTY";

    CompletePendingCheckDialog(bool forLoadingInstruction, PendingInspectionTarget target, QWidget *parent = nullptr);

    QList<InspectionTabData> &tabs() { return m_tabs; }
    QDateTime inspectionDate() const { return m_date; }
    void setInspectionDate(const QDateTime &date);
    // The "Date and Time" chip's text.
    QString shownInspectionDate() const;
    // Opens the date and then the time picker for the dialog's date and time.
    QPointer<OverlayDialog> pickInspectionDate();
    // Opens "Photo Source" for tab `tab`'s picture.
    QPointer<OverlayDialog> choosePicture(int tab);
    void setInspectorOnSiteConfirmed(bool on);
    bool inspectorOnSiteConfirmed() const { return m_confirmed; }
    void setDialog(QPointer<OverlayDialog> dialog) { m_dialog = std::move(dialog); }
    AnimatedButton *saveButton() const { return m_save; }

    // The checks and the sends; false after a stop or when a tab was not saved.
    QCoro::Task<bool> save();

    // The third party providers shown on the card.
    QList<QualityAssurance> cardProviders() const;
    // The provider names sent with a "THIRD PARTY" inspection.
    std::optional<QString> providerText() const;

private:
    bool hasThirdParty() const;
    void showConfirmation();
    void refreshTab(int tab);

    bool m_forLoadingInstruction;
    PendingInspectionTarget m_target;
    QDateTime m_date;
    bool m_confirmed = false;
    QList<InspectionTabData> m_tabs;
    QPointer<OverlayDialog> m_dialog;
    QTabWidget *m_tabWidget = nullptr;
    QLabel *m_dateValue = nullptr;
    QWidget *m_thirdPartyCard = nullptr;
    QLineEdit *m_inspectorName = nullptr;
    QCheckBox *m_confirm = nullptr;
    QLabel *m_confirmedBadge = nullptr;
    AnimatedButton *m_save = nullptr;
};

QPointer<OverlayDialog> completeAllPendingInspection(bool forLoadingInstruction, PendingInspectionTarget target);

} // namespace yard
