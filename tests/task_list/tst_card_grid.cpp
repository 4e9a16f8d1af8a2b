// The card grid of a Task List page over a paged list of its own: an
// appended page inserts rows and keeps the cards there, a new first page
// resets; only the cards in sight are painted; taps and long presses land on
// the card under the finger; the placeholders sweep only while loading and
// shown; a cut text shows its whole text; a card's box drawn from its shared
// pattern looks as painted ring by ring.
#include "app_fixture.h"
#include "widgets_support.h"

#include "controller/paged_list.h"
#include "model/task_list/inbound_row.h"
#include "view/task_list/inbound_task_grid_card_screen.h"
#include "widgets/chrome/elided_label.h"
#include "widgets/lists/card_grid_view.h"
#include "widgets/lists/refreshable_list.h"
#include "widgets/lists/task_card_delegate.h"
#include "widgets/task_list/task_card_grid.h"
#include "widgets/theme.h"
#include "utils/timings.h"

#include <QAbstractItemModelTester>
#include <QPainter>
#include <QStandardItemModel>
#include <QHelpEvent>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>

#include <memory>

using namespace yard;
using namespace yard::test;

class TestCardGrid;

namespace {

InboundTaskModel rows(int count, int from = 0, const QString &customer = QStringLiteral("Acme"))
{
    InboundTaskModel model;
    for (int i = from; i < from + count; ++i) {
        InboundDatum row;
        row.id = QStringLiteral("E%1").arg(i);
        row.equipmentNumber = QStringLiteral("EQ%1").arg(i);
        row.customer = customer;
        model.data.push_back(InboundRow::of(row));
    }
    return model;
}

// A page over `list` that records the rows it opens.
class Page : public TaskGridPage
{
public:
    explicit Page(PagedList<InboundTaskModel, TestCardGrid> &list)
        : TaskGridPage(list, &InboundTaskGridCardScreen::cardContent, &open)
    {
        s_opened.clear();
    }
    static void open(const InboundRow &row) { s_opened.append(row.equipmentNumber.value_or(QString())); }
    static QStringList s_opened;
};
QStringList Page::s_opened;

} // namespace

class TestCardGrid : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<WidgetHost> m_host;
    std::unique_ptr<PagedList<InboundTaskModel, TestCardGrid>> m_list;
    Gate m_gate;
    bool m_holdPages = false;
    Page *m_page = nullptr;

    // A list of `count` rows whose next pages hold 21 rows each (until the
    // gate opens, when m_holdPages is set), shown on a page 1180 by 560.
    Page *show(int count, const QString &customer = QStringLiteral("Acme"))
    {
        PagedListOptions options;
        options.name = QStringLiteral("test tasks");
        m_list = std::make_unique<PagedList<InboundTaskModel, TestCardGrid>>(
            options, [this](int page) -> QCoro::Task<InboundTaskModel> {
                if (m_holdPages)
                    co_await m_gate.wait();
                co_return rows(21, (page - 1) * 21);
            });
        m_list->setModel(rows(count, 0, customer));
        m_list->setAtEnd(false);
        m_page = new Page(*m_list);
        m_page->setFixedSize(1180, 560);
        m_host->setBody(m_page);
        [this] { QVERIFY(QTest::qWaitForWindowExposed(m_page->window())); }();
        [this] { QTRY_VERIFY(m_page->view()->isVisible()); }();
        return m_page;
    }

    // A point of card `row` on its cut customer text, or a null point.
    QPoint cutTextOf(int row) const
    {
        CardGridView *view = m_page->view();
        const QModelIndex index = view->model()->index(row, 0);
        const QRect card = view->visualRect(index);
        for (int y = card.top(); y < card.bottom(); y += 2)
            for (int x = card.left(); x < card.right(); x += 4)
                if (!view->cardDelegate()->wholeTextAt(card, index, QPoint(x, y)).isEmpty())
                    return QPoint(x, y);
        return {};
    }

