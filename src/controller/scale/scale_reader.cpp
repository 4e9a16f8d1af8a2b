/*
 * Runs the work with a selected scale: loading the yard's scale list, following readings, sending
 * the id, tare, zero and print commands, saving a tare and preparing a ticket. The poller holds
 * the entries and the selection, while this class holds the step, the held tare and the busy
 * flags. The step goes from 0 (send id) through 1 (tare) and 2 (print) to 3 (printed). Coroutines
 * check `self` and `_closed` after a wait before they touch members, and changed() tells listeners
 * that the state moved.
 */
#include "controller/scale/scale_reader.h"

#include "net/failure_report.h"
#include "net/notices.h"
#include "controller/current_yard.h"
#include "services/equipment_check/equipment_check_service.h"
#include "services/scale/scale_dispatch.h"
#include "services/scale/scale_list_service.h"
#include "services/scale/scale_poller.h"
#include "services/terminal/terminal_service.h"
#include "utils/launch.h"
#include "utils/picture_name.h"
#include "utils/redaction.h"
#include "utils/settle.h"
#include "utils/clock.h"
#include "utils/timings.h"

#include <QLoggingCategory>
#include <QScopeGuard>

namespace yard {

Q_LOGGING_CATEGORY(lcScalePicker, "yard.scale.picker")

namespace {

constexpr QStringView kNoData = u"No scale data available — wait for a reading first";
constexpr QLatin1String kInvalidNumber{"Command failed: invalid container number"};

// An exception_ptr cannot be inspected directly, so the error is thrown again and caught by type.
// ScaleLinkError comes first so that its own message() is used.
QString failureText(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const ScaleLinkError &e) {
        return e.message();
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("unknown failure");
    }
}

// Separates a command the scale does not support from other failures: _sendTare() words its notice
// by it, and prepareWeight() retries without a preset.
bool isUnsupported(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const ScaleLinkError &e) {
        return e.kind() == ScaleLinkError::Kind::Unsupported;
    } catch (...) {
        return false;
    }
}

QString number(double value)
{
    // Up to 15 significant digits with no trailing zeros, so 2350.0 is logged as 2350.
    return QString::number(value, 'g', 15);
}

} // namespace

InspectionRecord scaleTicketUploadBody(const QString &equipmentId, const std::optional<QString> &containerNumber,
                                       const QByteArray &png, const QDateTime &now)
{
    InspectionRecord record;
    record.kind = InspectionRecord::Kind::TypedPicture;
    record.equipmentId = equipmentId;
    record.inspectionType = QStringLiteral("SCALE TICKET");
    record.inspectedBy = QStringLiteral("SCALE");
    record.inspectionDate = now;
    // A missing container number goes into the picture name as an empty string and does not stop
    // the upload.
    record.picture = InspectionPicture::of(
        QStringLiteral("SCALE TICKET"),
        formatPictureName(containerNumber.value_or(QString()), QStringLiteral(".png"), QStringLiteral("SCALE TICKET")),
        png);
    return record;
}

// The poller is a child of the reader and is deleted with it. The yard is read once here, and
// loadConfig() asks for that yard's scales.
ScaleReader::ScaleReader(ScaleReaderParams params, QObject *parent)
    : QObject(parent)
    , _params(std::move(params))
    , _poller(new ScalePoller(Timings::current().scalePollIntervalMs, this))
    , _yard(CurrentYard::value())
{
    // Kept apart from _params because saveScaledTare() replaces it with the newly saved weight.
    _scaledTare = _params.scaledTare;
    _step = _firstStep();
    _poller->setWindowMs(Timings::current().scalePollWindowMs);
    connect(_poller, &ScalePoller::entryChanged, this, &ScaleReader::_onEntryChanged);

    const QString presetKind = !_params.presetTare ? QStringLiteral("none") : QStringLiteral("double");
    qCInfo(lcScalePicker).noquote()
        << "[ScalePicker.init] mode=" + QString::fromLatin1(isStandalone() ? "standalone" : "transaction")
        << "containerNumber=" + _params.containerNumber.value_or(QStringLiteral("none"))
        << "equipmentId=" + _params.equipmentId.value_or(QStringLiteral("none"))
        << "presetTare=" + (_params.presetTare ? number(*_params.presetTare) : QStringLiteral("none")) << "("
               + presetKind + ")"
        << "scaledTare=" + (_scaledTare ? number(*_scaledTare) : QStringLiteral("none"))
        << "specialLoadLimit=" + _params.specialLoadLimit.toString();
}

