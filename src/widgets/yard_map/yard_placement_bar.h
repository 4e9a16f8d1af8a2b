#pragma once

#include "widgets/chrome/tappable_box.h"
#include "widgets/yard_map/yard_pill.h"

#include <QString>
#include <QUrl>

class QVariantAnimation;

namespace yard {

// What the yard map's loads and live channel come to in the title bar:
// a spinner chip while a list loads ("Loading yard data…" while both do,
// "Loading spots…" or "Loading placements…" while one does), the green
// "Live" chip once the channel delivers, the orange "Not live" chip whenever
// the map is not live and what it shows came over REST (the channel dropped,
// could not connect, or could not deliver the yard's map), and nothing at
// all otherwise (no channel, nothing loaded, nothing loading). A change
// fades the chip in or out and grows or shrinks the space it takes from the
// right.
class LoadingChip : public YardPill
{
    Q_OBJECT
public:
    enum class Shown { Nothing, Loading, Live, NotLive };
    // The gap to the chip's left neighbour is part of the space the chip
    // takes, so that a chip showing nothing leaves no gap either.
    static constexpr int kLeadingGap = 10;

    explicit LoadingChip(QWidget *parent = nullptr);

    void setInputs(bool loadingSpots, bool loadingPlacements, bool realtimeConnected,
                   bool realtimeUnavailable = false);
    Shown shown() const { return m_shown; }
    // The text shown, or empty while nothing is.
    QString shownText() const { return m_shown == Shown::Nothing ? QString() : text(); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

Q_SIGNALS:
    // What the chip shows changed (the text is empty for nothing).
    void shownChanged(yard::LoadingChip::Shown shown, const QString &text);

private:
    void animateTo(qreal width, qreal opacity);

    Shown m_shown = Shown::Nothing;
    qreal m_width = 0;
    QVariantAnimation *m_grow = nullptr;
    QVariantAnimation *m_fade = nullptr;
};

// The button that opens the live 3D yard map in the operator's browser.
class ThreeDButton : public TappableBox
{
    Q_OBJECT
public:
    explicit ThreeDButton(QWidget *parent = nullptr);

    // Opens the 3D yard map's address (the setting yardMapping/threeDUrl) in
    // the system's browser, without parameters. Only a web address is
    // opened; anything else, or a browser that cannot be started, shows
    // "Could not open the 3D yard map.".
    static void _open();
    // Whether `address` is a web address the button may open.
    static bool isOpenable(const QUrl &address);
};

} // namespace yard
