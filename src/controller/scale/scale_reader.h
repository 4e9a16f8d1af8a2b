#pragma once

#include "controller/save_state.h"
#include "model/scale/scale_entry.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <qcoro/qcorotask.h>

#include <array>
#include <memory>
#include <optional>
#include <vector>

namespace yard {

class ScaleListService;
class ScalePoller;
struct InspectionRecord;

enum class ScalePickerMode { transaction, standalone };

// The last tare sent to the selected scale.
struct TareSnapshot
{
    qint64 value = 0;
    QString unit;
    QString option; // "Live", "Zero", "System", "Scaled"
    QDateTime sentAt;
    std::optional<ScaleData> reading;
};

// What the reader weighs; none of it changes while it is open.
struct ScaleReaderParams
{
    std::optional<QString> containerNumber;
    std::optional<QString> equipmentId;
    std::optional<QString> equipmentStatus;
    std::optional<double> presetTare;
    std::optional<double> scaledTare;
    // The unit's maximum weight, when known: a scaled tare is saved as the
    // unit's tare weight only below it.
    std::optional<double> maxWeight;
    std::optional<QString> currentSelectedScaleName;
    ScalePickerMode mode = ScalePickerMode::transaction;
    QVariant specialLoadLimit;
};

// The tares the tare choice may offer, in whole kilograms.
struct TareOffers
{
    std::optional<qint64> presetKg; // "System Tare"
    std::optional<qint64> scaledKg; // "Scaled Tare"
};

// One opening of the scale reader: the yard's scales from the file store's
// list, the selected one read every interval, and its weighing sequence
// Send ID → Tare → Print → Use Weight, with Zero / Reset and the scaled-tare
// save. The dialog shows this state (`changed` says when to redraw) and asks
// the operator; the scale traffic, the saves and the checks are here. After
// close() nothing is sent and nothing changes.
class ScaleReader : public QObject
{
    Q_OBJECT
public:
    enum Busy { SendId, Tare, Print, Zero };

    explicit ScaleReader(ScaleReaderParams params, QObject *parent = nullptr);
    ~ScaleReader() override;

    const ScaleReaderParams &params() const { return _params; }

    // Reads the scale list of the current yard and selects the scale of an
    // earlier pick.
    QCoro::Task<void> loadConfig();
    // Stops the polling and the list read; idempotent.
    void close();

    // State.
    const std::vector<ScaleEntry> &scales() const;
    std::optional<int> selectedIndex() const;
    const ScaleEntry *selected() const;
    // Why the scale's last reading was refused, when it was.
    std::optional<QString> refusal(int index) const;
    ScalePoller *poller() const { return _poller; }
    int step() const { return _step; }
    bool isLoading() const { return _loading; }
    const std::optional<QString> &error() const { return _error; }
    const std::optional<TareSnapshot> &heldTare() const { return _heldTare; }
    std::optional<double> scaledTare() const { return _scaledTare; }
    bool isBusy(Busy what) const { return _busy[what]; }
    bool isConfirming() const { return _confirming; }
    bool isSavingScaledTare() const { return _savingScaledTare.isBusy(); }
    bool isClosed() const { return _closed; }
    QString yard() const { return _yard; }

    bool isStandalone() const { return _params.mode == ScalePickerMode::standalone; }
    bool isTipperSelected() const;
    bool hasContainerNumber() const;
    bool hasScaledTare() const;
    bool canSendSystemTare() const;
    bool canSaveScaledTare() const;

    // Selects a scale: the sequence starts over and the new scale is read.
    void selectScale(int index);

    // The sequence. Each tells the operator how it went.
    QCoro::Task<void> sendId();
    QCoro::Task<void> print();
    QCoro::Task<void> zeroReset();
    // The tares the choice offers for the selected scale.
    TareOffers tareOffers() const;
    // Sends the tare chosen ("tare", "zero", "preset" or "scaled") to the
    // scale selected now; an offer that was not made sends nothing.
    QCoro::Task<void> sendTareChoice(QString choice, TareOffers offered);

    // The held tare, when it may be saved as the scaled tare (in kilograms,
    // above 0 and below the unit's maximum weight when that is known);
    // otherwise the operator is told why not.
    std::optional<TareSnapshot> tareToSave() const;
    // Saves the held tare as the container's scaled tare; true when done. A
    // tare not below the unit's maximum weight is refused (the operator is
    // told) and nothing is sent.
    QCoro::Task<bool> saveScaledTare(TareSnapshot held);
    // The ticket of a saved scaled tare.
    ScaleData scaledTareTicket(const TareSnapshot &held, const ScaleEntry &entry) const;

    // "Use Weight": the live reading of the selected scale with the tare
    // sent now, as the ticket; nothing when it cannot be used (the operator
    // is told why).
    QCoro::Task<std::optional<ScaleData>> prepareWeight();

    // Uploads a ticket image as the container's "SCALE TICKET" inspection;
    // true when done or when there is no equipment to upload to. A refusal or
    // a failure is shown.
    static QCoro::Task<bool> uploadTicket(std::optional<QString> equipmentId, std::optional<QString> containerNumber,
                                          QByteArray png);

Q_SIGNALS:
    // Anything shown changed.
    void changed();

private:
    // False, and the operator told, when `tare` kilograms is not below the
    // unit's known maximum weight.
    bool belowMaxWeight(qint64 tare) const;
    QCoro::Task<void> _sendCmd(QString label, QString command, bool isContainerId);
    QCoro::Task<void> _sendTare(ScaleEntry entry, QString option, std::optional<qint64> preset);
    bool _hasPresetTare() const;
    bool _canSendScaledTare() const;
    int _firstStep() const;
    // A poll's outcome: a redraw only when the entry shows something else.
    void _onEntryChanged(int index);

    // What a tile shows of its entry.
    struct Shown
    {
        std::optional<ScaleData> reading;
        std::optional<QString> status;
        std::optional<QString> refusal;
        friend bool operator==(const Shown &, const Shown &) = default;
    };

    ScaleReaderParams _params;
    ScalePoller *_poller;
    std::unique_ptr<ScaleListService> _list;
    QString _yard;
    std::vector<std::optional<Shown>> _shown;

    bool _loading = true;
    std::optional<QString> _error;
    std::array<bool, 4> _busy{};
    bool _confirming = false;
    int _step = 0;
    std::optional<double> _scaledTare;
    std::optional<TareSnapshot> _heldTare;
    SaveState _savingScaledTare;
    bool _closed = false;
};

// The body of a ticket's upload, keys in their order.
InspectionRecord scaleTicketUploadBody(const QString &equipmentId, const std::optional<QString> &containerNumber,
                                       const QByteArray &png, const QDateTime &now);

} // namespace yard
