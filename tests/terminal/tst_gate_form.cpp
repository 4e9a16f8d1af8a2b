// The gate form against the fake back end: each mode, movement and service
// shows its fields and posts its endpoint with its query and body; the checks
// before sending, in their order; the outcomes of a submission and the
// button's face after each; the container look-up and its answers for rows
// that changed meanwhile; the release references' prefill; the rows; and the
// driver search.

#include "app_fixture.h"
#include "controller/load_stage.h"
#include "task_runner.h"

#include "controller/location/location_controller.h"
#include "controller/terminal/terminal_controller.h"
#include "controller/terminal/terminal_form.h"
#include "net/api.h"
#include "utils/clock.h"
#include "utils/timings.h"
#include "utils/json.h"
#include "widgets/buttons/animated_button.h"
#include "widgets/fields/single_type_ahead_field.h"
#include "widgets/terminal/gate_form_view.h"
#include "widgets_support.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QScopeGuard>
#include <QStackedWidget>
#include <QSignalSpy>
#include <QTest>
#include <QTimeZone>

using namespace yard;
using namespace yard::test;

namespace {

// Taken from the service's own constants, so the routes set on the fake back end and the requests
// counted here follow the service when a path changes.
const QString kLookupPath = QString::fromLatin1(TerminalService::kContainerDetailsPath);
const QString kDriverPath = QString::fromLatin1(TerminalService::kDriverSearchPath);
// The time that init() fixes, as it goes into a query: 2025-03-07 14:05:09 with the space written
// as "+" and each colon as "%3A". It starts the expected query of each single move, so the clock
// in init() and this text have to be changed together.
const QByteArray kDate = "movementDate=2025-03-07+14%3A05%3A09";

// The chosen driver and the loaded lists live in this shared controller, not in the form. Tests
// therefore set them here, and a second form in the same test meets what the first one left.
TerminalController &terminal()
{
    return TerminalController::to();
}

// Parses and writes the text again, so the line breaks and indentation of the raw literals do not
// count in a comparison. Both sides of a comparison have to go through the same writer.
QByteArray canonicalBody(const QByteArray &text)
{
    return json::serialize(json::parse(text));
}

// The company id is a string here, "42", while kTruck expects the number 42: the conversion on the
// way out is part of what the body comparison checks.
User foundDriver()
{
    return User::fromJson(json::parse(R"({"id":"drv-1","firstName":"Sam","lastName":"Ortiz","phoneNumber":"555-0101",
        "company":"Gulf Dray","companyCode":"GDR","companyId":"42"})"));
}

// Puts the driver straight into the controller, so no search request is made. Both values are
// needed: the driver carries what the body sends, the flag says that one is chosen.
void setDriver()
{
    terminal().driver = foundDriver();
    terminal().isDriverSelected = true;
}

// What a truck with foundDriver() looks like in a body: the name is first and last name joined by
// a space, "Sam Ortiz", and the number is the one fill() types. The single truck moves send it as
// the whole body, the multiple moves under "truck".
const QByteArray kTruck = R"({"equipmentNumber":"TRK 7","transportationCompanyName":"Gulf Dray",
  "transportationCompanyCode":"GDR","transportationCompanyId":42,"transportationNumber":"","driverId":"drv-1",
  "driverName":"Sam Ortiz","driverPhoneNumber":"555-0101"})";

// Builds a look-up answer with one record. The id is made from the number, "eq-MSCU1234567" for
// MSCU1234567, so a test can tell whose answer filled a row. The number, status and bookings are
// pasted in unescaped, so bookings must be a complete JSON array.
QByteArray containerLookup(const QByteArray &number, bool onYard, const QByteArray &status,
                           const QByteArray &bookings = "[]")
{
    return R"({"isOnYard":)" + QByteArray(onYard ? "true" : "false") + R"(,"data":[{"equipmentNumber":")" + number
         + R"(","line":"MSC","equipmentStatus":")" + status + R"(","equipmentSize":"40HC","currentSealNumber":"SL1",
        "lastReferenceNumber":"REF-9","maxWeight":30.0,"tare":3750,"id":"eq-)" + number + R"(",
        "transloadBookings":)" + bookings + "}]}";
}

// Fills every field a move may send, the same for every case.
void fill(TerminalForm &form, const QString &status, int rows)
{
    // The blank inside the number has to survive: kTruck expects "TRK 7" unchanged.
    form.truckNumberController.setText(QStringLiteral("TRK 7"));
    setDriver();
    form.chassisRows().front()->setText(QStringLiteral("CHS-100"));
    AllCompany trucking;
    // Only the code is given, with blanks around it. The expected queries hold
    // truckingCompanyCode=ABC, so the cases fail if the code goes out untrimmed or if a missing
    // name stops the choice.
    trucking.companyCode = QStringLiteral(" ABC ");
    trucking.companyName = QString();
    form.chooseTruckingCompany(trucking);
    // Goes out in two forms: as "T+12" in the query, and as "T 12" in the body of a trailer's
    // gate-out.
    form.truckingTruckNumberController.setText(QStringLiteral("T 12"));
    // The blanks must be gone in the body, which is expected to hold "TRL-5".
    form.trailerNumberController.setText(QStringLiteral(" TRL-5 "));
    form.trailerStatusController.setText(QStringLiteral("LOADED"));
    // One text that becomes a list: the trailer's gate-out is expected to send ["S1","S2"], split
    // at the comma and trimmed.
    form.trailerSealController.setText(QStringLiteral("S1, S2"));
    // Adds what is lacking and keeps rows already there. At most 3 may be asked for: the form
    // refuses a fourth row, so this loop would not end, and the list of numbers below has three
    // entries.
    while (int(form.containerRows().size()) < rows)
        form.addContainerControllers();
    const QStringList numbers{QStringLiteral("MSCU1234567"), QStringLiteral("TGHU7654321"),
                              QStringLiteral("CAIU5550003")};
    for (int i = 0; i < rows; ++i) {
        ContainerRow *row = form.containerRow(i);
        // Set before the other fields of the row, because a number of eight characters or more
        // starts the row's look-up and a changed number clears what a look-up had filled in.
        // Callers wait for that look-up to be answered before they compare anything.
        row->containerNumber.setText(numbers[i]);
        row->shippingLine.setText(QStringLiteral("MSC"));
        // The given status goes to the first row and LOADED to the others, so two rows with
        // "EMPTY" put one container in each list of a multiple gate-in. It is chosen, not typed,
        // because the choice also keeps containerStatuses in step with the field's text.
        form.chooseContainerStatus(i, i == 0 ? status : QStringLiteral("LOADED"));
        row->containerSize.setText(QStringLiteral("40HC"));
        // The weights pass the checks as they stand: 2200.5 is a number, not below 0 and less than
        // 30480. A case of checksBeforeSending changes just one of them.
        row->maxWeight.setText(QStringLiteral("30480"));
        row->tareWeight.setText(QStringLiteral("2200.5"));
    }
}

// The fields the view shows, top to bottom, by their labels; a field the
// operator cannot type in is marked. The driver search shows as its hint.
QStringList shownFields(const QWidget *view)
{
    // Collects the labels in the order in which findChildren() gives the widgets, which is the
    // order the expected lists are written in. A field that moves in the view therefore fails the
    // comparison as well as one that is missing.
    QStringList fields;
    for (const QWidget *w : view->findChildren<QWidget *>()) {
        // isVisibleTo() asks whether the widget would be seen if the view were, so this also works
        // for a view that was never put on the screen. isVisible() would be false for all its
        // children then.
        if (!w->isVisibleTo(view))
            continue;
        if (const auto *label = qobject_cast<const QLabel *>(w)) {
            const QString name = label->objectName();
            if (name == QLatin1String("typeAheadLabel")) {
                fields << label->text();
            } else if (name == QLatin1String("singleInputLabel")) {
                // The label knows nothing of the field's state, so the line edit beside it is
                // looked up through the common parent to learn whether it is read-only.
                const auto *edit = label->parentWidget()->findChild<QLineEdit *>();
                fields << label->text() + (edit && edit->isReadOnly() ? QStringLiteral(" (read-only)") : QString());
            }
        } else if (const auto *edit = qobject_cast<const QLineEdit *>(w);
                   edit && edit->objectName() != QLatin1String("typeAheadBox") && !edit->placeholderText().isEmpty()) {
            fields << edit->placeholderText();
        }
    }
    return fields;
}

// Every value of the form an operator can see or that a submission sends.
QStringList snapshot(const TerminalForm &form)
{
    // Taken before and after a refused submission and compared as a whole. A value added to the
    // form that a refusal must keep belongs in here too, or its loss goes unnoticed.
    QStringList out;
    // The mode, the two chips and the chosen company's code come first. A company without a code
    // is written as "-", so that it differs from one whose code is empty.
    out << QString::number(form.isMultipleEquipment.value()) << form.selectedMovementType.value()
        << form.selectedServiceType.value() << form.selectedTruckingCompany.companyCode.value_or(QStringLiteral("-"));
    for (const TextController *field :
         {&form.firstNameController, &form.lastNameController, &form.driverLicenseController, &form.portPassController,
          &form.phoneNumberController, &form.driverCompanyController, &form.truckNumberController,
          &form.truckingCompanyController, &form.truckingTruckNumberController, &form.trailerNumberController,
          &form.licensePlateController, &form.trailerStatusController, &form.trailerReferenceController,
          &form.customerController, &form.trailerSealController, &form.fromLocationController,
          &form.toLocationController})
        out << field->text();
    for (const auto &chassis : form.chassisRows())
        out << chassis->text();
    // Goes through all rows, also those hidden in single mode, because a refused single move must
    // leave them alone too.
    for (const auto &row : form.containerRows()) {
        for (const TextController *field : {&row->containerNumber, &row->shippingLine, &row->containerStatus,
                                            &row->referenceNumber, &row->containerSize, &row->maxWeight,
                                            &row->tareWeight, &row->sealNumber})
            out << field->text();
    }
    // Writes a map as "row=value" pairs in the order of its keys, for example "0=EMPTY,1=LOADED",
    // so a value that slipped to another row shows up as a difference.
    const auto mapText = [](const QMap<int, QString> &map) {
        QStringList items;
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            items << QString::number(it.key()) + QLatin1Char('=') + it.value();
        return items.join(QLatin1Char(','));
    };
    // The chosen references are whole records; their numbers are enough to compare and can be
    // written by mapText like the other maps.
    QMap<int, QString> references;
    for (auto it = form.selectedReferences.cbegin(); it != form.selectedReferences.cend(); ++it)
        references[it.key()] = it.value().referenceNumber.value_or(QString());
    out << mapText(form.containerStatuses) << mapText(form.equipmentIds) << mapText(references)
        << mapText(form.referenceSizeLocks) << mapText(form.referenceLocationLocks);
    // The driver and the search text belong to the controller but are part of what the operator
    // sees on the form, so a refusal must keep them as well.
    const TerminalController &c = TerminalController::to();
    out << QString::number(c.isDriverSelected.value()) << c.driver.value().id.value_or(QString())
        << c.driverSearchController.text();
    return out;
}

// The text behind a choice field of the view, by the field's name.
QString fieldValue(const TerminalForm &form, const QString &name)
{
    // A name such as "shippingLine_0" has two parts, the field and its row counted from 0. A name
    // without an underscore belongs to the form as a whole.
    const QStringList parts = name.split(QLatin1Char('_'));
    if (parts.size() == 2) {
        // A row that does not exist and a name that is not known give a readable text instead of a
        // null pointer, so the comparison in the calling test fails with that text and does not
        // crash.
        const ContainerRow *row = form.containerRow(parts[1].toInt());
        if (!row)
            return QStringLiteral("(no row)");
        const QMap<QString, const TextController *> fields{{"shippingLine", &row->shippingLine},
                                                           {"containerStatus", &row->containerStatus},
                                                           {"referenceNumber", &row->referenceNumber},
                                                           {"containerSize", &row->containerSize}};
        return fields.value(parts[0]) ? fields.value(parts[0])->text() : QStringLiteral("(no field)");
    }
    // These names are the object names of the view's fields; a field renamed in the view has to be
    // renamed here, or its value reads "(no field)".
    const QMap<QString, const TextController *> fields{{"truckingCompanyField", &form.truckingCompanyController},
                                                       {"driverCompanyField", &form.driverCompanyController},
                                                       {"fromLocationField", &form.fromLocationController},
                                                       {"toLocationField", &form.toLocationController},
                                                       {"customerField", &form.customerController},
                                                       {"trailerStatusField", &form.trailerStatusController}};
    return fields.value(name) ? fields.value(name)->text() : QStringLiteral("(no field)");
}

// The type-ahead field of that name the view shows now.
TypeAheadField *shownTypeAhead(QWidget *view, const QString &name)
{
    // Looked up afresh on each call, because the view replaces its fields when it is drawn again
    // and a pointer kept from before may be dead. The result is null when no such field is shown
    // or when it is not a type-ahead.
    const QList<QWidget *> shown = shownChildren(view, name);
    return shown.isEmpty() ? nullptr : qobject_cast<TypeAheadField *>(shown.first());
}

// Whether the focus is in the shown field of that name.
bool focusIsIn(QWidget *view, const QString &name)
{
    // The focus sits in the field's box, the line edit inside, so asking the field itself would
    // not answer the question.
    TypeAheadField *field = shownTypeAhead(view, name);
    return field && field->box()->hasFocus();
}

