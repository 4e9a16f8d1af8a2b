#pragma once

#include "widgets/overlays/overlay_manager.h"

#include <QPointer>
#include <QPropertyNotifier>

#include <functional>
#include <vector>

class QLabel;

namespace yard {

class GlyphLabel;
class TappableBox;
class YardPictureUpload;

// The progress of a multi-picture upload: "Uploading Pictures" with a
// spinner, the share done and "Uploading: " + the type on its way, then
// "Upload Complete!" (green) or "Upload Failed" (red) with "Close". Neither a
// tap beside it nor the back key closes it; "Close" runs the owner's close.
class YardUploadProgressDialog : public OverlayCard
{
    Q_OBJECT
public:
    YardUploadProgressDialog(YardPictureUpload &work, std::function<void()> onClose,
                             QWidget *parent = nullptr);

    QPointer<OverlayDialog> open();
    QPointer<OverlayDialog> handle() const { return m_handle; }

    QString title() const;
    QString statusText() const;
    QString counterText() const;
    TappableBox *closeButton() const { return m_close; }

private:
    void redraw();

    // The upload whose progress shows; the dialog outlives it when its
    // screen goes first.
    QPointer<YardPictureUpload> m_work;
    std::function<void()> m_onClose;
    QPointer<OverlayDialog> m_handle;
    QWidget *m_spinner = nullptr;
    GlyphLabel *m_endIcon = nullptr;
    TappableBox *m_iconCircle = nullptr;
    QLabel *m_title = nullptr;
    QWidget *m_bar = nullptr;
    QLabel *m_status = nullptr;
    QLabel *m_counter = nullptr;
    QLabel *m_wait = nullptr;
    TappableBox *m_close = nullptr;
    GlyphLabel *m_closeIcon = nullptr;
    std::vector<QPropertyNotifier> m_watches;
};

} // namespace yard
