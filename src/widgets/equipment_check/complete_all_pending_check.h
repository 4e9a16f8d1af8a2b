#pragma once

#include "controller/equipment_check/pending_checks.h"

#include <QDateTime>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>

class QCheckBox;
class QLabel;
class QLayout;
class QLineEdit;
class QTabWidget;

namespace yard {

class AnimatedButton;
class OverlayDialog;

// "Complete pending inspection": one tab per pending inspection type of an
// instruction (`forLoadingInstruction`) or of a container, the crew and the
// date and time for all of them (now when it opens; a tap on the chip picks
// another day and time), and for a "THIRD PARTY" type the inspector's name
// (and, for an instruction with third party providers, the confirmation that
// the inspector is on site: the card's border is green once it is given,
// orange until then). A tap on a tab's picture box asks for the "Photo
// Source" (camera or gallery); a cancelled pick keeps the picture the tab
// had. Each tab's comment goes with its inspection. Save hands the tabs to
// `PendingInspections::save()`; the dialog closes once every tab is saved,
// otherwise the saved tabs show their done mark.
class CompletePendingCheckDialog : public QWidget
{
    Q_OBJECT
public:
    static constexpr auto kThirdParty = PendingInspections::kThirdParty;

    CompletePendingCheckDialog(bool forLoadingInstruction, PendingInspectionTarget target, QWidget *parent = nullptr);

    QList<InspectionTabData> &tabs() { return m_inspections->tabs(); }
    QDateTime inspectionDate() const { return m_inspections->inspectionDate(); }
    void setInspectionDate(const QDateTime &date);
    // The "Date and Time" chip's text.
    QString shownInspectionDate() const;
    // Opens the date and then the time picker for the dialog's date and time.
    QPointer<OverlayDialog> pickInspectionDate();
    // Opens "Photo Source" for tab `tab`'s picture.
    QPointer<OverlayDialog> choosePicture(int tab);
    void setInspectorOnSiteConfirmed(bool on);
    bool inspectorOnSiteConfirmed() const { return m_inspections->inspectorOnSiteConfirmed(); }
    void setDialog(QPointer<OverlayDialog> dialog) { m_dialog = std::move(dialog); }
    AnimatedButton *saveButton() const { return m_save; }

    // The checks and the sends; false after a stop or when a tab was not saved.
    QCoro::Task<bool> save();

    PendingInspections *inspections() const { return m_inspections; }

private:
    QLayout *buildHeader();
    QLayout *buildInfo();
    QWidget *buildThirdPartyCard();
    QWidget *buildTabs();
    void showConfirmation();
    void refreshTab(int tab);

    PendingInspections *m_inspections;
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
