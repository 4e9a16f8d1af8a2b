// The list panel: what it shows for each state of its load (placeholders,
// cards, empty, failed, a loading view, an owner's own rule), the failure
// and count lines, taps that skip placeholders, and the pull that refreshes
// in a list of its own and in place inside a scrolling screen.
#include "widgets_support.h"

#include "controller/load.h"
#include "widgets/lists/pull_indicator.h"
#include "widgets/lists/card_grid_view.h"
#include "widgets/lists/list_panel.h"
#include "widgets/lists/load_card_model.h"
#include "widgets/lists/refreshable_list.h"
#include "utils/timings.h"

#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <optional>

using namespace yard;
using namespace yard::test;

// Declared ahead of its definition because Fixture names it as the second template argument of its
// Load.
class TestListPanel;

Q_DECLARE_METATYPE(yard::ListPanel::Layout)

namespace {

// Handed to the model and expected back as its row count while placeholders show; no test here
// holds three records, so the count tells the two apart.
constexpr int kPlaceholders = 3;

// A plain delegate: boxes 100 high.
class BoxDelegate : public CardDelegate
{
public:
    using CardDelegate::CardDelegate;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &) const override
    {
        // An outline one pixel wide is drawn on the right and bottom edges past the rectangle's
        // size, so it is shrunk by one to stay within its own cell.
        painter->drawRect(option.rect.adjusted(0, 0, -1, -1));
    }
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const override
    {
        // The fixed height makes the cards' places independent of fonts and of what the records
        // hold.
        return {option.rect.width(), 100};
    }
};

// A panel over a list of texts, its cards titled by them.
struct Fixture
{
    // The order of the members matters: the model is built on `list` and the panel on both, so
    // `list` comes first and is destroyed last. The row readers capture `this`, so a Fixture must
    // stay where it was built. They give the count, the content and the title; the fourth reader
    // is left empty.
    explicit Fixture(ListPanel::Layout layout = ListPanel::Layout::Scrolling)
        : model(&list,
                {[this] { return int(list.value().size()); }, [this](int row) { return QVariant(list.value().at(row)); },
                 [this](int row) { return list.value().at(row); }, {}},
                kPlaceholders, LoadCardModel::Placeholders::WhileBusy)
        , panel(new ListPanel(&list, &model, layout))
    {
        panel->view()->setCardDelegate(new BoxDelegate(panel->view()));
    }

    Load<QStringList, TestListPanel> list;
    LoadCardModel model;
    // Not deleted by Fixture; each test hands it to its host or puts it into a screen there.
    ListPanel *panel;
};

// A null widget counts as not shown, so a state view or indicator that was never made passes a
// "not shown" check. isVisible() also needs every parent to be visible, so the panel has to be in
// its host before this can be true.
bool shown(QWidget *widget)
{
    return widget && widget->isVisible();
}

} // namespace