// Taps "Submit" and waits until the button shows how it ended.
AnimatedButton::State submitByButton(GateFormView &view)
{
    // Goes the operator's way, through the button, so the whole path is covered: click, checks,
    // request, outcome and the face the button ends with.
    AnimatedButton *button = view.submitButton();
    // Has to listen before the click: a submission that a check refuses may end very soon, and its
    // face would be missed by a spy set up later.
    QSignalSpy faces(button, &AnimatedButton::stateChanged);
    button->click();
    // Searches the recorded faces, not the button's present one, so an end still counts when the
    // button has already gone on to another face.
    const auto ended = [&faces] {
        for (const QList<QVariant> &face : faces) {
            const auto state = face.first().value<AnimatedButton::State>();
            if (state == AnimatedButton::State::Success || state == AnimatedButton::State::Error)
                return true;
        }
        return false;
    };
    // Loading stands for "did not end within 10 seconds". No test expects it, so such a run fails
    // in the caller's comparison.
    if (!QTest::qWaitFor(ended, 10000))
        return AnimatedButton::State::Loading;
    // The first end counts: if the button showed Error and later something else, Error is
    // reported.
    for (const QList<QVariant> &face : faces) {
        const auto state = face.first().value<AnimatedButton::State>();
        if (state == AnimatedButton::State::Success || state == AnimatedButton::State::Error)
            return state;
    }
    return AnimatedButton::State::Loading;
}

} // namespace

// Tests of the gate form that share one life cycle: init() builds a fresh app, clock, snackbar log
// and standing answers before each test and each data row, and cleanup() takes them down again. A
// test sets the answers it needs, builds a TerminalForm, and where the looks matter a GateFormView
// on it, drives it through chips, fields or the button, then reads the recorded requests, the
// messages and the form. A slot ending in _data supplies the rows for the slot of the same name.
class TestGateForm : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void eachMovePostsItsEndpoint_data();
    void eachMovePostsItsEndpoint();
    void checksBeforeSending_data();
    void checksBeforeSending();
    void refusedSubmissionsKeepTheForm_data();
    void refusedSubmissionsKeepTheForm();
    void aSingleSubmissionClearsOnlyWhatItSent();
    void aMultipleSubmissionEmptiesEveryRow();

    void theLookupFillsTheRow();
    void anOnYardContainerIsRefusedOnIngateOnly();
    void lateAnswersChangeNothing_data();
    void lateAnswersChangeNothing();
    void aNewNumberClearsTheRowsIdAndPrefill();
    void anAnswerFollowsItsRowWhenRowsShift();
    void theLookupTileNeedsANumber();

    void referencesPrefillSizeAndFromLocation();
    void removingARowShiftsItsValues();
    void rowLimits();
    void chipsClearReferencesAndRefillTheOwnYard();
    void theDriverIsForgottenOnEverySearchChange();

    void choosingAnEntryKeepsTheFocusedField_data();
    void choosingAnEntryKeepsTheFocusedField();
    void aDriverWithoutACompanyGoesWithTheOneChosen_data();
    void aDriverWithoutACompanyGoesWithTheOneChosen();
    void aHiddenRowsReleaseHoldsNothingInSingleMode();
    void theKeptSearchTextFindsItsDriverAgain();

    void aContainerSendsTheLineSizeAndSealsTyped_data();
    void aContainerSendsTheLineSizeAndSealsTyped();
    void anOverlongNumberIsRefusedNamingItsField_data();
    void anOverlongNumberIsRefusedNamingItsField();
    void referencesAreReadWhateverTheirSuccess_data();
    void referencesAreReadWhateverTheirSuccess();
    void theLookupIsReadWhateverItsSuccess_data();
    void theLookupIsReadWhateverItsSuccess();
    void aChipHeldWhileListsArriveIsTapped();
    void anUnknownOutcomeIsReadBack_data();
    void anUnknownOutcomeIsReadBack();

private:
    // Belongs to the fixture, so it may be used only between init() and cleanup().
    FakeBackend &backend() { return m_app->backend(); }
    // Shows the view in the fixture's active window.
    void show(GateFormView *view);
    // Taps into the shown choice field of that name and then on the row of
    // its list.
    void pick(GateFormView *view, const QString &field, int row);
    // Sets the answer to the next container look-up, optionally after a delay in milliseconds.
    // Later look-ups fall back to the standing answer of init(), which finds nothing.
    void lookupAnswers(const QByteArray &body, int delayMs = 0);
    // Declared first, so it would also be destroyed last if cleanup() did not run: the clock and
    // the log are set up on top of the fixture.
    std::unique_ptr<AppFixture> m_app;
    std::unique_ptr<ClockOverride> m_clock;
    std::unique_ptr<SnackbarLog> m_bars;
};

// Runs before each test and each data row. Nothing is carried over, so a test may change routes,
// lists and the yard without putting them back.
void TestGateForm::init()
{
    m_app = std::make_unique<AppFixture>();
    // A fixed time makes the dates in queries and bodies predictable: kDate in the query and
    // "2025-03-07T14:05:09.000Z" in a multiple move.
    m_clock = std::make_unique<ClockOverride>(QDateTime(QDate(2025, 3, 7), QTime(14, 5, 9), Qt::UTC));
    m_bars = std::make_unique<SnackbarLog>();
    // The form's own yard. It fills "To Location" on a gate-in and "From Location" on a gate-out,
    // so it has to be set before a form is started.
    LocationController::to().currentLocation = QStringLiteral("EASTPIER");
    // No container is known unless a test says so.
    backend().on("POST", kLookupPath, CannedReply::json(200, R"({"isOnYard":false,"data":[]})"));
    // An accepted but empty list, so that asking for the references of a shipping line raises no
    // error popup in tests that do not care about them.
    backend().on("POST", QString::fromLatin1(TerminalService::kReferencesPath),
                 CannedReply::json(200, R"({"success":true,"data":[]})"));
    // Starting a form must find these lists answered. They are empty because a test that needs
    // entries puts them into the controller itself.
    for (const char *path : {TerminalService::kTruckingCompaniesPath, TerminalService::kShippingLinesPath,
                             TerminalService::kCustomersPath})
        backend().on("GET", QString::fromLatin1(path), CannedReply::json(200, "[]"));
    // Two terminals, so that releases can agree or disagree about "From Location". Each has a code
    // and a name, and a release may give either one: "BCT" as well as "North Pier".
    backend().on("GET", QString::fromLatin1(TerminalService::kContainerTerminalsPath),
                 CannedReply::json(200, R"([{"companyCode":"BCT","companyName":"Bayport Terminal"},
                    {"companyCode":"NPT","companyName":"North Pier"}])"));
    // The id differs from the name, so a test can tell that a release's "40' High Cube" was turned
    // into the id "40HC".
    backend().on("GET", QString::fromLatin1(TerminalService::kContainerSizesPath),
                 CannedReply::json(200, R"([{"type":"ContainerSize","id":"40HC","name":"40' High Cube"}])"));
    // Loaded before a form exists, because a chosen reference is matched against these two lists
    // at once and would find no terminal or size in empty ones.
    runTask(terminal().getAllContainerTerminal());
    runTask(terminal().getContainerSizes());
}

// Takes things down in the reverse order of init(): the log and the clock go while the app is
// still there.
void TestGateForm::cleanup()
{
    // An answer still on its way would otherwise arrive while the app is taken down. A request
    // that is never answered makes the test fail here.
    QTRY_COMPARE(backend().pendingCount(), 0);
    AppFixture::closeOverlays();
    m_bars.reset();
    m_clock.reset();
    m_app.reset();
}

// Queued, not set as a route: each queued answer serves one request, in the order given and ahead
// of the standing answer. lateAnswersChangeNothing relies on that to give an older and a newer
// look-up different answers.
void TestGateForm::lookupAnswers(const QByteArray &body, int delayMs)
{
    CannedReply reply = CannedReply::json(200, body);
    reply.delayMs = delayMs;
    backend().queue("POST", kLookupPath, reply);
}

// One row for each combination of mode, movement and service that has its own endpoint or body.
// The expected values all follow from what fill() types, the yard EASTPIER and the fixed clock, so
// a change to one of these has to be carried through here.
void TestGateForm::eachMovePostsItsEndpoint_data()
{
    QTest::addColumn<bool>("multiple");
    QTest::addColumn<QString>("movement");
    QTest::addColumn<QString>("service");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("query");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QStringList>("fields");

    // The query part of moves that name the company bringing the unit: " ABC " trimmed and "T 12"
    // with its blank as "+". The truck moves lack it, since the truck is then the unit itself and
    // its company comes from the driver.
    const QByteArray trucking = "&truckingCompanyCode=ABC&truckNumber=T+12";
    // The driver's own data is read-only, for it comes from the search. "Company Name" is not,
    // because the operator chooses it for a driver found without one.
    const QStringList driver{"Phone/License/Port Pass", "First Name (read-only)", "Last Name (read-only)",
                             "Driver License No. (read-only)", "Port Pass No. (read-only)",
                             "Phone Number (read-only)", "Company Name"};
    const QStringList truckingFields{"Trucking Company", "Truck Number"};
    const QStringList details{"Shipping Line", "Container Status", "Reference #", "Container Size",
                              "Max Weight", "Tare Weight", "Seal Number"};
    // A LOADED row shows no "Reference #", so the field list depends on the status and not just on
    // the service.
    QStringList loadedDetails = details;
    loadedDetails.removeAll(QStringLiteral("Reference #"));
    // The own yard's place is read-only, and which of the two that is turns with the movement: "To
    // Location" on a gate-in, "From Location" on a gate-out.
    const QStringList inLocations{"From Location", "To Location (read-only)"};
    const QStringList outLocations{"To Location", "From Location (read-only)"};
    // What an EMPTY container sends: the reference is sent even when it is empty, while there is
    // no sealNumbers key because fill() types no seal on a container.
    const QByteArray emptyContainer = R"({"equipmentNumber":"MSCU1234567","referenceNumber":"","equipmentSize":"40HC",
        "line":"MSC","releaseType":"RELEASE","tare":2200.5,"maxWeight":30480,"invalidFields":[]})";
    // What a LOADED one sends: it has an equipmentId, empty here since the standing look-up finds
    // no record, and neither a reference nor a release type.
    const QByteArray loadedContainer = R"({"equipmentId":"","equipmentNumber":"MSCU1234567","equipmentSize":"40HC",
        "line":"MSC","tare":2200.5,"maxWeight":30480,"invalidFields":[]})";

    QTest::addRow("truck in") << false << "INGATE" << "TRUCK" << "EMPTY" << "/Ingate/IngateTruck"
                              << kDate + "&toLocation=EASTPIER" << kTruck << QStringList{"Truck #"} + driver;
    QTest::addRow("truck out") << false << "OUTGATE" << "TRUCK" << "EMPTY" << "/Outgate/OutgateTruck"
                               << kDate + "&fromLocation=EASTPIER" << kTruck << QStringList{"Truck #"} + driver;
    // The body holds nothing but the chassis number; the company and truck that bring it travel in
    // the query.
    QTest::addRow("chassis in") << false << "INGATE" << "CHASSIS" << "EMPTY" << "/Ingate/IngateChassis"
                                << kDate + "&toLocation=EASTPIER" + trucking
                                << QByteArray(R"({"equipmentNumber":"CHS-100"})")
                                << QStringList{"Chassis 1"} + truckingFields;
    QTest::addRow("chassis out") << false << "OUTGATE" << "CHASSIS" << "EMPTY" << "/Outgate/OutgateChassis"
                                 << kDate + "&fromLocation=EASTPIER" + trucking
                                 << QByteArray(R"({"equipmentNumber":"CHS-100"})")
                                 << QStringList{"Chassis 1"} + truckingFields;
    // On the way in the trailer's status goes as a yes or no, LOADED becoming isLoaded true, and
    // fields left empty go as null, not as empty strings.
    QTest::addRow("trailer in") << false << "INGATE" << "TRAILER" << "EMPTY" << "/Ingate/IngateTrailer"
                                << kDate + "&toLocation=EASTPIER" + trucking
                                << QByteArray(R"({"equipmentNumber":"TRL-5","licensePlate":null,"customerName":null,
                                    "referenceNumber":null,"isLoaded":true})")
                                << QStringList{"Trailer #", "License Plate", "Trailer Status", "Reference #", "Customer"}
                                       + truckingFields;
    // On the way out the status goes as its text, the seals go as a list, and the company code and
    // truck number are in the body as well as in the query.
    QTest::addRow("trailer out") << false << "OUTGATE" << "TRAILER" << "EMPTY" << "/Outgate/OutgateTrailer"
                                 << kDate + "&fromLocation=EASTPIER" + trucking
                                 << QByteArray(R"({"equipmentNumber":"TRL-5","licensePlate":null,
                                     "equipmentStatus":"LOADED","truckingCompanyCode":"ABC","truckNumber":"T 12",
                                     "sealNumbers":["S1","S2"],"invalidFields":[]})")
                                 << QStringList{"Trailer #", "License Plate", "Trailer Status", "Seal Number"}
                                        + truckingFields;
    QTest::addRow("empty container in")
        << false << "INGATE" << "CONTAINER" << "EMPTY" << "/Ingate/IngateSingleEmptyContainer"
        << kDate + "&fromLocation=Bayport+Terminal&toLocation=EASTPIER" + trucking << emptyContainer
        << QStringList{"Container #"} + details + truckingFields + inLocations;
    QTest::addRow("loaded container in")
        << false << "INGATE" << "CONTAINER" << "LOADED" << "/Ingate/IngateSingleLoadedContainer"
        << kDate + "&fromLocation=Bayport+Terminal&toLocation=EASTPIER" + trucking << loadedContainer
        << QStringList{"Container #"} + loadedDetails + truckingFields + inLocations;
    // On a gate-out the status makes no difference to the endpoint. The container is on the yard
    // already, so its details are neither asked for nor sent: the number is enough.
    QTest::addRow("loaded container out goes the empty way")
        << false << "OUTGATE" << "CONTAINER" << "LOADED" << "/Outgate/OutgateSingleEmptyContainer"
        << kDate + "&fromLocation=EASTPIER&toLocation=Bayport+Terminal" + trucking
        << QByteArray(R"({"equipmentNumber":"MSCU1234567","invalidFields":[]})")
        << QStringList{"Container #"} + truckingFields + outLocations;
    // A multiple move has no query: date and places are in the body. The first row is EMPTY and
    // the second LOADED, so each lands in its own list, and the first shows "Reference #" while
    // the second does not. The service chip is TRUCK here but has no say in multiple mode.
    QTest::addRow("several in")
        << true << "INGATE" << "TRUCK" << "EMPTY" << "/Ingate/IngateMultipleEquipment" << QByteArray()
        << R"({"movementDate":"2025-03-07T14:05:09.000Z","fromLocation":"Bayport Terminal","toLocation":"EASTPIER",
            "truck":)" + kTruck + R"(,"chassisList":[{"equipmentNumber":"CHS-100"}],"emptyContainerList":[)"
               + emptyContainer + R"(],"loadedContainerList":[{"equipmentId":"","equipmentNumber":"TGHU7654321",
            "equipmentSize":"40HC","line":"MSC","tare":2200.5,"maxWeight":30480,"invalidFields":[]}]})"
        << QStringList{"Truck #", "Chassis 1", "Container #"} + details + QStringList{"Container #"} + loadedDetails
               + inLocations + driver;
    // On the way out both containers share one containerList whatever their status, and neither
    // row shows "Reference #", not even the EMPTY one. The service is CONTAINER this time and the
    // endpoint is still that of a multiple move.
    QTest::addRow("several out")
        << true << "OUTGATE" << "CONTAINER" << "EMPTY" << "/Outgate/OutgateMultipleEquipment" << QByteArray()
        << R"({"movementDate":"2025-03-07T14:05:09.000Z","fromLocation":"EASTPIER","toLocation":"Bayport Terminal",
            "truck":)" + kTruck + R"(,"chassisList":[{"equipmentNumber":"CHS-100"}],"containerList":[
            {"equipmentNumber":"MSCU1234567","invalidFields":[]},{"equipmentNumber":"TGHU7654321","invalidFields":[]}]})"
        << QStringList{"Truck #", "Chassis 1", "Container #"} + loadedDetails + QStringList{"Container #"}
               + loadedDetails + outLocations + driver;
}