ScaleReader::~ScaleReader()
{
    close();
}

void ScaleReader::close()
{
    if (_closed)
        return;
    // Set before anything is torn down, so a coroutine that resumes later sees it and leaves. It
    // also makes the destructor's call harmless after an explicit close().
    _closed = true;
    _poller->stop();
    _list.reset();
}

const std::vector<ScaleEntry> &ScaleReader::scales() const
{
    return _poller->entries();
}

std::optional<int> ScaleReader::selectedIndex() const
{
    return _poller->selectedIndex();
}

const ScaleEntry *ScaleReader::selected() const
{
    return _poller->selected();
}

void ScaleReader::_onEntryChanged(int index)
{
    const auto &entries = _poller->entries();
    if (index < 0 || size_t(index) >= entries.size())
        return;
    // A list of another size makes the remembered states useless. Resetting them to nullopt lets
    // the next report of each entry count as a change.
    if (_shown.size() != entries.size())
        _shown.assign(entries.size(), std::nullopt);
    const ScaleEntry &entry = entries[size_t(index)];
    Shown now{entry.reading, entry.status, _poller->refusal(index)};
    // Reports that alter neither the reading, the status nor the refusal stop here, so listeners
    // are not woken for nothing.
    if (_shown[size_t(index)] == now)
        return;
    _shown[size_t(index)] = std::move(now);
    Q_EMIT changed();
}

std::optional<QString> ScaleReader::refusal(int index) const
{
    return _poller->refusal(index);
}

bool ScaleReader::isTipperSelected() const
{
    const ScaleEntry *entry = selected();
    return entry && entry->isTipper();
}

bool ScaleReader::_hasPresetTare() const
{
    // A preset of 0 or less counts as none; taring to zero is a separate choice in
    // sendTareChoice().
    return _params.presetTare && *_params.presetTare > 0;
}

bool ScaleReader::canSendSystemTare() const
{
    return isTipperSelected() && _hasPresetTare();
}

bool ScaleReader::hasScaledTare() const
{
    return _scaledTare && *_scaledTare > 0;
}

bool ScaleReader::_canSendScaledTare() const
{
    return isTipperSelected() && hasScaledTare();
}

bool ScaleReader::canSaveScaledTare() const
{
    // Saving needs an equipment id to store the weight under and a tare that _sendTare() has
    // already held.
    return isTipperSelected() && _params.equipmentId && _heldTare;
}

bool ScaleReader::hasContainerNumber() const
{
    return _params.containerNumber && !_params.containerNumber->isEmpty();
}

int ScaleReader::_firstStep() const
{
    // Without a container number there is no id to send: the sequence
    // starts at the tare.
    return hasContainerNumber() ? 0 : 1;
}

