/*
 * Asks how railcars that are not empty should be released and keeps the dialog open until the send
 * is accepted. A small state object owned by the card ties the parts together: both release
 * buttons call choose(), which starts one send at a time, while the close icon and Cancel call
 * close(). A SaveState marks the send as running, and its notifier disables the buttons and swaps
 * a label for a spinner. After an accepted send the dialog closes first and the caller's follow-up
 * runs next.
 */
#include "widgets/yard/release_empty_confirm_dialog.h"

#include "controller/save_state.h"
#include "utils/launch.h"
#include "widgets/chrome/circular_progress.h"
#include "widgets/chrome/glyph_label.h"
#include "widgets/chrome/tappable_box.h"
#include "widgets/overlays/dialog_parts.h"
#include "widgets/overlays/overlay_manager.h"
#include "widgets/theme.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace yard {

namespace {

// One dialog's state: its handle, its buttons and its save.
class ReleaseEmptyConfirm : public QObject
{
public:
    ReleaseEmptyConfirm(std::function<QCoro::Task<bool>(bool)> send, std::function<QCoro::Task<void>()> done,
                        QObject *parent)
        : QObject(parent)
        , m_send(std::move(send))
        , m_done(std::move(done))
    {
        // Kept in a member because the subscription ends with the notifier object; the buttons
        // would otherwise stay enabled during a send.
        m_sendingWatch = m_sending.addNotifier([this] { showSending(m_sending.isBusy()); });
    }

    // Null until the dialog has been opened, which is the last step of
    // showReleaseEmptyConfirmDialog().
    QPointer<OverlayDialog> handle;
    QList<QPointer<QWidget>> controls;
    QPointer<QWidget> emptyContent;
    QPointer<CircularProgress> spinner;

    // `confirm` is true for releasing as empty and false for partial or loaded. A tap during a
    // running send is ignored, so one dialog never has two sends under way.
    void choose(bool confirm)
    {
        if (m_sending.isBusy())
            return;
        // The callbacks are copied into the coroutine, which is static and holds this object
        // weakly, so it can run to its end even if the dialog is destroyed in the meantime.
        launch(run(QPointer<ReleaseEmptyConfirm>(this), m_sending.begin(), m_send, m_done, confirm),
               QStringLiteral("release-as-empty choice"));
    }

    // Does nothing while a send runs, so the operator cannot leave before its outcome is known.
    void close()
    {
        if (!m_sending.isBusy())
            OverlayManager::instance().closeDialog(handle);
    }

private:
    // Applies to either choice: the spinner always takes the place of the "Release as Empty"
    // content, also when the partial release is being sent. Widgets already destroyed are skipped.
    void showSending(bool sending)
    {
        for (const QPointer<QWidget> &control : std::as_const(controls)) {
            if (control)
                control->setEnabled(!sending);
        }
        if (emptyContent)
            emptyContent->setVisible(!sending);
        if (spinner)
            spinner->setVisible(sending);
    }

    // A release keeps the dialog's buttons held until the dialog closed and
    // what follows it ran; a refusal frees them.
    static QCoro::Task<void> run(QPointer<ReleaseEmptyConfirm> self, SaveState::Ticket sending,
                                 std::function<QCoro::Task<bool>(bool)> send, std::function<QCoro::Task<void>()> done,
                                 bool confirm)
    {
        auto call = send(confirm);
        const bool released = co_await std::move(call);
        // The ticket belongs to this coroutine, so returning here ends it without saved() and the
        // dialog stays open for another choice.
        if (!released)
            co_return;
        sending.saved();
        // Only the closing needs the dialog's state; the follow-up below runs even if the dialog
        // has gone.
        if (self)
            OverlayManager::instance().closeDialog(self->handle);
        // The follow-up is optional: an empty function is skipped.
        if (done) {
            auto finishing = done();
            co_await std::move(finishing);
        }
    }

    std::function<QCoro::Task<bool>(bool)> m_send;
    std::function<QCoro::Task<void>()> m_done;
    SaveState m_sending;
    QPropertyNotifier m_sendingWatch;
};

QWidget *itemCell(const ReleaseConfirmItem &item)
{
    auto *cell = new TappableBox;
    cell->setObjectName(QStringLiteral("releaseConfirmItem"));
    cell->setFill(theme::pageBackground);
    cell->setOutline(theme::divider, 1);
    cell->setRadius(8);
    cell->setFixedHeight(64);
    auto *row = new QHBoxLayout(cell);
    row->setContentsMargins(10, 6, 10, 6);
    row->setSpacing(8);
    row->addWidget(new GlyphLabel(QStringLiteral("train"), theme::textSecondary, 20, cell));
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto *number = theme::textLabel(item.equipmentNumber, theme::TextStyle::bodyStrong, theme::textNearBlack,
                                     QStringLiteral("releaseConfirmNumber"), cell);
    // An explicit minimum overrides the label's own, which would be the width of its text, so a
    // long number cannot push its grid column wider.
    number->setMinimumWidth(1);
    texts->addWidget(number);
    const QString status = item.equipmentStatus.toUpper();
    // The comparison is made on the upper-case text, so "Loaded" and "loaded" both give red; any
    // other status, an empty one included, gives orange.
    const QColor colour = status == QLatin1String("LOADED") ? theme::accentRed : theme::railReleasedOrange;
    auto *badge = new TappableBox(cell);
    badge->setObjectName(QStringLiteral("releaseConfirmBadge"));
    badge->setProperty("statusColor", colour.name());
    badge->setFill(colour);
    badge->setRadius(6);
    auto *badgeRow = new QHBoxLayout(badge);
    badgeRow->setContentsMargins(6, 1, 6, 1);
    badgeRow->addWidget(theme::textLabel(status, theme::TextStyle::captionStrong, theme::white, QStringLiteral("releaseConfirmStatus"), badge));
    auto *badgeLine = new QHBoxLayout;
    badgeLine->addWidget(badge);
    badgeLine->addStretch(1);
    texts->addLayout(badgeLine);
    row->addLayout(texts, 1);
    return cell;
}

} // namespace

