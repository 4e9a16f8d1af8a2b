#pragma once

#include "controller/scan_in_out/scan_submit.h"
#include "model/picture_model.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QVBoxLayout;

namespace yard {

class AnimatedButton;
class OverlayDialog;
class PicturePickerWidget;
class ToggleSwitch;

// "Submit Scanned Data": what is about to be booked and, for scan-out, the
// loaded and empty switches, the seal numbers and the required pictures.
// Save books the scanned pallets (ScanSubmit::save); a done scan-in closes
// the dialog, a done scan-out closes it `scanSubmitCloseDelayMs` later.
class SubmitDialogWidget : public QWidget
{
    Q_OBJECT
public:
    explicit SubmitDialogWidget(QString outboundNumberText, QWidget *parent = nullptr);

    // Opens the dialog over the window.
    static QPointer<OverlayDialog> open(const QString &outboundNumberText);

    const QList<PictureModel> &pictureSlots() const { return m_work->pictureSlots(); }
    void setOutboundLoaded(bool on);
    void setInboundEmpty(bool on);
    void setSlotPicture(int index, const QString &file);
    AnimatedButton *saveButton() const { return m_save; }
    QLineEdit *sealField() const { return m_seal; }
    void setDialog(QPointer<OverlayDialog> dialog) { m_dialog = std::move(dialog); }

    QCoro::Task<bool> save();

private:
    void refreshOutbound();

    // Owned: the switches, the pictures and the save.
    ScanSubmit *m_work;
    QPointer<OverlayDialog> m_dialog;
    QLineEdit *m_seal = nullptr;
    QPlainTextEdit *m_comments = nullptr;
    ToggleSwitch *m_loadedSwitch = nullptr;
    ToggleSwitch *m_emptySwitch = nullptr;
    PicturePickerWidget *m_pictures = nullptr;
    AnimatedButton *m_save = nullptr;
};

} // namespace yard