QCoro::Task<void> ScaleReader::loadConfig()
{
    QPointer<ScaleReader> self(this);
    if (_closed)
        co_return;
    _list = std::make_unique<ScaleListService>(Timings::current().scaleListTimeoutMs);
    auto call = _list->fetch(_yard);
    ScaleListReply reply = co_await std::move(call);
    // The reader may have been destroyed or closed during the fetch, so this comes before the
    // first use of a member.
    if (!self || _closed)
        co_return;
    _loading = false;
    if (reply.problem) {
        _error = reply.problem;
    } else if (!reply.entries) {
        _error = QStringLiteral("No scales for: ") + _yard;
    } else {
        _poller->setEntries(std::move(*reply.entries));
        // Sized to the new entries and emptied, so the first report for each scale is passed on
        // even if it equals one shown before the load.
        _shown.assign(_poller->entries().size(), std::nullopt);
        // The earlier choice is found by name, since its position in the new list may differ. The
        // first of several equal names wins, and with no match nothing is selected here.
        if (_params.currentSelectedScaleName) {
            const auto &list = _poller->entries();
            for (size_t i = 0; i < list.size(); ++i) {
                if (list[i].name == *_params.currentSelectedScaleName) {
                    _poller->select(int(i));
                    break;
                }
            }
        }
    }
    Q_EMIT changed();
}

void ScaleReader::selectScale(int index)
{
    // Choosing the same scale again must not restart the sequence or lose the held tare.
    if (_closed || _poller->selectedIndex() == index)
        return;
    _step = _firstStep();
    // The held tare was sent to the previous scale and must not be saved as a weight from the new
    // one.
    _heldTare.reset();
    _poller->select(index);
    Q_EMIT changed();
}

QCoro::Task<void> ScaleReader::sendId()
{
    if (!hasContainerNumber() || _busy[SendId])
        co_return;
    auto sending = _sendCmd(QStringLiteral("Send ID"), *_params.containerNumber, true);
    co_await std::move(sending);
}

QCoro::Task<void> ScaleReader::print()
{
    // Printing opens once a tare has been sent (step 2) and stays open at step 3, so a ticket can
    // be printed again.
    if (_step < 2 || _busy[Print])
        co_return;
    auto sending = _sendCmd(QStringLiteral("Print"), QStringLiteral("PRINT"), false);
    co_await std::move(sending);
}

// Shared by sendId() and print(). `isContainerId` decides the number check, the busy flag, the
// notice and the step that follows.
QCoro::Task<void> ScaleReader::_sendCmd(QString label, QString command, bool isContainerId)
{
    QPointer<ScaleReader> self(this);
    const ScaleEntry *current = selected();
    if (!current || _closed)
        co_return;
    // Copied because selected() points into the poller's entries, which may change while the
    // command is under way.
    const ScaleEntry entry = *current;
    qCInfo(lcScalePicker).noquote() << "[ScalePicker._sendCmd] BUTTON=" + label << "scale=" + entry.name
                                    << "kind=" + entry.kindName() << "command=" + command;
    // Checked before the busy flag is raised, so this early return has no flag to clear.
    if (isContainerId && !isValidContainerNumber(command)) {
        notices::error(kInvalidNumber);
        co_return;
    }
    const Busy flag = isContainerId ? SendId : Print;
    _busy[flag] = true;
    Q_EMIT changed();
    ScaleCommandOptions options;
    options.isContainerId = isContainerId;
    // settle() delivers a failure as a value instead of throwing it, so the code below always gets
    // to clear the busy flag.
    auto call = settle(dispatchScaleCommand(entry, command, options));
    Settled<QString> outcome = co_await std::move(call);
    if (outcome.value) {
        // Shown even if the reader has gone, since the notice uses none of its members.
        notices::success(isContainerId ? QStringLiteral("Container ID sent") : QStringLiteral("Print command sent"));
        if (self && !_closed) {
            // The step only moves forward: sending the id at step 0 gives 1, but sending it again
            // at step 2 leaves 2, so the tare need not be repeated.
            if (isContainerId && _step == 0)
                _step = 1;
            if (!isContainerId && _step < 3)
                _step = 3;
        }
    } else {
        notices::error(QStringLiteral("Command failed: ") + failureText(outcome.error));
    }
    if (self && !_closed) {
        _busy[flag] = false;
        Q_EMIT changed();
    }
}

