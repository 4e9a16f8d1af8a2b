// The print preview: its defaults from the selection, the starting-number
// rule that disables both buttons, the two-car checks and their messages,
// the incomplete-pallet pick, the preview rebuilt once typing settles, and
// "Generate & Print" / "A4" handing the document to the print sink.
#include "app_fixture.h"
#include "print_test_support.h"
#include "recording_print_sink.h"
#include "task_runner.h"
#include "ui_services_override.h"

#include "controller/transload/inbound_transload_controller.h"
#include "controller/loading_instruction/loading_instruction_controller.h"
#include "platform/print_sink.h"
#include "utils/json.h"
#include "utils/json_values.h"
#include "view/print/print_pdf_screens.h"
#include "view/print/printing_preview.h"
#include "widgets/task_list/temporary_storage/transfer_parts.h"
#include "utils/timings.h"

#include <QComboBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace yard;
using namespace yard::test;
using namespace print_test;

namespace {

const QString kCandidates = QStringLiteral("/LoadingInstruction/GetAllInboundEquipmentAndStorageEquipment");
const QString kIncomplete = QStringLiteral("/CargoInventory/GetAllIncompletePallets");

// Puts the server's JSON together from fragments. Each optional part brings its own trailing comma
// and the closing isIntoStorage key is always there, so every combination parses. An amount passed
// in must therefore end with a comma or be empty.
QByteArray instruction(bool customLabel, bool palletInstructions = true,
                       const QByteArray &amount = R"("amountRequest":"ALL",)")
{
    QByteArray json = R"({"loadingInstructionId":"li-1","transloadOrderId":"to-1","lotNumber":"LOT-9",
        "commodity":"Polyethylene","grade":"HD",)" + amount;
    // The label hides the lot number and the amount. customLabelOpensOnTheLabel() relies on that
    // when it lists the rows it expects.
    if (customLabel)
        json += R"("additionalServiceRequired":true,"additionalService":{"customizableLabel":
            {"showLotNumber":false,"amountRequest":false,"showMadeInCanada":true,"other":"Keep dry"}},)";
    // The packagingQty of 40 is the expected bag count that the default bags field and the two-car
    // checks work with.
    if (palletInstructions)
        json += R"("palletInfo":{"instructions":[{"palletInstructionId":"pi-1","palletQty":20,"packagingQty":40}]},)";
    json += R"("isIntoStorage":false})";
    return json;
}

} // namespace

// Each test opens a real screen on a fake backend. Printing ends in m_sink, which keeps the jobs
// for inspection, so no dialog opens and nothing is printed.
class TestPrintingPreview : public QObject
{
    Q_OBJECT

    std::unique_ptr<AppFixture> m_app;
    std::unique_ptr<PrintingPreview> m_screen;
    // Lives through all tests, so init() empties its jobs. It is declared before m_printing, whose
    // override points to it, so it is also destroyed after it.
    test::RecordingPrintSink m_sink;
    std::unique_ptr<UiServicesOverride> m_printing;
    // The amount fragment that open() puts into the instruction. A test that needs another one
    // sets it before calling open(); init() restores the default.
    QByteArray m_amount = R"("amountRequest":"ALL",)";

    FakeBackend &backend() { return m_app->backend(); }

