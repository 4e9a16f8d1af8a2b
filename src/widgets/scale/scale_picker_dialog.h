#pragma once

#include "widgets/chrome/pointer_hold.h"

#include "controller/scale/scale_reader.h"
#include "model/scale/scale_entry.h"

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

class OverlayDialog;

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

// What the reader is opened with: what it weighs, and the field it fills;
// none of it changes while it is open.
struct ScalePickerParams : ScaleReaderParams
{
    QPointer<QLineEdit> liveController;

    // What the reader itself weighs (all but the field it fills).
    const ScaleReaderParams &readerParams() const { return *this; }
};

// The colour of a colour word of the scale list.
QColor scaleColour(ScaleColour colour);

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
    ScaleReader &reader() const { return *_reader; }
    const std::vector<ScaleEntry> &scales() const { return _reader->scales(); }
    std::optional<int> selectedIndex() const { return _reader->selectedIndex(); }
    int step() const { return _reader->step(); }
    bool isLoading() const { return _reader->isLoading(); }
    const std::optional<QString> &error() const { return _reader->error(); }
    const std::optional<TareSnapshot> &heldTare() const { return _reader->heldTare(); }
    std::optional<double> scaledTare() const { return _reader->scaledTare(); }
    ScalePoller *poller() const { return _reader->poller(); }
    bool isClosed() const { return _reader->isClosed(); }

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
    QCoro::Task<void> _onTarePressed();
    QCoro::Task<void> _onSaveScaledTarePressed();
    QCoro::Task<void> _confirm();
    QCoro::Task<bool> _generateAndUploadTicket(ScaleData data, std::optional<QDateTime> timestamp);

    bool _isStandalone() const { return _reader->isStandalone(); }

    void _closeWith(std::optional<ScalePickerResult> result);
    void _onClosed();
    void _redraw();
    QWidget *_buildTile(int index);
    QWidget *_buildCommandBar();

    ScalePickerParams _params;
    std::shared_ptr<std::optional<ScalePickerResult>> _result;
    QPointer<OverlayDialog> _overlay;
    ScaleReader *_reader;

    // The parts that are redrawn.
    QLabel *_liveBadge;
    QPushButton *_zeroButton;
    QWidget *_banner;
    QLabel *_bannerText;
    QVBoxLayout *_bodyLayout;
    QWidget *_body;
    QHBoxLayout *_footerLayout;
    QWidget *_footer;
    // A redraw makes the tiles and buttons anew: it waits for a held press
    // to end.
    WhenPressEnds _redrawn{this, [this] { _redraw(); }};
};

// Opens the reader modally over the window; a tap outside closes it with no
// result. Completes with the result, or nothing.
QCoro::Task<std::optional<ScalePickerResult>> showScalePickerDialog(ScalePickerParams params);

} // namespace yard