QCoro::Task<void> ScaleReader::zeroReset()
{
    QPointer<ScaleReader> self(this);
    if (_busy[Zero] || !selected() || _closed)
        co_return;
    const ScaleEntry entry = *selected();
    qCInfo(lcScalePicker).noquote() << "[ScalePicker._onZeroPressed] BUTTON=Zero" << "scale=" + entry.name
                                    << "kind=" + entry.kindName();
    _busy[Zero] = true;
    Q_EMIT changed();
    ScaleCommandOptions options;
    QString command = QStringLiteral("ZERO");
    // This kind is zeroed by a TARE command with preset 0 in place of ZERO, with allowZmCustomTare
    // set for it.
    if (entry.kind == ScaleEntry::Kind::Zm405) {
        command = QStringLiteral("TARE");
        options.preset = 0;
        options.allowZmCustomTare = true;
    }
    auto call = settle(dispatchScaleCommand(entry, command, options));
    Settled<QString> outcome = co_await std::move(call);
    if (outcome.value) {
        if (self && !_closed) {
            // Back to the start of the sequence: step 0 with a container number, step 1 without.
            // The held tare goes too, so a weight from before the reset cannot be saved.
            _step = _firstStep();
            _heldTare.reset();
        }
        notices::success(QStringLiteral("Scale reset — start over with Send ID"));
    } else {
        notices::error(QStringLiteral("Reset failed: ") + failureText(outcome.error));
    }
    if (self && !_closed) {
        _busy[Zero] = false;
        Q_EMIT changed();
    }
}

// Lists the stored tares that can be sent to the selected scale, as whole weights; an empty field
// means no offer. sendTareChoice() takes the offers back as a parameter and sends the weight from
// there without working it out again.
TareOffers ScaleReader::tareOffers() const
{
    TareOffers offers;
    if (canSendSystemTare())
        offers.presetKg = ScaleData::wholeWeight(*_params.presetTare);
    if (_canSendScaledTare())
        offers.scaledKg = ScaleData::wholeWeight(*_scaledTare);
    return offers;
}

QCoro::Task<void> ScaleReader::sendTareChoice(QString choice, TareOffers offered)
{
    if (_closed)
        co_return;
    // The scale chosen may have changed while the choice was open.
    const ScaleEntry *now = selected();
    if (!now)
        co_return;
    // Stays empty for an unknown choice, or for a preset or scaled choice without an offered
    // weight, and then nothing is sent.
    std::optional<QString> option;
    std::optional<qint64> preset;
    if (choice == QLatin1String("tare")) {
        // The preset stays empty here, which is not the same as 0: empty makes _sendTare() hold
        // the current gross, while "zero" sends a preset of 0.
        option = QStringLiteral("Live");
    } else if (choice == QLatin1String("zero")) {
        option = QStringLiteral("Zero");
        preset = 0;
    } else if (choice == QLatin1String("preset") && offered.presetKg) {
        option = QStringLiteral("System");
        preset = offered.presetKg;
    } else if (choice == QLatin1String("scaled") && offered.scaledKg) {
        option = QStringLiteral("Scaled");
        preset = offered.scaledKg;
    }
    if (!option)
        co_return;
    auto send = _sendTare(*now, *option, preset);
    co_await std::move(send);
}