    // Registers the candidates and fills the selection first, because the screen takes its
    // defaults from them when it is built. It returns once the candidate load is over, so a test
    // can use the second-car picker at once. The screen remains owned by m_screen.
    PrintingPreview *open(bool customLabel = false, bool palletInstructions = true,
                          QByteArray candidates = R"({"success":true,"data":[
            {"id":"r-2","equipmentId":"eq-2","equipmentNumber":"CAR2","lotNumber":"LOT-2","assignedAmount":10},
            {"id":"r-3","equipmentId":"eq-3","equipmentNumber":"CAR2","lotNumber":"LOT-X"},
            {"id":"r-4","equipmentId":"eq-4","equipmentNumber":"CAR4","lotNumber":"LOT-4"}]})",
                          const QString &carNumber = QStringLiteral("CAR1"))
    {
        backend().on("POST", kCandidates, CannedReply::json(200, candidates));
        auto &selection = LoadingInstructionController::to();
        selection.selectionType = LoadingInstructionController::InsSelectionType::inbound;
        selection.selectedLoadingInstruction =
            LoadingInstructionDatum::fromJson(json::parse(instruction(customLabel, palletInstructions, m_amount)));
        selection.selectedCargo = CargoAssigned::fromJson(json::parse(R"({"cargoId":"c-1","grade":"HD-2"})"));
        // The printed car: its id and equipment number become the tag's first car.
        InboundDatum row;
        row.id = QStringLiteral("in-1");
        row.equipmentNumber = carNumber;
        row.customer = QStringLiteral("Northwind");
        m_screen = std::make_unique<PrintingPreview>(
            PrintPreviewForm::Source{row, QStringLiteral("LOT-9"), QStringLiteral("inbound"), false, QString()});
        m_screen->resize(1300, 850);
        m_screen->show();
        // QTRY_VERIFY contains a plain return for the failing case, which does not compile in a
        // function that returns a pointer. The lambda returns void and gives it a place to stand.
        [&] { QTRY_VERIFY(!InboundTransloadController::to().inboundEquipment.isBusy()); }();
        return m_screen.get();
    }

    // Finds a widget of the screen by object name, a QLineEdit unless another type is given. The
    // result is null when there is no such widget.
    template <typename T = QLineEdit>
    T *child(const char *name) const
    {
        return m_screen->findChild<T *>(QString::fromLatin1(name));
    }
    // Replaces the text of a field with real key events, so the handlers for typing run as they do
    // for an operator. Setting the text directly could pass some of them by.
    void type(const char *name, const QString &text)
    {
        QLineEdit *edit = child(name);
        QVERIFY(edit);
        edit->selectAll();
        QTest::keyClicks(edit, text);
        // An empty text sends no keys at all, so the selected content has to be removed with
        // Backspace.
        if (text.isEmpty())
            QTest::keyClick(edit, Qt::Key_Backspace);
    }
    bool buttonsEnabled() const
    {
        return child<QPushButton>("generateAndPrintButton")->isEnabled() && child<QPushButton>("printA4Button")->isEnabled();
    }
    void press(const char *button)
    {
        QTest::mouseClick(child<QPushButton>(button), Qt::LeftButton);
    }
    // Switches to two cars and, unless the argument is empty, picks the second car by its number.
    // An empty pick leaves the second car open, which is what the tests of the missing car need.
    void twoCars(const QString &pick)
    {
        QTest::mouseClick(child<ToggleSwitch>("carsPerSheetSwitch"), Qt::LeftButton);
        if (!pick.isEmpty()) {
            auto *picker = child<QComboBox>("secondCarPicker");
            const int index = picker->findData(pick);
            QVERIFY(index >= 0);
            picker->setCurrentIndex(index);
            // setCurrentIndex() does not emit activated(), which Qt reserves for a user's choice,
            // so the signal is sent by hand.
            Q_EMIT picker->activated(index);
        }
    }

