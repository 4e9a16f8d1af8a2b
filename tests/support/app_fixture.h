#pragma once

#include "fake_backend.h"
#include "store_support.h"

#include <QTemporaryDir>
#include <QWidget>

#include <memory>

namespace yard {
class CardGridView;
}

namespace yard::test {

// A clean application for one test: its own store file and credential-store
// service, the API pointed at a fresh fake back end, the thirteen start-up
// controllers registered, a host window for routes and overlays, animations
// off and the sign-in delays shortened.
class AppFixture
{
public:
    // When `start` is false the store is opened but no controller registered
    // and no operator is signed in; otherwise an operator is signed in (the
    // tokens `kAccessToken` and `kRefreshToken` are stored), since no API call
    // goes out without a session.
    explicit AppFixture(bool start = true);

    static constexpr auto kAccessToken = "fixture-access";
    static constexpr auto kRefreshToken = "fixture-refresh";
    ~AppFixture();

    FakeBackend &backend() { return *m_backend; }
    QWidget &window() { return *m_window; }
    QString storeFile() const;

    // Writes the tokens straight into the credential store and the store.
    void storeTokens(const QString &access, const QString &refresh);
    // Removes both tokens: no operator is signed in.
    void clearTokens();
    // Every dialog and snackbar closed, without waiting.
    static void closeOverlays();

    // Reads the tokens back from the credential store itself (not the cache).
    static std::optional<QString> keychainValue(const QString &key);

private:
    QTemporaryDir m_dir;
    std::unique_ptr<FakeBackend> m_backend;
    std::unique_ptr<QWidget> m_window;
};

// The object names of the open dialogs' cards, bottom to top
// ("errorPopup", "apiErrorDialog", "loginFailureAlert", ...).
QStringList openDialogNames();
// The messages of the open error popups, bottom to top.
QStringList errorPopupMessages();
// The card of the top open dialog whose card is named `name`, or null.
QWidget *openCard(const QString &name);
// Clicks the middle of `widget` (fails the test when it is null).
void tap(QWidget *widget);
// The card grids paint their cards: a card is a row of the view's model,
// shown at the row's rect in the view.
// The titles of the cards of `view`, first to last (none while it is hidden).
QStringList cardTitles(const CardGridView *view);
// The middle of card `row` of `view`, in the view's viewport.
QPoint cardCentre(const CardGridView *view, int row);
// Clicks the middle of card `row` of `view` (fails the test when there is
// no such card shown).
void tapCard(CardGridView *view, int row);
// The text of the label named `name` in the top dialog, or a null text.
QString topDialogText(const QString &name);
// The UI builds each notice in a turn of the event loop of its own, after the
// event that told it: this shows the notices told so far. The readers of the
// overlays here do it before they read.
void showToldNotices();
// Records every snackbar as "Title: message" when it shows.
class SnackbarLog : public QObject
{
    Q_OBJECT
public:
    SnackbarLog();
    QStringList shown;
};

} // namespace yard::test
