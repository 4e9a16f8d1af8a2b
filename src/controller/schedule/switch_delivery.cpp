// The switch delivery: its eight-hour lock at the locked yard, and its save.

#include "controller/schedule/rail_spotting_controller.h"

#include "controller/current_yard.h"
#include "net/failure_report.h"
#include "net/notices.h"
#include "services/schedule/rail_spotting_service.h"
#include "services/yard/yard_service.h"
#include "utils/clock.h"
#include "utils/date_time_utils.h"
#include "utils/launch.h"
#include "utils/timings.h"

#include <QLocale>
#include <QScopeGuard>

namespace yard {

using rail_spotting::Datum;

// --- The switch delivery ------------------------------------------------------

void RailSpottingController::clearForSwitchDelivery()
{
    m_editingYard = CurrentYard::value();
    spottingLoad.drop();
    setLoaded(SlotMap());
}

void RailSpottingController::tellSwitchDeliveryLock() const
{
    if (isSwitchDeliveryLocked)
        notices::warning(switchDeliveryLockMessage());
}

bool RailSpottingController::_isSwitchDeliveryLockYard() const
{
    return m_editingYard == QLatin1String(sites::kSwitchDeliveryLockYard);
}

QString RailSpottingController::_formatCountdown(qint64 seconds)
{
    seconds = std::max<qint64>(seconds, 0);
    const qint64 hours = seconds / 3600;
    const qint64 minutes = seconds / 60 - hours * 60;
    const qint64 rest = seconds - (seconds / 60) * 60;
    const auto two = [](qint64 n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); };
    return two(hours) + QLatin1Char(':') + two(minutes) + QLatin1Char(':') + two(rest);
}

bool RailSpottingController::_isSameLocalDay(const QDateTime &a, const QDateTime &b)
{
    return a.toLocalTime().date() == b.toLocalTime().date();
}

void RailSpottingController::evaluateSwitchDeliveryLock()
{
    const QDateTime last = lastSwitchDelivery.value();
    const QDateTime now = Clock::now();
    const bool wasLocked = isSwitchDeliveryLocked.value();
    QDateTime end;
    if (_isSwitchDeliveryLockYard() && last.isValid() && now < last.addSecs(kSwitchDeliveryLockSeconds))
        end = last.addSecs(kSwitchDeliveryLockSeconds).toLocalTime();
    switchDeliveryLockedUntil = end;
    isSwitchDeliveryLocked = end.isValid();
    switchDeliveryCountdown = end.isValid() ? _formatCountdown(now.secsTo(end)) : QString();
    if (wasLocked != end.isValid()) {
        qInfo().noquote() << QStringLiteral("Switch delivery lock [") + m_editingYard + QStringLiteral("]: lastDelivery=")
                                 + (last.isValid() ? DateTimeUtils::toIsoText(last) : QStringLiteral("null"))
                                 + QStringLiteral(", now=") + DateTimeUtils::toIsoText(now) + QStringLiteral(", ")
                                 + (end.isValid() ? QStringLiteral("LOCKED until ") + DateTimeUtils::toIsoText(end)
                                                  : QStringLiteral("unlocked"));
    }
}

QString RailSpottingController::switchDeliveryLockMessage() const
{
    const QDateTime end = switchDeliveryLockedUntil.value();
    if (!end.isValid())
        return QString();
    const QLocale en(QLocale::English, QLocale::UnitedStates);
    const QString when = en.toString(end.toLocalTime(), _isSameLocalDay(end, Clock::now()) ? QStringLiteral("h:mm AP")
                                                                                          : QStringLiteral("MMM d, h:mm AP"));
    return QStringLiteral("A switch delivery was already saved for ") + QString::fromLatin1(sites::kSwitchDeliveryLockYard)
           + QStringLiteral(". Available again at ") + when + QLatin1Char('.');
}

