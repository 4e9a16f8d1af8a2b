#pragma once

#include "widgets/overlays/backdrop_picture.h"
#include "widgets/overlays/snackbar.h"

#include <QColor>
#include <QFuture>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QScrollArea>
#include <QWidget>

class QVariantAnimation;

namespace yard {

class BoxShadowEffect;

// What a bar on `window` keeps clear of, in the window's coordinates: the
// shown widgets marked kKeepClearOfSnackbars and the title row of the
// topmost open dialog's card.
QList<QRect> snackbarKeepClear(const QWidget *window);

// The title row of a dialog's card, in the coordinates of `window`: the band
// from the card's top to the bottom of the first row its layouts show,
// looked for through the frames, pages and columns that wrap the content,
// and never taller than a title row can be (the rest is the body).
QRect dialogTitleRow(const QWidget *card, const QWidget *window);


// The rounded, shadowed surface a dialog's content sits on. Lay the content
// out inside it with any layout; the card paints its fill and border.
class OverlayCard : public QWidget
{
    Q_OBJECT
public:
    explicit OverlayCard(QWidget *parent = nullptr);

    void setFill(const QColor &fill);
    void setBorder(const QColor &color, qreal width = 1.0);
    void setRadius(qreal radius);
    // A soft shadow under the card (colour with its alpha, vertical offset, blur).
    void setShadow(const QColor &color, qreal offsetY, qreal blur);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void updateShadow();

    QColor m_fill;
    QColor m_border;
    qreal m_borderWidth = 0;
    qreal m_radius = 20;
    // Holds the shadow's colour, offset and blur; the card's shape follows.
    QPointer<BoxShadowEffect> m_shadow;
};

// A frameless, transparent vertical scroll area that asks for the height of
// its content at its width, so a card stays as tall as what it shows until
// the window runs out of room; then the area gives way first and scrolls,
// and the rest of the card keeps its size.
class FitScrollArea : public QScrollArea
{
    Q_OBJECT
public:
    explicit FitScrollArea(QWidget *content, QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    int contentHeightAt(int width) const;
};

// One modal overlay: a barrier over the whole window (the window's picture,
// blurred and dimmed) with a card in its centre. Created by OverlayManager;
// closed only through OverlayManager::closeDialog with its handle.
class OverlayDialog : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(qreal cardScale READ cardScale WRITE setCardScale)
public:
    OverlayDialog(QWidget *card, bool barrierDismissible, QWidget *host);
    ~OverlayDialog() override;

    QWidget *card() const { return m_card; }
    bool barrierDismissible() const { return m_barrierDismissible; }
    bool isClosing() const { return m_closing; }

    // The pop-in: the card grows from `fromScale` of its size to all of it.
    // Restarts the animation; call it right after opening.
    void setPopIn(qreal fromScale, int durationMs);
    bool isPoppingIn() const;
    qreal cardScale() const { return m_scale; }
    void setCardScale(qreal scale);
    // Where the card sits at full size (no scale applied).
    QRect cardRectAtFullSize() const;
    // The card covers the whole window, without the inset around it (a
    // full-screen dialog).
    void setFillsHost(bool fills);

    // The overlay dialog that holds `widget`, or null.
    static OverlayDialog *containing(const QWidget *widget);

    // Closes this dialog through the manager; nothing when already closing.
    void dismiss();

Q_SIGNALS:
    // Emitted once, when the dialog starts to close.
    void closed();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend class OverlayManager;
    // Pictures what lies under this dialog on `host` for its barrier, and
    // has it blurred on a worker; after the paint under way when there is
    // one.
    void captureBackdrop(QWidget *host);
    void scheduleBackdrop();
    // What lies under this dialog on `host`, from the lowest up.
    QList<QWidget *> widgetsUnder(QWidget *host);
    void placeCard();
    void markClosing();

    QPointer<QWidget> m_card;
    bool m_barrierDismissible;
    bool m_closing = false;
    bool m_pressedOnBarrier = false;
    bool m_fillsHost = false;
    qreal m_scale = 1.0;
    BackdropPicture m_backdrop;
    bool m_backdropDue = false;
    QVariantAnimation *m_popIn = nullptr;
    QPointer<QWidget> m_previousFocus;
};

// Owns every overlay of the main window: modal dialogs stacked in the order
// they were opened, and the snackbars, shown one at a time in the order they
// were asked for. Everything is closed by its own handle.
class OverlayManager : public QObject
{
    Q_OBJECT
public:
    static OverlayManager &instance();

    // The main window. Overlays are child widgets that cover it, raised above
    // everything else; open ones move over when the window changes. Until a
    // window is set, overlays live on a hidden stand-in.
    void setHost(QWidget *window);
    QWidget *host() const;

    // Opens `card` as a modal dialog above every open one; takes ownership of
    // the card. The returned handle is the only way to close it.
    QPointer<OverlayDialog> openDialog(QWidget *card, bool barrierDismissible = true);
    // Closes the dialog of `handle`; nothing when it is already gone.
    void closeDialog(const QPointer<OverlayDialog> &handle);
    // Open dialogs, bottom to top.
    QList<QPointer<OverlayDialog>> openDialogs() const;

    // Queues a bar (taking ownership); it shows when the bars before it have
    // gone, for the snackbar duration, or for the bar's own stay when that
    // is shorter.
    QPointer<Snackbar> enqueueSnackbar(Snackbar *bar);
    // Takes a bar off the queue, or ends the showing one; nothing when gone.
    void closeSnackbar(const QPointer<Snackbar> &handle);
    QPointer<Snackbar> currentSnackbar() const;
    int queuedSnackbars() const;
    void setSnackbarDurationMs(int durationMs);
    int snackbarDurationMs() const { return m_snackbarDurationMs; }

Q_SIGNALS:
    void dialogOpened(yard::OverlayDialog *dialog);
    void dialogClosed();
    void snackbarShown(yard::Snackbar *bar);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit OverlayManager(QObject *parent);
    QWidget *effectiveHost() const;
    void adopt(QWidget *overlay);
    void restack();
    void prune();
    void showNextSnackbar();
    void onSnackbarGone(Snackbar *bar);

    QPointer<QWidget> m_host;
    mutable QPointer<QWidget> m_standInHost;
    QList<QPointer<OverlayDialog>> m_dialogs;
    QList<QPointer<Snackbar>> m_queue;
    QPointer<Snackbar> m_current;
    int m_snackbarDurationMs = 5000;
};

} // namespace yard