void TestGateForm::eachMovePostsItsEndpoint()
{
    QFETCH(bool, multiple);
    QFETCH(QString, movement);
    QFETCH(QString, service);
    QFETCH(QString, status);
    QFETCH(QString, path);
    QFETCH(QByteArray, query);
    QFETCH(QByteArray, body);
    QFETCH(QStringList, fields);

    // Errors beside a success of true are put in on purpose: the checks below show that they
    // neither raise a popup nor keep the form filled.
    backend().on("POST", path, CannedReply::json(200, R"({"success":true,"errors":["ignored"]})"));
    TerminalForm form;
    form.start();
    // Declared after the form it points to, so it is destroyed first.
    GateFormView view(&form);
    // Mode, movement and service come before fill(), because a tap on a chip clears references and
    // sets the places anew, which would undo part of what was filled in.
    form.setMultipleEquipment(multiple);
    form.selectMovementType(movement);
    form.selectServiceType(service);
    fill(form, status, multiple ? 2 : 1);
    (movement == QLatin1String("INGATE") ? form.fromLocationController : form.toLocationController)
        .setText(QStringLiteral("Bayport Terminal"));
    // The numbers typed by fill() have started look-ups. Their answers must be in before the
    // fields are compared and the form is sent, or they could still change a row.
    QTRY_COMPARE(backend().pendingCount(), 0);
    QTRY_COMPARE(shownFields(&view), fields);

    QCOMPARE(submitByButton(view), AnimatedButton::State::Success);
    // A single click must lead to a single request; a second one would be a second gate move.
    QCOMPARE(backend().count(path), 1);
    const RecordedRequest sent = backend().lastRequestTo(path);
    // The raw query is compared, so the encoding and the order of the parameters count too.
    QCOMPARE(sent.rawQuery, query);
    QCOMPARE(canonicalBody(sent.body), canonicalBody(body));
    // A success with errors is still a success: no popup, the form emptied.
    QCOMPARE(errorPopupMessages(), QStringList());
    QTRY_VERIFY(m_bars->shown.contains(QStringLiteral("Success: Terminal operation submitted successfully")));
    QVERIFY(!form.isSubmitting.value());
    // A single truck move does not send the trucking company's truck number, so "T 12" stays in
    // its field. The other single moves send and clear it, and a multiple move empties the whole
    // form.
    QCOMPARE(form.truckingTruckNumberController.text().isEmpty(), service != QLatin1String("TRUCK") || multiple);
    const bool ingate = movement == QLatin1String("INGATE");
    // After a success the form is ready for the next move of the same kind: the own yard is filled
    // in again and the other place is empty.
    QCOMPARE(form.toLocationController.text(), ingate ? QStringLiteral("EASTPIER") : QString());
    QCOMPARE(form.fromLocationController.text(), ingate ? QString() : QStringLiteral("EASTPIER"));
}

// Each row names what is spoiled in a form that could otherwise be sent, and the one message
// expected. Rows that spoil two things fix the order of the checks: the message belongs to the
// check that has to come first.
void TestGateForm::checksBeforeSending_data()
{
    QTest::addColumn<bool>("multiple");
    QTest::addColumn<QString>("movement");
    QTest::addColumn<QString>("service");
    QTest::addColumn<QStringList>("blank");
    QTest::addColumn<QString>("message");

    QTest::addRow("truck number") << false << "INGATE" << "TRUCK" << QStringList{"truck"} << "Truck number is required";
    QTest::addRow("truck number of blanks") << true << "INGATE" << "TRUCK" << QStringList{"truckBlanks"}
                                            << "Truck number is required";
    QTest::addRow("driver") << false << "INGATE" << "TRUCK" << QStringList{"driver"} << "Please select a valid driver";
    QTest::addRow("driver company") << false << "OUTGATE" << "TRUCK" << QStringList{"driverCompany"}
                                    << "Driver company information is required";
    // Either kind of equipment is enough for a multiple move, so both have to be emptied to reach
    // this message.
    QTest::addRow("no equipment") << true << "INGATE" << "TRUCK" << QStringList{"chassis", "containers"}
                                  << "At least one equipment (chassis or container) is required";
    QTest::addRow("chassis") << false << "INGATE" << "CHASSIS" << QStringList{"chassis"} << "Chassis number is required";
    QTest::addRow("trailer of blanks") << false << "OUTGATE" << "TRAILER" << QStringList{"trailer"}
                                       << "Trailer number is required";
    QTest::addRow("container") << false << "INGATE" << "CONTAINER" << QStringList{"containers"}
                               << "Container number is required";
    // The truck number is missing too, so this shows that the company is asked for first.
    QTest::addRow("outgate trucking company") << false << "OUTGATE" << "CONTAINER"
                                              << QStringList{"truckingCompany", "truckingTruck"}
                                              << "Trucking company is required for outgate container";
    // "From Location" is empty as well: the truck number is checked before the places.
    QTest::addRow("outgate truck number") << false << "OUTGATE" << "CONTAINER" << QStringList{"truckingTruck", "from"}
                                          << "Truck number is required for outgate container";
    // With both places empty a multiple gate-in names "To Location", the own yard, first. The
    // single container's gate-in further down names "From Location" first, so the two orders must
    // not be merged.
    QTest::addRow("several in: to location") << true << "INGATE" << "TRUCK" << QStringList{"to", "from"}
                                             << "To location is required for INGATE multiple equipment";
    QTest::addRow("several out: from location") << true << "OUTGATE" << "TRUCK" << QStringList{"from", "to"}
                                                 << "From location is required for OUTGATE multiple equipment";
    QTest::addRow("container in: from first") << false << "INGATE" << "CONTAINER" << QStringList{"from", "to"}
                                              << "From location is required for INGATE container";
    QTest::addRow("container in: to") << false << "INGATE" << "CONTAINER" << QStringList{"to"}
                                      << "To location is required for INGATE container";
    QTest::addRow("container out: from") << false << "OUTGATE" << "CONTAINER" << QStringList{"from"}
                                         << "From location is required for OUTGATE container";
    QTest::addRow("container out: to") << false << "OUTGATE" << "CONTAINER" << QStringList{"to"}
                                       << "To location is required for OUTGATE container";
    // The text typed is "22OO", with two letters O in place of zeros, which looks right at a
    // glance but is no number.
    QTest::addRow("a tare that is no number") << false << "INGATE" << "CONTAINER" << QStringList{"tare"}
                                              << "Tare Weight must be a number";
    QTest::addRow("a max weight of the second container") << true << "INGATE" << "TRUCK" << QStringList{"max2"}
                                                          << "Max Weight of container 2 must be a number";
    // "30,480" is refused instead of being read as 30480 or cut to 30: a comma is not accepted in
    // a weight.
    QTest::addRow("a max weight with a thousands separator") << false << "INGATE" << "CONTAINER"
                                                             << QStringList{"maxGrouped"}
                                                             << "Max Weight must be a number";
    QTest::addRow("a tare below 0") << false << "INGATE" << "CONTAINER" << QStringList{"tareNegative"}
                                    << "Tare Weight must be at least 0";
    QTest::addRow("a max weight of the second container below 0") << true << "INGATE" << "TRUCK"
                                                                   << QStringList{"maxNegative2"}
                                                                   << "Max Weight of container 2 must be at least 0";
    QTest::addRow("a tare above the max weight of the second container")
        << true << "INGATE" << "TRUCK" << QStringList{"tareAboveMax2"}
        << "Tare Weight of container 2 must be less than its Max Weight";
    // The tare has to be less than the max weight, so equal is refused. The text "30480.0" against
    // "30480" also shows that values are compared and not texts.
    QTest::addRow("a tare as heavy as the max weight") << false << "INGATE" << "CONTAINER"
                                                       << QStringList{"tareEqualsMax"}
                                                       << "Tare Weight must be less than its Max Weight";
    // The number is 64 letters and one character beyond U+FFFF: 65 characters for the operator,
    // though QString::size() gives 66, because the last one takes two UTF-16 units.
    QTest::addRow("a truck number of 65 characters") << false << "INGATE" << "TRUCK" << QStringList{"truckLong"}
                                                     << "Truck # must be at most 64 characters";
    // The message counts containers from 1 while the code counts rows from 0, so containerRow(1)
    // is "container 2".
    QTest::addRow("a second container number with a tab")
        << true << "INGATE" << "TRUCK" << QStringList{"container2Tab"}
        << "Container # of container 2 must not contain control characters";
    QTest::addRow("a second chassis of 65 characters") << true << "OUTGATE" << "TRUCK" << QStringList{"chassis2Long"}
                                                       << "Chassis 2 must be at most 64 characters";
    QTest::addRow("a trucking truck number with a line break") << false << "INGATE" << "CHASSIS"
                                                               << QStringList{"truckingNewline"}
                                                               << "Truck Number must not contain control characters";
    QTest::addRow("a trailer reference of 65 characters") << false << "INGATE" << "TRAILER"
                                                          << QStringList{"trailerReferenceLong"}
                                                          << "Reference # must be at most 64 characters";
}

// Builds a form that would be accepted, spoils what the row names, and submits. Since the rest is
// valid, the message can only come from the spoiled parts and their order.
void TestGateForm::checksBeforeSending()
{
    QFETCH(bool, multiple);
    QFETCH(QString, movement);
    QFETCH(QString, service);
    QFETCH(QStringList, blank);
    QFETCH(QString, message);

    TerminalForm form;
    form.start();
    form.setMultipleEquipment(multiple);
    form.selectMovementType(movement);
    form.selectServiceType(service);
    fill(form, QStringLiteral("EMPTY"), multiple ? 2 : 1);
    // Both places are set by hand, the own yard's too, so that a missing place appears only where
    // a row clears it.
    form.fromLocationController.setText(QStringLiteral("Bayport Terminal"));
    form.toLocationController.setText(QStringLiteral("North Pier"));
    QTRY_COMPARE(backend().pendingCount(), 0);
    // Drops the look-ups that filling the form has caused.
    backend().clearRequests();

    // Applies the changes one after the other. A word that is not listed here changes nothing, so
    // a new row in the data needs its branch here as well.
    for (const QString &what : blank) {
        if (what == QLatin1String("truck"))
            form.truckNumberController.clear();
        else if (what == QLatin1String("truckBlanks"))
            form.truckNumberController.setText(QStringLiteral("   "));
        else if (what == QLatin1String("driver"))
            terminal().resetDriver();
        else if (what == QLatin1String("driverCompany"))
            terminal().driver = User::fromJson(json::parse(R"({"id":"drv-1","company":""})"));
        else if (what == QLatin1String("chassis"))
            form.chassisRows().front()->setText(QStringLiteral("  "));
        else if (what == QLatin1String("containers")) {
            // Empties the numbers of all rows, not just the first, since one number left over
            // would count as equipment in multiple mode.
            for (const auto &row : form.containerRows())
                row->containerNumber.clear();
        } else if (what == QLatin1String("trailer"))
            form.trailerNumberController.setText(QStringLiteral("  "));
        else if (what == QLatin1String("truckingCompany"))
            form.truckingCompanyController.clear();
        else if (what == QLatin1String("truckingTruck"))
            form.truckingTruckNumberController.clear();
        else if (what == QLatin1String("from"))
            form.fromLocationController.clear();
        else if (what == QLatin1String("to"))
            form.toLocationController.clear();
        else if (what == QLatin1String("tare"))
            form.containerRow(0)->tareWeight.setText(QStringLiteral("22OO"));
        else if (what == QLatin1String("max2"))
            form.containerRow(1)->maxWeight.setText(QStringLiteral("heavy"));
        else if (what == QLatin1String("maxGrouped"))
            form.containerRow(0)->maxWeight.setText(QStringLiteral("30,480"));
        else if (what == QLatin1String("tareNegative"))
            form.containerRow(0)->tareWeight.setText(QStringLiteral("-5"));
        else if (what == QLatin1String("maxNegative2"))
            form.containerRow(1)->maxWeight.setText(QStringLiteral("-1"));
        else if (what == QLatin1String("tareAboveMax2"))
            form.containerRow(1)->tareWeight.setText(QStringLiteral("40000"));
        else if (what == QLatin1String("tareEqualsMax"))
            form.containerRow(0)->tareWeight.setText(QStringLiteral("30480.0"));
        else if (what == QLatin1String("truckLong"))
            form.truckNumberController.setText(QString(64, QLatin1Char('T')) + QStringLiteral("\U0001F69A"));
        else if (what == QLatin1String("container2Tab"))
            form.containerRow(1)->containerNumber.setText(QStringLiteral("TGHU\t7654321"));
        else if (what == QLatin1String("chassis2Long")) {
            // The form has one chassis row so far; a second is added first, so that the message
            // has to name "Chassis 2".
            form.addChassisRow();
            form.chassisRows().back()->setText(QString(65, QLatin1Char('C')));
        } else if (what == QLatin1String("truckingNewline"))
            form.truckingTruckNumberController.setText(QStringLiteral("T 12\n"));
        else if (what == QLatin1String("trailerReferenceLong"))
            form.trailerReferenceController.setText(QString(65, QLatin1Char('R')));
    }
    // Waits and clears once more: a changed container number, as in the row with the tab, can
    // start another look-up. Without this the check for "no requests" below would find it.
    QTRY_COMPARE(backend().pendingCount(), 0);
    backend().clearRequests();
    GateFormView view(&form);
    // Taken after the view is built and the form is spoiled, so any difference found later comes
    // from the submission.
    const QStringList before = snapshot(form);

    QCOMPARE(submitByButton(view), AnimatedButton::State::Error);
    // The list has to hold exactly one message: checking stops at the first failure and does not
    // report the rest.
    QTRY_COMPARE(errorPopupMessages(), QStringList{message});
    // A refusal by a check happens before anything is sent, so not even a look-up may have gone
    // out.
    QVERIFY(backend().requests().isEmpty());
    QVERIFY(!form.isSubmitting.value());
    // The spoiled values stay as typed, so that the operator can correct them in place.
    QCOMPARE(snapshot(form), before);
}