QCoro::Task<void> RailSpottingController::refreshSwitchDeliveryLock()
{
    if (!_isSwitchDeliveryLockYard()) {
        lastSwitchDelivery = QDateTime();
        evaluateSwitchDeliveryLock();
        co_return;
    }
    QPointer<RailSpottingController> self(this);
    isCheckingSwitchDeliveryLock = true;
    // The service logs every failure and never throws.
    auto call = RailSpottingService::getLatestRailcarSpottingReport();
    const std::optional<RailcarSpottingReportDatum> report = co_await std::move(call);
    if (!self)
        co_return;
    lastSwitchDelivery = report && report->switchDeliveryTime ? *report->switchDeliveryTime : QDateTime();
    isCheckingSwitchDeliveryLock = false;
    evaluateSwitchDeliveryLock();
}

void RailSpottingController::markSwitchDeliverySaved()
{
    if (!_isSwitchDeliveryLockYard())
        return;
    lastSwitchDelivery = selectedDate.value().toLocalTime();
    evaluateSwitchDeliveryLock();
}

boost::json::array RailSpottingController::_buildTrackSequenceList() const
{
    boost::json::array list;
    for (const SlotMap::Entry &entry : m_trackSlots.entries()) {
        if (!rail_spotting::canBeTold(entry.second))
            continue;
        const qsizetype dash = entry.first.lastIndexOf(QLatin1Char('-'));
        boost::json::object item;
        item["equipmentId"] = json::toValue(entry.second.id);
        item["equipmentNumber"] = json::toValue(entry.second.equipmentNumber);
        item["track"] = json::toValue(entry.first.left(dash));
        item["sequence"] = json::toValue(entry.first.mid(dash + 1));
        list.push_back(std::move(item));
    }
    return list;
}

QCoro::Task<SwitchDeliveryResult> RailSpottingController::switchDeliveryWithConfirmation(bool isConfirmedByOperator)
{
    boost::json::array list = _buildTrackSequenceList();
    if (list.empty())
        co_return SwitchDeliveryResult{true, false, {}};
    const QString yard = m_editingYard;
    if (!CurrentYard::isReal(yard)) {
        notices::error(QString::fromLatin1(CurrentYard::kNoYardText));
        co_return SwitchDeliveryResult{};
    }
    QPointer<RailSpottingController> self(this);
    // The lock is read again before every request, the confirming one too.
    auto check = refreshSwitchDeliveryLock();
    co_await std::move(check);
    if (!self)
        co_return SwitchDeliveryResult{};
    if (isSwitchDeliveryLocked) {
        qWarning().noquote() << QStringLiteral("Switch delivery blocked at save time: last delivery ")
                                    + DateTimeUtils::toIsoText(lastSwitchDelivery.value()) + QStringLiteral(", unlocks ")
                                    + DateTimeUtils::toIsoText(switchDeliveryLockedUntil.value());
        tellSwitchDeliveryLock();
        co_return SwitchDeliveryResult{};
    }

    isSaving = true;
    // Cleared in every outcome, a failure passed on included.
    auto done = qScopeGuard([self] {
        if (self)
            self->isSaving = false;
    });
    auto call = RailSpottingService::switchDelivery(isConfirmedByOperator, selectedDate.value(), std::move(list), yard);
    SwitchDeliveryResult result = co_await std::move(call);
    if (self && result.success)
        markSwitchDeliverySaved();
    co_return result;
}

QCoro::Task<SwitchDeliveryResult> RailSpottingController::saveSwitchDelivery(QDateTime arrival)
{
    selectedDate = arrival.toUTC();
    auto call = settle(switchDeliveryWithConfirmation(false));
    Settled<SwitchDeliveryResult> outcome = co_await std::move(call);
    if (outcome.error) {
        reportFailure(outcome.error, QStringLiteral("Switch delivery error"));
        co_return SwitchDeliveryResult{};
    }
    co_return *outcome.value;
}

QCoro::Task<SwitchDeliveryResult> RailSpottingController::confirmSwitchDelivery()
{
    auto call = settle(switchDeliveryWithConfirmation(true));
    Settled<SwitchDeliveryResult> outcome = co_await std::move(call);
    if (outcome.error) {
        reportFailure(outcome.error, QStringLiteral("Switch delivery error"));
        co_return SwitchDeliveryResult{};
    }
    co_return *outcome.value;
}

} // namespace yard
