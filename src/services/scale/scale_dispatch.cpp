/*
 * Routes a command or a reading to one of two kinds of scale link, chosen by the entry's kind. The
 * address is checked first, then a command is turned into the text that kind of scale takes, and a
 * link opened for this call alone carries it. A separate check decides which container numbers are
 * acceptable.
 */
#include "services/scale/scale_dispatch.h"

#include "services/scale/plc_scale_service.h"
#include "utils/json_values.h"

#include <QLoggingCategory>
#include <QRegularExpression>

namespace yard {

Q_DECLARE_LOGGING_CATEGORY(lcScale)

namespace {

void requireAddress(const ScaleEntry &entry)
{
    if (entry.isMisconfigured() || entry.url.isEmpty())
        throw ScaleLinkError(ScaleLinkError::Kind::Misconfigured,
                             QStringLiteral("The address of %1 is not a web address").arg(entry.name));
}

} // namespace

QString scaleCommandText(const ScaleEntry &entry, const QString &command, const ScaleCommandOptions &options)
{
    // The preset counts just for the exact text "TARE" and is ignored with other commands. This
    // flag also guards each dereference of the preset below.
    const bool presetTare = command == QLatin1String("TARE") && options.preset;
    // A preset of 500 becomes "TARE_PRESET 500" on a gateway and "SETTARE:500" on an indicator.
    // The container and custom tare options have no effect on a gateway.
    if (entry.kind == ScaleEntry::Kind::Plc)
        return presetTare ? QStringLiteral("TARE_PRESET ") + QString::number(*options.preset) : command;
    if (!presetTare)
        return options.isContainerId ? QStringLiteral("CONTAINERID:") + command : command;
    if (!options.allowZmCustomTare)
        throw ScaleLinkError(ScaleLinkError::Kind::Unsupported,
                             QStringLiteral("ZM405 custom TARE not enabled for this code path"));
    return QStringLiteral("SETTARE:") + QString::number(*options.preset);
}

// The parameters are taken by value because the coroutine still needs them after it suspends, when
// a caller's temporaries may be gone.
QCoro::Task<QString> dispatchScaleCommand(ScaleEntry entry, QString command, ScaleCommandOptions options)
{
    qCInfo(lcScale).noquote() << "[ScalePicker._dispatch] scale=" + entry.name << "kind=" + entry.kindName()
                              << "command=" + command
                              << "preset=" + (options.preset ? QString::number(*options.preset) : QStringLiteral("none"))
                              << "allowZmCustomTare=" << options.allowZmCustomTare
                              << "isContainerId=" << options.isContainerId
                              << "waitResponse=" << options.waitResponse;
    requireAddress(entry);
    const QString text = scaleCommandText(entry, command, options);
    if (entry.kind == ScaleEntry::Kind::Plc) {
        // The link is a local of the coroutine, so it outlasts the wait and is destroyed on return
        // or throw alike.
        PlcScaleService link(entry.gatewayBase());
        auto call = link.sendCommand(text, entry.plcScaleNumber());
        const json::object reply = co_await std::move(call);
        co_return QString::fromUtf8(json::serialize(reply));
    }
    ScaleService link(entry.host());
    auto call = link.sendCommand(text, entry.host(), options.waitResponse);
    co_return co_await std::move(call);
}

QCoro::Task<ScaleData> readScale(ScaleEntry entry)
{
    requireAddress(entry);
    if (entry.kind == ScaleEntry::Kind::Plc) {
        PlcScaleService link(entry.gatewayBase());
        auto call = link.fetchScaleData(entry.plcScaleNumber());
        co_return co_await std::move(call);
    }
    ScaleService link(entry.host());
    auto call = link.fetchScaleData();
    co_return co_await std::move(call);
}

bool isValidContainerNumber(const QString &number)
{
    // "ABC" is too short, while "ABCU1234567", with 11 characters, fits.
    static const QRegularExpression shape(QStringLiteral("^[A-Za-z0-9]{4,15}$"));
    if (!shape.match(number).hasMatch())
        return false;
    // These words have 4 to 11 letters, so the shape alone would let them through.
    static const QStringList keywords{QStringLiteral("TARE"), QStringLiteral("ZERO"), QStringLiteral("PRINT"),
                                      QStringLiteral("SETTARE"), QStringLiteral("CONTAINERID")};
    // Whole words are compared, in upper case: "tare" is refused, "TARE1" is accepted.
    return !keywords.contains(number.toUpper());
}

} // namespace yard
