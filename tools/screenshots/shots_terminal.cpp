// The Terminal Operations section: each mode and service of the gate form
// with sample look-ups, a found driver and a release reference, and the
// messages of the checks before a move is sent.

#include "controller/load_stage.h"
#include "shots.h"

#include "app/calvoro_sidebar.h"
#include "controller/terminal/terminal_controller.h"
#include "controller/terminal/terminal_form.h"
#include "utils/json.h"
#include "view/terminal/terminal_screen.h"
#include "widgets/buttons/animated_button.h"
#include "widgets/sidebar/collapsible_sidebar/collapsible_item_widget.h"
#include "widgets/sidebar/collapsible_sidebar/collapsible_sidebar.h"
#include "widgets/terminal/gate_form_view.h"

#include <QPointer>

namespace yard::screenshots {

namespace {

// Passed to entryRow() to find the sidebar row to tap, so it has to be kept in step with the order
// of the sidebar's entries.
constexpr int kTerminalIndex = 7;

// The section's screen on show (those of earlier shots may not be gone yet).
TerminalScreen *shownScreen()
{
    // The search takes in the window's whole widget tree and returns the first visible match.
    // Callers use it after a settle, so that a screen being replaced has had time to hide.
    for (TerminalScreen *screen : window().findChildren<TerminalScreen *>())
        if (screen->isVisible())
            return screen;
    // Null means no terminal screen is visible. showTerminal() passes that on as a null form, and
    // submit() then skips the tap.
    return nullptr;
}

// T needs a static fromJson() that takes one array element. The rows keep the order of the JSON
// text, which matters wherever a shot takes the first one.
template <typename T>
std::vector<T> listOf(const char *text)
{
    std::vector<T> rows;
    for (const auto &item : json::parse(QByteArray(text)).as_array())
        rows.push_back(T::fromJson(item));
    return rows;
}

// The section opened on sample look-ups (nothing answers here, so the
// screen's own look-ups fail and their notices are closed).
TerminalForm *showTerminal()
{
    // Without a shell there is no section to open. The null returned here makes gateShot() skip
    // both the filling and the ending.
    CalvoroSidebar *shell = openShell();
    if (!shell)
        return nullptr;
    // The section is opened before any sample is set, so that its own look-ups start and fail
    // first. Samples set earlier could be overwritten by those failures.
    tap(shell->sidebar()->entryRow(kTerminalIndex));
    settle(200);
    closeOverlays();
    TerminalController &c = TerminalController::to();
    // The element type is spelled out because the six members have different types. A plain braced
    // list of their addresses would give the loop no common type to deduce, while here each
    // address converts to a LoadState pointer.
    for (LoadState *list : std::initializer_list<LoadState *>{&c.truckingCompanies, &c.shippingLines,
                                                              &c.containerTerminals, &c.customers, &c.containerSizes,
                                                              &c.movingReference})
        LoadStage::drop(*list);
    // The codes in these samples tie the shots together: fillTrucking() chooses the company coded
    // GDR, which is the first row here, and the found driver carries the same code.
    LoadStage::set(c.truckingCompanies, listOf<AllCompany>(
        R"([{"label":"Gulf Dray - GDR","companyName":"Gulf Dray","companyCode":"GDR"},
            {"label":"Harbor Haulage - HHL","companyName":"Harbor Haulage","companyCode":"HHL"}])"));
    LoadStage::set(c.shippingLines, listOf<ShippingLine>(
        R"([{"label":"Mediterranean Lines","companyCode":"MSC"},{"label":"Coastal Maritime","companyCode":"CMA"}])"));
    LoadStage::set(c.containerTerminals, listOf<ContainerTerminal>(
        R"([{"companyCode":"BCT","companyName":"Bayport Terminal"},{"companyCode":"NPT","companyName":"North Pier Terminal"}])"));
    LoadStage::set(c.customers, listOf<AllCustomer>(R"([{"companyCode":"HPC","companyName":"Halvorsen Polymers"}])"));
    // The id 40HC is what fillContainer() types as the container size and what the sample release
    // names as its equipment size, so the three should change together.
    LoadStage::set(c.containerSizes, listOf<container_size::ContainerSize>(
        R"([{"type":"ContainerSize","id":"20SD","name":"20' Standard Dry"},
            {"type":"ContainerSize","id":"40HC","name":"40' High Cube"}])"));
    // The list needs at least one release, because the terminal_container_in shot takes
    // data.front() without testing for an empty list.
    LoadStage::set(c.movingReference, MovingReference::fromJson(json::parse(
        R"({"success":true,"data":[{"referenceNumber":"REL-MSC-1001","equipmentSize":"40HC","releaseTerminal":"BCT",
            "releaseType":"EXPORT"}]})")));
    TerminalScreen *screen = shownScreen();
    // A second settle and close after the samples are in, so that the form is handed out with the
    // new rows shown and no notice above it.
    settle(200);
    closeOverlays();
    // The form belongs to the screen. The caller uses it within the same shot, and the next shot
    // asks for it again.
    return screen ? screen->form() : nullptr;
}

// Puts a driver in place without a search. The controller gets the record and the selected flag,
// and the form gets the same values as text. Both halves are written by hand, so a value changed
// in the JSON has to be changed in the matching field too.
void findDriver(TerminalForm *form)
{
    TerminalController &c = TerminalController::to();
    c.driverSearchController.setText(QStringLiteral("555-0101"));
    c.driver = User::fromJson(json::parse(R"({"id":"drv-101","firstName":"Sam","lastName":"Ortiz",
        "phoneNumber":"555-0101","company":"Gulf Dray","companyCode":"GDR","driverLicenseNumber":"TX-DL-44120",
        "portPass":"PP-9001"})"));
    // The flag is separate from the record. Replacing c.driver later, as
    // terminal_check_driver_company does, leaves it true.
    c.isDriverSelected = true;
    form->firstNameController.setText(QStringLiteral("Sam"));
    form->lastNameController.setText(QStringLiteral("Ortiz"));
    form->driverLicenseController.setText(QStringLiteral("TX-DL-44120"));
    form->portPassController.setText(QStringLiteral("PP-9001"));
    form->phoneNumberController.setText(QStringLiteral("555-0101"));
    form->driverCompanyController.setText(QStringLiteral("Gulf Dray"));
}

// Fills one container row with a full set of values. Only the number and the status differ between
// calls; line, size and weights are the same for all of them.
void fillContainer(TerminalForm *form, int row, const QString &number, const QString &status)
{
    // A row that does not exist is passed over silently. A shot that fills row 1 must therefore
    // call addContainerControllers() first, or its second container would just be absent from the
    // picture.
    ContainerRow *r = form->containerRow(row);
    if (!r)
        return;
    r->containerNumber.setText(number);
    r->shippingLine.setText(QStringLiteral("MSC"));
    // The status goes through the form's own method instead of a plain setText(), so that whatever
    // the form ties to a status choice happens as well.
    form->chooseContainerStatus(row, status);
    r->containerSize.setText(QStringLiteral("40HC"));
    r->maxWeight.setText(QStringLiteral("30480"));
    r->tareWeight.setText(QStringLiteral("3750"));
    // Only a LOADED container gets a seal number. With EMPTY the field is set to an empty text,
    // which also clears anything left in it.
    r->sealNumber.setText(status == QLatin1String("LOADED") ? QStringLiteral("SL40771") : QString());
}

// Chooses the trucking company by handing the form a record with just a code and a name, then adds
// the truck number. The company's label is left unset, unlike in the sample list.
void fillTrucking(TerminalForm *form)
{
    AllCompany company;
    company.companyCode = QStringLiteral("GDR");
    company.companyName = QStringLiteral("Gulf Dray");
    form->chooseTruckingCompany(company);
    form->truckingTruckNumberController.setText(QStringLiteral("T-88"));
}

// The look-ups the numbers started fail here; their notices go.
void quiet()
{
    // The first wait gives the look-ups time to fail and put up their notices, the close removes
    // them, and the last wait lets the window repaint. Closing without the first wait could miss a
    // notice that is still to come.
    settle(300);
    closeOverlays();
    settle(100);
}

// Ends a check shot. The notices of the look-ups are cleared before the button is tapped and
// nothing is closed afterwards, so a message left on show comes from the submit.
void submit()
{
    quiet();
    TerminalScreen *screen = shownScreen();
    if (screen)
        tap(screen->formView()->submitButton());
    settle(400);
}

// A shot of the gate form as `fill` leaves it, then left to settle
// (`quiet`) or submitted (`submit`).
std::function<void()> gateShot(void (*end)(), std::function<void(TerminalForm *)> fill)
{
    // The closure owns `fill` by move, since it is run after gateShot() has returned. It opens the
    // section anew on each run, so no form pointer is kept from one shot to the next.
    return [end, fill = std::move(fill)] {
        TerminalForm *form = showTerminal();
        if (!form)
            return;
        fill(form);
        end();
    };
}

// The list is built during static initialisation, when gateShot() is already called for each
// entry. It must therefore only build closures; the window and the controllers are first touched
// when a shot runs.
const RegisterShots YARD_SHOTS_REGISTRATION({
    {QStringLiteral("terminal_truck"),
     gateShot(quiet, [](TerminalForm *form) {
         form->truckNumberController.setText(QStringLiteral("TRK-207"));
         findDriver(form);
     })},
    {QStringLiteral("terminal_container_in"),
     gateShot(quiet, [](TerminalForm *form) {
         // The service is chosen before row 0 is filled, because the container fields belong to
         // that service.
         form->selectServiceType(QStringLiteral("CONTAINER"));
         fillContainer(form, 0, QStringLiteral("MSCU4410021"), QStringLiteral("EMPTY"));
         // The reference comes from the controller's state, not from a literal, so it is the very
         // release that showTerminal() put there.
         form->chooseReference(0, TerminalController::to().movingReference.value().data.front());
         fillTrucking(form);
     })},
    {QStringLiteral("terminal_container_out"),
     gateShot(quiet, [](TerminalForm *form) {
         // The movement is chosen before the service, and the fields are written after both, so
         // that a change of mode cannot undo the typed text.
         form->selectMovementType(QStringLiteral("OUTGATE"));
         form->selectServiceType(QStringLiteral("CONTAINER"));
         form->containerRow(0)->containerNumber.setText(QStringLiteral("CMAU2230457"));
         form->toLocationController.setText(QStringLiteral("Bayport Terminal"));
         fillTrucking(form);
     })},
    {QStringLiteral("terminal_chassis"),
     gateShot(quiet, [](TerminalForm *form) {
         form->selectServiceType(QStringLiteral("CHASSIS"));
         // No row is added here: the form has to offer a first chassis row once the CHASSIS
         // service is chosen.
         form->chassisRows().front()->setText(QStringLiteral("GDRZ100231"));
         fillTrucking(form);
     })},
    {QStringLiteral("terminal_trailer_out"),
     gateShot(quiet, [](TerminalForm *form) {
         form->selectMovementType(QStringLiteral("OUTGATE"));
         form->selectServiceType(QStringLiteral("TRAILER"));
         form->trailerNumberController.setText(QStringLiteral("TRL-5521"));
         form->licensePlateController.setText(QStringLiteral("TX 4KD-221"));
         form->trailerStatusController.setText(QStringLiteral("LOADED"));
         // Two seals are typed into the one field as a single text, separated by a comma.
         form->trailerSealController.setText(QStringLiteral("SL55120, SL55121"));
         fillTrucking(form);
     })},
    {QStringLiteral("terminal_trailer_in"),
     gateShot(quiet, [](TerminalForm *form) {
         form->selectServiceType(QStringLiteral("TRAILER"));
         form->trailerNumberController.setText(QStringLiteral("TRL-5521"));
         form->licensePlateController.setText(QStringLiteral("TX 4KD-221"));
         form->trailerReferenceController.setText(QStringLiteral("PO-7781"));
         form->customerController.setText(QStringLiteral("Halvorsen Polymers"));
         fillTrucking(form);
     })},
    {QStringLiteral("terminal_multiple_out"),
     gateShot(quiet, [](TerminalForm *form) {
         // Multiple-equipment mode is switched on before anything else, so that the rows and texts
         // that follow go into the form of that mode.
         form->setMultipleEquipment(true);
         form->selectMovementType(QStringLiteral("OUTGATE"));
         form->truckNumberController.setText(QStringLiteral("TRK-207"));
         form->chassisRows()[0]->setText(QStringLiteral("GDRZ100231"));
         // Called once for two containers: row 0 is there already and this adds row 1 for the
         // LOADED one.
         form->addContainerControllers();
         fillContainer(form, 0, QStringLiteral("MSCU4410021"), QStringLiteral("EMPTY"));
         fillContainer(form, 1, QStringLiteral("CMAU2230457"), QStringLiteral("LOADED"));
         form->toLocationController.setText(QStringLiteral("North Pier Terminal"));
         findDriver(form);
     })},
    {QStringLiteral("terminal_multiple"),
     gateShot(quiet, [](TerminalForm *form) {
         form->setMultipleEquipment(true);
         form->truckNumberController.setText(QStringLiteral("TRK-207"));
         // One chassis row exists from the start, so a single added row makes index 1 valid.
         // Without this call chassisRows()[1] would read past the end.
         form->addChassisRow();
         form->chassisRows()[0]->setText(QStringLiteral("GDRZ100231"));
         form->chassisRows()[1]->setText(QStringLiteral("GDRZ100232"));
         form->addContainerControllers();
         fillContainer(form, 0, QStringLiteral("MSCU4410021"), QStringLiteral("EMPTY"));
         fillContainer(form, 1, QStringLiteral("CMAU2230457"), QStringLiteral("LOADED"));
         form->fromLocationController.setText(QStringLiteral("Bayport Terminal"));
         findDriver(form);
     })},
    {QStringLiteral("terminal_check_truck"),
     gateShot(submit, [](TerminalForm *) {})},
    {QStringLiteral("terminal_check_driver"),
     gateShot(submit, [](TerminalForm *form) {
         // The truck number is the only input; findDriver() is left out, so the submit meets a
         // form with a truck but no driver.
         form->truckNumberController.setText(QStringLiteral("TRK-207"));
     })},
    {QStringLiteral("terminal_check_location"),
     gateShot(submit, [](TerminalForm *form) {
         // The container and the trucking part are complete, but neither a reference nor a
         // location is given.
         form->selectServiceType(QStringLiteral("CONTAINER"));
         fillContainer(form, 0, QStringLiteral("MSCU4410021"), QStringLiteral("EMPTY"));
         fillTrucking(form);
     })},
    {QStringLiteral("terminal_check_driver_company"),
     gateShot(submit, [](TerminalForm *form) {
         form->truckNumberController.setText(QStringLiteral("TRK-207"));
         findDriver(form);
         // Runs after findDriver() so that it replaces the record set there. The new driver has a
         // null company while the form's text fields still hold the first driver's values,
         // including the company name, so only the record lacks one.
         TerminalController::to().driver = User::fromJson(json::parse(R"({"id":"drv-103","firstName":"Omar",
             "lastName":"Diaz","phoneNumber":"555-0103","company":null})"));
     })},
    {QStringLiteral("terminal_check_equipment"),
     gateShot(submit, [](TerminalForm *form) {
         // A truck and a driver are given, but the chassis and container rows are left untouched.
         form->setMultipleEquipment(true);
         form->truckNumberController.setText(QStringLiteral("TRK-207"));
         findDriver(form);
     })},
    {QStringLiteral("terminal_check_chassis"),
     gateShot(submit, [](TerminalForm *form) {
         form->selectServiceType(QStringLiteral("CHASSIS"));
         fillTrucking(form);
     })},
    {QStringLiteral("terminal_check_trailer"),
     gateShot(submit, [](TerminalForm *form) {
         form->selectServiceType(QStringLiteral("TRAILER"));
         // Three spaces instead of an empty text: the field is not empty as a string, yet it holds
         // no trailer number.
         form->trailerNumberController.setText(QStringLiteral("   "));
     })},
    {QStringLiteral("terminal_check_container"),
     gateShot(submit, [](TerminalForm *form) {
         form->selectServiceType(QStringLiteral("CONTAINER"));
         fillTrucking(form);
     })},
    {QStringLiteral("terminal_check_outgate_trucking"),
     gateShot(submit, [](TerminalForm *form) {
         form->selectMovementType(QStringLiteral("OUTGATE"));
         form->selectServiceType(QStringLiteral("CONTAINER"));
         // The container number is present and fillTrucking() is left out, so the trucking fields
         // are what is missing.
         form->containerRow(0)->containerNumber.setText(QStringLiteral("CMAU2230457"));
     })},
    {QStringLiteral("terminal_check_weight"),
     gateShot(submit, [](TerminalForm *form) {
         form->setMultipleEquipment(true);
         form->truckNumberController.setText(QStringLiteral("TRK-207"));
         findDriver(form);
         form->addContainerControllers();
         fillContainer(form, 0, QStringLiteral("MSCU4410021"), QStringLiteral("EMPTY"));
         fillContainer(form, 1, QStringLiteral("CMAU2230457"), QStringLiteral("LOADED"));
         // Must follow fillContainer(), which writes a plain 3750 into the same field. The comma
         // and the unit make the text something a simple number conversion does not accept.
         form->containerRow(1)->tareWeight.setText(QStringLiteral("3,750 kg"));
     })},
});

} // namespace

} // namespace yard::screenshots
