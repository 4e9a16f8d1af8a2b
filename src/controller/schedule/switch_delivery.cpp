/*
 * Saves the railcars on the tracks as one delivery and works out the time lock that follows it at
 * one yard. A save runs from save() or confirm() through sendWithConfirmation(), which builds the
 * list, refreshes the lock and only then sends the request. The lock rests on lastDelivery:
 * refreshLock(), markSaved() and reset() write it and then call evaluateLock(), which derives
 * isLocked, lockedUntil and countdown from it. confirm() takes no date and relies on the one
 * save() stored in the shared selected date.
 */
#include "controller/schedule/switch_delivery.h"

#include "controller/current_yard.h"
#include "model/sites.h"
#include "net/failure_report.h"
#include "net/notices.h"
#include "services/schedule/rail_spotting_service.h"
#include "utils/clock.h"
#include "utils/date_time_utils.h"
#include "utils/settle.h"

#include <QDebug>
#include <QLocale>

namespace yard {

SwitchDelivery::SwitchDelivery(std::function<QString()> yard, const SlotMap &tracks, QProperty<QDateTime> &selectedDate,
                               SaveState &isSaving, QObject *owner)
    : m_yard(std::move(yard))
    , m_tracks(tracks)
    , m_selectedDate(selectedDate)
    , m_isSaving(isSaving)
    , m_owner(owner)
{
}

void SwitchDelivery::reset()
{
    lastDelivery = QDateTime();
    isCheckingLock.drop();
    evaluateLock();
}

void SwitchDelivery::tellLock() const
{
    if (isLocked)
        notices::warning(lockMessage());
}

bool SwitchDelivery::_isLockYard() const
{
    return m_yard() == QLatin1String(sites::kSwitchDeliveryLockYard);
}

QString SwitchDelivery::_formatCountdown(qint64 seconds)
{
    seconds = std::max<qint64>(seconds, 0);
    // 28,799 seconds give 7 hours, 479 - 420 = 59 minutes and 28,799 - 28,740 = 59 seconds:
    // "07:59:59".
    const qint64 hours = seconds / 3600;
    const qint64 minutes = seconds / 60 - hours * 60;
    const qint64 rest = seconds - (seconds / 60) * 60;
    const auto two = [](qint64 n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); };
    return two(hours) + QLatin1Char(':') + two(minutes) + QLatin1Char(':') + two(rest);
}

bool SwitchDelivery::_isSameLocalDay(const QDateTime &a, const QDateTime &b)
{
    return a.toLocalTime().date() == b.toLocalTime().date();
}

void SwitchDelivery::evaluateLock()
{
    const QDateTime last = lastDelivery.value();
    const QDateTime now = Clock::now();
    // Kept from before the writes below, so the log line comes only when the lock starts or ends.
    const bool wasLocked = isLocked.value();
    QDateTime end;
    // The end itself is already unlocked: a delivery at 08:00 holds until 16:00, not through it.
    // An arrival in the future locks as well, and for longer: two hours ahead gives a countdown of
    // "10:00:00". In every other case `end` stays invalid, which the lines below read as unlocked.
    if (_isLockYard() && last.isValid() && now < last.addSecs(kLockSeconds))
        end = last.addSecs(kLockSeconds).toLocalTime();
    lockedUntil = end;
    isLocked = end.isValid();
    countdown = end.isValid() ? _formatCountdown(now.secsTo(end)) : QString();
    if (wasLocked != end.isValid()) {
        qInfo().noquote() << QStringLiteral("Switch delivery lock [") + m_yard() + QStringLiteral("]: lastDelivery=")
                                 + (last.isValid() ? DateTimeUtils::toIsoText(last) : QStringLiteral("null"))
                                 + QStringLiteral(", now=") + DateTimeUtils::toIsoText(now) + QStringLiteral(", ")
                                 + (end.isValid() ? QStringLiteral("LOCKED until ") + DateTimeUtils::toIsoText(end)
                                                  : QStringLiteral("unlocked"));
    }
}

QString SwitchDelivery::lockMessage() const
{
    const QDateTime end = lockedUntil.value();
    if (!end.isValid())
        return QString();
    const QLocale en(QLocale::English, QLocale::UnitedStates);
    // A lock can run past midnight: one from 20:00 ends at 04:00 the next day, so the date is
    // added then.
    const QString when = en.toString(end.toLocalTime(), _isSameLocalDay(end, Clock::now()) ? QStringLiteral("h:mm AP")
                                                                                          : QStringLiteral("MMM d, h:mm AP"));
    return QStringLiteral("A switch delivery was already saved for ") + QString::fromLatin1(sites::kSwitchDeliveryLockYard)
           + QStringLiteral(". Available again at ") + when + QLatin1Char('.');
}

