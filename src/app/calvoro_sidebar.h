#pragma once

#include "controller/sidebar/sidebar_controller.h"
#include "widgets/sidebar/collapsible_sidebar/collapsible_item.h"

#include <QImage>
#include <QPointer>
#include <QPropertyNotifier>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include <memory>
#include <vector>

class QLabel;
class QVariantAnimation;

namespace yard {

class CollapsibleSidebar;
class ScreenFade;

// The shell's body: shows one screen, aligned to the right edge, as wide as
// the sidebar leaves room for. A change of screen cross-fades: the old
// screen's picture fades out over the new one, and the old screen itself is
// discarded then. The picture is taken a band of rows at a time, a few
// milliseconds of work in each turn of the event loop, so that taking it
// (rendering the old screen and filling the picture's fresh memory) never
// holds the UI thread long; the new screen is built at once and shown when
// the picture is complete. The two pictures have pages of their own
// (utils/picture_pages.h), given back to the system when the fade ends.
class ShellBody : public QWidget
{
    Q_OBJECT
public:
    explicit ShellBody(QWidget *parent = nullptr);

    void show(QWidget *screen);
    // The screen last asked for, shown or about to be shown once the old
    // screen's picture is taken.
    QWidget *screen() const { return m_next ? m_next.data() : m_screen.data(); }
    // Whether the old screen's picture is still being taken.
    bool isTakingPicture() const { return !m_next.isNull(); }
    // The old screen's picture while it fades out (null otherwise).
    QImage fadingPicture() const;
    // The new screen's picture the old one fades out over, once taken (null
    // otherwise).
    QImage arrivingPicture() const;
    // The shell's full width and whether the sidebar is expanded.
    void setShellGeometry(int shellWidth, bool expanded);
    // Height kept free at the bottom, below the screen (for a floating
    // button that must cover none of it).
    void setBottomReserve(int height);
    bool isFading() const;
    // No fade runs: the body is at rest.
    bool isSettled() const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void place();
    void startPicture();
    void schedulePicture();
    void stopPicture();
    void takeMoreOfPicture();
    // Shows `screen` in place of the shown one; a picture not null covers
    // it until its own picture is taken, then fades out over that.
    void swapTo(QWidget *screen, QImage picture);
    void takeMoreOfNextPicture();
    void startFade();
    // Renders bands of `screen` into `picture` from row `rows` on, for at
    // most a slice of time.
    void renderBands(QWidget *screen, QImage &picture, int &rows);
    void discardLeaving();

    QPointer<QWidget> m_screen;
    // The screen to show once the shown one's picture is complete.
    QPointer<QWidget> m_next;
    // The screen whose picture fades out, hidden, discarded when the fade
    // ends (not in the busy turns of the new screen's first frames).
    QPointer<QWidget> m_leaving;
    ScreenFade *m_fade = nullptr;
    QVariantAnimation *m_fadeAnimation = nullptr;
    QTimer *m_restTimer = nullptr;
    bool m_pictureQueued = false;
    quint64 m_pictureGeneration = 0;
    QImage m_picture;
    int m_pictureRows = 0;
    // The new screen's picture while it is taken (rows done; -1: not taken).
    QImage m_nextPicture;
    int m_nextPictureRows = -1;
    int m_shellWidth = 0;
    int m_bottomReserve = 0;
    bool m_expanded = false;
};

// The floating "UPDATE PENDING" button.
class UpdatePendingButton : public QPushButton
{
    Q_OBJECT
public:
    explicit UpdatePendingButton(QWidget *parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};

// The main shell after sign-in: the collapsible sidebar with the eleven
// sections, a body showing the chosen section or the top of the screen stack,
// a floating "UPDATE PENDING" button and a plain snack bar for the entries'
// long-press texts.
class CalvoroSidebar : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kExpandedBodyInset = 280;
    // The place of the Yard entry among the sections.
    static constexpr int kYardSection = SidebarController::kYardSection;
    // The room below the body while "UPDATE PENDING" shows, the button
    // centred in it.
    static constexpr int kUpdateBandHeight = 64;

    explicit CalvoroSidebar(QWidget *parent = nullptr);
    ~CalvoroSidebar() override;

    CollapsibleSidebar *sidebar() const { return m_sidebar; }
    ShellBody *body() const { return m_body; }
    bool isCollapsed() const { return _collapsed; }
    const std::vector<CollapsibleItem> &items() const { return *_items; }
    // The shown screen: the top of the stack, else the section's screen.
    QWidget *shownScreen() const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    std::vector<CollapsibleItem> _generateItems();
    void selectSection(SidebarController::ScreenFactory factory);
    void showTop();
    void onCollapsedChanged(bool collapsed);
    void showSnack(const QString &text);
    void placeOverlays();
    void updateButtonVisibility();

    std::shared_ptr<std::vector<CollapsibleItem>> _items;
    SidebarController::ScreenFactory _currentScreen;
    bool _collapsed = true;
    bool m_switching = false;

    ShellBody *m_body = nullptr;
    CollapsibleSidebar *m_sidebar = nullptr;
    UpdatePendingButton *m_update = nullptr;
    QLabel *m_snack = nullptr;
    QTimer *m_snackTimer = nullptr;
    bool m_selecting = false;
    QPropertyNotifier m_stackNotifier;
    QPropertyNotifier m_sectionNotifier;
    QPropertyNotifier m_updateNotifier;
};

} // namespace yard
