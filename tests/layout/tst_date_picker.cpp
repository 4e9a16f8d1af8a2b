// The shared date picker with the application's style: the month and the
// year stand out from the navigation bar they sit on, and every row of days
// shows in full, at the smallest window the operators have.
#include "app_fixture.h"

#include "widgets/equipment_check/check_dialog_parts.h"
#include "widgets/theme.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QTableView>
#include <QTest>
#include <QToolButton>

using namespace yard;
using namespace yard::test;

namespace {

// Weighs the channels by how bright the eye sees them, from 0 for black to 1 for white; pure green
// alone gives 0.7152, pure blue 0.0722. The channel values go in as stored, with no gamma undone,
// so the result is a rough brightness and not the figure a contrast ratio is built on.
double luminance(const QColor &c)
{
    return 0.2126 * c.redF() + 0.7152 * c.greenF() + 0.0722 * c.blueF();
}

} // namespace

class TestDatePicker : public QObject
{
    Q_OBJECT

    std::unique_ptr<AppFixture> m_app;

private Q_SLOTS:
    void initTestCase()
    {
        // The style goes on the application once, before init() builds the first window, so every
        // fixture's widgets are created with it.
        theme::apply(*qApp);
    }
    void init()
    {
        m_app = std::make_unique<AppFixture>();
        m_app->window().resize(1024, 700);
        m_app->window().show();
    }
    void cleanup()
    {
        // Overlays are closed while the fixture's window still exists; the fixture goes only after
        // them.
        AppFixture::closeOverlays();
        m_app.reset();
    }

    void monthAndYearShowOnTheBar_data()
    {
        // These are the object names QCalendarWidget gives its own inner buttons, not public API:
        // if Qt renames one, the null check on the label fails before any pixel is read.
        QTest::addColumn<QString>("button");
        QTest::newRow("month") << QStringLiteral("qt_calendar_monthbutton");
        QTest::newRow("year") << QStringLiteral("qt_calendar_yearbutton");
    }
    void monthAndYearShowOnTheBar()
    {
        QFETCH(QString, button);
        pickInspectionDateTime([](const QDateTime &) {});
        QWidget *picker = openCard(QStringLiteral("inspectionDatePicker"));
        QVERIFY(picker);
        auto *calendar = picker->findChild<QCalendarWidget *>();
        QVERIFY(calendar);
        QTRY_VERIFY(calendar->isVisible());
        QWidget *bar = calendar->findChild<QWidget *>(QStringLiteral("qt_calendar_navigationbar"));
        auto *label = calendar->findChild<QToolButton *>(button);
        QVERIFY(bar && label && label->isVisible());
        QVERIFY(!label->text().isEmpty());

        // The bar's own colour, where no button covers it.
        const QImage barImage = bar->grab().toImage();
        // An x of -1 means no free spot yet. The scan walks the bar's middle line from the left
        // and stops at the first point with no child widget.
        QPoint free(-1, -1);
        for (int x = 1; x < bar->width() && free.x() < 0; ++x) {
            if (!bar->childAt(x, bar->height() / 2))
                free = QPoint(x, bar->height() / 2);
        }
        QVERIFY(free.x() >= 0);
        // A grab holds device pixels while the point is in widget coordinates, so it is scaled: at
        // a ratio of 2, (5, 20) reads pixel (10, 40).
        const double background = luminance(barImage.pixelColor(free * barImage.devicePixelRatio()));
        // The label's text is drawn in pixels far from that colour.
        const QImage text = label->grab().toImage();
        // Counts over the image's own pixels, so no scaling is needed here. On a bar of luminance
        // 0.2 only pixels brighter than 0.7 count, and the test wants more than 20 of them, so a
        // few stray ones do not pass.
        int contrasting = 0;
        for (int y = 0; y < text.height(); ++y)
            for (int x = 0; x < text.width(); ++x)
                contrasting += std::abs(luminance(text.pixelColor(x, y)) - background) > 0.5 ? 1 : 0;
        QVERIFY2(contrasting > 20, qPrintable(QStringLiteral("%1 pixels stand out").arg(contrasting)));
    }

    void everyRowOfDaysShows()
    {
        pickInspectionDateTime([](const QDateTime &) {});
        QWidget *picker = openCard(QStringLiteral("inspectionDatePicker"));
        QVERIFY(picker);
        auto *table = picker->findChild<QTableView *>(QStringLiteral("qt_calendar_calendarview"));
        QVERIFY(table);
        QTRY_VERIFY(table->isVisible());
        const int rows = table->model()->rowCount();
        QCOMPARE(rows, 7); // the day names and six weeks
        const int last = rows - 1;
        // Rows are stacked downwards, so if the last one ends inside the viewport the ones above
        // it do too. A last row at 180 with a height of 30 ends at 210 and needs a viewport of at
        // least 210.
        QVERIFY2(table->rowViewportPosition(last) + table->rowHeight(last) <= table->viewport()->height(),
                 qPrintable(QStringLiteral("the last row ends at %1 of %2")
                                .arg(table->rowViewportPosition(last) + table->rowHeight(last))
                                .arg(table->viewport()->height())));
        // Fitting is not enough, since rows squeezed flat would fit as well: the last one must
        // still hold a line of text.
        QVERIFY(table->rowHeight(last) >= table->fontMetrics().height());
    }
};

QTEST_MAIN(TestDatePicker)
#include "tst_date_picker.moc"