QCoro::Task<void> SwitchDelivery::refreshLock()
{
    if (!_isLockYard()) {
        lastDelivery = QDateTime();
        evaluateLock();
        co_return;
    }
    // A local copy, since the members may be gone with the owner by the time the reply comes;
    // after the wait nothing of `this` is touched before it is checked.
    QPointer<QObject> self(m_owner.data());
    auto check = isCheckingLock.begin();
    // The service logs every failure and never throws.
    auto call = RailSpottingService::getLatestRailcarSpottingReport();
    const std::optional<RailcarSpottingReportDatum> report = co_await std::move(call);
    if (!self)
        co_return;
    // A report without a delivery time counts like no report: the invalid date leaves the yard
    // unlocked.
    lastDelivery = report && report->switchDeliveryTime ? *report->switchDeliveryTime : QDateTime();
    if (report)
        check.saved();
    check.end();
    evaluateLock();
}

void SwitchDelivery::markSaved()
{
    if (!_isLockYard())
        return;
    // The lock counts from the arrival, not from the moment of saving: an arrival of 10:00 saved
    // at 15:00 locks until 18:00, and one nine hours old does not lock.
    lastDelivery = m_selectedDate.value().toLocalTime();
    evaluateLock();
}

boost::json::array SwitchDelivery::_buildTrackSequenceList() const
{
    boost::json::array list;
    for (const SlotMap::Entry &entry : m_tracks.entries()) {
        if (!rail_spotting::canBeTold(entry.second))
            continue;
        // The last dash parts the key, so a track code may hold dashes itself: "A-2-7" gives track
        // "A-2" and sequence "7", kept as text.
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

QCoro::Task<SwitchDeliveryResult> SwitchDelivery::sendWithConfirmation(bool isConfirmedByOperator)
{
    boost::json::array list = _buildTrackSequenceList();
    // Nothing to send is answered at once, before the yard or the lock is looked at.
    if (list.empty())
        co_return SwitchDeliveryResult{true, false, {}};
    // Taken before the first wait, like the list, so the request names the yard whose tracks were
    // read even if the operator switches meanwhile.
    const QString yard = m_yard();
    if (!CurrentYard::isReal(yard)) {
        notices::error(QString::fromLatin1(CurrentYard::kNoYardText));
        co_return SwitchDeliveryResult{};
    }
    QPointer<QObject> self(m_owner.data());
    // The lock is read again before every request, the confirming one too.
    auto check = refreshLock();
    co_await std::move(check);
    if (!self)
        co_return SwitchDeliveryResult{};
    if (isLocked) {
        qWarning().noquote() << QStringLiteral("Switch delivery blocked at save time: last delivery ")
                                    + DateTimeUtils::toIsoText(lastDelivery.value()) + QStringLiteral(", unlocks ")
                                    + DateTimeUtils::toIsoText(lockedUntil.value());
        tellLock();
        co_return SwitchDeliveryResult{};
    }

    // Cleared in every outcome, a failure passed on included.
    auto save = m_isSaving.begin();
    auto call = RailSpottingService::switchDelivery(isConfirmedByOperator, m_selectedDate.value(), std::move(list), yard);
    SwitchDeliveryResult result = co_await std::move(call);
    // Only a success starts the lock; any other result leaves lastDelivery as the check above set
    // it, so a confirming request can still follow.
    if (self && result.success) {
        save.saved();
        markSaved();
    }
    co_return result;
}

QCoro::Task<SwitchDeliveryResult> SwitchDelivery::save(QDateTime arrival)
{
    m_selectedDate = arrival.toUTC();
    auto call = settle(sendWithConfirmation(false));
    Settled<SwitchDeliveryResult> outcome = co_await std::move(call);
    if (outcome.error) {
        reportFailure(outcome.error, QStringLiteral("Switch delivery error"));
        co_return SwitchDeliveryResult{};
    }
    co_return *outcome.value;
}

QCoro::Task<SwitchDeliveryResult> SwitchDelivery::confirm()
{
    auto call = settle(sendWithConfirmation(true));
    Settled<SwitchDeliveryResult> outcome = co_await std::move(call);
    if (outcome.error) {
        reportFailure(outcome.error, QStringLiteral("Switch delivery error"));
        co_return SwitchDeliveryResult{};
    }
    co_return *outcome.value;
}

} // namespace yard