QPointer<OverlayDialog> showReleaseEmptyConfirmDialog(QList<ReleaseConfirmItem> items,
                                                      std::function<QCoro::Task<bool>(bool confirm)> send,
                                                      std::function<QCoro::Task<void>()> done)
{
    // Filled in by dialogCard() with the layout that takes the dialog's sections from top to
    // bottom.
    QVBoxLayout *column = nullptr;
    OverlayCard *card = dialog_parts::dialogCard(700, QStringLiteral("releaseEmptyConfirmDialog"), &column);
    card->setMaximumHeight(650);
    // Parented to the card so that it lives as long as the buttons whose handlers capture it by
    // plain pointer.
    auto *state = new ReleaseEmptyConfirm(std::move(send), std::move(done), card);

    auto *header = new TappableBox(card);
    header->setObjectName(QStringLiteral("releaseConfirmHeaderBox"));
    header->setFill(theme::railReleasedTint);
    header->setRadius(10);
    auto *headerColumn = new QVBoxLayout(header);
    headerColumn->setContentsMargins(12, 10, 12, 10);
    headerColumn->addWidget(dialog_parts::dialogHeader(
        QStringLiteral("warning"), theme::railReleasedOrange, QStringLiteral("Non-Empty Railcars Detected"),
        QString::number(items.size()) + QStringLiteral(" railcar(s) are not empty. Choose how to release them."),
        [state] { state->close(); }, QStringLiteral("releaseConfirm")));
    column->addWidget(header);
    // The close icon is made inside dialogHeader(), so it is fetched by object name to be disabled
    // with the other buttons. If the name does not match, the entry is null and showSending()
    // passes over it.
    state->controls << header->findChild<QWidget *>(QStringLiteral("releaseConfirmClose"));

    auto *grid = new QWidget;
    auto *cells = new QGridLayout(grid);
    cells->setContentsMargins(0, 0, 0, 0);
    cells->setSpacing(10);
    // Fills rows of three from the left: item 4 goes to row 4 / 3 = 1, column 4 % 3 = 1.
    for (int i = 0; i < items.size(); ++i)
        cells->addWidget(itemCell(items[i]), i / 3, i % 3);
    // All three columns get equal stretch even with fewer items, so a single railcar takes a third
    // of the width instead of all of it.
    for (int c = 0; c < 3; ++c)
        cells->setColumnStretch(c, 1);
    column->addWidget(new FitScrollArea(grid, card), 1);

    // Made without icon or text, because its content has to be one widget that can be hidden as a
    // whole while the spinner shows.
    auto *empty = dialog_parts::solidButton(QString(), QString(), theme::buttonSuccess, [state] { state->choose(true); },
                                          QStringLiteral("releaseAsEmpty"), card);
    // The button's own content, or a spinner while a send runs.
    auto *emptyLayout = qobject_cast<QHBoxLayout *>(empty->layout());
    auto *emptyContent = new QWidget(empty);
    auto *emptyRow = new QHBoxLayout(emptyContent);
    emptyRow->setContentsMargins(0, 0, 0, 0);
    emptyRow->setSpacing(6);
    emptyRow->addWidget(new GlyphLabel(QStringLiteral("check_circle"), theme::white, 18, emptyContent));
    emptyRow->addWidget(theme::textLabel(QStringLiteral("Release as Empty"), theme::TextStyle::bodyStrong, theme::white,
                                          QStringLiteral("releaseAsEmptyText"), emptyContent));
    // Content and spinner sit side by side in the button's row, and showSending() keeps just one
    // of them visible. This relies on solidButton() using a QHBoxLayout.
    emptyLayout->insertWidget(1, emptyContent);
    auto *spinner = new CircularProgress(empty, 20);
    spinner->setObjectName(QStringLiteral("releaseAsEmptySpinner"));
    spinner->hide();
    emptyLayout->insertWidget(2, spinner);
    // The button's own empty label is hidden so that it takes no room beside the inserted content.
    if (QWidget *blank = empty->findChild<QWidget *>(QStringLiteral("releaseAsEmptyLabel")))
        blank->hide();
    state->emptyContent = emptyContent;
    state->spinner = spinner;
    column->addWidget(empty);

    auto *partial = dialog_parts::solidButton(QStringLiteral("inventory_2"), QStringLiteral("Release as Partial/Loaded"),
                                            theme::updateDeepOrange, [state] { state->choose(false); },
                                            QStringLiteral("releaseAsPartial"), card);
    column->addWidget(partial);
    auto *cancel = dialog_parts::outlinedButton(QStringLiteral("Cancel"), [state] { state->close(); },
                                              QStringLiteral("releaseConfirmCancel"), card);
    column->addWidget(cancel);
    state->controls << empty << partial << cancel;

    // Opened last, when the state knows all its widgets. A tap beside the card does not close it,
    // which leaves close() and an accepted send as the ways out offered here.
    state->handle = OverlayManager::instance().openDialog(card, /*barrierDismissible=*/false);
    return state->handle;
}

} // namespace yard
