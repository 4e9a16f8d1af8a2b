/*
 * Turns the entries of the cleaning dialog and the load about to run into a cleaning log, and
 * saves it. A save first asks for a reason to refuse; without one, the log is built from the
 * trimmed equipment numbers, the split booking lists and a comparison of the two loads. The
 * functions keep nothing between calls, so the form and the current load are handed in each time.
 */
#include "controller/transload/cleaning_log_rules.h"

#include "net/notices.h"

#include <QRegularExpression>

namespace yard::cleaning_log {

namespace {

QString orNA(const QString &text)
{
    return text.isEmpty() ? QStringLiteral("N/A") : text;
}

QString trimmed(const std::optional<QString> &text)
{
    return text ? text->trimmed() : QString();
}

} // namespace

QStringList commoditySpecifications()
{
    return {QStringLiteral("ORGANIC"), QStringLiteral("IDENTITY PRESERVED"), QStringLiteral("NON-GLYPHOSATE")};
}

// Whole names are compared: " organic " gives "ORGANIC", while "organic corn" gives none.
std::optional<QString> matchSpecification(const std::optional<QString> &text)
{
    const QString wanted = trimmed(text);
    if (wanted.isEmpty())
        return std::nullopt;
    for (const QString &name : commoditySpecifications())
        if (name.compare(wanted, Qt::CaseInsensitive) == 0)
            return name;
    return std::nullopt;
}

// "A1; B2,," splits into "A1", " B2" and two empty pieces, which leaves ["A1", "B2"].
QStringList bookingList(const std::optional<QString> &text)
{
    static const QRegularExpression separators(QStringLiteral("[,;]"));
    QStringList numbers;
    for (const QString &piece : text.value_or(QString()).split(separators)) {
        const QString number = piece.trimmed();
        if (!number.isEmpty())
            numbers.append(number);
    }
    if (numbers.isEmpty())
        numbers.append(QStringLiteral("N/A"));
    return numbers;
}

bool isBulk(const CleaningLogCharacteristics &current)
{
    return trimmed(current.transloadType).toUpper() == QStringLiteral("BLK");
}

QStringList machinesFor(const CleaningLogCharacteristics &current)
{
    if (isBulk(current))
        return {QString::fromLatin1(kBulk)};
    return {QStringLiteral("Bagger 1"), QStringLiteral("Bagger 2")};
}

CleaningLogFrom fromCurrent(const CleaningLogCharacteristics &current)
{
    CleaningLogFrom from;
    from.inboundEquipmentNumber = current.inboundEquipmentNumber.value_or(QString());
    from.bookingNumber = current.bookingNumber.value_or(QString());
    from.commodityName = current.commodityName.value_or(QString());
    from.grade = current.grade.value_or(QString());
    // The one field checked against a list: a specification the list doesn't hold becomes none,
    // while the other fields are copied as they are.
    from.commoditySpecification = matchSpecification(current.commoditySpecification);
    from.lotNumber = current.lotNumber.value_or(QString());
    from.customerName = current.customerName.value_or(QString());
    return from;
}

QList<CleaningLogChange> changes(bool endOfDay, const CleaningLogFrom &from, const CleaningLogCharacteristics &current)
{
    // No load follows an end-of-day cleaning, so nothing is compared and the "To" side is "N/A".
    if (endOfDay)
        return {{QStringLiteral("End of Day Cleaning"), orNA(from.inboundEquipmentNumber.trimmed()),
                 QStringLiteral("N/A")}};
    // Both sides are trimmed and an absent value becomes an empty one, so a missing grade equals a
    // blank grade. A lot number going from "" to "L7" is listed as "N/A" to "L7"; a grade going
    // from "a " to "A" is not listed.
    const struct
    {
        const char *label;
        QString fromValue;
        QString currentValue;
    } compared[] = {
        {"Commodity Name", from.commodityName.trimmed(), trimmed(current.commodityName)},
        {"Grade", from.grade.trimmed(), trimmed(current.grade)},
        {"Commodity Specification", from.commoditySpecification.value_or(QString()).trimmed(),
         trimmed(current.commoditySpecification)},
        {"Lot Number", from.lotNumber.trimmed(), trimmed(current.lotNumber)},
        {"Customer Name", from.customerName.trimmed(), trimmed(current.customerName)},
    };
    QList<CleaningLogChange> list;
    for (const auto &c : compared) {
        if (c.fromValue.compare(c.currentValue, Qt::CaseInsensitive) == 0)
            continue;
        list.append({QString::fromLatin1(c.label), orNA(c.fromValue), orNA(c.currentValue)});
    }
    // Together with the end-of-day entry above, this keeps the list from ever being empty.
    if (list.isEmpty())
        list.append({QStringLiteral("Manual"), QStringLiteral("---"), QStringLiteral("---")});
    return list;
}

std::optional<QString> refusal(const CleaningLogForm &form)
{
    // The machine is tested before the crew, so a form lacking both names only the machine.
    if (form.machine.isEmpty())
        return QString::fromLatin1(kNoMachineText);
    if (form.employees.isEmpty())
        return QString::fromLatin1(kNoCrewText);
    return std::nullopt;
}

CleaningLog build(const CleaningLogForm &form, const CleaningLogCharacteristics &current)
{
    CleaningLog log;
    log.fromEquipment = orNA(form.from.inboundEquipmentNumber.trimmed());
    log.toEquipment = form.endOfDay ? QStringLiteral("N/A") : orNA(trimmed(current.inboundEquipmentNumber));
    log.fromBookingNumbers = bookingList(form.from.bookingNumber);
    log.toBookingNumbers = form.endOfDay ? QStringList{QStringLiteral("N/A")} : bookingList(current.bookingNumber);
    log.employees = form.employees;
    log.changes = changes(form.endOfDay, form.from, current);
    log.machineName = form.machine;
    log.startTime = form.start;
    log.endTime = form.end;
    return log;
}

// The form and the load are taken by value, so the coroutine works on its own copies while it
// waits.
QCoro::Task<CleaningLogSaved> save(CleaningLogForm form, CleaningLogCharacteristics current)
{
    if (const auto refused = refusal(form)) {
        notices::error(*refused);
        // A refused form yields a default-constructed result, and the service isn't called.
        co_return CleaningLogSaved{};
    }
    auto saving = CleaningLogService::saveCleaningLog(build(form, current));
    co_return co_await std::move(saving);
}

} // namespace yard::cleaning_log
