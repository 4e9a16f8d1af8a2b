#pragma once

#include "model/scale_entry.h"

#include <QColor>
#include <QDateTime>
#include <QLineEdit>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <array>
#include <memory>
#include <optional>

class QLabel;
class QVBoxLayout;
class QHBoxLayout;
class QPushButton;

namespace yard {

class HttpClient;
class OverlayDialog;
class ScalePoller;

enum class ScalePickerMode { transaction, standalone };

// What the scale reader hands back to its opener.
struct ScalePickerResult
{
    QString name;
    std::optional<qint64> shortcode;
    std::optional<QColor> color;
    std::optional<qint64> scaledTareKg;
    bool cleared = false;

    static ScalePickerResult selected(const ScaleEntry &entry, const QColor &color);
    static ScalePickerResult scaledTareSaved(qint64 kg);
    static ScalePickerResult clearedResult();
};

// What the reader is opened with; none of it changes while it is open.
struct ScalePickerParams
{
    std::optional<QString> containerNumber;
    std::optional<QString> equipmentId;
    std::optional<QString> equipmentStatus;
    std::optional<double> presetTare;
    std::optional<double> scaledTare;
    std::optional<QString> currentSelectedScaleName;
    QPointer<QLineEdit> liveController;
    ScalePickerMode mode = ScalePickerMode::transaction;
    QVariant specialLoadLimit;
};

// The reader's own time limits: the poll interval, how long a reading stays
// live (the links' 5 s deadline for one read), and the scale list's connect
// and receive limits. Tests shorten them.
struct ScalePickerTiming
{
    int pollIntervalMs = 1000;
    int pollWindowMs = 5000;
    int listTimeoutMs = 5000;
};
ScalePickerTiming &scalePickerTiming();

// The colour of a colour word of the scale list.
QColor scaleColour(ScaleColour colour);

// The last tare sent to the selected scale.
struct TareSnapshot
{
    qint64 value = 0;
    QString unit;
    QString option; // "Live", "Zero", "System", "Scaled"
    QDateTime sentAt;
    std::optional<ScaleData> reading;
};

// The "Scale Reader" dialog: the yard's scales from the file store's list,
// the selected one read every second, and its weighing sequence Send ID →
// Tare → Print → Use Weight, with Zero / Reset and the scaled-tare save.
class ScalePickerDialog : public QWidget
{
    Q_OBJECT
public:
    ScalePickerDialog(ScalePickerParams params, std::shared_ptr<std::optional<ScalePickerResult>> result,
                      QWidget *parent = nullptr);
    ~ScalePickerDialog() override;

    // Called once the overlay holds the card: loads the list.
    void start(QPointer<OverlayDialog> overlay);

    // State, for the screens' tests.
    const std::vector<ScaleEntry> &scales() const;
    std::optional<int> selectedIndex() const;
    int step() const { return _step; }
    bool isLoading() const { return _loading; }
    const std::optional<QString> &error() const { return _error; }
    const std::optional<TareSnapshot> &heldTare() const { return _heldTare; }
    std::optional<double> scaledTare() const { return _scaledTare; }
    ScalePoller *poller() const { return _poller; }
    bool isClosed() const { return _closed; }

    // The controls' actions (what a tap runs).
    void selectScale(int index);
    void sendId();
    void print();
    void zeroReset();
    void tarePressed();
    void saveScaledTarePressed();
    void useWeight();
    void removeAndClose();
    void closeWithoutResult();

private:
    enum Busy { SendId, Tare, Print, Zero };

    QCoro::Task<void> _loadConfig();
    QCoro::Task<void> _sendCmd(QString label, QString command, bool isContainerId);
    QCoro::Task<void> _onZeroPressed();
    QCoro::Task<void> _onTarePressed();
    QCoro::Task<void> _sendTare(ScaleEntry entry, QString option, std::optional<qint64> preset);
    QCoro::Task<void> _onSaveScaledTarePressed();
    QCoro::Task<void> _confirm();
    QCoro::Task<bool> _generateAndUploadTicket(ScaleData data, std::optional<QDateTime> timestamp);

    const ScaleEntry *_selected() const;
    bool _isStandalone() const { return _params.mode == ScalePickerMode::standalone; }
    bool _isTipperSelected() const;
    bool _hasPresetTare() const;
    bool _canSendSystemTare() const;
    bool _hasScaledTare() const;
    bool _canSendScaledTare() const;
    bool _canSaveScaledTare() const;
    bool _hasContainerNumber() const;
    int _firstStep() const;

    void _closeWith(std::optional<ScalePickerResult> result);
    void _onClosed();
    void _redraw();
    QWidget *_buildTile(int index);
    QWidget *_buildCommandBar();

    ScalePickerParams _params;
    std::shared_ptr<std::optional<ScalePickerResult>> _result;
    QPointer<OverlayDialog> _overlay;
    ScalePoller *_poller;
    std::unique_ptr<HttpClient> _httpClient;

    bool _loading = true;
    std::optional<QString> _error;
    std::array<bool, 4> _busy{};
    bool _confirming = false;
    int _step = 0;
    std::optional<double> _scaledTare;
    std::optional<TareSnapshot> _heldTare;
    bool _savingScaledTare = false;
    bool _closed = false;

    // The parts that are redrawn.
    QLabel *_liveBadge;
    QPushButton *_zeroButton;
    QWidget *_banner;
    QLabel *_bannerText;
    QVBoxLayout *_bodyLayout;
    QWidget *_body;
    QHBoxLayout *_footerLayout;
    QWidget *_footer;
};

// Opens the reader modally over the window; a tap outside closes it with no
// result. Completes with the result, or nothing.
QCoro::Task<std::optional<ScalePickerResult>> showScalePickerDialog(ScalePickerParams params);

} // namespace yard
