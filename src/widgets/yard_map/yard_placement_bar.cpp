/*
 * Drives the title bar's status chip and the button that opens the 3D map in the browser. The chip
 * reduces four flags to one state, dresses the pill for it and then runs two animations: one
 * changes the width that sizeHint reports, so the layout opens or closes the space, the other the
 * opacity used in painting. The button checks the configured address before handing it to the
 * system and shows an error snack bar if either step fails.
 */
#include "widgets/yard_map/yard_placement_bar.h"

#include "config/settings.h"
#include "widgets/chrome/glyph_label.h"
#include "widgets/overlays/popups.h"
#include "widgets/theme.h"

#include <QDesktopServices>
#include <QEasingCurve>
#include <QHBoxLayout>
#include <QLabel>
#include <QVariantAnimation>

namespace yard {

namespace {

constexpr QStringView kLiveTip = u"Live — updates arrive as they happen";
constexpr QStringView kNotLiveTip = u"Not live — the yard map was loaded once and does not update by itself";

} // namespace

LoadingChip::LoadingChip(QWidget *parent)
    : YardPill(theme::navy, parent)
{
    setObjectName(QStringLiteral("yardLoadingChip"));
    setOpacity(0);
    m_grow = new QVariantAnimation(this);
    m_grow->setDuration(300);
    m_grow->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_grow, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_width = value.toReal();
        updateGeometry();
    });
    m_fade = new QVariantAnimation(this);
    m_fade->setDuration(200);
    connect(m_fade, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) { setOpacity(value.toReal()); });
}

QSize LoadingChip::sizeHint() const
{
    // Reports the animated width while pillSize stays the full one; the right-aligned pill
    // therefore comes into view as the space grows.
    return {qRound(m_width), pillSize().height()};
}

void LoadingChip::setInputs(bool loadingSpots, bool loadingPlacements, bool realtimeConnected, bool realtimeUnavailable)
{
    // Loading outranks the channel's state: with spots loading and the channel connected, the chip
    // reads "Loading spots…", not "Live".
    Shown shown = Shown::Nothing;
    QString text;
    if (loadingSpots && loadingPlacements)
        text = QStringLiteral("Loading yard data…");
    else if (loadingSpots)
        text = QStringLiteral("Loading spots…");
    else if (loadingPlacements)
        text = QStringLiteral("Loading placements…");
    if (!text.isEmpty())
        shown = Shown::Loading;
    else if (realtimeConnected)
        shown = Shown::Live;
    else if (realtimeUnavailable)
        shown = Shown::NotLive;

    // Repeated inputs stop here and do not restart the animations. The text counts only while
    // loading, where it can change within the same state, from "Loading yard data…" to "Loading
    // spots…".
    if (shown == m_shown && (shown != Shown::Loading || text == this->text()))
        return;
    const bool wasShown = m_shown != Shown::Nothing;
    m_shown = shown;
    switch (shown) {
    case Shown::Loading:
        setColor(theme::navy);
        setMark(Mark::Spinner);
        setText(text);
        setToolTip(QString());
        break;
    case Shown::Live:
        setColor(theme::green600);
        setMark(Mark::Dot);
        setText(QStringLiteral("Live"));
        setToolTip(kLiveTip.toString());
        break;
    case Shown::NotLive:
        setColor(theme::orange600);
        setMark(Mark::Dot);
        setText(QStringLiteral("Not live"));
        setToolTip(kNotLiveTip.toString());
        break;
    case Shown::Nothing:
        // The last chip fades out where it stood.
        setToolTip(QString());
        animateTo(0, 0);
        Q_EMIT shownChanged(m_shown, QString());
        return;
    }
    // A chip replacing another shows at once; one appearing fades in.
    if (wasShown)
        setOpacity(1);
    // The width has to be read after the mark and text are set: a pill of 85 px asks for 95 with
    // the gap.
    animateTo(pillSize().width() + kLeadingGap, 1);
    Q_EMIT shownChanged(m_shown, this->text());
}

void LoadingChip::animateTo(qreal width, qreal opacity)
{
    m_grow->stop();
    // Starting from the present width lets a change in the middle of an animation go on from there
    // without a jump.
    m_grow->setStartValue(m_width);
    m_grow->setEndValue(width);
    m_grow->start();
    m_fade->stop();
    m_fade->setStartValue(m_fade->currentValue().isValid() ? m_fade->currentValue().toReal() : 0.0);
    m_fade->setEndValue(opacity);
    m_fade->start();
}

ThreeDButton::ThreeDButton(QWidget *parent)
    : TappableBox(parent)
{
    setObjectName(QStringLiteral("threeDButton"));
    setFill(theme::navy);
    setRadius(8);
    setCursor(Qt::PointingHandCursor);
    setToolTip(QStringLiteral("Open the live 3D yard map in your browser"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFixedHeight(34);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(12, 0, 14, 0);
    row->setSpacing(6);
    row->addWidget(new GlyphLabel(QStringLiteral("view_in_ar"), theme::white, 18, this));
    auto *label = new QLabel(QStringLiteral("3D View"), this);
    label->setObjectName(QStringLiteral("threeDButtonLabel"));
    label->setFont(theme::font(theme::TextStyle::detailStrong));
    theme::setTextColor(label, theme::white);
    row->addWidget(label);
    setOnTap([] { _open(); });
}

bool ThreeDButton::isOpenable(const QUrl &address)
{
    // A web page only: the setting must not become a way to open a file or
    // start a program.
    const QString scheme = address.scheme();
    return address.isValid() && (scheme == QLatin1String("https") || scheme == QLatin1String("http"))
        && !address.host().isEmpty();
}

void ThreeDButton::_open()
{
    // Strict parsing leaves a malformed address invalid instead of repairing it, so isOpenable
    // turns it down.
    const QUrl address(Settings::instance().threeDYardMapUrl, QUrl::StrictMode);
    if (isOpenable(address) && QDesktopServices::openUrl(address))
        return;
    showErrorSnackBar(QStringLiteral("Could not open the 3D yard map."));
}

} // namespace yard