private Q_SLOTS:
    void initTestCase() { theme::initResources(); }
    void init() { m_host = std::make_unique<WidgetHost>(); }
    void cleanup()
    {
        m_host.reset();
        m_page = nullptr;
        m_list.reset();
        m_holdPages = false;
    }

    // A next page adds its rows after the cards shown; the cards there stay
    // (no reset, no scroll to the top). A new first page starts afresh.
    void appendedPageInsertsRows()
    {
        show(21);
        QAbstractItemModel *model = m_page->view()->model();
        QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy resets(model, &QAbstractItemModel::modelReset);
        QSignalSpy inserts(model, &QAbstractItemModel::rowsInserted);
        const QPersistentModelIndex first = model->index(0, 0);
        const QRect firstRect = m_page->view()->visualRect(first);
        m_page->list()->verticalScrollBar()->setValue(40);

        m_page->list()->loadMore();
        QTRY_COMPARE(m_page->cardCount(), 42);
        QCOMPARE(resets.size(), 0);
        QCOMPARE(inserts.size(), 1);
        QCOMPARE(inserts.first().at(1).toInt(), 21);
        QCOMPARE(inserts.first().at(2).toInt(), 41);
        QVERIFY(first.isValid());
        QCOMPARE(m_page->view()->visualRect(first), firstRect);
        QCOMPARE(m_page->list()->verticalScrollBar()->value(), 40);
        QCOMPARE(model->index(41, 0).data().toString(), QStringLiteral("EQ41"));

        m_page->list()->refresh();
        QTRY_VERIFY(!m_page->list()->isRefreshing());
        QCOMPARE(resets.size() >= 1, true);
        QCOMPARE(m_page->cardCount(), 21);
        QVERIFY(!first.isValid());
    }

    // However many rows the list holds, a showing paints the cards in sight.
    void paintsOnlyTheCardsInSight_data()
    {
        QTest::addColumn<int>("count");
        QTest::addRow("one page") << 21;
        QTest::addRow("ten pages") << 210;
    }
    void paintsOnlyTheCardsInSight()
    {
        QFETCH(int, count);
        show(count);
        CardGridView *view = m_page->view();
        QTRY_VERIFY(view->paintedCards() > 0);
        const qint64 before = view->paintedCards();
        view->viewport()->repaint();
        const qint64 painted = view->paintedCards() - before;
        // Three columns; the 560 high page shows four lines of cards at most.
        QVERIFY2(painted > 0 && painted <= 12, qPrintable(QString::number(painted)));
        QVERIFY(view->height() > 560 || count == 21);
    }

    // A tap opens the card under it; a press and release on two different
    // cards, or in the gap between cards, opens nothing.
    void tapsLandOnTheCardUnderThem_data()
    {
        QTest::addColumn<int>("pressRow");
        QTest::addColumn<int>("releaseRow"); // -1: the gap right of the press card
        QTest::addColumn<QStringList>("opened");
        QTest::addRow("first card") << 0 << 0 << QStringList{"EQ0"};
        QTest::addRow("a card of the second line") << 4 << 4 << QStringList{"EQ4"};
        QTest::addRow("pressed on one, released on another") << 1 << 2 << QStringList{};
        QTest::addRow("released in the gap") << 0 << -1 << QStringList{};
    }
    void tapsLandOnTheCardUnderThem()
    {
        QFETCH(int, pressRow);
        QFETCH(int, releaseRow);
        QFETCH(QStringList, opened);
        show(6);
        CardGridView *view = m_page->view();
        const QRect pressCard = view->visualRect(view->model()->index(pressRow, 0));
        const QPoint release = releaseRow < 0 ? QPoint(pressCard.right() + 4, pressCard.center().y())
                                              : view->visualRect(view->model()->index(releaseRow, 0)).center();
        QTest::mousePress(view->viewport(), Qt::LeftButton, {}, pressCard.center());
        QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, release);
        QCOMPARE(Page::s_opened, opened);
    }

    // A cut text shows its whole text on hover and on a long press; the long
    // press opens nothing.
    void cutTextShowsItsWholeText()
    {
        const QString customer = QStringLiteral("Northfield Grain and Feed Cooperative of the Eastern Counties");
        show(3, customer);
        CardGridView *view = m_page->view();
        const QPoint at = cutTextOf(0);
        QVERIFY(!at.isNull());

        QHelpEvent hover(QEvent::ToolTip, at, view->viewport()->mapToGlobal(at));
        QApplication::sendEvent(view->viewport(), &hover);
        QTRY_COMPARE(QToolTip::text(), customer);
        QToolTip::hideText();
        QTRY_VERIFY(!QToolTip::isVisible());

        const int longPressBefore = Timings::current().tipLongPressMs;
        Timings::forTests().tipLongPressMs = 20;
        QTest::mousePress(view->viewport(), Qt::LeftButton, {}, at);
        QTRY_COMPARE(QToolTip::text(), customer);
        QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, at);
        Timings::forTests().tipLongPressMs = longPressBefore;
        QVERIFY(Page::s_opened.isEmpty());

        // The title fits: nothing to show.
        const QRect card = view->visualRect(view->model()->index(0, 0));
        QCOMPARE(view->cardDelegate()->wholeTextAt(card, view->model()->index(0, 0), card.topLeft() + QPoint(60, 30)),
                 QString());
    }

    // The placeholders sweep while the first page loads and the page is
    // shown, and stop when it is hidden or the rows arrive.
    void placeholdersSweepOnlyWhileLoadingAndShown()
    {
        show(3);
        CardGridView *view = m_page->view();
        QVERIFY(!view->isShimmering());
        m_holdPages = true;
        m_page->list()->refresh();
        QTRY_COMPARE(m_page->state(), QStringLiteral("placeholders"));
        QCOMPARE(m_page->cardCount(), TaskGridPage::kPlaceholderCards);
        QVERIFY(view->isShimmering());
        // A placeholder takes no tap.
        tapCard(view, 0);
        QVERIFY(Page::s_opened.isEmpty());

        m_page->hide();
        QVERIFY(!view->isShimmering());
        m_page->show();
        QVERIFY(view->isShimmering());

        m_gate.open();
        QTRY_COMPARE(m_page->state(), QStringLiteral("cards"));
        QVERIFY(!view->isShimmering());
        QCOMPARE(m_page->cardCount(), 21);
    }

    // A card's box and soft shadow drawn from the pattern the cards share
    // (on whole device pixels) are what painting them ring by ring draws (a
    // painter that scales does that): the same pixels all around the rim,
    // pressed or not.
    void cardBoxFromItsPatternLooksAsPaintedRingByRing_data()
    {
        QTest::addColumn<bool>("pressed");
        QTest::addColumn<int>("lines");
        QTest::addRow("a card of three rows") << false << 3;
        QTest::addRow("held down") << true << 3;
        QTest::addRow("a card of one row") << false << 1;
    }
    void cardBoxFromItsPatternLooksAsPaintedRingByRing()
    {
        QFETCH(bool, pressed);
        QFETCH(int, lines);
        TaskCardContent content = InboundTaskGridCardScreen::cardContent(rows(1).data.front());
        content.lines = content.lines.mid(0, lines);
        QStandardItemModel model(1, 1);
        model.setData(model.index(0, 0), QVariant::fromValue(content), card_roles::Content);
        TaskCardDelegate delegate;
        QStyleOptionViewItem option;
        option.rect = QRect(5, 7, 361, TaskCardDelegate::cardHeight(lines));
        option.state = QStyle::State_Enabled;
        if (pressed)
            option.state |= QStyle::State_Sunken;
        const QSize pixels = QSize(option.rect.right() + 6, option.rect.bottom() + 6) * 2;
        // Two device pixels to a pixel: the pattern.
        QImage fromPattern(pixels, QImage::Format_ARGB32_Premultiplied);
        fromPattern.setDevicePixelRatio(2);
        fromPattern.fill(Qt::transparent);
        {
            QPainter painter(&fromPattern);
            delegate.paint(&painter, option, model.index(0, 0));
        }
        // One to a pixel, through a painter that doubles: ring by ring.
        QImage byRings(pixels, QImage::Format_ARGB32_Premultiplied);
        byRings.fill(Qt::transparent);
        {
            QPainter painter(&byRings);
            painter.scale(2, 2);
            delegate.paint(&painter, option, model.index(0, 0));
        }
        // The rim: everything but the inside, where the text lies (the
        // two pictures may set text a little apart).
        const QRect inside = QRect(option.rect.topLeft() * 2, option.rect.size() * 2).adjusted(40, 40, -40, -40);
        int differing = 0;
        QPoint first;
        for (int y = 0; y < pixels.height(); ++y)
            for (int x = 0; x < pixels.width(); ++x)
                if (!inside.contains(x, y) && fromPattern.pixel(x, y) != byRings.pixel(x, y) && differing++ == 0)
                    first = QPoint(x, y);
        QVERIFY2(differing == 0, qPrintable(QStringLiteral("%1 pixels differ, the first at %2,%3")
                                                .arg(differing)
                                                .arg(first.x())
                                                .arg(first.y())));
        // And the inside is the box's fill where nothing is written.
        const QColor fill = pressed ? theme::fieldHover : theme::white;
        QCOMPARE(fromPattern.pixelColor(inside.topLeft() + QPoint(-8, 60)), fill);
    }

    // A card kept as a picture while its grid scrolls paints, once kept,
    // what painting it anew paints: over the page's background, pressed or
    // not, on a device of one or two pixels to a pixel.
    void keptCardLooksAsPaintedAnew_data()
    {
        QTest::addColumn<bool>("pressed");
        QTest::addColumn<int>("ratio");
        QTest::addColumn<QString>("customer");
        QTest::addRow("a card") << false << 1 << QStringLiteral("Acme");
        QTest::addRow("held down") << true << 1 << QStringLiteral("Acme");
        QTest::addRow("two pixels to a pixel") << false << 2 << QStringLiteral("Acme");
        QTest::addRow("a cut text") << false << 1
                                    << QStringLiteral("Northfield Grain and Feed Cooperative of the Eastern Counties");
    }
    void keptCardLooksAsPaintedAnew()
    {
        QFETCH(bool, pressed);
        QFETCH(int, ratio);
        QFETCH(QString, customer);
        const TaskCardContent content = InboundTaskGridCardScreen::cardContent(rows(1, 0, customer).data.front());
        QStandardItemModel model(1, 1);
        model.setData(model.index(0, 0), QVariant::fromValue(content), card_roles::Content);
        QStyleOptionViewItem option;
        option.rect = QRect(6, 8, 361, TaskCardDelegate::cardHeight(int(content.lines.size())));
        option.state = QStyle::State_Enabled;
        if (pressed)
            option.state |= QStyle::State_Sunken;
        const QSize pixels = QSize(option.rect.right() + 7, option.rect.bottom() + 9) * ratio;
        const auto paint = [&](TaskCardDelegate &delegate) {
            QImage picture(pixels, QImage::Format_ARGB32_Premultiplied);
            picture.setDevicePixelRatio(ratio);
            picture.fill(theme::pageBackground);
            QPainter painter(&picture);
            delegate.paint(&painter, option, model.index(0, 0));
            return picture;
        };
        TaskCardDelegate anew;
        const QImage painted = paint(anew);
        QCOMPARE(anew.keptCards(), 0);

        TaskCardDelegate keeping;
        keeping.setKeeping(true);
        QVERIFY(keeping.prepare(option, model.index(0, 0), ratio));
        QVERIFY(!keeping.prepare(option, model.index(0, 0), ratio));
        QCOMPARE(keeping.keptCards(), 1);
        const QImage fromPicture = paint(keeping);
        QCOMPARE(keeping.keptCards(), 1);

        // Every channel of every pixel within one step of the other.
        int differing = 0;
        QPoint first;
        for (int y = 0; y < pixels.height(); ++y) {
            for (int x = 0; x < pixels.width(); ++x) {
                const QRgb a = painted.pixel(x, y);
                const QRgb b = fromPicture.pixel(x, y);
                const int apart = qMax(qMax(qAbs(qRed(a) - qRed(b)), qAbs(qGreen(a) - qGreen(b))),
                                       qMax(qAbs(qBlue(a) - qBlue(b)), qAbs(qAlpha(a) - qAlpha(b))));
                if (apart > 1 && differing++ == 0)
                    first = QPoint(x, y);
            }
        }
        QVERIFY2(differing == 0, qPrintable(QStringLiteral("%1 pixels differ, the first at %2,%3")
                                                .arg(differing)
                                                .arg(first.x())
                                                .arg(first.y())));
        keeping.setKeeping(false);
        QCOMPARE(keeping.keptCards(), 0);
    }

    // Scrolled, the grid keeps the cards it paints, no more than their
    // room holds; come to rest, it keeps none.
    void scrollingKeepsCardsUntilAtRest()
    {
        show(210);
        CardGridView *view = m_page->view();
        auto *delegate = qobject_cast<TaskCardDelegate *>(view->cardDelegate());
        QVERIFY(delegate);
        QTRY_VERIFY(view->paintedCards() > 0);
        QCOMPARE(delegate->keptCards(), 0);

        QScrollBar *bar = m_page->list()->verticalScrollBar();
        QTRY_VERIFY(bar->maximum() > 2 * bar->pageStep());
        const qint64 before = view->paintedCards();
        bar->setValue(bar->pageStep());
        QTRY_VERIFY(view->paintedCards() > before);
        QTRY_VERIFY(delegate->keptCards() > 0);
        const QSize card = view->visualRect(view->model()->index(0, 0)).size() * view->devicePixelRatio();
        const qsizetype cardBytes = qsizetype(card.width()) * card.height() * 4;
        QVERIFY2(delegate->keptCards() * cardBytes <= TaskCardDelegate::kKeptBytes,
                 qPrintable(QString::number(delegate->keptCards())));
        // Scrolled on, still within their room.
        bar->setValue(2 * bar->pageStep());
        QTRY_VERIFY(view->paintedCards() > before + delegate->keptCards());
        QVERIFY(delegate->keptCards() * cardBytes <= TaskCardDelegate::kKeptBytes);
        QTRY_COMPARE(delegate->keptCards(), 0);
    }
};

QTEST_MAIN(TestCardGrid)
#include "tst_card_grid.moc"