// A popup and a snackbar tell different things: popups holds what the server's reply led to,
// reason what the warning says. The last row is of another kind: an HTTP 500 does not tell whether
// the move was saved, so it is not worded as a refusal.
void TestGateForm::refusedSubmissionsKeepTheForm_data()
{
    QTest::addColumn<CannedReply>("reply");
    QTest::addColumn<QStringList>("popups");
    // Why, after "Failed to submit terminal operation: "; a reply that
    // leaves the outcome unknown is told so, and the unit read back.
    QTest::addColumn<QString>("reason");

    const QString noReason = QStringLiteral("the server did not accept it and gave no reason");
    // On an error status the popup has a fixed text for the move; the "bad" in the body is not
    // shown.
    QTest::addRow("HTTP 400") << CannedReply::json(400, R"({"success":false,"errors":["bad"]})")
                              << QStringList{"Failed to submit empty container ingate"}
                              << "Failed to submit empty container ingate, status code: 400";
    // Of several errors just the first is shown, in the popup and in the reason: "second" must not
    // appear.
    QTest::addRow("success false with errors")
        << CannedReply::json(200, R"({"success":false,"errors":["Container is on hold","second"]})")
        << QStringList{"Container is on hold"} << "Container is on hold";
    QTest::addRow("success false without errors") << CannedReply::json(200, R"({"success":false,"errors":[]})")
                                                  << QStringList() << noReason;
    // A reply that does not say success is treated like a success of false, not given the benefit
    // of the doubt.
    QTest::addRow("no success") << CannedReply::json(200, R"({"messages":["?"]})") << QStringList() << noReason;
    // Valid JSON, but an array. The reason names the endpoint, since there is no text from the
    // server to show.
    QTest::addRow("a reply that is no object")
        << CannedReply::json(200, R"(["success"])") << QStringList()
        << "The reply of /Ingate/IngateSingleEmptyContainer is not a JSON object";
    QTest::addRow("HTTP 500") << CannedReply::json(500, R"({"success":false})") << QStringList()
                              << "The server did not answer: the gate-in may have been saved";
}

void TestGateForm::refusedSubmissionsKeepTheForm()
{
    QFETCH(CannedReply, reply);
    QFETCH(QStringList, popups);
    QFETCH(QString, reason);

    const QString path = QStringLiteral("/Ingate/IngateSingleEmptyContainer");
    // A standing answer, so a move sent again by mistake would be answered too and show up in the
    // count below.
    backend().on("POST", path, reply);
    TerminalForm form;
    form.start();
    form.selectServiceType(QStringLiteral("CONTAINER"));
    fill(form, QStringLiteral("EMPTY"), 1);
    form.fromLocationController.setText(QStringLiteral("Bayport Terminal"));
    // Rows and values the single move does not send must stay as well.
    form.addContainerControllers();
    // Seven characters, one too few to start a look-up.
    form.containerRow(1)->containerNumber.setText(QStringLiteral("TGHU765"));
    // Set by hand, because the standing look-up answer has no record and so no id to give.
    form.equipmentIds[0] = QStringLiteral("eq-kept");
    // This release names NPT, so it overwrites the "Bayport Terminal" set above with "North Pier".
    // That is the value the check after the submission expects.
    form.chooseReference(0, MovingRefDatum::fromJson(json::parse(
                                R"({"referenceNumber":"R-1","releaseTerminal":"NPT","equipmentSize":"40HC"})")));
    QTRY_COMPARE(backend().pendingCount(), 0);
    GateFormView view(&form);
    // Taken after the look-ups and the reference's prefill are done, so it is the state the
    // operator would submit.
    const QStringList before = snapshot(form);

    QCOMPARE(submitByButton(view), AnimatedButton::State::Error);
    QCOMPARE(backend().count(path), 1);
    QTRY_COMPARE(errorPopupMessages(), popups);
    // An unknown outcome gets its own dialog and warning, followed by the result of a read-back.
    // The standing look-up answer says "not on the yard", which for a gate-in means that nothing
    // was saved.
    if (reply.status == 500) {
        QTRY_VERIFY(openDialogNames().contains(QStringLiteral("apiErrorDialog")));
        QTRY_VERIFY(m_bars->shown.contains(QStringLiteral("Warning: ") + reason));
        // The container was read back: not on the yard, so nothing was saved.
        QTRY_VERIFY(m_bars->shown.contains(
            QStringLiteral("Warning: MSCU1234567 is not on the yard: the gate-in was not saved and can be sent again")));
    } else {
        QTRY_VERIFY(m_bars->shown.contains(QStringLiteral("Warning: Failed to submit terminal operation: ") + reason));
    }
    // The refusal must not have touched anything, including the hidden second row, the id set by
    // hand and the locks of the reference.
    QCOMPARE(snapshot(form), before);
    QCOMPARE(form.containerRow(0)->containerNumber.text(), QStringLiteral("MSCU1234567"));
    QCOMPARE(form.fromLocationController.text(), QStringLiteral("North Pier"));
    QVERIFY(!form.isSubmitting.value());

    // Away from every yard nothing is sent at all.
    backend().clearRequests();
    // A location that is no yard. The form is still filled and could be sent otherwise, so the
    // refusal comes from the location alone.
    LocationController::to().currentLocation = QStringLiteral("Away");
    // The popups of the first submission have to be gone, or they would be counted with the one
    // expected next.
    AppFixture::closeOverlays();
    QVERIFY(!runTask(form.submitTerminalData()));
    QTRY_COMPARE(errorPopupMessages(), QStringList{"No yard location selected"});
    QVERIFY(backend().requests().isEmpty());
}

void TestGateForm::aSingleSubmissionClearsOnlyWhatItSent()
{
    backend().on("POST", QStringLiteral("/Ingate/IngateSingleLoadedContainer"),
                 CannedReply::json(200, R"({"success":true})"));
    TerminalForm form;
    form.start();
    // Multiple mode is switched on just to fill two rows; back in single mode the second row is
    // hidden but keeps its values, which is the state under test.
    form.setMultipleEquipment(true);
    fill(form, QStringLiteral("LOADED"), 2);
    form.setMultipleEquipment(false);
    form.selectServiceType(QStringLiteral("CONTAINER"));
    // Set after the mode and the service have been chosen, since those changes can set the places
    // anew.
    form.fromLocationController.setText(QStringLiteral("Bayport Terminal"));
    QTRY_COMPARE(backend().pendingCount(), 0);

    QVERIFY(runTask(form.submitTerminalData()));
    // Only the first row went: the second stays, hidden, as it was.
    const RecordedRequest sent = backend().lastRequestTo(QStringLiteral("/Ingate/IngateSingleLoadedContainer"));
    QVERIFY(sent.body.contains("MSCU1234567"));
    QVERIFY(!sent.body.contains("TGHU7654321"));
    QCOMPARE(form.containerRow(0)->containerNumber.text(), QString());
    // An emptied row goes back to the status EMPTY and not to none. The field and the
    // containerStatuses map have to agree about it.
    QCOMPARE(form.containerRow(0)->containerStatus.text(), QStringLiteral("EMPTY"));
    QCOMPARE(form.containerStatuses.value(0), QStringLiteral("EMPTY"));
    QCOMPARE(form.containerRow(1)->containerNumber.text(), QStringLiteral("TGHU7654321"));
    QCOMPARE(form.containerRow(1)->tareWeight.text(), QStringLiteral("2200.5"));
    QCOMPARE(form.containerStatuses.value(1), QStringLiteral("LOADED"));
    // The truck, the driver and the chassis were not sent, so they stay.
    QCOMPARE(form.truckNumberController.text(), QStringLiteral("TRK 7"));
    QVERIFY(terminal().isDriverSelected.value());
    QCOMPARE(form.chassisRows().front()->text(), QStringLiteral("CHS-100"));
    // The truck number of the trucking company did go with this move, in its query, so it is
    // cleared, unlike the truck's own number above.
    QCOMPARE(form.truckingTruckNumberController.text(), QString());
    QCOMPARE(form.toLocationController.text(), QStringLiteral("EASTPIER"));
    QCOMPARE(form.fromLocationController.text(), QString());
}

void TestGateForm::aMultipleSubmissionEmptiesEveryRow()
{
    backend().on("POST", QStringLiteral("/Ingate/IngateMultipleEquipment"), CannedReply::json(200, R"({"success":true})"));
    TerminalForm form;
    form.start();
    form.setMultipleEquipment(true);
    // Three rows are as many as the form allows. Their statuses are EMPTY, LOADED and LOADED, so
    // the check for EMPTY below shows that the second and third were reset.
    fill(form, QStringLiteral("EMPTY"), 3);
    // Set without searching, to show that the text in the search box is cleared together with the
    // driver.
    terminal().driverSearchController.setText(QStringLiteral("5550101"));
    QTRY_COMPARE(backend().pendingCount(), 0);
    QVERIFY(runTask(form.submitTerminalData()));
    // The rows are emptied, not removed: the operator who had three still has three.
    QCOMPARE(form.containerRows().size(), std::size_t(3));
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(form.containerRow(i)->containerNumber.text(), QString());
        QCOMPARE(form.containerRow(i)->maxWeight.text(), QString());
        QCOMPARE(form.containerStatuses.value(i), QStringLiteral("EMPTY"));
    }
    // The mode outlasts the submission, so several moves can be made one after the other.
    QVERIFY(form.isMultipleEquipment.value());
    QVERIFY(!terminal().isDriverSelected.value());
    QCOMPARE(terminal().driverSearchController.text(), QString());
    QCOMPARE(form.truckNumberController.text(), QString());
}

void TestGateForm::theLookupFillsTheRow()
{
    TerminalForm form;
    form.start();
    // On a gate-in a container found on the yard would be refused, so the look-up can fill the row
    // from this answer only on a gate-out.
    form.selectMovementType(QStringLiteral("OUTGATE"));
    // The operator's own choice, made before the look-up. It is overwritten by the booking's
    // terminal and has to come back at the end.
    form.toLocationController.setText(QStringLiteral("North Pier"));
    lookupAnswers(containerLookup("MSCU1234567", true, "LOADED", R"([{"terminalCode":"T1"},{"terminalCode":"T2"}])"));
    // Seven characters start nothing; the eighth starts the look-up, trimmed.
    form.containerRow(0)->containerNumber.setText(QStringLiteral(" MSCU12"));
    QCOMPARE(backend().count(kLookupPath), 0);
    form.containerRow(0)->containerNumber.setText(QStringLiteral(" MSCU1234567 "));
    // Waited for first, because the id shows that the answer has been taken over; the fields after
    // it can then be compared without waiting.
    QTRY_COMPARE(form.equipmentIds.value(0), QStringLiteral("eq-MSCU1234567"));
    // The blanks around the typed number are gone in the request.
    QCOMPARE(backend().lastRequestTo(kLookupPath).body,
             QByteArray(R"([{"equipmentNumber":"MSCU1234567","equipmentType":"CONTAINER"}])"));
    const ContainerRow &row = *form.containerRow(0);
    QCOMPARE(row.shippingLine.text(), QStringLiteral("MSC"));
    QCOMPARE(row.containerStatus.text(), QStringLiteral("LOADED"));
    QCOMPARE(form.containerStatuses.value(0), QStringLiteral("LOADED"));
    QCOMPARE(row.containerSize.text(), QStringLiteral("40HC"));
    QCOMPARE(row.sealNumber.text(), QStringLiteral("SL1"));
    QCOMPARE(row.referenceNumber.text(), QStringLiteral("REF-9"));
    // The answer gives 30.0 and 3750, and each is shown in the form it was sent in: the decimal
    // place is neither dropped from the one nor added to the other.
    QCOMPARE(row.maxWeight.text(), QStringLiteral("30.0"));
    QCOMPARE(row.tareWeight.text(), QStringLiteral("3750"));
    // A loaded container on a gate-out goes to its first booking's terminal.
    QCOMPARE(form.toLocationController.text(), QStringLiteral("T1"));
    // The references of the container's line are asked for.
    QTRY_VERIFY(backend().lastRequestTo(QString::fromLatin1(TerminalService::kReferencesPath)).body.contains("MSC"));
    // Another number: the terminal of the former container goes, and the
    // place the operator had chosen comes back.
    form.containerRow(0)->containerNumber.setText(QStringLiteral("TGHU7"));
    // Five characters start no look-up, so what changes here comes from the new number itself, at
    // once and without waiting for an answer.
    QCOMPARE(form.toLocationController.text(), QStringLiteral("North Pier"));
    QCOMPARE(form.containerRow(0)->shippingLine.text(), QString());
}

