/*
 * Turns the required actions of a loading instruction or an outbound container into tabs, then
 * checks and sends those tabs as inspections. The constructor fills the tabs from the target, and
 * the provider helpers read the same target to settle what a third party tab needs. The save takes
 * crew, inspector name and picture uploads from the shared InspectionController, finishes its
 * input checks before the first send, then goes tab by tab. Each tab carries its own done mark, so
 * a repeated save continues with what was refused before.
 */
#include "controller/equipment_check/pending_checks.h"

#include "controller/equipment_check/check_controller.h"
#include "controller/loading_instruction/loading_instruction_controller.h"
#include "controller/task_list/task_list_controller.h"
#include "controller/section_events.h"
#include "net/notices.h"
#include "services/equipment_check/equipment_check_service.h"
#include "utils/clock.h"

#include <QPointer>

namespace yard {

namespace {

// Folds a missing value into an empty string, so one isEmpty() test covers both cases.
QString text(const std::optional<QString> &value) { return value.value_or(QString()); }

} // namespace

PendingInspections::PendingInspections(bool forLoadingInstruction, PendingInspectionTarget target, QObject *parent)
    : QObject(parent)
    , m_forLoadingInstruction(forLoadingInstruction)
    , m_target(std::move(target))
    , m_date(Clock::now())
{
    // Reads m_target because the parameter was already moved from in the initialiser list. A
    // missing datum is replaced by a default one instead of being dereferenced.
    const std::vector<QString> types = m_forLoadingInstruction
                                           ? m_target.loadingInstructionDatum.value_or(LoadingInstructionDatum{}).actionsRequired
                                           : m_target.outBoundEquipementDatum.value_or(OutboundEquipementDatum{}).actionsRequired;
    for (const QString &type : types)
        m_tabs.append(InspectionTabData{type, std::nullopt, QString(), false});
}

bool PendingInspections::hasThirdParty() const
{
    // The match is exact, letter case included, and save() uses the same comparison to choose the
    // kind of record.
    for (const InspectionTabData &tab : m_tabs)
        if (tab.inspectionType == QLatin1String(kThirdParty))
            return true;
    return false;
}

// Keeps entries with both a provider and a service type other than sampling, whatever its letter
// case. An entry without a type is left out here, while providerText() still names it if its
// provider is not empty.
QList<QualityAssurance> PendingInspections::cardProviders() const
{
    QList<QualityAssurance> out;
    if (!m_forLoadingInstruction || !m_target.loadingInstructionDatum)
        return out;
    for (const QualityAssurance &qa : m_target.loadingInstructionDatum->qualityAssurance)
        if (qa.serviceProvider && qa.serviceType && qa.serviceType->toLower() != QLatin1String("sampling"))
            out.append(qa);
    return out;
}

// Gives nothing, not an empty string, when no name remains. Providers A (sampling), B and C give
// "B, C".
std::optional<QString> PendingInspections::providerText() const
{
    if (!m_forLoadingInstruction || !m_target.loadingInstructionDatum)
        return std::nullopt;
    QStringList names;
    for (const QualityAssurance &qa : m_target.loadingInstructionDatum->qualityAssurance)
        if (!text(qa.serviceProvider).isEmpty() && text(qa.serviceType).toLower() != QLatin1String("sampling"))
            names << *qa.serviceProvider;
    if (names.isEmpty())
        return std::nullopt;
    return names.join(QStringLiteral(", "));
}

// A refused tab does not stop the loop: with three tabs and the second refused, the marks end as
// true, false, true and the result is false. The next save then sends only the second tab and
// gives true if it is taken.
QCoro::Task<bool> PendingInspections::save()
{
    QPointer<PendingInspections> self(this);
    auto &checks = InspectionController::to();
    if (hasThirdParty()) {
        // For a container cardProviders() is empty, so there only the inspector's name is
        // required.
        if (!cardProviders().isEmpty() && !m_confirmed) {
            notices::error(QStringLiteral("Please confirm that the inspector is on site"));
            co_return false;
        }
        if (checks.inspectorNameField.text().isEmpty()) {
            notices::error(QStringLiteral("Please enter the third party inspector's name"));
            co_return false;
        }
    }
    QString equipmentId;
    QString equipmentNumber;
    if (m_forLoadingInstruction) {
        const TaskListController &tasks = TaskListController::to();
        // Any selection type other than inbound takes the storage job, whose id and number sit in
        // differently named fields.
        if (LoadingInstructionController::to().selectionType.value() == LoadingInstructionController::InsSelectionType::inbound) {
            const auto job = tasks.selectedInboundDatum.value();
            equipmentId = text(job.id);
            equipmentNumber = text(job.equipmentNumber);
        } else {
            const auto job = tasks.selectedStorageDatum.value();
            equipmentId = text(job.cargoInventoryId);
            equipmentNumber = text(job.sourceNumber);
        }
    } else {
        const OutboundEquipementDatum d = m_target.outBoundEquipementDatum.value_or(OutboundEquipementDatum{});
        equipmentId = text(d.equipmentId);
        equipmentNumber = text(d.equipmentNumber);
    }
    // Crew is required even when the only tabs left are third party ones, whose records carry the
    // inspector's name instead.
    if (checks.selectedEmployees.value().isEmpty()) {
        notices::error(QString::fromLatin1(InspectionController::kNoEmployeeText));
        co_return false;
    }
    // Done tabs need no picture any more. The dereference of the tab's image in the send loop
    // relies on this check.
    for (const InspectionTabData &tab : m_tabs)
        if (!tab.done && tab.inspectionType != QLatin1String(kThirdParty) && !tab.image) {
            notices::error(QStringLiteral("Please add a image in ") + tab.inspectionType);
            co_return false;
        }
    // Provider, crew and number are worked out once before the first wait, so a selection changed
    // during the uploads does not split one save between two crews.
    const QString provider = providerText().value_or(QString());
    const QString crew = checks.selectedEmployeeFullNames().join(QLatin1Char(','));
    const QString trimmedNumber = equipmentNumber.trimmed();
    const bool forLoadingInstruction = m_forLoadingInstruction;
    bool allDone = true;
    for (int i = 0; i < m_tabs.size(); ++i) {
        if (m_tabs.at(i).done)
            continue;
        // A copy, because the dialog can edit the tabs through tabs() while this coroutine is
        // suspended.
        const InspectionTabData tab = m_tabs.at(i);
        InspectionRecord record;
        record.equipmentId = equipmentId;
        record.inspectionType = tab.inspectionType;
        record.comment = tab.comment;
        record.inspectionDate = m_date;
        if (tab.inspectionType == QLatin1String(kThirdParty)) {
            record.kind = InspectionRecord::Kind::ThirdParty;
            record.inspectedBy = checks.inspectorNameField.text();
            record.inspectionProvider = provider;
        } else {
            record.kind = InspectionRecord::Kind::Pending;
            record.inspectedBy = crew;
            auto making = checks.pictureObject(*tab.image, tab.inspectionType,
                                               trimmedNumber.isEmpty() ? std::nullopt : std::optional<QString>(trimmedNumber));
            record.picture = co_await std::move(making);
            // The dialog may have been destroyed during the wait, so members must not be touched
            // before this test.
            if (!self)
                co_return false;
        }
        auto sending = checks.savePendingInspection(std::move(record));
        const bool saved = co_await std::move(sending);
        if (!self)
            co_return false;
        m_tabs[i].done = saved;
        allDone = allDone && saved;
        Q_EMIT tabSent(i);
    }
    // Runs after refusals too, since some tabs may have been taken and the pending list has then
    // changed.
    if (forLoadingInstruction) {
        // What is still pending of the instruction is read again before the
        // dialog goes.
        auto reload = SectionEvents::to().publish(&SectionEvents::instructionChecksSent, equipmentId);
        co_await std::move(reload);
    } else {
        Q_EMIT SectionEvents::to().outboundChecksSent(equipmentId);
    }
    co_return allDone;
}

} // namespace yard
