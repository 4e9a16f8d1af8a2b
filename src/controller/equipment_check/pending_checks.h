#pragma once

#include "model/equipment_check/pending_check.h"

#include <QDateTime>
#include <QList>
#include <QObject>

#include <qcoro/qcorotask.h>

#include <optional>

namespace yard {

// The save of a "Complete pending inspection": one tab per pending
// inspection type of an instruction (`forLoadingInstruction`) or of a
// container, the date and time for all of them (now when it opens), and for
// a "THIRD PARTY" type the inspector's name (and, for an instruction with
// third party providers, the confirmation that the inspector is on site).
//
// save() checks every input, then sends one inspection per tab not done yet,
// in tab order, a picture tab with its picture uploaded. The tabs the server
// took are marked done, so a new save sends only the others. Afterwards the
// container list (`Timings::pendingCheckReloadMs` later) or the instruction's
// pending types are read again.
class PendingInspections : public QObject
{
    Q_OBJECT
public:
    static constexpr auto kThirdParty = "THIRD PARTY";

    PendingInspections(bool forLoadingInstruction, PendingInspectionTarget target, QObject *parent = nullptr);

    bool forLoadingInstruction() const { return m_forLoadingInstruction; }
    const PendingInspectionTarget &target() const { return m_target; }
    QList<InspectionTabData> &tabs() { return m_tabs; }
    const QList<InspectionTabData> &tabs() const { return m_tabs; }
    QDateTime inspectionDate() const { return m_date; }
    void setInspectionDate(const QDateTime &date) { m_date = date; }
    bool inspectorOnSiteConfirmed() const { return m_confirmed; }
    void setInspectorOnSiteConfirmed(bool on) { m_confirmed = on; }

    // Whether a tab is a "THIRD PARTY" inspection.
    bool hasThirdParty() const;
    // The third party providers of the instruction (sampling left out).
    QList<QualityAssurance> cardProviders() const;
    // The provider names sent with a "THIRD PARTY" inspection.
    std::optional<QString> providerText() const;

    // The checks and the sends: true once every tab is done; false after a
    // stop (its popup told) or when a tab was not taken.
    QCoro::Task<bool> save();

Q_SIGNALS:
    // Tab `tab` was sent: its done mark may have changed.
    void tabSent(int tab);

private:
    bool m_forLoadingInstruction;
    PendingInspectionTarget m_target;
    QDateTime m_date;
    bool m_confirmed = false;
    QList<InspectionTabData> m_tabs;
};

} // namespace yard