void TestGateForm::anOnYardContainerIsRefusedOnIngateOnly()
{
    TerminalForm form;
    form.start();
    // A new form starts as a gate-in, so "on the yard" contradicts the move. The answer does hold
    // a full record, and the checks below show that none of it gets into the row.
    lookupAnswers(containerLookup("MSCU1234567", true, "EMPTY"));
    form.containerRow(0)->containerNumber.setText(QStringLiteral("MSCU1234567"));
    QTRY_VERIFY(m_bars->shown.contains(QStringLiteral("Warning: Equipment is already in one of the KVL facilities")));
    QCOMPARE(form.containerRow(0)->shippingLine.text(), QString());
    QVERIFY(!form.equipmentIds.contains(0));
}

// Three ways in which a row can have moved on while its look-up is under way. In each the answer
// comes for a question nobody is asking any more and has to be dropped.
void TestGateForm::lateAnswersChangeNothing_data()
{
    QTest::addColumn<QString>("change");
    QTest::addRow("the number was edited") << "edit";
    QTest::addRow("the row was removed") << "remove";
    QTest::addRow("a newer look-up of the same number") << "again";
}

void TestGateForm::lateAnswersChangeNothing()
{
    QFETCH(QString, change);
    TerminalForm form;
    form.start();
    form.setMultipleEquipment(true);
    form.addContainerControllers();
    // 400 ms leaves time to change the row before this answer arrives. Its line "MSC" and its id
    // mark it, so any trace of it can be found later.
    lookupAnswers(containerLookup("TGHU7654321", false, "LOADED"), 400);
    form.containerRow(1)->containerNumber.setText(QStringLiteral("TGHU7654321"));
    // The request has to be out before the row is changed; otherwise the change would come before
    // the look-up and there would be no late answer.
    QTRY_COMPARE(backend().count(kLookupPath), 1);
    if (change == QLatin1String("edit")) {
        // Ten characters are still enough for a look-up of their own, which gets the standing,
        // empty answer.
        form.containerRow(1)->containerNumber.setText(QStringLiteral("TGHU765432"));
    } else if (change == QLatin1String("remove")) {
        form.removeContainerControllers(1);
    } else {
        // Queued without a delay, so the second look-up overtakes the first. The older answer then
        // arrives for the same row and the same number, so comparing the number alone could not
        // tell it from the newer one.
        lookupAnswers(R"({"isOnYard":false,"data":[{"line":"ONE","id":"eq-newer"}]})");
        // Started through the row's tile, since the number has not changed and setting it again
        // would not be an edit.
        form.lookUpContainer(1);
        QTRY_COMPARE(form.equipmentIds.value(1), QStringLiteral("eq-newer"));
    }
    // Waits until the late answer has come in; checking earlier would pass before it had a chance
    // to do harm.
    QTRY_COMPARE(backend().pendingCount(), 0);
    QCoreApplication::processEvents();
    // Looks at all rows, because after a removal a late answer could also land in the row that is
    // left. "ONE" from the newer look-up is allowed.
    for (int i = 0; i < int(form.containerRows().size()); ++i)
        QVERIFY(form.containerRow(i)->shippingLine.text() != QLatin1String("MSC"));
    QVERIFY(!form.equipmentIds.values().contains(QStringLiteral("eq-TGHU7654321")));
}

void TestGateForm::aNewNumberClearsTheRowsIdAndPrefill()
{
    TerminalForm form;
    form.start();
    lookupAnswers(containerLookup("MSCU1234567", false, "LOADED"));
    form.containerRow(0)->containerNumber.setText(QStringLiteral("MSCU1234567"));
    QTRY_COMPARE(form.equipmentIds.value(0), QStringLiteral("eq-MSCU1234567"));
    // One character off: the old container's id and details go.
    form.containerRow(0)->containerNumber.setText(QStringLiteral("MSCU123456"));
    // Checked without waiting: the id has to go with the edit itself. If it stayed until the next
    // answer, a submission in between would send the old container's id with the new number.
    QVERIFY(!form.equipmentIds.contains(0));
    QCOMPARE(form.containerRow(0)->shippingLine.text(), QString());
    QCOMPARE(form.containerRow(0)->tareWeight.text(), QString());
    // LOADED came from the look-up, so it goes too and the row is back at its starting status.
    QCOMPARE(form.containerStatuses.value(0), QStringLiteral("EMPTY"));
    QTRY_COMPARE(backend().pendingCount(), 0);
}

void TestGateForm::anAnswerFollowsItsRowWhenRowsShift()
{
    TerminalForm form;
    form.start();
    form.setMultipleEquipment(true);
    form.addContainerControllers();
    lookupAnswers(containerLookup("TGHU7654321", false, "LOADED"), 300);
    form.containerRow(1)->containerNumber.setText(QStringLiteral("TGHU7654321"));
    QTRY_COMPARE(backend().count(kLookupPath), 1);
    // Removed while the look-up for row 1 is under way, so that row becomes row 0. The answer has
    // to find the row itself and not the index it had when it was asked.
    form.removeContainerControllers(0);
    QTRY_COMPARE(form.equipmentIds.value(0), QStringLiteral("eq-TGHU7654321"));
    QCOMPARE(form.containerRow(0)->shippingLine.text(), QStringLiteral("MSC"));
}

void TestGateForm::theLookupTileNeedsANumber()
{
    TerminalForm form;
    form.start();
    // With an empty number the tile gives a warning and makes no request.
    form.lookUpContainer(0);
    QTRY_VERIFY(m_bars->shown.contains(QStringLiteral("Warning: Please enter container number first!")));
    QCOMPARE(backend().count(kLookupPath), 0);
    // The tile sends the text as typed, even a short one.
    form.containerRow(0)->containerNumber.setText(QStringLiteral(" MSCU1 "));
    // " MSCU1 " is seven characters long, so typing it started nothing and the one request counted
    // below is the tile's. Unlike the look-up started by typing, this one keeps the blanks.
    form.lookUpContainer(0);
    QTRY_COMPARE(backend().count(kLookupPath), 1);
    QCOMPARE(backend().lastRequestTo(kLookupPath).body,
             QByteArray(R"([{"equipmentNumber":" MSCU1 ","equipmentType":"CONTAINER"}])"));
}

void TestGateForm::referencesPrefillSizeAndFromLocation()
{
    TerminalForm form;
    form.start();
    form.setMultipleEquipment(true);
    form.addContainerControllers();
    form.addContainerControllers();
    // Builds a release from its number, terminal and size. The terminal may be a code or a name,
    // and an empty size means the release says nothing about it.
    const auto ref = [](const char *number, const char *terminalCode, const char *size) {
        return MovingRefDatum::fromJson(json::parse(QByteArray(R"({"referenceNumber":")") + number
                                                    + R"(","releaseTerminal":")" + terminalCode
                                                    + R"(","equipmentSize":")" + size + "\"}"));
    };
    // Both texts differ from the lists in their case: "bct" still finds Bayport Terminal, and "40'
    // high cube" still finds the size with the id 40HC.
    form.chooseReference(0, ref("R-A", "bct", "40' high cube"));
    QCOMPARE(form.fromLocationController.text(), QStringLiteral("Bayport Terminal"));
    QCOMPARE(form.containerRow(0)->containerSize.text(), QStringLiteral("40HC"));
    // The lock holds the number of the reference that set the size, so it is known which release
    // the value belongs to.
    QCOMPARE(form.referenceSizeLocks.value(0), QStringLiteral("R-A"));
    QVERIFY(form.isReferenceLocationLocked());
    // This release gives the terminal by name. It disagrees with row 0, and the release chosen
    // last wins, with a warning.
    form.chooseReference(1, ref("R-B", "North Pier", ""));
    QCOMPARE(form.fromLocationController.text(), QStringLiteral("North Pier"));
    // A size that is not in the list is taken over as it is, while the terminal BCT moves "From
    // Location" a second time.
    form.chooseReference(2, ref("R-C", "BCT", "22XX"));
    QCOMPARE(form.containerRow(2)->containerSize.text(), QStringLiteral("22XX"));
    // Each change of terminal is told once: the first when row 1 chose North Pier, the second when
    // row 2 chose BCT. Choosing for row 0 met no other release and gave no warning.
    QTRY_COMPARE(m_bars->shown.count(QStringLiteral(
                     "Warning: References release from different terminals - From Location is now North Pier")),
                 qsizetype(1));
    QTRY_COMPARE(m_bars->shown.count(QStringLiteral(
                     "Warning: References release from different terminals - From Location is now Bayport Terminal")),
                 qsizetype(1));
    // Emptying row 0's reference: the lowest row still locked decides.
    form.clearReferenceSelection(0);
    // Rows 1 and 2 are still locked, to North Pier and BCT. Row 1 is the lower, so its terminal
    // counts, although row 2 was chosen later. The size that row 0 had from its release goes as
    // well.
    QCOMPARE(form.fromLocationController.text(), QStringLiteral("North Pier"));
    QCOMPARE(form.containerRow(0)->containerSize.text(), QString());
    // A terminal that is not in the list warns and locks nothing.
    form.chooseReference(0, ref("R-D", "NOWHERE", ""));
    QTRY_VERIFY(m_bars->shown.contains(
        QStringLiteral("Warning: Release terminal NOWHERE is not in the terminal list - pick From Location manually")));
    QVERIFY(!form.referenceLocationLocks.contains(0));
    // A LOADED status lets the row's reference go.
    form.chooseContainerStatus(1, QStringLiteral("LOADED"));
    QCOMPARE(form.fromLocationController.text(), QStringLiteral("Bayport Terminal"));
    QCOMPARE(form.containerRow(1)->referenceNumber.text(), QString());
}

void TestGateForm::removingARowShiftsItsValues()
{
    TerminalForm form;
    form.start();
    form.setMultipleEquipment(true);
    form.addContainerControllers();
    form.addContainerControllers();
    // Gives each row something of its own: row 1 a status, row 2 an id, a reference and a seal.
    // After the removal each value can be traced to the row it came from.
    form.chooseContainerStatus(1, QStringLiteral("LOADED"));
    form.equipmentIds[2] = QStringLiteral("eq-3");
    form.chooseReference(2, MovingRefDatum::fromJson(json::parse(R"({"referenceNumber":"R-2","releaseTerminal":"NPT"})")));
    form.containerRow(2)->sealNumber.setText(QStringLiteral("SL3"));

    // Row 1 becomes row 0 and row 2 becomes row 1. The maps are keyed by row number, so their keys
    // have to move down together with the rows, or the id and the lock would belong to the wrong
    // container.
    form.removeContainerControllers(0);
    QCOMPARE(form.containerRows().size(), std::size_t(2));
    QCOMPARE(form.containerStatuses.value(0), QStringLiteral("LOADED"));
    QCOMPARE(form.containerStatuses.value(1), QStringLiteral("EMPTY"));
    QCOMPARE(form.equipmentIds.value(1), QStringLiteral("eq-3"));
    // The whole key list is compared, so a lock left behind at the old key 2 would be found.
    QCOMPARE(form.referenceLocationLocks.keys(), QList<int>{1});
    QCOMPARE(form.selectedReferences.value(1).referenceNumber.value_or(QString()), QStringLiteral("R-2"));
    QCOMPARE(form.containerRow(1)->sealNumber.text(), QStringLiteral("SL3"));
    QCOMPARE(form.fromLocationController.text(), QStringLiteral("North Pier"));

    // The removed row held the one release with a terminal, so its lock goes and "From Location"
    // is emptied with it.
    form.removeContainerControllers(1);
    QVERIFY(form.referenceLocationLocks.isEmpty());
    QCOMPARE(form.fromLocationController.text(), QString());
    // The last row cannot be removed, so the form has at least one container row at any time.
    form.removeContainerControllers(0);
    QCOMPARE(form.containerRows().size(), std::size_t(1));
}

void TestGateForm::rowLimits()
{
    TerminalForm form;
    form.start();
    // The form starts with one row of each kind. Two more can be added to reach the limit of
    // three, and the third attempt returns false and tells the operator.
    QVERIFY(form.addContainerControllers());
    QVERIFY(form.addContainerControllers());
    QVERIFY(!form.addContainerControllers());
    QVERIFY(form.addChassisRow());
    QVERIFY(form.addChassisRow());
    QVERIFY(!form.addChassisRow());
    QCOMPARE(form.containerRows().size(), std::size_t(3));
    QCOMPARE(form.chassisRows().size(), std::size_t(3));
    QTRY_VERIFY(m_bars->shown.contains(QStringLiteral("Warning: Limit Reached!!! You can add maximum 3 container!!!")));
    QTRY_VERIFY(m_bars->shown.contains(QStringLiteral("Warning: Limit Reached!!! You can add maximum 3 chassis!!!")));
    // Three removals on three rows: two take effect and the last is ignored, which leaves one.
    form.removeChassisRow(0);
    form.removeChassisRow(0);
    form.removeChassisRow(0);
    QCOMPARE(form.chassisRows().size(), std::size_t(1));
}

void TestGateForm::chipsClearReferencesAndRefillTheOwnYard()
{
    TerminalForm form;
    form.start();
    QCOMPARE(form.toLocationController.text(), QStringLiteral("EASTPIER"));
    form.chooseReference(0, MovingRefDatum::fromJson(json::parse(R"({"referenceNumber":"R-1","releaseTerminal":"BCT"})")));
    QCOMPARE(form.fromLocationController.text(), QStringLiteral("Bayport Terminal"));
    // Typed by the operator and unrelated to the reference, so it has to outlast the tap on the
    // chip below.
    form.containerRow(0)->tareWeight.setText(QStringLiteral("10"));
    // The chip already selected still clears the references.
    form.selectMovementType(QStringLiteral("INGATE"));
    QCOMPARE(form.fromLocationController.text(), QString());
    QCOMPARE(form.toLocationController.text(), QStringLiteral("EASTPIER"));
    QCOMPARE(form.containerRow(0)->referenceNumber.text(), QString());
    QVERIFY(form.selectedReferences.isEmpty());
    QCOMPARE(form.containerRow(0)->tareWeight.text(), QStringLiteral("10"));
    // The own yard changes sides with the movement: it leaves "To Location" and is filled in under
    // "From Location".
    form.selectMovementType(QStringLiteral("OUTGATE"));
    QCOMPARE(form.fromLocationController.text(), QStringLiteral("EASTPIER"));
    QCOMPARE(form.toLocationController.text(), QString());
}

