#pragma once

#include "model/scale/scale_entry.h"

#include <QDateTime>
#include <QImage>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>

namespace yard {

class OverlayDialog;

// Waits until the dialog has closed, in whatever way. The wait rests on an
// object of its own, not on the dialog: a closed dialog is deleted soon
// after, and a wait queued on the dialog itself would be dropped with it
// whenever the deletion came first.
QCoro::Task<void> waitUntilClosed(QPointer<OverlayDialog> dialog);

// "Send TARE": which tare goes into the scale's register. Completes with
// "tare", "zero", "preset" or "scaled", or nothing (Cancel, close, a tap
// outside). "System Tare" is offered for a preset above 0, "Scaled Tare" for
// a scaled tare above 0.
QCoro::Task<std::optional<QString>> showTareChoiceDialog(QString scaleName, std::optional<qint64> presetKg,
                                                         std::optional<qint64> scaledKg);

// "Save as Tare Weight": true to save, false for Cancel, nothing for a tap
// outside.
QCoro::Task<std::optional<bool>> showSaveScaledTareDialog(std::optional<QString> containerNumber, QString scaleName,
                                                          qint64 kg, std::optional<double> currentScaledTare,
                                                          std::optional<QString> equipmentStatus);

// The printed-looking scale ticket, set in the monospaced face.
class ScaleTicket : public QWidget
{
    Q_OBJECT
public:
    ScaleTicket(ScaleEntry scale, ScaleData data, std::optional<QString> containerNumber,
                std::optional<QDateTime> timestamp, QWidget *parent = nullptr);

    // The yard's printed address: the postal address of a known yard code,
    // else the location upper-cased ("AWAY").
    static QString yardAddress(const QString &location);
    // The ticket drawn at `ratio` device pixels per pixel, as PNG bytes;
    // empty when it cannot be drawn.
    QByteArray capturePng(qreal ratio = 3.0);
    // The same, drawn at once and encoded on a worker.
    QCoro::Task<QByteArray> capturePngOffThread(qreal ratio = 3.0);

    QSize sizeHint() const override;
    int heightForWidth(int width) const override;
    bool hasHeightForWidth() const override { return true; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage captureImage(qreal ratio);
    static QByteArray encodePng(const QImage &image);
    int layoutHeight(int width, class QPainter *painter) const;

    ScaleEntry m_scale;
    ScaleData m_data;
    std::optional<QString> m_containerNumber;
    std::optional<QDateTime> m_timestamp;
};

// "Scale Ticket": the ticket, "Cancel" and "Upload & Continue". Completes
// with true only after a done upload; false for Cancel and the close button.
// A failed or refused upload is shown and the dialog stays open. Without an
// equipment id (weighed into the warehouse) nothing is uploaded: the dialog
// says so ("No ticket is uploaded for the warehouse") and its "Continue"
// completes with true.
QCoro::Task<bool> showScaleTicketDialog(ScaleEntry scale, ScaleData data, std::optional<QString> containerNumber,
                                        std::optional<QString> equipmentId, std::optional<QDateTime> timestamp);

} // namespace yard