private Q_SLOTS:
    void init()
    {
        m_app = std::make_unique<AppFixture>();
        // With no delay the preview is rebuilt on the next turn of the event loop. Tests about the
        // delay itself set their own value before open().
        Timings::forTests().printPreviewDelayMs = 0;
        // Installed after the fixture and before any screen, so a screen finds the recording sink
        // from the start.
        m_printing = std::make_unique<UiServicesOverride>([this](UiServices &ui) { ui.printing.sink = &m_sink; });
        m_sink.jobs.clear();
        m_amount = R"("amountRequest":"ALL",)";
    }
    // Undoes init() in reverse: the screen goes while the services and the backend it may use
    // still exist, then the override of the print sink, and the fixture last.
    void cleanup()
    {
        m_screen.reset();
        m_printing.reset();
        AppFixture::closeOverlays();
        m_app.reset();
    }

    void defaultsFromTheSelection()
    {
        open();
        QCOMPARE(m_screen->form().carNumber, QStringLiteral("CAR1"));
        QCOMPARE(m_screen->form().batchNumber, QStringLiteral("LOT-9"));
        // 40 is the packagingQty of the pallet instruction, not a fixed default.
        QCOMPARE(child("bagsNumberField")->text(), QStringLiteral("40"));
        QCOMPARE(child("copiesField")->text(), QStringLiteral("1"));
        QCOMPARE(child("startingPalletNumberField")->text(), QStringLiteral("1"));
        // The choice between tag and label is hidden when the instruction asks for no custom
        // label.
        QVERIFY(m_screen->findChild<QWidget *>(QStringLiteral("printLabelTypeCard"))->isHidden());
        // The candidates: one per equipment number, the first row winning.
        QCOMPARE(m_screen->form().candidates().size(), std::size_t(2));
        const PalletTagValues tag = m_screen->form().tagValues();
        // The grade of the selected cargo, HD-2, comes before the instruction's own HD.
        QCOMPARE(tag.grade, QStringLiteral("HD-2"));
        QCOMPARE(tag.inboundEquipmentId1, QStringLiteral("in-1"));
        QCOMPARE(tag.palletInstructionId, QStringLiteral("pi-1"));
        QCOMPARE(tag.bookingId, QString()); // no booking in the print flow
        QCOMPARE(tag.bookingNumber, QString());
    }

    void withoutPalletInstructionsOneBag()
    {
        // Without a pallet instruction there is no packaging quantity, and both the expected bags
        // and the field fall back to 1.
        open(false, false);
        QCOMPARE(m_screen->form().expectedBags, QStringLiteral("1"));
        QCOMPARE(child("bagsNumberField")->text(), QStringLiteral("1"));
    }

    void startingNumberRuleDisablesTheButtons_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<bool>("customLabel");
        QTest::addColumn<bool>("enabled");
        QTest::addRow("0") << "0" << false << false;
        QTest::addRow("empty") << "" << false << false;
        QTest::addRow("not a number") << "x1" << false << false;
        QTest::addRow("negative") << "-2" << false << false;
        QTest::addRow("5") << "5" << false << true;
        // The custom label does not use the starting number, so a 0 left in that field must not
        // block printing it.
        QTest::addRow("0 with the custom label") << "0" << true << true;
    }
    void startingNumberRuleDisablesTheButtons()
    {
        QFETCH(QString, start);
        QFETCH(bool, customLabel);
        QFETCH(bool, enabled);
        open(customLabel);
        if (customLabel) {
            // The label's own card: the standard tag's fields are hidden;
            // the starting number as typed before switching.
            QTest::mouseClick(child<ToggleSwitch>("labelTypeSwitch"), Qt::LeftButton);
            type("startingPalletNumberField", start);
            QTest::mouseClick(child<ToggleSwitch>("labelTypeSwitch"), Qt::LeftButton);
        } else {
            type("startingPalletNumberField", start);
        }
        // buttonsEnabled() is true only when both print buttons can be pressed.
        QCOMPARE(buttonsEnabled(), enabled);
        // isVisibleTo() asks whether the label would show together with the screen, so the answer
        // does not depend on the state of the window itself.
        QCOMPARE(child<QLabel>("startingNumberError")->isVisibleTo(m_screen.get()), !customLabel && !enabled);
    }

    // What a tag prints is what the scanner reads back: a field it would
    // refuse shows its message, disables both buttons and keeps the
    // preview from showing it.
    void fieldsTheScannerRefuses_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("copies"); // typed first, when not empty
        QTest::addColumn<QString>("errorLabel");
        QTest::addColumn<QString>("error");
        const QString whole = QStringLiteral("Must be a whole number");
        const QString atLeastOne = QStringLiteral("Must be >= 1");
        // The second character is the letter O, a typing mistake that looks like 40.
        QTest::addRow("bags 4O") << "bagsNumberField" << "4O" << "" << "bagsNumberError" << whole;
        QTest::addRow("bags empty") << "bagsNumberField" << "" << "" << "bagsNumberError" << whole;
        // Ten digits are refused even though each character is a digit; the limit is nine.
        QTest::addRow("bags of ten digits") << "bagsNumberField" << "1234567890" << "" << "bagsNumberError" << whole;
        QTest::addRow("bags negative") << "bagsNumberField" << "-4" << "" << "bagsNumberError" << whole;
        QTest::addRow("copies x") << "copiesField" << "x" << "" << "copiesError" << whole;
        // A 0 is a whole number but too small, so it gets the other message. A minus sign, as in
        // the -1 below, already fails as not being a whole number.
        QTest::addRow("copies 0") << "copiesField" << "0" << "" << "copiesError" << atLeastOne;
        QTest::addRow("copies 2.5") << "copiesField" << "2.5" << "" << "copiesError" << whole;
        QTest::addRow("copies -1") << "copiesField" << "-1" << "" << "copiesError" << whole;
        // An empty copies field reports the minimum, while an empty bags field above reports a
        // missing whole number.
        QTest::addRow("copies empty") << "copiesField" << "" << "" << "copiesError" << atLeastOne;
        QTest::addRow("start 0") << "startingPalletNumberField" << "0" << "" << "startingNumberError" << atLeastOne;
        // The starting number has the same message for 0 and for text that is no number.
        QTest::addRow("start x") << "startingPalletNumberField" << "x" << "" << "startingNumberError" << atLeastOne;
        // The rule looks at the last pallet, not the first: 999999999 with two copies would end at
        // 1000000000, which has ten digits. The copies are typed first, so the refusal comes from
        // the starting number.
        QTest::addRow("pallet numbers past nine digits")
            << "startingPalletNumberField" << "999999999" << "2" << "startingNumberError"
            << "The last pallet number must be <= 999999999";
    }
    void fieldsTheScannerRefuses()
    {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(QString, copies);
        QFETCH(QString, errorLabel);
        QFETCH(QString, error);
        open();
        UniversalPrintPdfScreen *tag = m_screen->tagScreen();
        QTRY_COMPARE(tag->buildCount(), 1);
        if (!copies.isEmpty())
            type("copiesField", copies);
        // Valid copies cause a second build. Waiting for it here keeps that build from being
        // counted after the refused value is typed.
        QTRY_COMPARE(tag->buildCount(), copies.isEmpty() ? 1 : 2);
        const int built = tag->buildCount();
        // A copy taken before the bad input, to compare with what the pane holds afterwards.
        const PalletTagValues shown = tag->values();
        type(qPrintable(field), text);

        auto *label = m_screen->findChild<QLabel *>(errorLabel);
        QVERIFY(label);
        QCOMPARE(label->text(), error);
        QVERIFY(label->isVisibleTo(m_screen.get()));
        QVERIFY(!buttonsEnabled());
        auto *problem = m_screen->findChild<QLabel *>(QStringLiteral("printPreviewProblem"));
        QVERIFY(problem->isVisibleTo(m_screen.get()));
        QCOMPARE(problem->text(), QStringLiteral("Correct the fields marked in red to see the preview."));
        QVERIFY(!tag->isVisibleTo(m_screen.get()));
        // The preview is never built with the refused value.
        m_screen->previewTimer().setInterval(0);
        m_screen->previewTimer().start();
        // A timer that is no longer active has fired, so an unchanged build count below means that
        // the rebuild was refused and not that it is still to come.
        QTRY_VERIFY(!m_screen->previewTimer().isActive());
        QCOMPARE(tag->buildCount(), built);
        QCOMPARE(tag->values().bagsNumber, shown.bagsNumber);
        QCOMPARE(tag->values().copies, shown.copies);
        QCOMPARE(tag->values().startingPalletNumber, shown.startingPalletNumber);
        // Called directly, past the disabled buttons: the method has to refuse by itself and hand
        // nothing to the sink.
        QVERIFY(!runTask(m_screen->generateAndPrint(false)));
        QCOMPARE(m_sink.jobs.size(), 0);

        // Put right, the preview and the buttons come back.
        type(qPrintable(field), field == QLatin1String("bagsNumberField") ? QStringLiteral("40") : QStringLiteral("1"));
        QVERIFY(label->isHidden());
        QVERIFY(buttonsEnabled());
        QVERIFY(!problem->isVisibleTo(m_screen.get()));
        // Exactly one more build: neither the refused value nor the forced timer has added any.
        QTRY_COMPARE(tag->buildCount(), built + 1);
    }

    // An error line that appears keeps to the room held for it: no field,
    // caption or button of the screen moves, so the next tap lands where the
    // operator aims.
    void errorLinesKeepTheirRoom_data()
    {
        QTest::addColumn<bool>("customLabel");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addRow("copies 0") << false << "copiesField" << "0";
        QTest::addRow("copies x") << false << "copiesField" << "x";
        QTest::addRow("starting number 0") << false << "startingPalletNumberField" << "0";
        QTest::addRow("bags empty") << false << "bagsNumberField" << "";
        QTest::addRow("custom label copies 0") << true << "customCopiesField" << "0";
    }
    void errorLinesKeepTheirRoom()
    {
        QFETCH(bool, customLabel);
        QFETCH(QString, field);
        QFETCH(QString, text);
        open(customLabel);
        QVERIFY(buttonsEnabled());
        // Lists each visible, named input and button with its position and size. Positions are
        // mapped to the screen, so a move of an enclosing card shows up too. Sorting makes the
        // lists comparable whatever order the widgets are found in.
        const auto places = [this] {
            QStringList where;
            for (QWidget *w : m_screen->findChildren<QWidget *>()) {
                const bool input = qobject_cast<QLineEdit *>(w) || qobject_cast<QAbstractButton *>(w);
                if (input && !w->objectName().isEmpty() && w->isVisibleTo(m_screen.get())) {
                    const QRect place(w->mapTo(m_screen.get(), QPoint()), w->size());
                    where << QStringLiteral("%1 at %2,%3 %4x%5")
                                 .arg(w->objectName())
                                 .arg(place.x())
                                 .arg(place.y())
                                 .arg(place.width())
                                 .arg(place.height());
                }
            }
            where.sort();
            return where;
        };
        // Qt layouts apply changes through posted events, so these are processed before each
        // measurement. Otherwise a shift could still be pending and go unseen.
        QCoreApplication::processEvents();
        const QStringList before = places();
        // Makes sure that the field being tested is itself in the list; without it an empty list
        // would equal another empty list.
        QVERIFY(before.join(QLatin1Char('\n')).contains(field + QStringLiteral(" at ")));
        type(qPrintable(field), text);
        // Proves that the error is in force, so the equal positions below are not just those of an
        // unchanged screen.
        QVERIFY(!buttonsEnabled());
        QCoreApplication::processEvents();
        QCOMPARE(places(), before);
    }

    // A value from the server that the scanner would refuse stops the tag too,
    // naming the field.
    void tagThatWouldNotScan()
    {
        // The car number holds an escape character and comes from the selected row, so the tag is
        // refused without any typing.
        open(false, true, R"({"success":true,"data":[]})", QStringLiteral("CAR\x1b[2J1"));
        QVERIFY(!buttonsEnabled());
        auto *problem = m_screen->findChild<QLabel *>(QStringLiteral("printPreviewProblem"));
        QVERIFY(problem->isVisibleTo(m_screen.get()));
        QCOMPARE(problem->text(),
                 QStringLiteral("This tag would not scan: Car Number holds characters that cannot be printed."));
        // Not even the first build on opening takes place.
        QCOMPARE(m_screen->tagScreen()->buildCount(), 0);
    }

    // The custom label's copies follow the same rule.
    void customLabelCopies()
    {
        open(true);
        // The same field goes through text, 0 and a valid count in turn, so the message must
        // change from one reason to the other and the buttons must come back at the end.
        type("customCopiesField", QStringLiteral("x"));
        QCOMPARE(m_screen->findChild<QLabel *>(QStringLiteral("customCopiesError"))->text(),
                 QStringLiteral("Must be a whole number"));
        QVERIFY(!buttonsEnabled());
        type("customCopiesField", QStringLiteral("0"));
        QCOMPARE(m_screen->findChild<QLabel *>(QStringLiteral("customCopiesError"))->text(), QStringLiteral("Must be >= 1"));
        QVERIFY(!buttonsEnabled());
        type("customCopiesField", QStringLiteral("2"));
        QVERIFY(buttonsEnabled());
    }

    // The expected total is the 40 bags of the pallet instruction. An empty message means that the
    // job must be printed.
    void twoCarChecks_data()
    {
        QTest::addColumn<QString>("pick");
        QTest::addColumn<QString>("bags1");
        QTest::addColumn<QString>("bags2");
        QTest::addColumn<QString>("message");
        QTest::addRow("30 and 10 of 40") << "CAR2" << "30" << "10" << "";
        // 30 + 9 = 39, one short of the expected 40.
        QTest::addRow("30 and 9 of 40") << "CAR2" << "30" << "9"
                                        << "Total bags quantity does not match the expected value.";
        // The bags add up to 40, so only the missing second car can stop this one.
        QTest::addRow("no second car") << "" << "30" << "10" << "Please fill all fields for the second car.";
        // The first car alone reaches 40, yet the second car's blank bags field is still refused
        // rather than counted as zero.
        QTest::addRow("second car without bags") << "CAR4" << "40" << "" << "Please fill all fields for the second car.";
    }
    void twoCarChecks()
    {
        QFETCH(QString, pick);
        QFETCH(QString, bags1);
        QFETCH(QString, bags2);
        QFETCH(QString, message);
        open();
        twoCars(pick);
        QVERIFY(child("copiesField")->isHidden() || !child("copiesField")->isVisibleTo(m_screen.get()));
        type("bagsNumberField", bags1);
        type("bagsNumber2Field", bags2);
        // These checks run when the button is pressed: the button stays usable and the reason
        // comes in a popup, unlike the errors shown beside the fields.
        press("generateAndPrintButton");
        if (message.isEmpty()) {
            QTRY_COMPARE(m_sink.jobs.size(), 1);
            QVERIFY(errorPopupMessages().isEmpty());
        } else {
            QTRY_COMPARE(errorPopupMessages(), QStringList{message});
            // Gives a job that was sent in spite of the message a chance to arrive before the sink
            // is checked.
            QCoreApplication::processEvents();
            QCOMPARE(m_sink.jobs.size(), 0);
        }
    }

    void incompletePalletSplitsTheBags()
    {
        open();
        twoCars(QString());
        // Registered before the switch is tapped, as the tap asks for the list of incomplete
        // pallets.
        backend().on("POST", kIncomplete, CannedReply::json(200, R"({"success":true,"errors":[],"errorDetail":null,"messages":[],"totalCount":1,"data":[
            {"cargoInventoryId":"ci-7","palletNumber":"P-3","yardLocation":"EASTPIER","locationType":"RACK",
             "locationCode":"R-1","bagsPerPallet":12,"sourceNumber":"CAR7","commodityName":"PE","grade":"HD",
             "lotNumber":"LOT-7","dateIn":"2026-01-05T10:00:00Z"}]})"));
        QTest::mouseClick(child<ToggleSwitch>("useIncompletePalletSwitch"), Qt::LeftButton);
        // The picker's content is replaced once the reply is in. CAR7 at index 0 shows that the
        // pallet's source number has become the choice.
        QTRY_COMPARE(child<QComboBox>("secondCarPicker")->findData(QStringLiteral("CAR7")), 0);
        auto *picker = child<QComboBox>("secondCarPicker");
        Q_EMIT picker->activated(0);
        QCOMPARE(child("bagsNumber2Field")->text(), QStringLiteral("12"));
        // The first car gets what is left of the expected bags: 40 - 12 = 28, with 12 from the
        // pallet's bagsPerPallet.
        QCOMPARE(child("bagsNumberField")->text(), QStringLiteral("28"));
        QVERIFY(m_screen->form().tagValues().useIncompletePallet);
        // Off again: the second car is cleared and the first gets 40 back.
        QTest::mouseClick(child<ToggleSwitch>("useIncompletePalletSwitch"), Qt::LeftButton);
        QCOMPARE(child("bagsNumberField")->text(), QStringLiteral("40"));
        QCOMPARE(child("bagsNumber2Field")->text(), QString());
        QCOMPARE(m_screen->form().carNumber2, QString());
    }

    void carsSwitchResetsCopies()
    {
        open();
        type("copiesField", QStringLiteral("6"));
        twoCars(QString());
        // The copies field is hidden with two cars, so a 6 left in it would print six tags without
        // the operator seeing why.
        QCOMPARE(m_screen->form().copies, QStringLiteral("1"));
        QVERIFY(!child("copiesField")->isVisibleTo(m_screen.get()));
    }

    // The preview is rebuilt once after the typing settles, not per key.
    void previewRebuildsOnceTypingSettles()
    {
        Timings::forTests().printPreviewDelayMs = 60000; // fired by hand below
        open();
        UniversalPrintPdfScreen *tag = m_screen->tagScreen();
        // The first build comes with opening the screen and does not wait for the long typing
        // delay.
        QTRY_COMPARE(tag->buildCount(), 1);
        // The keys go behind the default "1" because nothing is selected first, so the fields read
        // 123 and 14.
        QTest::keyClicks(child("copiesField"), QStringLiteral("23"));
        QTest::keyClicks(child("startingPalletNumberField"), QStringLiteral("4"));
        QVERIFY(m_screen->previewTimer().isActive());
        QCoreApplication::processEvents();
        // Three keys in two fields have only restarted the timer; the build count is still that of
        // the opening.
        QCOMPARE(tag->buildCount(), 1);
        // The timer fires.
        m_screen->previewTimer().setInterval(0);
        // Starting the timer again with an interval of zero stands in for the minute of quiet. The
        // single build that follows takes up the changes of both fields.
        m_screen->previewTimer().start();
        QTRY_COMPARE(tag->buildCount(), 2);
        QCOMPARE(tag->values().copies, 123);
        QCOMPARE(tag->values().startingPalletNumber, 14);
        // It shows the first pages only.
        QCOMPARE(tag->shownPages().size(), PrintPdfPane::kPreviewPages);
        QVERIFY(tag->shownPages().first().width() <= PrintPdfPane::kMaxWidth * 2);
    }

    void printHandsTheDocumentToTheSink_data()
    {
        QTest::addColumn<bool>("a4");
        QTest::addColumn<QSizeF>("points");
        QTest::addRow("Generate & Print") << false << QSizeF(288, 576);
        QTest::addRow("A4") << true << QSizeF(595.28, 841.89);
    }
    void printHandsTheDocumentToTheSink()
    {
        QFETCH(bool, a4);
        QFETCH(QSizeF, points);
        open();
        type("copiesField", QStringLiteral("3"));
        type("startingPalletNumberField", QStringLiteral("10"));
        press(a4 ? "printA4Button" : "generateAndPrintButton");
        QTRY_COMPARE(m_sink.jobs.size(), 1);
        const PrintJob &job = m_sink.jobs.first();
        // The copies are already pages of the PDF. Passing on 3 here as well would make three
        // copies of a document with three pages, nine sheets in all.
        QCOMPARE(job.copies, 1);
        QCOMPARE(job.jobName, QString());
        // The layout sent with the job must name the same sheet as the document: 4 x 8 inches for
        // the tag button, A4 for the other.
        const QSizeF size = job.pageLayout.pageSize().size(QPageSize::Point);
        QVERIFY2(qAbs(size.width() - points.width()) < 1 && qAbs(size.height() - points.height()) < 1,
                 qPrintable(QStringLiteral("%1 x %2").arg(size.width()).arg(size.height())));
        const ReadPdf pdf(job.pdf);
        QCOMPARE(pdf.pages(), 3);
        // Page index 2 of a run from 10 is pallet 12.
        QVERIFY(squeezed(pdf.text(2)).contains(QStringLiteral("Pallet#:12")));
        // The sink also gets a way to draw the pages on a device itself, beside the finished PDF.
        QVERIFY(job.render);
    }

    void customLabelAmount_data()
    {
        QTest::addColumn<QByteArray>("amount");
        QTest::addColumn<QString>("printed");
        // The quantity is joined to the request with a dash, and only for this kind of request.
        // The last row shows that ALL ignores an amountValue of 5.
        QTest::addRow("a specific amount with its quantity")
            << QByteArray(R"("amountRequest":"SPECIFIC AMOUNT","amountValue":22000,)")
            << QStringLiteral("SPECIFIC AMOUNT - 22000");
        QTest::addRow("a specific amount without a quantity")
            << QByteArray(R"("amountRequest":"SPECIFIC AMOUNT",)") << QStringLiteral("SPECIFIC AMOUNT");
        QTest::addRow("another kind of amount") << QByteArray(R"("amountRequest":"ALL","amountValue":5,)")
                                                << QStringLiteral("ALL");
    }

    void customLabelAmount()
    {
        QFETCH(QByteArray, amount);
        QFETCH(QString, printed);
        // Has to be set before open(), which builds the instruction from it.
        m_amount = amount;
        open(true);
        QCOMPARE(m_screen->form().labelValues().amount, printed);
    }

    void customLabelOpensOnTheLabel()
    {
        open(true);
        QVERIFY(m_screen->findChild<QWidget *>(QStringLiteral("printLabelTypeCard"))->isVisibleTo(m_screen.get()));
        QCOMPARE(m_screen->form().title(), QStringLiteral("Print Custom Label"));
        QCOMPARE(child<QLabel>("labelTypeBadge")->text(), QStringLiteral("Custom Label"));
        QStringList rows;
        for (QLabel *name : m_screen->findChildren<QLabel *>(QStringLiteral("customLabelRowName")))
            rows << name->text();
        // The lot number and the amount have no row because the instruction's label switches them
        // off.
        QCOMPARE(rows, (QStringList{"EQ NUMBER", "COMMODITY", "GRADE"}));
        type("customCopiesField", QStringLiteral("2"));
        press("generateAndPrintButton");
        QTRY_COMPARE(m_sink.jobs.size(), 1);
        // The label has a copies field of its own, and again each copy is a page.
        QCOMPARE(ReadPdf(m_sink.jobs.first().pdf).pages(), 2);
        // Switched off: the standard tag and its configuration.
        QTest::mouseClick(child<ToggleSwitch>("labelTypeSwitch"), Qt::LeftButton);
        QCOMPARE(m_screen->form().title(), QStringLiteral("Print Inbound Tag"));
        QVERIFY(child<QWidget>("printConfigurationCard")->isVisibleTo(m_screen.get()));
    }

    // The pane not chosen as the screen opens comes a turn later: both then
    // sit in the preview card, the tag's above the label's, and only the
    // chosen one shows, also once the choice is switched.
    void panesOfPagesInPlace_data()
    {
        QTest::addColumn<bool>("customLabel");
        QTest::newRow("standard tag") << false;
        QTest::newRow("custom label") << true;
    }
    // Runs from both starting choices, so each of the two panes is once the one that is created
    // late.
    void panesOfPagesInPlace()
    {
        QFETCH(bool, customLabel);
        open(customLabel);
        auto *card = child<QWidget>("printPreviewCard");
        QVERIFY(card);
        // Waits for both panes to exist before tagScreen() and labelScreen() are used, since one
        // of them is created only after the screen has opened.
        QTRY_VERIFY(card->findChild<UniversalPrintPdfScreen *>() && card->findChild<CustomLabelPdfScreen *>());
        QWidget *tag = m_screen->tagScreen();
        QWidget *label = m_screen->labelScreen();
        QCOMPARE(tag->parentWidget(), card);
        QCOMPARE(label->parentWidget(), card);
        // The order in the layout has to hold whichever pane was created first; merely appending
        // the late one would put the tag below the label in the custom label row. The problem text
        // comes after both.
        QVERIFY(card->layout()->indexOf(tag) < card->layout()->indexOf(label));
        QVERIFY(card->layout()->indexOf(label) < card->layout()->indexOf(child<QLabel>("printPreviewProblem")));
        QCOMPARE(tag->isVisibleTo(m_screen.get()), !customLabel);
        QCOMPARE(label->isVisibleTo(m_screen.get()), customLabel);
        QTest::mouseClick(child<ToggleSwitch>("labelTypeSwitch"), Qt::LeftButton);
        // One tap swaps the two panes, so both expectations are the reverse of those above.
        QCOMPARE(tag->isVisibleTo(m_screen.get()), customLabel);
        QCOMPARE(label->isVisibleTo(m_screen.get()), !customLabel);
    }
};

QTEST_MAIN(TestPrintingPreview)
#include "tst_printing_preview.moc"