void TestGateForm::theDriverIsForgottenOnEverySearchChange()
{
    // A found driver comes nested under data.userData, not as the top object.
    backend().on("POST", kDriverPath, CannedReply::json(200, R"({"data":{"userData":{"id":"drv-1","firstName":"Sam",
        "lastName":"Ortiz","driverLicenseNumber":"DL-1","portPass":"PP-1","phoneNumber":"555-0101",
        "company":"Gulf Dray"}}})"));
    TerminalForm form;
    form.start();
    form.searchDriver(QStringLiteral("5550101"));
    QTRY_VERIFY(terminal().isDriverSelected.value());
    // Waited for, because the fields are filled after the driver has been taken over.
    QTRY_COMPARE(form.portPassController.text(), QStringLiteral("PP-1"));
    QCOMPARE(form.driverCompanyController.text(), QStringLiteral("Gulf Dray"));

    // Two digits are no search that could find the driver again. The driver goes at once, so a
    // submission cannot carry the former one; the fields may follow a moment later.
    form.searchDriver(QStringLiteral("55"));
    QVERIFY(!terminal().isDriverSelected.value());
    QTRY_COMPARE(form.firstNameController.text(), QString());
    QCOMPARE(form.driverCompanyController.text(), QString());

    // A new form starts without the driver an earlier one found.
    form.searchDriver(QStringLiteral("5550101"));
    QTRY_VERIFY(terminal().isDriverSelected.value());
    // The constructor alone forgets the driver; start() is not called here.
    // theKeptSearchTextFindsItsDriverAgain shows how start() then brings a driver back.
    TerminalForm next;
    QVERIFY(!terminal().isDriverSelected.value());
}

// The cases share one worry: choosing an entry, or a list arriving, draws the form again while the
// operator is in a field. The value column holds what the form has stored afterwards, which for a
// typed but unchosen text is the old value.
void TestGateForm::choosingAnEntryKeepsTheFocusedField_data()
{
    QTest::addColumn<bool>("multiple");
    QTest::addColumn<QString>("service");
    QTest::addColumn<QString>("field");
    // The row of the open list tapped; -1: `typed` is typed instead, and a
    // look-up list changes meanwhile.
    QTest::addColumn<int>("row");
    // Used only with row -1. The text stays in the box but does not become the field's value.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("value");

    for (const bool multiple : {false, true}) {
        const QString mode = multiple ? QStringLiteral("several: ") : QStringLiteral("single: ");
        // The container rows are shown under different services in the two modes: single mode
        // needs CONTAINER, multiple mode shows them with TRUCK as well.
        const QString service = multiple ? QStringLiteral("TRUCK") : QStringLiteral("CONTAINER");
        // Row 1 is the second entry of the list. The form stores its code "ONE", not the label
        // "Ocean Network" beside it.
        QTest::addRow("%s", qPrintable(mode + "shipping line")) << multiple << service << "shippingLine_0" << 1
                                                               << QString() << "ONE";
        QTest::addRow("%s", qPrintable(mode + "reference that locks size and place"))
            << multiple << service << "referenceNumber_0" << 0 << QString() << "R-1";
        QTest::addRow("%s", qPrintable(mode + "status LOADED")) << multiple << service << "containerStatus_0" << 1
                                                               << QString() << "LOADED";
        // "R-" matches entries of the list but chooses none, so the stored reference is still
        // "R-0".
        QTest::addRow("%s", qPrintable(mode + "a list changes while a reference is typed"))
            << multiple << service << "referenceNumber_0" << -1 << "R-" << "R-0";
        QTest::addRow("%s", qPrintable(mode + "a list changes while a line is typed"))
            << multiple << service << "shippingLine_0" << -1 << "ON" << "MSC";
    }
    QTest::addRow("single: trucking company") << false << "CONTAINER" << "truckingCompanyField" << 0 << QString()
                                              << "GDR";
    QTest::addRow("single: trucking company of a chassis") << false << "CHASSIS" << "truckingCompanyField" << 0
                                                           << QString() << "GDR";
    // No company was chosen before, so there is nothing stored and the value stays empty while
    // "Gu" stands in the box.
    QTest::addRow("single: a list changes while a trucking company is typed")
        << false << "TRAILER" << "truckingCompanyField" << -1 << "Gu" << QString();
}

void TestGateForm::choosingAnEntryKeepsTheFocusedField()
{
    QFETCH(bool, multiple);
    QFETCH(QString, service);
    QFETCH(QString, field);
    QFETCH(int, row);
    QFETCH(QString, typed);
    QFETCH(QString, value);

    const auto companies = [](const char *text) { return companyListFromJson(json::parse(text)); };
    TerminalForm form;
    form.start();
    // The lists asked for by start() have to be in first; their empty answers would otherwise
    // replace the entries set below.
    QTRY_COMPARE(backend().pendingCount(), 0);
    LoadStage::set(terminal().shippingLines, companies(R"([{"companyCode":"MSC","label":"Mediterranean"},
        {"companyCode":"ONE","label":"Ocean Network"}])"));
    LoadStage::set(terminal().truckingCompanies, companies(R"([{"companyCode":"GDR","label":"Gulf Dray"}])"));
    LoadStage::set(terminal().movingReference, MovingReference::fromJson(json::parse(R"({"success":true,"data":[
        {"referenceNumber":"R-1","equipmentSize":"40' High Cube","releaseTerminal":"BCT"},
        {"referenceNumber":"R-2"}]})")));
    terminal().driver = User::fromJson(json::parse(R"({"id":"drv-2","firstName":"Ada"})"));
    terminal().isDriverSelected = true;
    form.setMultipleEquipment(multiple);
    form.selectServiceType(service);
    // A row the container look-up and an earlier choice filled.
    form.containerRow(0)->shippingLine.setText(QStringLiteral("MSC"));
    // "R-0" is not among the references on offer, so finding it later shows that the old value was
    // kept and not chosen again.
    form.containerRow(0)->referenceNumber.setText(QStringLiteral("R-0"));

    // Goes before the form, also when a check fails.
    const std::unique_ptr<GateFormView> owned(new GateFormView(&form));
    GateFormView *view = owned.get();
    // This makes the view a child of the window, which would delete it only with the app, after
    // the form is gone. The owner above deletes it earlier, and Qt then takes it off its parent.
    show(view);
    QTRY_VERIFY(shownTypeAhead(view, field));

    // The operator taps into the field: it takes the focus and lists its
    // entries.
    QPointer<TypeAheadField> before = shownTypeAhead(view, field);
    QTest::mouseClick(before->box(), Qt::LeftButton);
    QTRY_VERIFY(before->box()->hasFocus());
    QTRY_VERIFY(before->isSuggestionListOpen());
    if (row >= 0) {
        // A type-ahead lists what matches its text: emptied, it lists all.
        if (!before->showAll()) {
            // When the list is narrowed to what matches the present text, that text is deleted by
            // hand, so the row numbers of the data refer to the full list.
            before->box()->selectAll();
            QTest::keyClick(before->box(), Qt::Key_Backspace);
        }
        QListWidget *list = before->suggestionList();
        QVERIFY(row < list->count());
        // The rectangle of an item is given in the coordinates of the viewport, so the click goes
        // there and not to the list itself.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
    } else {
        // Selected first, so that the typed text replaces the stored one and is not added to it.
        before->box()->selectAll();
        QTest::keyClicks(before->box(), typed);
        // Sets the list to the value it already has. That counts as an arriving list all the same
        // and makes the view draw itself again while the text is only half typed.
        LoadStage::set(terminal().containerSizes, terminal().containerSizes.value());
    }
    // The form is drawn again; the field that had the focus goes only after
    // its twin has taken the focus over.
    QTRY_VERIFY(!before);
    QTRY_VERIFY(focusIsIn(view, field));
    QCOMPARE(fieldValue(form, field), value);
    if (row < 0) {
        // What was typed but not chosen yet goes on being typed.
        QCOMPARE(shownTypeAhead(view, field)->box()->text(), typed);
        QVERIFY(shownTypeAhead(view, field)->isSuggestionListOpen());
    }
    // Nothing else the row held went with the old field.
    if (field != QLatin1String("shippingLine_0"))
        QCOMPARE(form.containerRow(0)->shippingLine.text(), QStringLiteral("MSC"));
    // A company choice concerns the form as a whole, so the reference of the row must have come
    // through the redraw as well.
    if (field == QLatin1String("truckingCompanyField"))
        QCOMPARE(form.containerRow(0)->referenceNumber.text(), QStringLiteral("R-0"));
}

