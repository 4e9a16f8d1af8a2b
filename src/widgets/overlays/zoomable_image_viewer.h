#pragma once

#include "widgets/overlays/overlay_manager.h"

#include <QImage>
#include <QMap>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <memory>

class QLabel;

namespace yard {

class PictureClient;

// The pictures a zoomable viewer pages through: one network address and one
// caption per picture, and the picture shown first.
struct ZoomableImageWithCaptionsProvider
{
    QStringList imageUrls;
    QStringList captions;
    int initialIndex = 0;
    int animationMs = 300;

    int count() const { return int(imageUrls.size()); }
    // Every picture needs its caption.
    bool isValid() const { return imageUrls.size() == captions.size(); }
    QString captionAt(int index) const { return index >= 0 && index < captions.size() ? captions.at(index) : QString(); }
    QUrl urlAt(int index) const;
};

// A full-window pager of pictures: fitted whole, caption laid over the lower
// part, zoom with the wheel or a double click, swipe or arrows to page, Escape
// or the close box to dismiss. Pictures are fetched without credentials.
class ZoomableImageViewer : public QWidget
{
    Q_OBJECT
public:
    explicit ZoomableImageViewer(ZoomableImageWithCaptionsProvider provider, QWidget *parent = nullptr);
    ~ZoomableImageViewer() override;

    int currentIndex() const { return m_index; }
    void setCurrentIndex(int index);
    void next();
    void previous();
    // Pages on past the ends, round to the other end.
    void setEndless(bool endless) { m_endless = endless; }
    qreal zoom() const { return m_zoom; }
    void setZoom(qreal zoom);
    QString currentCaption() const;
    // Whether picture `index` has arrived, failed, or is still on its way.
    bool isLoaded(int index) const { return m_pictures.contains(index); }
    bool hasFailed(int index) const { return m_failed.contains(index); }
    // The size of the version of picture `index` that is painted (at most
    // what the viewer shows at its zoom); empty until it arrived.
    QSize shownPictureSize(int index) const { return m_pictures.value(index).size(); }

    static PictureClient *pictureClient();

Q_SIGNALS:
    void pageChanged(int index);
    void pictureLoaded(int index);
    void dismissRequested();

protected:
    void paintEvent(QPaintEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // A picture as it came, kept while it is shown smaller than it is, so
    // that a zoom can have a sharper version made from it.
    struct Source
    {
        QByteArray bytes;
        QSize size;
    };

    QCoro::Task<void> fetch(int index);
    QCoro::Task<void> sharpen(int index, QSize size);
    void ensureLoaded(int index);
    void sharpenIfNeeded();
    // The device pixels a picture of `size` covers at `zoom`, and no more
    // than it has.
    QSize shownSize(QSize size, qreal zoom) const;
    void layoutOverlay();

    ZoomableImageWithCaptionsProvider m_provider;
    int m_index = 0;
    bool m_endless = false;
    qreal m_zoom = 1.0;
    QPointF m_pan;
    QPoint m_pressAt;
    QPointF m_panAtPress;
    bool m_pressed = false;
    // What is painted: never larger than the viewer needs, made off the UI
    // thread.
    QMap<int, QImage> m_pictures;
    QMap<int, Source> m_sources;
    QSet<int> m_sharpening;
    QMap<int, QString> m_failed;
    QSet<int> m_loading;
    QLabel *m_caption = nullptr;
    QLabel *m_counter = nullptr;
    QWidget *m_close = nullptr;
    QWidget *m_prev = nullptr;
    QWidget *m_next = nullptr;
};

// Opens the viewer over the whole window; closed by its handle, Escape, or
// its close box.
QPointer<OverlayDialog> openZoomableImageViewer(ZoomableImageWithCaptionsProvider provider);

} // namespace yard
