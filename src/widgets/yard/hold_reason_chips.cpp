/*
 * Shows one shared list of hold reasons in whichever state its load is in, and keeps no choice of
 * its own. The constructor lays out a loading row, a failure row, an empty note and a chip area
 * once; redraw() then decides which are visible and makes the chips anew. It runs on the list's
 * load signals and when the owner calls it. A tap goes out through the owner's callback, and the
 * chip changes its look only once a redraw asks the owner again.
 */
#include "widgets/yard/hold_reason_chips.h"

#include "controller/yard/yard_controller.h"
#include "utils/launch.h"
#include "widgets/chrome/circular_progress.h"
#include "widgets/chrome/flow_layout.h"
#include "widgets/chrome/glyph_label.h"
#include "widgets/chrome/tappable_box.h"
#include "widgets/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace yard {

HoldReasonChips::HoldReasonChips(IsChosen isChosen, OnTap onTap, QWidget *parent)
    : QWidget(parent)
    , m_isChosen(std::move(isChosen))
    , m_onTap(std::move(onTap))
{
    setObjectName(QStringLiteral("holdReasonChips"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    m_loading = new QWidget(this);
    auto *loadingRow = new QHBoxLayout(m_loading);
    loadingRow->setContentsMargins(0, 0, 0, 0);
    loadingRow->addWidget(new CircularProgress(m_loading, 22));
    loadingRow->addWidget(theme::textLabel(QStringLiteral("Loading hold reasons..."), theme::TextStyle::detail,
                                           theme::textSecondary, QStringLiteral("holdLoading"), m_loading),
                          1);
    column->addWidget(m_loading);

    m_failed = new QWidget(this);
    auto *failedRow = new QHBoxLayout(m_failed);
    failedRow->setContentsMargins(0, 0, 0, 0);
    m_failedText = theme::textLabel(QString(), theme::TextStyle::detail, theme::accentRed,
                                    QStringLiteral("holdFailure"), m_failed);
    m_failedText->setWordWrap(true);
    failedRow->addWidget(m_failedText, 1);
    auto *retry = new TappableBox(m_failed);
    retry->setObjectName(QStringLiteral("holdRetry"));
    retry->setFill(theme::white);
    retry->setOutline(theme::accentRed, 1);
    retry->setRadius(8);
    auto *retryRow = new QHBoxLayout(retry);
    retryRow->setContentsMargins(14, 6, 14, 6);
    retryRow->addWidget(theme::textLabel(QStringLiteral("Retry"), theme::TextStyle::detailStrong, theme::accentRed,
                                         QStringLiteral("holdRetryText"), retry));
    // Retry only starts the controller's load; the outcome comes back through the two LoadState
    // connections made below.
    retry->setOnTap([] { launch(YardController::to().getHoldReason(), QStringLiteral("load hold reasons")); });
    failedRow->addWidget(retry);
    column->addWidget(m_failed);

    m_empty = theme::textLabel(QStringLiteral("No issues found"), theme::TextStyle::detail, theme::textSecondary,
                               QStringLiteral("holdNoReasons"), this);
    column->addWidget(m_empty);

    m_chipHolder = new QWidget(this);
    m_flow = new FlowLayout(m_chipHolder, 8, 8);
    column->addWidget(m_chipHolder);

    YardController &yard = YardController::to();
    connect(&yard.holdReasonList, &LoadState::busyChanged, this, [this] { redraw(); });
    connect(&yard.holdReasonList, &LoadState::changed, this, [this] { redraw(); });
    // The list may have been loaded before this widget existed, in which case no signal would
    // follow, so the present state is drawn at once.
    redraw();
}

// Entries whose chip has been destroyed are left out, so callers get no null pointers.
QList<TappableBox *> HoldReasonChips::chips() const
{
    QList<TappableBox *> out;
    for (const QPointer<TappableBox> &chip : m_chips)
        if (chip)
            out << chip;
    return out;
}

// Reads the load state and the owner's choice afresh on each call. While busy only the loading row
// shows; with a failure the failure row shows, and any reasons the list still holds are drawn
// below it; with neither and no reasons the empty note shows.
void HoldReasonChips::redraw()
{
    const YardController &yard = YardController::to();
    const bool busy = yard.holdReasonList.isBusy();
    const QString failure = yard.holdReasonList.failure();
    // A failure text left while a new load runs is held back, so the spinner and the failure never
    // show together.
    const bool failed = !busy && !failure.isEmpty();
    m_loading->setVisible(busy);
    m_failed->setVisible(failed);
    m_failedText->setText(QStringLiteral("The hold reasons could not be loaded: ") + failure);
    m_empty->setVisible(!busy && !failed && yard.holdReasonList.value().isEmpty());

    // A chip may be redrawn from its own tap: the old ones go later.
    while (QLayoutItem *item = m_flow->takeAt(0)) {
        if (QWidget *old = item->widget()) {
            old->hide();
            // The old chip stays a child until the event loop deletes it; without its name a
            // search for "holdReasonChip" finds only the new ones.
            old->setObjectName(QString());
            old->deleteLater();
        }
        delete item;
    }
    m_chips.clear();
    // During a load the old chips are already gone, so nothing can be tapped until the list
    // settles and a redraw follows.
    if (busy)
        return;
    for (const ConfigCache &reason : yard.holdReasonList.value()) {
        // A reason without a name becomes a chip with an empty label, and the owner is then asked
        // about, and told of, an empty name.
        const QString name = reason.name.value_or(QString());
        const bool on = m_isChosen(name);
        auto *chip = new TappableBox(m_chipHolder);
        chip->setObjectName(QStringLiteral("holdReasonChip"));
        chip->setProperty("reason", name);
        chip->setProperty("selected", on);
        chip->setFill(on ? theme::chipSelectedFill : theme::white);
        chip->setOutline(on ? theme::accentRed : theme::inputBorder, 1);
        chip->setRadius(16);
        chip->setCursor(Qt::PointingHandCursor);
        auto *row = new QHBoxLayout(chip);
        row->setContentsMargins(10, 4, 10, 4);
        row->setSpacing(4);
        if (on)
            row->addWidget(new GlyphLabel(QStringLiteral("check"), theme::accentRed, 16, chip));
        row->addWidget(theme::textLabel(name, on ? theme::TextStyle::detailStrong : theme::TextStyle::detail,
                                        on ? theme::accentRed : theme::textNearBlack, QStringLiteral("holdReasonText"),
                                        chip));
        // The name is captured by value because the loop's reference to the reason ends long
        // before a tap.
        chip->setOnTap([this, name] { m_onTap(name); });
        m_flow->addWidget(chip);
        m_chips << chip;
    }
}

} // namespace yard
