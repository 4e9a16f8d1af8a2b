// The shared pickers: a month shows the days it does not offer as
// unavailable, a picker card's time step is as high as the time it asks
// for, and both photo choosers list the gallery before the camera.

#include "app_fixture.h"

#include "widgets/equipment_check/check_dialog_parts.h"
#include "widgets/fields/check_widgets.h"
#include "widgets/fields/month_calendar.h"
#include "widgets/overlays/overlay_manager.h"
#include "widgets/transload/cleaning_log_dialog.h"

#include <QCalendarWidget>
#include <QImage>
#include <QTableView>
#include <QTest>
#include <QTimeEdit>
#include <QVBoxLayout>

#include <memory>

using namespace yard;
using namespace yard::test;

namespace pickers_test {

// The cell of day `day` of the month shown (the first cell with that
// number: the days before the month shown are the previous month's last).
QModelIndex dayCell(QTableView *days, int day)
{
    QAbstractItemModel *model = days->model();
    for (int row = 0; row < model->rowCount(); ++row) {
        for (int column = 0; column < model->columnCount(); ++column) {
            const QModelIndex index = model->index(row, column);
            bool number = false;
            if (index.data().toString().toInt(&number) == day && number)
                return index;
        }
    }
    return {};
}

// The darkest grey of the pixels in `rect` of `image`.
int darkest(const QImage &image, const QRect &rect)
{
    int dark = 255;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            dark = qMin(dark, qGray(image.pixel(x, y)));
    return dark;
}

} // namespace pickers_test

class TestPickers : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        m_app = std::make_unique<AppFixture>();
        m_app->window().resize(1280, 800);
        m_app->window().show();
        QVERIFY(QTest::qWaitForWindowExposed(&m_app->window()));
    }
    void cleanup()
    {
        AppFixture::closeOverlays();
        m_app.reset();
    }

    // Days from the first to the last date offered are drawn as any day;
    // the days before and after them faint, as days that cannot be picked.
    void daysNotOfferedLookUnavailable_data()
    {
        QTest::addColumn<int>("day"); // of June 2026, offered from the 3rd to the 10th
        QTest::addColumn<bool>("offered");

        QTest::addRow("the day before the first") << 2 << false;
        QTest::addRow("a day between") << 6 << true;
        QTest::addRow("the last day") << 10 << true;
        QTest::addRow("the day after the last") << 11 << false;
        QTest::addRow("a later day") << 20 << false;
    }
    void daysNotOfferedLookUnavailable()
    {
        QFETCH(int, day);
        QFETCH(bool, offered);
        auto *box = new QWidget(&m_app->window());
        QCalendarWidget *calendar = monthCalendar(box);
        calendar->setMinimumDate(QDate(2026, 6, 3));
        calendar->setMaximumDate(QDate(2026, 6, 10));
        calendar->setSelectedDate(QDate(2026, 6, 5));
        calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
        (new QVBoxLayout(box))->addWidget(calendar);
        box->resize(420, 360);
        box->show();
        auto *days = calendar->findChild<QTableView *>(QStringLiteral("qt_calendar_calendarview"));
        QVERIFY(days);
        QTRY_VERIFY(days->isVisible() && days->viewport()->width() > 0);
        const QModelIndex cell = pickers_test::dayCell(days, day);
        QVERIFY(cell.isValid());
        const QImage image = days->viewport()->grab().toImage();
        const int dark = pickers_test::darkest(image, days->visualRect(cell));
        // An offered day's number is in the text's near-black; a day not
        // offered has nothing darker than a light grey.
        if (offered)
            QVERIFY2(dark < 100, qPrintable(QString::number(dark)));
        else
            QVERIFY2(dark > 150, qPrintable(QString::number(dark)));
        delete box;
    }

    // After the day, the card asks for the time at the time's own height:
    // no empty room of the month left under the field.
    void theTimeStepIsAsHighAsTheTime_data()
    {
        QTest::addColumn<QString>("picker");
        QTest::addRow("inspection") << QStringLiteral("inspectionDatePicker");
        QTest::addRow("cleaning log") << QStringLiteral("cleaningLogTimePicker");
    }
    void theTimeStepIsAsHighAsTheTime()
    {
        QFETCH(QString, picker);
        QTimeEdit *time = nullptr;
        std::function<void()> acceptDate;
        if (picker == QLatin1String("inspectionDatePicker")) {
            auto *card = new InspectionDatePicker;
            card->setPickedHandler([](const QDateTime &) {});
            card->open();
            time = card->timeEdit();
            acceptDate = [card] { card->acceptDate(); };
        } else {
            auto *card = new CleaningLogTimePicker(QDateTime(QDate(2026, 6, 5), QTime(9, 30)), [](auto) {});
            card->open();
            time = card->timeEdit();
            acceptDate = [card] { card->acceptDate(); };
        }
        QWidget *card = openCard(picker);
        QVERIFY(card);
        QTRY_VERIFY(card->isVisible() && card->height() > 0);
        const int dateHeight = card->height();
        acceptDate();
        QTRY_VERIFY(time->isVisible());
        // The month's room is gone: the card is what the time step asks for.
        QTRY_VERIFY2(card->height() < dateHeight - 40,
                     qPrintable(QStringLiteral("%1 of %2").arg(card->height()).arg(dateHeight)));
        QTRY_COMPARE(card->height(), card->sizeHint().height());
        // Under the field: the OK and CANCEL row and the card's margins.
        const int below = card->height() - time->mapTo(card, QPoint(0, time->height())).y();
        QVERIFY2(below < 90, qPrintable(QString::number(below)));
        QVERIFY(time->width() > 0 && time->height() >= 64);
    }

    // Both choosers of a picture's source put the gallery first and the
    // camera second.
    void photoChoosersListTheGalleryFirst_data()
    {
        QTest::addColumn<QString>("chooser");
        QTest::addColumn<QString>("gallery");
        QTest::addColumn<QString>("camera");

        QTest::addRow("Add Image") << QStringLiteral("addImageDialog") << QStringLiteral("pickFromGalleryButton")
                                   << QStringLiteral("takePictureButton");
        QTest::addRow("Photo Source") << QStringLiteral("photoSourceDialog") << QStringLiteral("gallerySourceButton")
                                      << QStringLiteral("cameraSourceButton");
    }
    void photoChoosersListTheGalleryFirst()
    {
        QFETCH(QString, chooser);
        QFETCH(QString, gallery);
        QFETCH(QString, camera);
        if (chooser == QLatin1String("addImageDialog"))
            openAddImageChooser();
        else
            openPhotoSourceChooser([](const std::optional<QString> &) {});
        QWidget *card = openCard(chooser);
        QVERIFY(card);
        QWidget *first = card->findChild<QWidget *>(gallery);
        QWidget *second = card->findChild<QWidget *>(camera);
        QVERIFY(first && second);
        QTRY_VERIFY(first->isVisible() && second->isVisible() && first->width() > 0);
        QVERIFY(first->mapTo(card, QPoint(0, 0)).x() < second->mapTo(card, QPoint(0, 0)).x());
    }

private:
    std::unique_ptr<AppFixture> m_app;
};

QTEST_MAIN(TestPickers)
#include "tst_pickers.moc"