QCoro::Task<void> ScaleReader::_sendTare(ScaleEntry entry, QString option, std::optional<qint64> preset)
{
    QPointer<ScaleReader> self(this);
    qCInfo(lcScalePicker).noquote() << "[ScalePicker._sendTare] scale=" + entry.name
                                    << "preset=" + (preset ? QString::number(*preset) : QStringLiteral("none"))
                                    << "option=" + option;
    const std::optional<ScaleData> reading = entry.reading;
    // The weight that Save would store: the preset if there is one, otherwise the gross last read
    // before sending. A System tare of 3900 holds 3900, and a Live tare at gross 4200 holds 4200.
    // A Live tare without a reading holds nothing.
    std::optional<qint64> held = preset;
    if (!held && reading)
        held = reading->gross;
    _busy[Tare] = true;
    Q_EMIT changed();
    ScaleCommandOptions options;
    options.preset = preset;
    options.allowZmCustomTare = true;
    auto call = settle(dispatchScaleCommand(entry, QStringLiteral("TARE"), options));
    Settled<QString> outcome = co_await std::move(call);
    if (outcome.value) {
        if (self && !_closed) {
            // Raises the step to 2 but never lowers it, so taring again after a print leaves it at
            // 3.
            if (_step < 2)
                _step = 2;
            if (held) {
                TareSnapshot snapshot;
                snapshot.value = *held;
                // Reading through the optional is valid here: a held weight without a preset can
                // only have come from the reading.
                snapshot.unit = preset ? QStringLiteral("kg") : reading->unit;
                snapshot.option = option;
                snapshot.sentAt = Clock::now();
                snapshot.reading = reading;
                _heldTare = snapshot;
            }
            Q_EMIT changed();
        }
        // A zero tare has nothing to save, so its notice leaves out the weight. A System tare of
        // 3900 reads "System tare sent · holding 3900 kg for Save".
        if (!held || *held <= 0)
            notices::success(option + QStringLiteral(" tare sent"));
        else
            notices::success(option + QStringLiteral(" tare sent · holding ") + QString::number(*held)
                             + QStringLiteral(" kg for Save"));
    } else if (isUnsupported(outcome.error)) {
        // The error's own text is preferred, with the general wording used when it is empty.
        const QString text = failureText(outcome.error);
        notices::error(text.isEmpty() ? QStringLiteral("TARE preset unsupported on this scale") : text);
    } else {
        notices::error(QStringLiteral("Tare failed: ") + failureText(outcome.error));
    }
    if (self && !_closed) {
        _busy[Tare] = false;
        Q_EMIT changed();
    }
}

// Checks the held tare in turn for presence, unit, a positive value and the maximum weight. The
// first check that fails shows its notice and returns nullopt, so callers need no message of their
// own.
std::optional<TareSnapshot> ScaleReader::tareToSave() const
{
    if (!_heldTare) {
        notices::error(QStringLiteral("Send a tare first — the value you send is what gets saved"));
        return std::nullopt;
    }
    const TareSnapshot &held = *_heldTare;
    const QString unit = held.unit.trimmed().toLower();
    // The unit is compared trimmed and in lower case, so " KG " passes and "lb" is refused. An
    // empty unit is accepted as kg.
    if (!unit.isEmpty() && unit != QLatin1String("kg")) {
        notices::error(QStringLiteral("Scale was reading in \"") + held.unit
                       + QStringLiteral("\" when the tare was sent — Scaled Tare Weight must be in kg. Switch the "
                                        "scale to kg and tare again."));
        return std::nullopt;
    }
    if (held.value <= 0) {
        if (held.option == QLatin1String("Zero"))
            notices::error(QStringLiteral("Zero tare has no value to save — send a Live or System tare first"));
        else
            notices::error(QStringLiteral("Held tare is ") + QString::number(held.value)
                           + QStringLiteral(" kg — nothing to save. Tare again with the container on the scale."));
        return std::nullopt;
    }
    if (!belowMaxWeight(held.value))
        return std::nullopt;
    return held;
}

// With a maximum of 30000, a tare of 30000 is refused and 29999 passes. A maximum that is missing
// or not above 0 sets no limit.
bool ScaleReader::belowMaxWeight(qint64 tare) const
{
    // The scaled tare becomes the unit's tare weight, which stays below the
    // unit's maximum weight.
    if (_params.maxWeight && *_params.maxWeight > 0 && double(tare) >= *_params.maxWeight) {
        notices::error(QStringLiteral("Tare Weight must be less than Max Weight"));
        return false;
    }
    return true;
}