// The reference lists come in while the operator's finger rests on a
// chip: the form is drawn anew only once the finger is off, so the chip
// under it answers.
void TestGateForm::aChipHeldWhileListsArriveIsTapped()
{
    TerminalForm form;
    form.start();
    QTRY_COMPARE(backend().pendingCount(), 0);
    const std::unique_ptr<GateFormView> owned(new GateFormView(&form));
    GateFormView *view = owned.get();
    show(view);
    // Finds the visible chip anew on each call. After a redraw there can be an old and a new
    // widget of the same name, and only one of them is on the screen.
    const auto chip = [view]() -> QWidget * {
        for (QWidget *w : view->findChildren<QWidget *>(QStringLiteral("service_CONTAINER"))) {
            if (w->isVisible())
                return w;
        }
        return nullptr;
    };
    QTRY_VERIFY(chip());
    // Kept as a QPointer, so that a chip deleted under the finger shows as null instead of leaving
    // a dangling pointer.
    QPointer<QWidget> held = chip();
    const QPoint at = held->rect().center();
    // Pressed but not released: from here until mouseRelease the view has to leave the chip alone.
    QTest::mousePress(held, Qt::LeftButton, {}, at);
    // Two lists arrive during the press, each of which asks for the form to be drawn again.
    LoadStage::set(terminal().shippingLines,
                   companyListFromJson(json::parse(R"([{"companyCode":"MSC","label":"Mediterranean"}])")));
    LoadStage::set(terminal().truckingCompanies,
                   companyListFromJson(json::parse(R"([{"companyCode":"GDR","label":"Gulf Dray"}])")));
    // The turns a finger rests through: the rebuild the lists asked for
    // comes up, and what it let go of is freed.
    for (int turn = 0; turn < 3; ++turn) {
        // Freeing is done by hand in the next line, because processEvents() does not deliver the
        // events of deleteLater(). Without it a chip that was already given up would still look
        // alive to the check below.
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    QVERIFY2(held && held->isVisible(), "the chip went away under the finger");
    // The tap counts only if press and release reach the same widget, which is why the chip had to
    // stay.
    QTest::mouseRelease(held, Qt::LeftButton, {}, at);
    QTRY_COMPARE(form.selectedServiceType.value(), QStringLiteral("CONTAINER"));
    // Once the finger is off, the form shows the lists that came.
    QTRY_VERIFY(!held || !held->isVisible());
    QTRY_VERIFY(chip());
}

// Keyboard focus exists only in an active window, so tests that type or ask for the focus have to
// show their view through here. The stacked widget becomes the view's parent; the caller still has
// to delete the view before the form.
void TestGateForm::show(GateFormView *view)
{
    auto *body = m_app->window().findChild<QStackedWidget *>();
    body->addWidget(view);
    body->setCurrentWidget(view);
    m_app->window().show();
    QApplication::setActiveWindow(&m_app->window());
    QVERIFY(QTest::qWaitForWindowActive(&m_app->window()));
}

// Waits for the field and for its list, since both may come up after a redraw. The field can be
// replaced by the choice itself, so a caller has to look it up again afterwards. A check that
// fails in here ends this helper, not the test that called it.
void TestGateForm::pick(GateFormView *view, const QString &field, int row)
{
    QTRY_VERIFY(shownTypeAhead(view, field));
    TypeAheadField *ahead = shownTypeAhead(view, field);
    QTest::mouseClick(ahead->box(), Qt::LeftButton);
    QTRY_VERIFY(ahead->isSuggestionListOpen());
    QListWidget *list = ahead->suggestionList();
    QVERIFY(row < list->count());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
}

// Both cases choose the first entry of the list; they differ in whether that entry has a name to
// write into the field.
void TestGateForm::aDriverWithoutACompanyGoesWithTheOneChosen_data()
{
    QTest::addColumn<QByteArray>("companies");
    // What "Company Name" holds after the choice; the body sends it, or the
    // check refuses an empty one.
    QTest::addColumn<QString>("chosen");

    QTest::addRow("a company chosen") << QByteArray(R"([{"label":"Gulf Dray","companyCode":"GDR"}])") << "Gulf Dray";
    // The first entry has a code but no label. Choosing it must leave the field empty and not put
    // the code "XX" in as if it were a name.
    QTest::addRow("an entry without a name writes no name")
        << QByteArray(R"([{"companyCode":"XX"},{"label":"Gulf Dray"}])") << QString();
}

void TestGateForm::aDriverWithoutACompanyGoesWithTheOneChosen()
{
    QFETCH(QByteArray, companies);
    QFETCH(QString, chosen);

    const QString path = QStringLiteral("/Ingate/IngateTruck");
    backend().on("POST", path, CannedReply::json(200, R"({"success":true})"));
    TerminalForm form;
    form.start();
    QTRY_COMPARE(backend().pendingCount(), 0);
    // Set after the answers to start() are in, or the empty list from the back end would replace
    // it.
    LoadStage::set(terminal().truckingCompanies, companyListFromJson(json::parse(companies)));
    // The driver has no company, which is the state in which the operator has to choose one.
    terminal().driver = User::fromJson(json::parse(R"({"id":"drv-3","firstName":"Ada","lastName":"Cole"})"));
    terminal().isDriverSelected = true;
    form.truckNumberController.setText(QStringLiteral("TRK 9"));
    // Goes before the form, also when a check fails.
    const std::unique_ptr<GateFormView> owned(new GateFormView(&form));
    GateFormView *view = owned.get();
    show(view);
    pick(view, QStringLiteral("driverCompanyField"), 0);
    QTRY_COMPARE(form.driverCompanyController.text(), chosen);
    // The field is looked up again, because the choice may have drawn the form anew, and its box
    // has to show the same text that the form holds.
    QTRY_VERIFY(shownTypeAhead(view, QStringLiteral("driverCompanyField")));
    QCOMPARE(shownTypeAhead(view, QStringLiteral("driverCompanyField"))->box()->text(), chosen);

    // Without a name the check for the driver's company refuses the move before anything is sent.
    if (chosen.isEmpty()) {
        QCOMPARE(submitByButton(*view), AnimatedButton::State::Error);
        QTRY_COMPARE(errorPopupMessages(), QStringList{"Driver company information is required"});
        QCOMPARE(backend().count(path), 0);
    } else {
        QCOMPARE(submitByButton(*view), AnimatedButton::State::Success);
        QCOMPARE(backend().count(path), 1);
        const json::value body = json::parse(backend().lastRequestTo(path).body);
        // The chosen company goes out as the truck's company, although the driver record itself
        // has none.
        QCOMPARE(json::fromStd(std::string_view(body.at("transportationCompanyName").as_string())), chosen);
        QCOMPARE(errorPopupMessages(), QStringList());
    }
}

void TestGateForm::aHiddenRowsReleaseHoldsNothingInSingleMode()
{
    const auto ref = [](const char *number, const char *terminalCode) {
        return MovingRefDatum::fromJson(json::parse(QByteArray(R"({"referenceNumber":")") + number
                                                    + R"(","releaseTerminal":")" + terminalCode + "\"}"));
    };
    TerminalForm form;
    form.start();
    // Chosen while still in single mode, so that the container row and its "From Location" are
    // shown when the test comes back to that mode.
    form.selectServiceType(QStringLiteral("CONTAINER"));
    form.setMultipleEquipment(true);
    form.addContainerControllers();
    // The release sits on the second row, which single mode hides. The first row has none.
    form.chooseReference(1, ref("R-2", "NPT"));
    QCOMPARE(form.fromLocationController.text(), QStringLiteral("North Pier"));
    QVERIFY(form.isReferenceLocationLocked());
    GateFormView view(&form);

    // Single mode works on the first row only: the second row's release
    // neither holds nor fills "From Location", which the operator chooses.
    form.setMultipleEquipment(false);
    QVERIFY(!form.isReferenceLocationLocked());
    QCOMPARE(form.fromLocationController.text(), QString());
    // The whole label is compared: "From Location (read-only)" would pass the filter too, but it
    // does not equal the expected entry.
    QTRY_COMPARE(shownFields(&view).filter(QStringLiteral("From Location")), QStringList{"From Location"});
    // A release of the first row holds it, and meets no other terminal.
    form.chooseReference(0, ref("R-1", "BCT"));
    QCOMPARE(form.fromLocationController.text(), QStringLiteral("Bayport Terminal"));
    QVERIFY(form.isReferenceLocationLocked());
    form.clearReferenceSelection(0);
    QCOMPARE(form.fromLocationController.text(), QString());
    QVERIFY(!form.isReferenceLocationLocked());
    // Gives a warning that is waiting to be shown the chance to come up, so that its absence in
    // the next line means something.
    QCoreApplication::processEvents();
    QVERIFY(!m_bars->shown.join(QLatin1Char('\n')).contains(QStringLiteral("different terminals")));

    // The hidden row kept its release: back in multiple mode it holds again.
    QCOMPARE(form.referenceLocationLocks.keys(), QList<int>{1});
    form.setMultipleEquipment(true);
    QVERIFY(form.isReferenceLocationLocked());
    QCOMPARE(form.fromLocationController.text(), QStringLiteral("North Pier"));
    QTRY_COMPARE(shownFields(&view).filter(QStringLiteral("From Location")),
                 QStringList{"From Location (read-only)"});
}

void TestGateForm::theKeptSearchTextFindsItsDriverAgain()
{
    backend().on("POST", kDriverPath, CannedReply::json(200, R"({"data":{"userData":{"id":"drv-1","firstName":"Sam",
        "lastName":"Ortiz","driverLicenseNumber":"DL-1","portPass":"PP-1","phoneNumber":"555-0101",
        "company":"Gulf Dray"}}})"));
    {
        // Lives in a block of its own, so this form is gone before the next one is made, as when
        // the operator leaves the section.
        TerminalForm earlier;
        earlier.start();
        // searchDriver() is given its text as an argument; the text of the box is set separately.
        // The box belongs to the controller and so outlasts this form.
        terminal().driverSearchController.setText(QStringLiteral("5550101"));
        earlier.searchDriver(QStringLiteral("5550101"));
        QTRY_VERIFY(terminal().isDriverSelected.value());
    }
    // The section opened again: the box shows the search, and the driver and
    // the fields are those it finds, not an empty form under an old search.
    TerminalForm form;
    // The constructor has dropped the driver. From here it can come back only through a new
    // search, which start() makes from the text still in the box.
    QVERIFY(!terminal().isDriverSelected.value());
    form.start();
    QTRY_VERIFY(terminal().isDriverSelected.value());
    QTRY_COMPARE(form.portPassController.text(), QStringLiteral("PP-1"));
    QCOMPARE(form.driverCompanyController.text(), QStringLiteral("Gulf Dray"));
    QCOMPARE(terminal().driverSearchController.text(), QStringLiteral("5550101"));
}


// The two statuses treat empty fields differently. A LOADED container leaves out the keys of an
// empty line and size, while an EMPTY one sends them as empty strings. Without seals neither sends
// a sealNumbers key.
void TestGateForm::aContainerSendsTheLineSizeAndSealsTyped_data()
{
    QTest::addColumn<bool>("multiple");
    QTest::addColumn<QString>("status");
    QTest::addColumn<bool>("filled");
    QTest::addColumn<QString>("path");
    // The container object as it went: the body, or the first item of the
    // list of its status.
    QTest::addColumn<QByteArray>("container");

    const QString loadedPath = QStringLiteral("/Ingate/IngateSingleLoadedContainer");
    QTest::addRow("loaded, with line, size and seals")
        << false << "LOADED" << true << loadedPath
        << QByteArray(R"({"equipmentId":"","equipmentNumber":"MSCU1234567","equipmentSize":"40HC","line":"MSC",
            "tare":2200.5,"maxWeight":30480,"sealNumbers":["SL1","SL22"],"invalidFields":[]})");
    QTest::addRow("loaded, nothing of them typed: their keys are left out")
        << false << "LOADED" << false << loadedPath
        << QByteArray(R"({"equipmentId":"","equipmentNumber":"MSCU1234567","tare":2200.5,"maxWeight":30480,
            "invalidFields":[]})");
    QTest::addRow("empty, with seals")
        << false << "EMPTY" << true << "/Ingate/IngateSingleEmptyContainer"
        << QByteArray(R"({"equipmentNumber":"MSCU1234567","referenceNumber":"","equipmentSize":"40HC","line":"MSC",
            "releaseType":"RELEASE","tare":2200.5,"maxWeight":30480,"sealNumbers":["SL1","SL22"],"invalidFields":[]})");
    QTest::addRow("empty, no seal typed")
        << false << "EMPTY" << false << "/Ingate/IngateSingleEmptyContainer"
        << QByteArray(R"({"equipmentNumber":"MSCU1234567","referenceNumber":"","equipmentSize":"","line":"",
            "releaseType":"RELEASE","tare":2200.5,"maxWeight":30480,"invalidFields":[]})");
    // The object inside the list is the same as the one a single loaded move sends as its body.
    QTest::addRow("several, loaded row with line, size and seals")
        << true << "LOADED" << true << "/Ingate/IngateMultipleEquipment"
        << QByteArray(R"({"equipmentId":"","equipmentNumber":"MSCU1234567","equipmentSize":"40HC","line":"MSC",
            "tare":2200.5,"maxWeight":30480,"sealNumbers":["SL1","SL22"],"invalidFields":[]})");
}

// Every field the form asks for on a container row goes to the server.
void TestGateForm::aContainerSendsTheLineSizeAndSealsTyped()
{
    QFETCH(bool, multiple);
    QFETCH(QString, status);
    QFETCH(bool, filled);
    QFETCH(QString, path);
    QFETCH(QByteArray, container);

    backend().on("POST", path, CannedReply::json(200, R"({"success":true})"));
    TerminalForm form;
    form.start();
    form.setMultipleEquipment(multiple);
    form.selectServiceType(QStringLiteral("CONTAINER"));
    fill(form, status, 1);
    ContainerRow *row = form.containerRow(0);
    if (filled) {
        // Blanks and an empty part between the commas: of " SL1, ,SL22 " just "SL1" and "SL22" may
        // arrive, trimmed and without an empty seal.
        row->sealNumber.setText(QStringLiteral(" SL1, ,SL22 "));
    } else {
        // fill() has set the line and the size, so they are cleared for the case in which nothing
        // was typed.
        row->shippingLine.clear();
        row->containerSize.clear();
    }
    form.fromLocationController.setText(QStringLiteral("Bayport Terminal"));
    QTRY_COMPARE(backend().pendingCount(), 0);

    QVERIFY(runTask(form.submitTerminalData()));
    QCOMPARE(backend().count(path), 1);
    // A single move's body is the container; several go in the list of
    // their status.
    const json::value body = json::parse(backend().lastRequestTo(path).body);
    json::value sent = body;
    if (multiple) {
        // The list is chosen by the status. A container that went into the wrong one makes the
        // check below fail, since the list looked at is then missing or empty.
        const json::value *list =
            body.as_object().if_contains(status == QLatin1String("EMPTY") ? "emptyContainerList" : "loadedContainerList");
        QVERIFY(list && list->is_array() && !list->as_array().empty());
        sent = list->as_array().front();
    }
    // The whole object is compared, so a key too many is found as well as one that is missing.
    QCOMPARE(json::serialize(sent), canonicalBody(container));
}

// The field column is the widget's name with rows counted from 0, the message is what the operator
// reads, counted from 1: "containerNumber_1" is "Container # of container 2".
void TestGateForm::anOverlongNumberIsRefusedNamingItsField_data()
{
    QTest::addColumn<bool>("multiple");
    QTest::addColumn<QString>("service");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("message");

    QTest::addRow("Truck #") << false << "TRUCK" << "truckNumberField" << "Truck #";
    QTest::addRow("Truck Number of a chassis") << false << "CHASSIS" << "truckingTruckNumberField" << "Truck Number";
    QTest::addRow("Chassis 1") << false << "CHASSIS" << "chassis_0" << "Chassis 1";
    QTest::addRow("Trailer #") << false << "TRAILER" << "trailerNumberField" << "Trailer #";
    QTest::addRow("License Plate") << false << "TRAILER" << "licensePlateField" << "License Plate";
    QTest::addRow("Reference # of a trailer") << false << "TRAILER" << "trailerReferenceField" << "Reference #";
    QTest::addRow("Container #") << false << "CONTAINER" << "containerNumber_0" << "Container #";
    QTest::addRow("Truck Number of a container") << false << "CONTAINER" << "truckingTruckNumberField"
                                                 << "Truck Number";
    QTest::addRow("second Container #") << true << "TRUCK" << "containerNumber_1" << "Container # of container 2";
    QTest::addRow("second chassis") << true << "TRUCK" << "chassis_1" << "Chassis 2";
}

// A number typed longer than the gate takes stays whole in its field, and
// Submit refuses it naming the field: nothing is cut and nothing is sent.
void TestGateForm::anOverlongNumberIsRefusedNamingItsField()
{
    QFETCH(bool, multiple);
    QFETCH(QString, service);
    QFETCH(QString, field);
    QFETCH(QString, message);

    TerminalForm form;
    form.start();
    form.setMultipleEquipment(multiple);
    form.selectServiceType(service);
    // Fills the rest of the form with values that pass, so the long number is the one thing that
    // can be refused.
    fill(form, QStringLiteral("EMPTY"), multiple ? 2 : 1);
    if (multiple)
        form.addChassisRow();
    form.fromLocationController.setText(QStringLiteral("Bayport Terminal"));
    QTRY_COMPARE(backend().pendingCount(), 0);
    const std::unique_ptr<GateFormView> owned(new GateFormView(&form));
    GateFormView *view = owned.get();
    show(view);
    QTRY_VERIFY(!shownChildren(view, field).isEmpty());
    // The name belongs to the whole field; the text is typed into the line edit inside it.
    auto *edit = shownChildren(view, field).first()->findChild<QLineEdit *>();
    QVERIFY(edit);
    edit->setFocus();
    edit->selectAll();
    // 4 + 68 = 72 characters, eight more than the 64 allowed.
    const QString typed = QStringLiteral("AB12") + QString(68, QLatin1Char('7'));
    QTest::keyClicks(edit, typed);
    // The field takes the whole text. If it were cut at 64, the operator would send a wrong number
    // without noticing.
    QCOMPARE(edit->text(), typed);
    // Typing into a container number starts look-ups along the way; they are waited for and
    // dropped from the record.
    QTRY_COMPARE(backend().pendingCount(), 0);
    backend().clearRequests();

    QCOMPARE(submitByButton(*view), AnimatedButton::State::Error);
    QTRY_COMPARE(errorPopupMessages(), QStringList{message + QStringLiteral(" must be at most 64 characters")});
    // Only the gate moves are ruled out here. Other requests, such as look-ups, would not matter.
    for (const RecordedRequest &request : backend().requests())
        QVERIFY2(!request.path.startsWith(QLatin1String("/Ingate")) && !request.path.startsWith(QLatin1String("/Outgate")),
                 qPrintable(request.path));
    QCOMPARE(edit->text(), typed);
}