class TestListPanel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void showsTheStateOfItsLoad_data()
    {
        QTest::addColumn<ListPanel::Layout>("layout");
        QTest::addColumn<QStringList>("held");
        QTest::addColumn<bool>("busy");
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QString>("state");
        const QStringList two{"A", "B"};
        // Each of the five cases runs in both layouts, which makes ten rows; the layout's name in
        // the row title keeps them apart.
        for (const auto layout : {ListPanel::Layout::Scrolling, ListPanel::Layout::InPlace}) {
            const char *name = layout == ListPanel::Layout::Scrolling ? "scrolling" : "in place";
            QTest::addRow("%s: nothing loaded", name) << layout << QStringList() << false << QString() << "empty";
            QTest::addRow("%s: a load runs", name) << layout << QStringList() << true << QString() << "placeholders";
            QTest::addRow("%s: records", name) << layout << two << false << QString() << "cards";
            QTest::addRow("%s: failed with nothing held", name)
                << layout << QStringList() << false << "Failed to load data, status code: 500" << "failed";
            // Records outrank a failure: the same failure text that gives "failed" with nothing
            // held leaves the cards in place here.
            QTest::addRow("%s: failed over records", name)
                << layout << two << false << "Failed to load data, status code: 500" << "cards";
        }
    }
    void showsTheStateOfItsLoad()
    {
        QFETCH(ListPanel::Layout, layout);
        QFETCH(QStringList, held);
        QFETCH(bool, busy);
        QFETCH(QString, failure);
        QFETCH(QString, state);
        WidgetHost host;
        Fixture f(layout);
        host.setBody(f.panel);
        // The panel is already in its host when the load changes, and nothing asks it to redraw,
        // so the checks below hold only if it follows the load by itself.
        f.list.set(held);
        f.list.setFailure(failure);
        f.list.setBusy(busy);

        QCOMPARE(f.panel->state(), state);
        // Placeholders are rows of the same model, drawn by the same view as the cards, so the
        // view is visible in both states.
        const bool cards = state == QLatin1String("cards") || state == QLatin1String("placeholders");
        QCOMPARE(shown(f.panel->view()), cards);
        QCOMPARE(shown(f.panel->stateView(QStringLiteral("empty"))), state == QLatin1String("empty"));
        QCOMPARE(shown(f.panel->stateView(QStringLiteral("failed"))), state == QLatin1String("failed"));
        if (state == QLatin1String("placeholders"))
            QCOMPARE(f.model.rowCount(), kPlaceholders);
        if (state == QLatin1String("failed"))
            QCOMPARE(static_cast<QLabel *>(f.panel->stateView(QStringLiteral("failed")))->text(),
                     failure + QStringLiteral("\nPull down to try again."));
        // Whatever it showed, it follows the end of the next load.
        f.list.setFailure(QString());
        // Stored before the busy flag is cleared, as a real load would do. In the placeholder rows
        // the model thus goes from 3 rows to the single record "C".
        f.list.set({QStringLiteral("C")});
        f.list.setBusy(false);
        QCOMPARE(f.panel->state(), QStringLiteral("cards"));
        QVERIFY(shown(f.panel->view()));
        QCOMPARE(f.model.rowCount(), 1);
    }

    // A view of the owner's own for a state, a loading view in place of the
    // placeholders, a rule of the owner's with a state of its own; the
    // failure line tells the failure over what is held, the count line the
    // owner's count.
    void ownViewsRuleAndLines()
    {
        WidgetHost host;
        Fixture f;
        host.setBody(f.panel);
        auto *allClear = new QLabel(QStringLiteral("All Clear!"));
        auto *loading = new QLabel(QStringLiteral("Loading..."));
        // Takes the place of the panel's own view for "empty", so the state keeps its name and
        // only the widget differs.
        f.panel->setStateView(QStringLiteral("empty"), allClear, ListPanel::Place::Page);
        f.panel->setStateView(QStringLiteral("loading"), loading, ListPanel::Place::Page);
        f.panel->showFailureLine(QStringLiteral("Not reloaded: "));
        // A function rather than a text, as the panel asks for it again when the load changes: the
        // label goes from "0 awaiting" to "2 awaiting" below without another setCount().
        f.panel->setCount([&f] { return QStringLiteral("%1 awaiting").arg(f.list.value().size()); });
        QCOMPARE(f.panel->state(), QStringLiteral("empty"));
        QVERIFY(shown(allClear));
        // A view placed at Place::Page stands in for the whole list, so list() itself is hidden
        // and not just the card view in it.
        QVERIFY(!shown(f.panel->list()));
        QCOMPARE(f.panel->countLabel()->text(), QStringLiteral("0 awaiting"));

        f.list.setBusy(true);
        // With a "loading" view set, a load with nothing held reports "loading" where it would
        // otherwise report "placeholders".
        QCOMPARE(f.panel->state(), QStringLiteral("loading"));
        QVERIFY(shown(loading));
        QVERIFY(!shown(allClear));

        f.list.set({QStringLiteral("A"), QStringLiteral("B")});
        // Records and a failure are both held when the load ends: the cards stay and the line
        // above them tells the failure, its given prefix first.
        f.list.setFailure(QStringLiteral("Server down"));
        f.list.setBusy(false);
        QCOMPARE(f.panel->state(), QStringLiteral("cards"));
        QVERIFY(shown(f.panel->view()));
        QVERIFY(shown(f.panel->failureLine()));
        QCOMPARE(f.panel->failureLine()->text(), QStringLiteral("Not reloaded: Server down"));
        QCOMPARE(f.panel->countLabel()->text(), QStringLiteral("2 awaiting"));
        // While a load runs the line waits for its end.
        f.list.setBusy(true);
        QVERIFY(!shown(f.panel->failureLine()));
        f.list.setBusy(false);
        f.list.setFailure(QString());
        // Both the failure and the records are cleared, so the panel's own rule would now say
        // "empty". The "none" checked next can therefore come only from the owner's rule.
        f.list.set({});
        QVERIFY(!shown(f.panel->failureLine()));

        // The owner's rule, with a state of its own.
        auto *none = new QLabel(QStringLiteral("None found"));
        f.panel->setStateView(QStringLiteral("none"), none);
        bool flagged = false;
        // Setting the rule applies it at once: the state is "none" without a redraw.
        f.panel->setStateRule([&] { return flagged ? QStringLiteral("empty") : QStringLiteral("none"); });
        QCOMPARE(f.panel->state(), QStringLiteral("none"));
        QVERIFY(shown(none));
        QVERIFY(!shown(f.panel->view()));
        flagged = true;
        // The panel cannot notice that a variable read by the rule has changed, so the owner has
        // to call redraw() after changing it.
        f.panel->redraw();
        QVERIFY(shown(allClear));
        QVERIFY(!shown(none));
    }

    void tapsSkipPlaceholders()
    {
        WidgetHost host;
        Fixture f;
        host.setBody(f.panel);
        QSignalSpy taps(f.panel, &ListPanel::tapped);
        // visualRect() is in the viewport's coordinates, so the click goes to the viewport and not
        // to the view around it.
        const auto tapRow = [&f](int row) {
            const QRect card = f.panel->view()->visualRect(f.model.index(row));
            QTest::mouseClick(f.panel->view()->viewport(), Qt::LeftButton, {}, card.center());
        };
        f.list.setBusy(true);
        // Cards may be laid out only once events have run; before that the rectangle is not valid
        // and its centre would be no place to click.
        QTRY_VERIFY(f.panel->view()->visualRect(f.model.index(0)).isValid());
        tapRow(0);
        QCOMPARE(taps.count(), 0);
        f.list.set({QStringLiteral("A"), QStringLiteral("B")});
        f.list.setBusy(false);
        QTRY_VERIFY(f.panel->view()->visualRect(f.model.index(1)).isValid());
        tapRow(1);
        QCOMPARE(taps.count(), 1);
        // The signal carries the row and the name of what was hit: row 1 is "B", and the tap was
        // on the card itself.
        QCOMPARE(taps.at(0).at(0).toInt(), 1);
        QCOMPARE(taps.at(0).at(1).toString(), QStringLiteral("card"));
    }

    void pullRefreshes_data()
    {
        QTest::addColumn<ListPanel::Layout>("layout");
        QTest::addColumn<bool>("scrolledDown"); // in place: the screen around it
        QTest::addColumn<int>("refreshes");
        QTest::addRow("in a list of its own") << ListPanel::Layout::Scrolling << false << 1;
        QTest::addRow("in place, the screen at its top") << ListPanel::Layout::InPlace << false << 1;
        // With the screen scrolled down, the same drag must not refresh.
        QTest::addRow("in place, the screen scrolled down") << ListPanel::Layout::InPlace << true << 0;
    }
    // A short pull does nothing; a long one runs the refresh once, with its
    // indicator until the refresh ends.
    void pullRefreshes()
    {
        QFETCH(ListPanel::Layout, layout);
        QFETCH(bool, scrolledDown);
        QFETCH(int, refreshes);
        // Pins the distance the pulls below are measured against: the short one moves from 100 to
        // 130, which is 30 and under 60, the long one from 100 to 220, which is 120 and over it.
        Timings::forTests().pullThreshold = 60;
        WidgetHost host;
        Fixture f(layout);
        // The in-place panel sits under a tall header in a scrolling screen.
        auto *screen = new QScrollArea;
        screen->setWidgetResizable(true);
        auto *content = new QWidget;
        auto *column = new QVBoxLayout(content);
        auto *header = new QWidget;
        // Far higher than the window, so that the screen around the in-place panel has something
        // to scroll.
        header->setFixedHeight(1500);
        // Added before the header, so the panel is at the top of the column and can be reached
        // while the screen is scrolled to its start.
        column->addWidget(f.panel);
        column->addWidget(header);
        screen->setWidget(content);
        // Adding the panel to the column made it a child of `content`. For the scrolling layout it
        // has to move to the host before `screen` is deleted, or it would be deleted along with
        // it.
        host.setBody(layout == ListPanel::Layout::InPlace ? static_cast<QWidget *>(screen) : f.panel);
        if (layout == ListPanel::Layout::Scrolling)
            delete screen;

        int ran = 0;
        Gate gate;
        // Counts its runs and then waits at the gate, so the refresh stays under way until the
        // test opens it and the state in between can be checked.
        f.panel->setOnRefresh([&]() -> QCoro::Task<void> {
            ++ran;
            co_await gate.wait();
        });
        // Nothing is loaded, so the empty view is what covers the panel, and the pulls are made on
        // it rather than on cards.
        QWidget *surface = f.panel->stateView(QStringLiteral("empty"));
        QVERIFY(surface->isVisible());
        if (scrolledDown) {
            screen->verticalScrollBar()->setValue(40);
            QTRY_COMPARE(screen->verticalScrollBar()->value(), 40);
        }
        QTest::mousePress(surface, Qt::LeftButton, {}, QPoint(20, 100));
        QTest::mouseMove(surface, QPoint(20, 130));
        QTest::mouseRelease(surface, Qt::LeftButton, {}, QPoint(20, 130));
        QCOMPARE(ran, 0);
        QTest::mousePress(surface, Qt::LeftButton, {}, QPoint(20, 100));
        QTest::mouseMove(surface, QPoint(20, 220));
        QTest::mouseRelease(surface, Qt::LeftButton, {}, QPoint(20, 220));
        // No refresh was started, so there is none to let through the gate and the rest of the
        // test does not apply.
        if (refreshes == 0) {
            QVERIFY(!f.panel->isRefreshing());
            QCOMPARE(ran, 0);
            return;
        }
        QTRY_COMPARE(ran, 1);
        QVERIFY(f.panel->isRefreshing());
        QVERIFY(shown(f.panel->findChild<QWidget *>(QStringLiteral("refreshIndicator"))));
        // A pull while the refresh runs starts none.
        f.panel->refresh();
        // The count stays at 1 because the first refresh is still waiting at the gate, and a
        // second call must not reach the handler.
        QCOMPARE(ran, 1);
        gate.open();
        // The refresh may end only after events have run, so its end is waited for and not read at
        // once.
        QTRY_VERIFY(!f.panel->isRefreshing());
        QVERIFY(!shown(f.panel->findChild<QWidget *>(QStringLiteral("refreshIndicator"))));
    }

    // Without a refresh, a pull shows nothing and runs nothing.
    void noRefreshNoPull_data()
    {
        QTest::addColumn<ListPanel::Layout>("layout");
        QTest::addRow("scrolling") << ListPanel::Layout::Scrolling;
        QTest::addRow("in place") << ListPanel::Layout::InPlace;
    }
    void noRefreshNoPull()
    {
        QFETCH(ListPanel::Layout, layout);
        Timings::forTests().pullThreshold = 60;
        WidgetHost host;
        Fixture f(layout);
        host.setBody(f.panel);
        QWidget *surface = f.panel->stateView(QStringLiteral("empty"));
        QTest::mousePress(surface, Qt::LeftButton, {}, QPoint(20, 20));
        // 120 pixels, twice the threshold, so the missing refresh handler is the only reason for
        // nothing to happen. The indicator is checked before the release, as it could be up during
        // the drag alone.
        QTest::mouseMove(surface, QPoint(20, 140));
        QVERIFY(!shown(f.panel->findChild<QWidget *>(QStringLiteral("refreshIndicator"))));
        QTest::mouseRelease(surface, Qt::LeftButton, {}, QPoint(20, 140));
        QVERIFY(!f.panel->isRefreshing());
    }
};

QTEST_MAIN(TestListPanel)
#include "tst_list_panel.moc"