QCoro::Task<bool> ScaleReader::saveScaledTare(TareSnapshot held)
{
    QPointer<ScaleReader> self(this);
    if (!_params.equipmentId || _savingScaledTare.isBusy() || _closed)
        co_return false;
    // Checked again because the value arrives as a parameter and need not have come through
    // tareToSave().
    if (!belowMaxWeight(held.value))
        co_return false;
    // If the coroutine leaves early after the wait, the ticket's destructor ends the save, so the
    // busy flag does not stay set on a closed reader.
    auto saving = _savingScaledTare.begin();
    Q_EMIT changed();
    const QString equipmentId = *_params.equipmentId;
    auto call = settle(TerminalService::setScaledTare(equipmentId, held.value));
    Settled<bool> outcome = co_await std::move(call);
    // False both when the call threw and when it answered false. Only the first case has an error
    // to show here.
    const bool saved = outcome.value.value_or(false);
    if (outcome.error && self && !_closed)
        notices::error(QStringLiteral("Could not save Scaled Tare Weight: ") + failureText(outcome.error));
    if (!self || _closed)
        co_return false;
    if (saved)
        saving.saved();
    // Must follow saved(), because end() records the outcome told so far. Ending before changed()
    // lets listeners find the save no longer busy.
    saving.end();
    // From now on tareOffers() offers the weight just saved.
    if (saved)
        _scaledTare = double(held.value);
    Q_EMIT changed();
    if (saved)
        notices::success(QStringLiteral("Saved ") + QString::number(held.value)
                         + QStringLiteral(" kg as Scaled Tare Weight"));
    co_return saved;
}

// Builds a ticket from the moment the tare was sent, not from the scale's present state; `entry`
// only supplies the name when no reading was held.
ScaleData ScaleReader::scaledTareTicket(const TareSnapshot &held, const ScaleEntry &entry) const
{
    ScaleData ticket;
    const std::optional<ScaleData> &r = held.reading;
    ticket.gross = r ? r->gross : held.value;
    ticket.tare = held.value;
    // With a reading of gross 4200 and a System tare of 3900 the net is 300. Without a reading the
    // held value is also the gross, so the net is 0.
    ticket.net = ticket.gross - held.value;
    if (r) {
        ticket.aux0 = r->aux0;
        ticket.aux1 = r->aux1;
        ticket.aux2 = r->aux2;
        ticket.aux3 = r->aux3;
    }
    ticket.unit = held.unit;
    ticket.weighMode = r ? r->weighMode : QString();
    ticket.aux12 = r ? r->aux12 : QString();
    ticket.scaleName = r ? r->scaleName : entry.name;
    // The reader's own container number takes precedence over the one in the reading.
    ticket.containerId = _params.containerNumber ? *_params.containerNumber : (r ? r->containerId : QString());
    return ticket;
}