// What decides is whether the reply can be read, not what it says about its success: data beside a
// success of false is still used, and the errors beside it raise no popup. A reply that cannot be
// read gives an empty list and one popup.
void TestGateForm::referencesAreReadWhateverTheirSuccess_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QStringList>("numbers");
    QTest::addColumn<QStringList>("popups");

    QTest::addRow("success true") << QByteArray(R"({"success":true,"data":[{"referenceNumber":"R-1"}]})")
                                  << QStringList{"R-1"} << QStringList();
    QTest::addRow("success false with data")
        << QByteArray(R"({"success":false,"errors":["partial"],"data":[{"referenceNumber":"R-1"},{"referenceNumber":"R-2"}]})")
        << QStringList{"R-1", "R-2"} << QStringList();
    // No data at all counts as an empty list, not as a reply that cannot be read, so there is no
    // popup.
    QTest::addRow("success false without data") << QByteArray(R"({"success":false,"errors":["none"]})")
                                                << QStringList() << QStringList();
    QTest::addRow("unreadable") << QByteArray(R"({"success":true,"data":"R-1"})") << QStringList()
                                << QStringList{"Release references could not be loaded"};
    QTest::addRow("no JSON") << QByteArray("<html>") << QStringList()
                             << QStringList{"Release references could not be loaded"};
}

void TestGateForm::referencesAreReadWhateverTheirSuccess()
{
    QFETCH(QByteArray, reply);
    QFETCH(QStringList, numbers);
    QFETCH(QStringList, popups);

    TerminalForm form;
    form.start();
    QTRY_COMPARE(backend().pendingCount(), 0);
    // Replaces the standing answer once the form has started, so that the choice of the line below
    // is what meets the reply.
    backend().on("POST", QString::fromLatin1(TerminalService::kReferencesPath), CannedReply::json(200, reply));
    ShippingLine line;
    line.companyCode = QStringLiteral("MSC");
    // Choosing a line is what asks for the references, and it asks once.
    form.chooseShippingLine(0, line);
    QTRY_COMPARE(backend().count(QString::fromLatin1(TerminalService::kReferencesPath)), 1);
    // The request being counted does not mean that its answer has been stored. The list is
    // compared only after the loading has ended.
    QTRY_VERIFY(!terminal().movingReference.isBusy());
    QStringList stored;
    for (const MovingRefDatum &reference : terminal().movingReference.value().data)
        stored << reference.referenceNumber.value_or(QString());
    QCOMPARE(stored, numbers);
    QTRY_COMPARE(errorPopupMessages(), popups);
}

void TestGateForm::theLookupIsReadWhateverItsSuccess_data()
{
    QTest::addColumn<QString>("movement");
    QTest::addColumn<QByteArray>("reply");
    // The row's equipment id after the answer; empty: the row is unchanged.
    QTest::addColumn<QString>("id");
    QTest::addColumn<QStringList>("warnings");
    QTest::addColumn<QStringList>("popups");

    // A record without a status or weights is enough for a row: the line and the id are what the
    // test looks at.
    const QByteArray record = R"("data":[{"equipmentNumber":"MSCU1234567","line":"MSC","id":"eq-1"}])";
    QTest::addRow("success true") << "OUTGATE" << QByteArray(R"({"success":true,"isOnYard":false,)" + record + "}")
                                  << "eq-1" << QStringList() << QStringList();
    QTest::addRow("success false with a record")
        << "OUTGATE" << QByteArray(R"({"success":false,"errors":["stale"],"isOnYard":false,)" + record + "}") << "eq-1"
        << QStringList() << QStringList();
    // A success of false does not hide where the container is: it is on the yard, so the gate-in
    // is warned about and the record is not taken over.
    QTest::addRow("success false, on the yard, gate-in")
        << "INGATE" << QByteArray(R"({"success":false,"isOnYard":true,)" + record + "}") << QString()
        << QStringList{"Warning: Equipment is already in one of the KVL facilities"} << QStringList();
    // "yes" is a text where true or false is expected. It must not be taken for either one, for
    // both would tell the operator something the server did not say.
    QTest::addRow("unreadable") << "INGATE" << QByteArray(R"({"success":true,"isOnYard":"yes","data":[]})")
                                << QString() << QStringList() << QStringList{"Container details could not be loaded"};
    QTest::addRow("a record of the wrong shape")
        << "OUTGATE" << QByteArray(R"({"success":true,"isOnYard":false,"data":[{"tare":"heavy"}]})") << QString()
        << QStringList() << QStringList{"Container details could not be loaded"};
}

// The container look-up's answer is read as it comes; one that does not
// read is told, never dropped or shown as nothing found.
void TestGateForm::theLookupIsReadWhateverItsSuccess()
{
    QFETCH(QString, movement);
    QFETCH(QByteArray, reply);
    QFETCH(QString, id);
    QFETCH(QStringList, warnings);
    QFETCH(QStringList, popups);

    TerminalForm form;
    form.start();
    form.selectMovementType(movement);
    form.selectServiceType(QStringLiteral("CONTAINER"));
    QTRY_COMPARE(backend().pendingCount(), 0);
    // The whole list of snackbars is compared below, so those shown while the form started have to
    // go first.
    m_bars->shown.clear();
    lookupAnswers(reply);
    form.containerRow(0)->containerNumber.setText(QStringLiteral("MSCU1234567"));
    QTRY_COMPARE(backend().count(kLookupPath), 1);
    QTRY_COMPARE(backend().pendingCount(), 0);
    QTRY_COMPARE(form.equipmentIds.value(0), id);
    // Popups are for answers that cannot be read, warnings for an answer that was read and speaks
    // against the move. Comparing both lists in full makes sure that a case gives one and not the
    // other.
    QTRY_COMPARE(errorPopupMessages(), popups);
    QTRY_COMPARE(m_bars->shown, warnings);
    QCOMPARE(form.containerRow(0)->shippingLine.text(), id.isEmpty() ? QString() : QStringLiteral("MSC"));
}

// What the look-up finds has to be read with the movement: a unit on the yard means that a gate-in
// was saved, while a gate-out was saved when the unit is no longer there. That is why the truck's
// row has 0 and saved is true.
void TestGateForm::anUnknownOutcomeIsReadBack_data()
{
    QTest::addColumn<QString>("movement");
    QTest::addColumn<QString>("service");
    QTest::addColumn<QString>("path");
    QTest::addColumn<CannedReply>("reply");
    // Whether the look-up finds the unit on the yard once the move reached
    // the server: 1 on it, 0 off it, -1 the look-up fails.
    QTest::addColumn<int>("onYardAfter");
    QTest::addColumn<QString>("equipmentType");
    QTest::addColumn<QString>("found");
    QTest::addColumn<bool>("saved");

    const QString containerIn = QStringLiteral("/Ingate/IngateSingleEmptyContainer");
    CannedReply late = CannedReply::json(200, R"({"success":true})");
    // Later than the 1000 ms that the test allows for a reply, so the client gives up while the
    // server still answers with a success.
    late.delayMs = 4000;
    QTest::addRow("500 after the gate-in was saved")
        << "INGATE" << "CONTAINER" << containerIn << CannedReply::json(500, R"({"success":false})")
        << 1 << "CONTAINER" << "Success: MSCU1234567 is on the yard now: the gate-in was saved"
        << true;
    QTest::addRow("an answer too late after the gate-in was saved")
        << "INGATE" << "CONTAINER" << containerIn << late << 1 << "CONTAINER"
        << "Success: MSCU1234567 is on the yard now: the gate-in was saved" << true;
    QTest::addRow("500 and nothing saved")
        << "INGATE" << "CONTAINER" << containerIn << CannedReply::json(502, "") << 0
        << "CONTAINER" << "Warning: MSCU1234567 is not on the yard: the gate-in was not saved and can be sent again"
        << false;
    // With the read-back failing too, nothing is known. The form keeps the move, and the operator
    // is told to look the unit up before sending it again.
    QTest::addRow("500 and the read-back fails")
        << "INGATE" << "CONTAINER" << containerIn << CannedReply::json(500, "") << -1
        << "CONTAINER"
        << "Error: Whether the gate-in was saved could not be checked: look MSCU1234567 up before sending it again"
        << false;
    QTest::addRow("a truck's gate-out, 500 after it was saved")
        << "OUTGATE" << "TRUCK" << "/Outgate/OutgateTruck" << CannedReply::json(503, "")
        << 0 << "TRUCK" << "Success: TRK 7 is no longer on the yard: the gate-out was saved"
        << true;
}

// A gate move whose answer does not tell whether it was saved: the
// operator is told so, the unit is read back and what it shows is told;
// the move is sent once, and a unit found moved is not offered again.
void TestGateForm::anUnknownOutcomeIsReadBack()
{
    QFETCH(QString, movement);
    QFETCH(QString, service);
    QFETCH(QString, path);
    QFETCH(CannedReply, reply);
    QFETCH(int, onYardAfter);
    QFETCH(QString, equipmentType);
    QFETCH(QString, found);
    QFETCH(bool, saved);

    // A reply later than the client waits: it gives up first.
    std::optional<TimingsOverride> timings;
    // A failed check leaves the function early, and this still runs. The order matters: the
    // override goes first, then the client is built again and picks up the normal times.
    const auto restore = qScopeGuard([&timings] {
        if (timings) {
            timings.reset();
            Api::rebuild();
        }
    });
    // The client takes its deadline when it is built, so the shorter time needs a rebuild to have
    // an effect.
    if (reply.delayMs > 0) {
        timings.emplace();
        (*timings)->restReplyDeadlineMs = 1000;
        Api::rebuild();
    }
    backend().on("POST", path, reply);
    // The look-up says where the unit is, before and after the move
    // reached the server.
    const bool ingate = movement == QLatin1String("INGATE");
    // The answer depends on whether the move has reached the server. Before it the unit is where
    // the move expects it, off the yard for a gate-in and on it for a gate-out; afterwards it is
    // where the data row says.
    backend().on("POST", kLookupPath, [this, path, onYardAfter, ingate](const RecordedRequest &) {
        if (backend().count(path) == 0)
            return CannedReply::json(200, QByteArray(R"({"isOnYard":)") + (ingate ? "false" : "true") + R"(,"data":[]})");
        // The look-up itself fails, so the read-back has no result.
        if (onYardAfter < 0)
            return CannedReply::json(404, R"({"success":false})");
        return CannedReply::json(200, QByteArray(R"({"isOnYard":)") + (onYardAfter > 0 ? "true" : "false")
                                          + R"(,"data":[]})");
    });
    TerminalForm form;
    form.start();
    form.selectMovementType(movement);
    form.selectServiceType(service);
    // This types a container number in the truck's case too, so the look-up waited for below
    // happens for both services.
    fill(form, QStringLiteral("EMPTY"), 1);
    (ingate ? form.fromLocationController : form.toLocationController).setText(QStringLiteral("Bayport Terminal"));
    // The row's own look-up, before the move.
    QTRY_COMPARE(backend().count(kLookupPath), 1);
    QTRY_COMPARE(backend().pendingCount(), 0);
    // From here on just the move and its read-back are recorded, which is what makes the counts
    // below exact.
    backend().clearRequests();
    m_bars->shown.clear();
    GateFormView view(&form);

    // A move found saved ends as a success, although its own request had failed.
    QCOMPARE(submitByButton(view), saved ? AnimatedButton::State::Success : AnimatedButton::State::Error);
    QCOMPARE(backend().count(path), 1);
    // First the unknown outcome, then what the read-back found.
    const QString unknown = QStringLiteral("Warning: The server did not answer: the %1 may have been saved")
                                .arg(ingate ? QStringLiteral("gate-in") : QStringLiteral("gate-out"));
    // Errors appear as popups, which have no prefix, so the seven characters of "Error: " are cut
    // off before comparing. The other results are snackbars and keep theirs.
    if (found.startsWith(QLatin1String("Error: "))) {
        QTRY_VERIFY(errorPopupMessages().contains(found.mid(7)));
        QTRY_VERIFY(m_bars->shown.contains(unknown));
    } else {
        QTRY_VERIFY(m_bars->shown.contains(found));
        QVERIFY(m_bars->shown.indexOf(unknown) >= 0);
        // The warning has to come first: the operator learns that the outcome is open, then how it
        // turned out.
        QVERIFY(m_bars->shown.indexOf(unknown) < m_bars->shown.indexOf(found));
    }
    // The unit was read back as what it is.
    const QList<RecordedRequest> lookups = backend().requestsTo(kLookupPath);
    // One look-up only, so the result rests on a single read-back.
    QCOMPARE(lookups.size(), 1);
    // A look-up asks with a list of units. Its first entry has to carry the right type, since a
    // truck asked for as a container would not be found.
    const json::object asked = json::parse(lookups.front().body).as_array().front().as_object();
    QCOMPARE(json::displayText(asked.at("equipmentType")), equipmentType);
    // A unit found moved leaves the form; otherwise the form keeps it, to be
    // sent again.
    const QString number = service == QLatin1String("TRUCK") ? form.truckNumberController.text()
                                                             : form.containerRow(0)->containerNumber.text();
    // Keeping a number that was saved would invite a second move of the same unit; dropping one
    // that was not saved would make the operator type it again.
    QCOMPARE(number.isEmpty(), saved);
    // The late reply is still on its way at this point, up to 4 seconds after the request, so more
    // time than usual is allowed.
    QTRY_COMPARE_WITH_TIMEOUT(backend().pendingCount(), 0, 30000);
    // Counted again after everything has come in, so a repeat of the move made in the meantime
    // would be found.
    QCOMPARE(backend().count(path), 1);
    QVERIFY(!form.isSubmitting.value());
}

// Provides main() with the QApplication that the widgets need. The .moc file has to be included
// below, because the class with Q_OBJECT is declared in this source file and not in a header.
QTEST_MAIN(TestGateForm)
#include "tst_gate_form.moc"
