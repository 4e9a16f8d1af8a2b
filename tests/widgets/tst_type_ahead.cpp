/*
 * Drives a type-ahead field and a drop-down field with simulated keys, clicks and wheel turns,
 * then compares what the box shows with what the caller was told. Most type-ahead cases share one
 * form that holds the field beside a second input: text is typed, a row may be chosen, and moving
 * the focus to the other input makes the field settle. The form records selections and clears, so
 * a case can tell the box's text from the controller's text and from the callbacks. The drop-down
 * cases build their field directly and watch its change callback, its menu signal or the widget
 * drawn for the chosen record.
 */
#include "tap_like_a_person.h"
#include "widgets_support.h"

#include "widgets/fields/custom_dropdown_field.h"
#include "widgets/fields/single_type_ahead_field.h"
#include "widgets/theme.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QWheelEvent>
#include <QComboBox>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

using namespace yard;
using namespace yard::test;

namespace {

struct Company
{
    QString code;
    QString name;
    // The drop-down cases pass setValue a fresh copy out of companies(), so a record has to be
    // recognised by its contents and not by its address.
    bool operator==(const Company &) const = default;
};

// The order and the spellings are part of the tests. Rows are named by position (1 is Marisol, 2
// Harbor Point, 3 Kestrel), and queries count on who contains what: "ing" is only in Shipping and
// Trucking, "e" only in the Evergale and Kestrel records. A changed or added record can alter
// several expected lists.
QList<Company> companies()
{
    return {{QStringLiteral("EVG"), QStringLiteral("Evergale Lines")},
            {QStringLiteral("MRS"), QStringLiteral("Marisol Shipping")},
            {QStringLiteral("HPL"), QStringLiteral("Harbor Point Logistics")},
            {QStringLiteral("KTR"), QStringLiteral("Kestrel Trucking")}};
}

// A form with the field and a second input to move the focus to.
struct Form
{
    Form(WidgetHost &host, bool restrict, bool showAll = false, QList<Company> items = companies())
    {
        auto *page = new QWidget;
        auto *column = new QVBoxLayout(page);
        SingleTypeAheadField<Company>::Options options;
        options.label = QStringLiteral("Company Name");
        // The field gets a pointer to a member, and the callbacks below capture this, so a Form
        // has to stay at the address where it was built; the tests construct it in place and never
        // copy or move it.
        options.controller = &controller;
        options.items = std::move(items);
        options.itemLabel = [](const Company &c) { return c.name; };
        // The code is searched but not shown: "ktr" finds Kestrel Trucking although its label has
        // no such run of letters.
        options.searchText = [](const Company &c) { return c.code + QLatin1Char(' ') + c.name; };
        options.onSelected = [this](const Company &c) { selected.append(c.code); };
        options.restrictToItems = restrict;
        options.showAll = showAll;
        options.onCleared = [this] { ++cleared; };
        field = new SingleTypeAheadField<Company>(options);
        column->addWidget(field);
        other = new QLineEdit;
        other->setObjectName(QStringLiteral("otherInput"));
        column->addWidget(other);
        column->addStretch(1);
        host.setBody(page);
    }

    // Typing goes in at the cursor and also opens the suggestion list, which chooseRow needs to be
    // open.
    void type(const QString &text)
    {
        field->box()->setFocus();
        QTest::keyClicks(field->box(), text);
    }
    // Selecting everything first makes the box empty in one edit. Deleting "Marisol Shipping"
    // letter by letter would pass through 15 shorter texts, each an edit of its own.
    void clearBox()
    {
        field->box()->setFocus();
        field->box()->selectAll();
        QTest::keyClick(field->box(), Qt::Key_Backspace);
    }
    void leave()
    {
        other->setFocus();
        // Runs whatever the focus change has queued, so that callers compare the settled state.
        QApplication::processEvents();
    }
    // The row counts the suggestions shown, not the items: after typing "mari", row 0 is Marisol
    // Shipping, which is item 1. QVERIFY returns from this helper only, so the calling test goes
    // on to its own comparisons.
    void chooseRow(int row)
    {
        QListWidget *list = field->suggestionList();
        QVERIFY(field->isSuggestionListOpen());
        QListWidgetItem *item = list->item(row);
        // visualItemRect is in viewport coordinates, so the click goes to the viewport and not to
        // the list widget itself.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
    }