// Sends the id and the tare to the scale, then works out the ticket from the reading taken
// beforehand. Failed commands are only logged, so a scale that refuses them can still give a
// ticket.
QCoro::Task<std::optional<ScaleData>> ScaleReader::prepareWeight()
{
    QPointer<ScaleReader> self(this);
    const ScaleEntry *current = selected();
    if (!current || _confirming || _closed)
        co_return std::nullopt;
    const ScaleEntry entry = *current;
    // Only a reading of the present window: one the scale stopped renewing
    // is no weight of what stands on it now.
    if (!entry.reading || entry.status || !_poller->isLive(*_poller->selectedIndex())) {
        notices::error(kNoData.toString());
        co_return std::nullopt;
    }
    if (_params.containerNumber && !_params.containerNumber->isEmpty()
        && !isValidContainerNumber(*_params.containerNumber)) {
        notices::error(kInvalidNumber);
        co_return std::nullopt;
    }
    // Copied before any command goes out, since the tare sent below can change what the scale
    // reports next.
    const ScaleData reading = *entry.reading;
    _confirming = true;
    Q_EMIT changed();
    // Clears the flag on every way out from here, exceptions included. It captures the QPointer
    // because it also runs when the reader has been destroyed during a wait.
    auto done = qScopeGuard([self] {
        if (self && !self->_closed) {
            self->_confirming = false;
            Q_EMIT self->changed();
        }
    });
    if (hasContainerNumber()) {
        ScaleCommandOptions options;
        options.isContainerId = true;
        // No answer is waited for, as the ticket does not depend on one.
        options.waitResponse = false;
        auto call = settle(dispatchScaleCommand(entry, *_params.containerNumber, options));
        Settled<QString> sent = co_await std::move(call);
        if (sent.error)
            qCWarning(lcScalePicker).noquote() << "Container ID dispatch failed (non-fatal):" << redaction::scrubText(failureText(sent.error));
        // _params and the selection are read again below, so the reader must still exist.
        if (!self || _closed)
            co_return std::nullopt;
    }
    std::optional<qint64> preset;
    if (canSendSystemTare())
        preset = ScaleData::wholeWeight(*_params.presetTare);
    // Becomes true only when the command carrying the preset succeeded. Otherwise the ticket keeps
    // the tare from the reading, including after the plain TARE below.
    bool presetUsed = false;
    {
        ScaleCommandOptions options;
        options.preset = preset;
        options.waitResponse = false;
        auto call = settle(dispatchScaleCommand(entry, QStringLiteral("TARE"), options));
        Settled<QString> sent = co_await std::move(call);
        if (sent.value) {
            presetUsed = preset.has_value();
        } else if (isUnsupported(sent.error)) {
            // The scale does not take this command with its options, so TARE is sent once more
            // without a preset.
            ScaleCommandOptions plain;
            plain.waitResponse = false;
            auto fallback = settle(dispatchScaleCommand(entry, QStringLiteral("TARE"), plain));
            Settled<QString> again = co_await std::move(fallback);
            if (again.error)
                qCWarning(lcScalePicker).noquote()
                    << "Fallback TARE dispatch failed (non-fatal):" << redaction::scrubText(failureText(again.error));
        } else {
            qCWarning(lcScalePicker).noquote() << "TARE dispatch failed (non-fatal):" << redaction::scrubText(failureText(sent.error));
        }
    }
    if (!self || _closed)
        co_return std::nullopt;
    ScaleData ticket = reading;
    ticket.tare = presetUsed ? *preset : reading.tare;
    // No net exists when the tare is above the gross: gross 3000 with a preset of 3900 ends with
    // the notice and no ticket.
    const std::optional<qint64> net = ScaleData::netOf(reading.gross, ticket.tare);
    if (!net) {
        notices::error(QStringLiteral("No net weight: the tare %1 is more than the gross %2")
                           .arg(ticket.tare)
                           .arg(reading.gross));
        co_return std::nullopt;
    }
    ticket.net = *net;
    ticket.containerId = _params.containerNumber ? *_params.containerNumber : reading.containerId;
    co_return ticket;
}

QCoro::Task<bool> ScaleReader::uploadTicket(std::optional<QString> equipmentId, std::optional<QString> containerNumber,
                                            QByteArray png)
{
    if (!equipmentId || equipmentId->isEmpty()) {
        qCWarning(lcScalePicker) << "Scale ticket: no equipment id, nothing uploaded";
        // Having no unit to attach the ticket to counts as success, so the caller does not treat
        // it as a failed upload.
        co_return true;
    }
    try {
        auto call = InspectionService::saveInspectionBase64NoBack(
            scaleTicketUploadBody(*equipmentId, containerNumber, png, Clock::now()));
        const bool saved = co_await std::move(call);
        if (!saved) // the service has shown the refusal
            co_return false;
        qCInfo(lcScalePicker) << "Scale ticket uploaded";
        notices::success(QStringLiteral("Scale ticket uploaded"));
        co_return true;
    } catch (...) {
        // Has to be taken inside the handler, where the exception is still current. Both the
        // report and the operator's text are made from it.
        const auto failure = std::current_exception();
        reportFailure(failure, QStringLiteral("Scale ticket upload"),
                      QStringLiteral("Upload failed: ") + ServiceError::textOf(failure));
        co_return false;
    }
}

} // namespace yard