    TextController controller;
    SingleTypeAheadField<Company> *field = nullptr;
    QLineEdit *other = nullptr;
    // Codes in the order they were reported. Comparing with a list of one also catches a choice
    // that is reported twice.
    QStringList selected;
    // A count and not a flag, so that clearing once can be told from clearing twice.
    int cleared = 0;
};

// suggestions() answers with positions in items(), not with records. For "ing" it gives 1 and 3,
// which become Marisol Shipping and Kestrel Trucking here; the order of the positions is kept.
QStringList labelsOf(SingleTypeAheadField<Company> *field, const QList<int> &indices)
{
    QStringList names;
    for (int i : indices)
        names.append(field->items().at(i).name);
    return names;
}

} // namespace

class TestTypeAhead : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void suggestions_data()
    {
        QTest::addColumn<bool>("showAll");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("expected");
        const QStringList all{QStringLiteral("Evergale Lines"), QStringLiteral("Marisol Shipping"),
                              QStringLiteral("Harbor Point Logistics"), QStringLiteral("Kestrel Trucking")};
        QTest::newRow("empty query: all") << false << QString() << all;
        QTest::newRow("anywhere, any case") << false << QStringLiteral("POINT")
                                            << QStringList{QStringLiteral("Harbor Point Logistics")};
        QTest::newRow("matches the search text, not only the label")
            << false << QStringLiteral("ktr") << QStringList{QStringLiteral("Kestrel Trucking")};
        QTest::newRow("several, in list order")
            << false << QStringLiteral("ing") << QStringList{QStringLiteral("Marisol Shipping"),
                                                             QStringLiteral("Kestrel Trucking")};
        QTest::newRow("nothing") << false << QStringLiteral("zzz") << QStringList{};
        QTest::newRow("show-all ignores the query") << true << QStringLiteral("zzz") << all;
    }

    void suggestions()
    {
        QFETCH(bool, showAll);
        QFETCH(QString, query);
        QFETCH(QStringList, expected);
        WidgetHost host;
        Form form(host, false, showAll);
        // Asks the field directly, with no typing, focus or open list, so a failure here points at
        // the filter alone.
        QCOMPARE(labelsOf(form.field, form.field->suggestions(query)), expected);
    }

    void emptyQueryShowsFirst500()
    {
        WidgetHost host;
        QList<Company> many;
        for (int i = 0; i < 800; ++i)
            many.append({QStringLiteral("C%1").arg(i), QStringLiteral("Company %1").arg(i)});
        // The one name with a "z" lies at 700, past the 500 that an empty query shows. Finding it
        // proves that the limit cuts the answer and not the records searched: the other 799 read
        // like "C12 Company 12" and cannot match.
        many[700].name = QStringLiteral("Zephyr Marine");
        Form form(host, false, false, many);
        QCOMPARE(form.field->suggestions(QString()).size(), 500);
        QCOMPARE(form.field->suggestions(QStringLiteral("z")).size(), 1);
        QCOMPARE(form.field->suggestions(QStringLiteral("z")).first(), 700);
    }

    void noResultsRow()
    {
        WidgetHost host;
        Form form(host, false);
        form.type(QStringLiteral("zzz"));
        QVERIFY(form.field->isSuggestionListOpen());
        // The message takes up a row of its own, so the list's count is 1 although
        // suggestions("zzz") is empty. A row count is therefore not a number of matches.
        QCOMPARE(form.field->suggestionList()->count(), 1);
        QCOMPARE(form.field->suggestionList()->item(0)->text(), QStringLiteral("No results found"));
    }

    // What reaches the caller's controller, and what the box shows after
    // leaving the field.
    void settling_data()
    {
        QTest::addColumn<bool>("restrict");
        QTest::addColumn<bool>("chooseFirst");
        QTest::addColumn<QString>("edit"); // "" empties the box
        QTest::addColumn<QString>("controllerAfter");
        QTest::addColumn<QString>("boxAfter");
        QTest::addColumn<int>("cleared");
        const QString chosen = QStringLiteral("Marisol Shipping");
        // The box goes back to the last chosen name, and the controller never sees "Marisol
        // Shipping X".
        QTest::newRow("restricted: half-typed edit goes back")
            << true << true << QStringLiteral(" X") << chosen << chosen << 0;
        QTest::newRow("restricted: emptied and left clears once")
            << true << true << QString() << QString() << QString() << 1;
        // "Kes" begins Kestrel Trucking, yet a matching start is not a choice. The box goes back
        // to the empty text from before, and since nothing had been chosen, nothing is reported as
        // cleared.
        QTest::newRow("restricted: typed without choosing goes back to nothing")
            << true << false << QStringLiteral("Kes") << QString() << QString() << 0;
        QTest::newRow("free: every keystroke reaches the controller")
            << false << true << QStringLiteral(" X") << chosen + QStringLiteral(" X")
            << chosen + QStringLiteral(" X") << 0;
        QTest::newRow("free: emptied stays empty, nothing cleared")
            << false << true << QString() << QString() << QString() << 0;
    }

    // Optionally chooses Marisol Shipping, makes one edit, leaves, and only then compares. The
    // check before leaving matters for restricted fields: box and controller must still differ
    // there, which shows that it is the leaving that settles them.
    void settling()
    {
        QFETCH(bool, restrict);
        QFETCH(bool, chooseFirst);
        QFETCH(QString, edit);
        QFETCH(QString, controllerAfter);
        QFETCH(QString, boxAfter);
        QFETCH(int, cleared);
        WidgetHost host;
        Form form(host, restrict);
        if (chooseFirst) {
            // Only one record contains "mari", so row 0 is certain to be Marisol Shipping.
            form.type(QStringLiteral("mari"));
            form.chooseRow(0);
            QCOMPARE(form.selected, QStringList{QStringLiteral("MRS")});
            QCOMPARE(form.controller.text(), QStringLiteral("Marisol Shipping"));
            QCOMPARE(form.field->box()->text(), QStringLiteral("Marisol Shipping"));
        }
        // An empty edit stands for emptying the box, since typing an empty string would press no
        // key at all.
        if (edit.isEmpty()) {
            form.clearBox();
        } else {
            form.field->box()->setFocus();
            // Puts the cursor behind the chosen name with nothing selected, so " X" extends it to
            // "Marisol Shipping X" and neither replaces nor splits it.
            form.field->box()->end(false);
            QTest::keyClicks(form.field->box(), edit);
        }
        // Still in the field: nothing settles yet.
        if (restrict && !edit.isEmpty())
            QVERIFY(form.field->box()->text() != form.controller.text());
        form.leave();
        QCOMPARE(form.controller.text(), controllerAfter);
        QCOMPARE(form.field->box()->text(), boxAfter);
        QCOMPARE(form.cleared, cleared);
        QVERIFY(!form.field->isSuggestionListOpen());
    }

    void focusInListDoesNotSettle()
    {
        WidgetHost host;
        Form form(host, true);
        form.type(QStringLiteral("e"));
        QVERIFY(form.field->isSuggestionListOpen());
        // Down in the box hands the focus to the list. The box loses focus just as it does in
        // leave(), but this must not count as leaving the field.
        QTest::keyClick(form.field->box(), Qt::Key_Down);
        QVERIFY(form.field->suggestionList()->hasFocus());
        // The half-typed text is not taken back while the focus is in the list.
        QCOMPARE(form.field->box()->text(), QStringLiteral("e"));
        QCOMPARE(form.cleared, 0);
        // The first Down only crossed over to the list's first row; this one moves on to the
        // second, and Return chooses it.
        QTest::keyClick(form.field->suggestionList(), Qt::Key_Down);
        QTest::keyClick(form.field->suggestionList(), Qt::Key_Return);
        // "e" lists Evergale and Kestrel; the second row is chosen.
        QCOMPARE(form.controller.text(), QStringLiteral("Kestrel Trucking"));
        QCOMPARE(form.selected, QStringList{QStringLiteral("KTR")});
        // Leaving after a choice must change nothing, because the text is now a chosen one and not
        // a half-typed one.
        form.leave();
        QCOMPARE(form.controller.text(), QStringLiteral("Kestrel Trucking"));
    }

    void callerPresetsAndClears()
    {
        WidgetHost host;
        Form form(host, true);
        // Text set by the caller counts as settled even in a restricted field: it shows in the box
        // and becomes the internal text without any row being chosen.
        form.controller.setText(QStringLiteral("Kestrel Trucking"));
        QCOMPARE(form.field->box()->text(), QStringLiteral("Kestrel Trucking"));
        QCOMPARE(form.field->internalText(), QStringLiteral("Kestrel Trucking"));
        form.controller.clear();
        QCOMPARE(form.field->box()->text(), QString());
        form.leave();
        // onCleared reports a user's emptying. Here the caller emptied the controller itself, so
        // leaving the empty box afterwards reports nothing.
        QCOMPARE(form.cleared, 0);
    }

    void showAllCannotBeTyped()
    {
        WidgetHost host;
        Form form(host, false, true);
        QVERIFY(form.field->box()->isReadOnly());
        // With a read-only box no keystroke can open the list, so the click has to. All four
        // records are shown.
        QTest::mouseClick(form.field->box(), Qt::LeftButton);
        QVERIFY(form.field->isSuggestionListOpen());
        QCOMPARE(form.field->shownSuggestions().size(), 4);
        QTest::keyClicks(form.field->box(), QStringLiteral("abc"));
        QCOMPARE(form.field->box()->text(), QString());
    }

    void dropdownHintAndChoice()
    {
        WidgetHost host;
        std::optional<Company> changed;
        CustomDropdownField<Company>::Options options;
        options.label = QStringLiteral("Select Booking");
        options.items = companies();
        options.itemLabel = [](const Company &c) { return c.name; };
        options.onChanged = [&changed](const std::optional<Company> &c) { changed = c; };
        options.hint = QStringLiteral("Choose booking...");
        auto *field = new CustomDropdownField<Company>(options);
        host.setBody(field);
        QCOMPARE(field->currentIndex(), -1);
        // The hint is the combo box's placeholder and not an entry, which is why the index is -1
        // and the current text is empty while it shows.
        QCOMPARE(field->comboBox()->placeholderText(), QStringLiteral("Choose booking..."));
        QCOMPARE(field->comboBox()->currentText(), QString());
        // activated is the signal a combo box sends for a user's choice. Sending it by hand tests
        // the callback alone, without opening a menu.
        Q_EMIT field->comboBox()->activated(2);
        QVERIFY(changed);
        QCOMPARE(changed->code, QStringLiteral("HPL"));
        field->setValue(companies().at(1));
        QCOMPARE(field->currentIndex(), 1);

        // The wheel over the closed box scrolls what holds it: the choice
        // stays, and nothing is told.
        changed.reset();
        QComboBox *box = field->comboBox();
        const QPointF at = QRectF(box->rect()).center();
        // One notch down and one up. The choice is at 1 of 0 to 3, so it has a neighbour on both
        // sides, and a box that obeyed the wheel would move in either direction.
        for (const int turn : {-120, 120}) {
            QWheelEvent wheel(at, box->mapToGlobal(at), QPoint(), QPoint(0, turn), Qt::NoButton, Qt::NoModifier,
                              Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(box, &wheel);
            // Qt offers an unaccepted wheel event to the parent widget, which is how the
            // surrounding page gets to scroll.
            QVERIFY(!wheel.isAccepted());
            QCOMPARE(field->currentIndex(), 1);
        }
        QVERIFY(!changed);

        field->setValue(std::nullopt);
        QCOMPARE(field->currentIndex(), -1);
    }

    // The drop-down tells while its menu is open: from the press that opens
    // it until Escape, a choice or its own end closes it.
    void dropdownTellsWhileItsMenuIsOpen()
    {
        WidgetHost host;
        CustomDropdownField<Company>::Options options;
        options.label = QStringLiteral("Select Booking");
        options.items = companies();
        options.itemLabel = [](const Company &c) { return c.name; };
        options.hint = QStringLiteral("Choose booking...");
        // The test deletes the field itself further down; the QPointer turns null then, which is
        // what the check after the delete reads.
        QPointer<DropdownField> field = new CustomDropdownField<Company>(options);
        host.setBody(field);
        QVERIFY(QTest::qWaitForWindowExposed(&host.window()));
        QSignalSpy closed(field.data(), &DropdownField::menuClosed);
        QComboBox *box = field->comboBox();
        QVERIFY(!field->isMenuOpen());

        // Press and release are sent apart because the menu opens on the press. The release that
        // follows over the box must not close it again.
        QTest::mousePress(box, Qt::LeftButton, {}, box->rect().center());
        QTRY_VERIFY(box->view()->isVisible());
        QVERIFY(field->isMenuOpen());
        QTest::mouseRelease(box, Qt::LeftButton, {}, box->rect().center());
        QVERIFY(field->isMenuOpen());
        QTest::keyClick(box->view(), Qt::Key_Escape);
        QTRY_VERIFY(!box->view()->isVisible());
        QVERIFY(!field->isMenuOpen());
        QCOMPARE(closed.size(), 1);

        // Chosen from the open menu.
        chooseLikeAPerson(box, 2);
        QTRY_COMPARE(field->currentIndex(), 2);
        QVERIFY(!field->isMenuOpen());
        // Each opening adds exactly one menuClosed: one from Escape, one from the choice.
        QCOMPARE(closed.size(), 2);

        // Gone with its menu open: the menu goes with it.
        QTest::mouseClick(box, Qt::LeftButton, {}, box->rect().center());
        QTRY_VERIFY(field->isMenuOpen());
        delete field.data();
        QVERIFY(!field);
        // A popup left behind would go on taking the mouse and keys meant for later tests.
        QTRY_VERIFY(!QApplication::activePopupWidget());
    }

    void aSuggestionOfTwoLinesKeepsBothApart()
    {
        // The app's style sheet pads every suggestion; a built row still
        // gets the height it asks for.
        const QString appStyle = qApp->styleSheet();
        theme::initResources();
        QFile styleFile(theme::styleSheetPath);
        QVERIFY(styleFile.open(QIODevice::ReadOnly | QIODevice::Text));
        qApp->setStyleSheet(QString::fromUtf8(styleFile.readAll()));
        {
            // The inner block destroys the host and its field before the application's old style
            // sheet is put back.
            WidgetHost host;
            TextController controller;
            SingleTypeAheadField<Company>::Options options;
            options.label = QStringLiteral("Trucking Company");
            options.controller = &controller;
            options.items = companies();
            // The reverse of Form: the code is the label and the name is searched. All four names
            // contain an "r", so the list has several rows that could run into each other.
            options.itemLabel = [](const Company &c) { return c.code; };
            options.searchText = [](const Company &c) { return c.name; };
            options.itemBuilder = [](const Company &c) -> QWidget * {
                auto *row = new QWidget;
                auto *column = new QVBoxLayout(row);
                column->setContentsMargins(8, 4, 8, 4);
                column->setSpacing(0);
                column->addWidget(new QLabel(c.name));
                column->addWidget(new QLabel(QStringLiteral("Code: ") + c.code));
                return row;
            };
            auto *field = new SingleTypeAheadField<Company>(options);
            host.setBody(field);
            field->box()->setFocus();
            QTest::keyClicks(field->box(), QStringLiteral("r"));
            QTRY_VERIFY(field->isSuggestionListOpen());
            QListWidget *list = field->suggestionList();
            QVERIFY(list->count() > 1);
            for (int i = 0; i < list->count(); ++i) {
                QWidget *row = list->itemWidget(list->item(i));
                QVERIFY(row);
                QTRY_VERIFY(row->height() >= row->sizeHint().height());
                // The row must be neither squeezed nor padded: with a size hint of 38, heights
                // from 38 to 40 pass.
                QVERIFY2(row->height() <= row->sizeHint().height() + 2,
                         qPrintable(QStringLiteral("%1 for %2").arg(row->height()).arg(row->sizeHint().height())));
            }
        }
        qApp->setStyleSheet(appStyle);
    }

    void dropdownDrawsTheChosenRecordWithItsBuilder()
    {
        WidgetHost host;
        CustomDropdownField<Company>::Options options;
        options.label = QStringLiteral("Select Booking");
        options.items = companies();
        options.itemLabel = [](const Company &c) { return c.name; };
        // The builder draws only some records; the others show their text.
        options.selectedItemBuilder = [](const Company &c) -> QWidget * {
            // A null widget is a valid answer and means that the combo box shows its own text for
            // this record.
            if (c.code == QLatin1String("KTR"))
                return nullptr;
            auto *label = new QLabel(c.code + QStringLiteral(" - ") + c.name);
            label->setObjectName(QStringLiteral("chosenBooking"));
            return label;
        };
        options.hint = QStringLiteral("Choose booking...");
        options.value = companies().at(1);
        auto *field = new CustomDropdownField<Company>(options);
        host.setBody(field);

        auto shown = [field]() -> QString {
            auto *label = qobject_cast<QLabel *>(field->selectedWidget());
            return label ? label->text() : QString();
        };
        QCOMPARE(shown(), QStringLiteral("MRS - Marisol Shipping"));
        QVERIFY(field->selectedWidget()->isVisible());
        QVERIFY(field->comboBox()->rect().contains(field->selectedWidget()->geometry()));

        // setCurrentIndex does not send activated, so the signal follows by hand to make up both
        // halves of a user's choice.
        field->comboBox()->setCurrentIndex(2);
        Q_EMIT field->comboBox()->activated(2);
        QCOMPARE(shown(), QStringLiteral("HPL - Harbor Point Logistics"));

        field->setValue(companies().at(3));
        QVERIFY(!field->selectedWidget());
        QCOMPARE(field->comboBox()->currentText(), QStringLiteral("Kestrel Trucking"));

        // Nothing chosen: the hint, and no display of a record.
        field->setValue(companies().at(0));
        // The record before this one had no widget, so one is put up first; otherwise its absence
        // after the reset would prove nothing.
        QVERIFY(field->selectedWidget());
        field->setValue(std::nullopt);
        QVERIFY(!field->selectedWidget());
        QCOMPARE(field->currentIndex(), -1);
    }
};

QTEST_MAIN(TestTypeAhead)
#include "tst_type_ahead.moc"
