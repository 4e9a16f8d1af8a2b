// The Transload screen against the fake back end: which requirement tabs it
// shows and what each holds, what the inbound card shows, the cargo-amount
// and packaging-picture requests, the picture thumbnails (fetched once per
// address, without the token), and the screen's banner, badges, search box
// and "Into Warehouse".

#include "app_fixture.h"
#include "transload_fixture.h"
#include "task_runner.h"

#include "controller/transload/inbound_transload_controller.h"
#include "controller/loading_instruction/loading_instruction_controller.h"
#include "controller/location/location_controller.h"
#include "controller/task_list/task_list_controller.h"
#include "services/transload/container_assignment_service.h"
#include "services/task_list/task_list_service.h"
#include "services/transload/transload_screen_service.h"
#include "services/transload/transload_service.h"
#include "utils/json.h"
#include "view/task_list/inbound/transload_screen.h"
#include "widgets/fields/basic_search_field.h"
#include "widgets/transload/inbound_transload_card.h"
#include "widgets/transload/requirement_tabs.h"
#include "widgets/transload/transload_containers_view.h"
#include "utils/timings.h"

#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTabBar>
#include <QTest>

using namespace yard;
using namespace yard::test;

namespace {

// The paths come from the constants of the services, so the address a canned reply is registered
// under and the address whose requests are counted follow the service when its path changes.
const QString kCargoPath = QString::fromLatin1(TransloadScreenService::kCargoAmountPath);
const QString kScreenOutboundPath = QString::fromLatin1(TransloadService::kOutboundEquipmentPath);
const QString kScreenTransactionPath = QString::fromLatin1(TransloadService::kTransactionPath);

// Builds the instruction through the model's own fromJson, so the rows can be written as short
// JSON and a key left out of a row tests what the model makes of an absent field.
LoadingInstructionDatum instructionFrom(const QByteArray &json)
{
    return LoadingInstructionDatum::fromJson(json::parse(json));
}

QStringList cellTexts(const RequirementContent &content)
{
    QStringList out;
    for (const RequirementCell &c : content.cells)
        out << c.label + QLatin1Char('=') + c.value + (c.isImage ? QStringLiteral(" [") + c.imageUrl + "]" : QString());
    if (!content.emptyText.isEmpty())
        out << QStringLiteral("(") + content.emptyText + ")";
    return out;
}

// Writes each row of a card section as one string, with the two halves joined by " | ". A heading
// becomes "Unit: " in front of its text; an empty heading adds neither the name nor the colon,
// which is why a customer row reads "Acme Grain | Type: Bagged".
QStringList rowTexts(const InboundCardSection &section)
{
    QStringList out;
    for (const RichTextLine &l : section.rows) {
        const auto head = [](const QString &h) { return h.isEmpty() ? h : h + QStringLiteral(": "); };
        QString line = head(l.heading) + l.text;
        // The second half counts when it has both an icon and a text. A half with one of them
        // missing is left out of the string, so an expected row without " | " also states that
        // there is no complete second half.
        if (!l.icon2.isEmpty() && !l.text2.isEmpty())
            line += QStringLiteral(" | ") + head(l.heading2) + l.text2;
        out << line;
    }
    return out;
}

// Encodes a real picture at run time, because the thumbnail test checks that the reply decodes
// into a pixmap. The buffer writes straight into the byte array, so the array is complete once
// save returns.
QByteArray pngBytes()
{
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace

// Qt Test runs init and cleanup around each data row, not just around each test function, so a row
// starts with a new AppFixture and its own back end. The tests reach the controllers through their
// to() functions, and therefore set the selections they depend on themselves instead of relying on
// an earlier test.
class TestTransloadScreen : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void requirementTabs_data();
    void requirementTabs();
    void requirementContents_data();
    void requirementContents();

    void cardSections_data();
    void cardSections();

    void packagingPicture_data();
    void packagingPicture();
    void lateRequirementPictureIsDropped_data();
    void lateRequirementPictureIsDropped();
    void cargoAmounts_data();
    void cargoAmounts();
    void storageSourceAsksNoAmounts();

    void thumbnailsFetchedOncePerAddressWithoutToken();

    void screenTabsBannerBadgesAndSearch();
    void containerTabStartsAgainWhenShownAnew();
    void intoWarehouseTargetsTheWarehouse();
    void addContainerLoadsAndOpensTheDialog();
    void floatingButtonsCoverNoContent_data();
    void floatingButtonsCoverNoContent();

private:
    // Owns the application fixture and with it the fake back end. References taken from backend()
    // in a test hold until cleanup resets this pointer.
    std::unique_ptr<AppFixture> m_app;
};

void TestTransloadScreen::init()
{
    // Without a delay the search fires as soon as the event loop runs, so the search tests need no
    // real waiting and can check with a single turn of the loop that too short a text sends
    // nothing.
    Timings::forTests().transloadSearchDebounceMs = 0;
    m_app = std::make_unique<AppFixture>();
    // This location turns up again as the last location of the warehouse target in
    // intoWarehouseTargetsTheWarehouse, so the two have to be changed together.
    LocationController::to().changeSelectedLocation(QStringLiteral("EASTPIER"));
    registerEmptyTaskLists(m_app->backend());
}

// Runs after a failed test too, so a dialog left open does not reach the next one. Overlays are
// closed first, while the fixture they were opened under still exists.
void TestTransloadScreen::cleanup()
{
    AppFixture::closeOverlays();
    m_app.reset();
}

// Each row gives the requirement flags of an instruction and the tab labels expected from them, in
// display order.
void TestTransloadScreen::requirementTabs_data()
{
    QTest::addColumn<QByteArray>("flags");
    QTest::addColumn<QStringList>("tabs");
    QTest::addRow("none") << QByteArray("{}") << QStringList{};
    // The custom label has a flag of its own but no tab, so setting it alone gives the same empty
    // list as no flags.
    QTest::addRow("only the custom label") << QByteArray(R"({"customizableLabelRequired":true})") << QStringList{};
    // The keys start with packaging and end with pallet, while the expected tabs run from Pallet
    // to Packaging. This fixes the tab order as the code's own, independent of the order in the
    // JSON.
    QTest::addRow("all, keys in another order")
        << QByteArray(R"({"packagingRequired":true,"dunnageServiceRequired":true,"additionalServiceRequired":true,
                         "qualityAssuranceRequired":true,"tagRequired":true,"palletRequired":true})")
        << QStringList{"Pallet", "Tag", "QA", "Add. Service", "Dunnage", "Packaging"};
    // A flag that is false and a flag that is absent have the same effect: Tag is false here and
    // Pallet is missing, and neither gets a tab.
    QTest::addRow("some, false ones left out")
        << QByteArray(R"({"packagingRequired":true,"tagRequired":false,"qualityAssuranceRequired":true})")
        << QStringList{"QA", "Packaging"};
}

void TestTransloadScreen::requirementTabs()
{
    QFETCH(QByteArray, flags);
    QFETCH(QStringList, tabs);
    QCOMPARE(requirementTabLabels(instructionFrom(flags)), tabs);
}

// The title picks which part of the instruction is turned into cells. The expected strings have
// the form made by cellTexts, so a missing, extra or reordered cell fails the row.
void TestTransloadScreen::requirementContents_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QByteArray>("instruction");
    QTest::addColumn<QStringList>("cells");

    // The %1 is filled with true or false by the two packaging rows, so they differ in nothing but
    // the inventory flag. Weight and capacity have different values on purpose of the comparison:
    // the "Packaging Weight" cell is expected to show the capacity, 55, and not the 0.5. The
    // constant is copied before the replacement because replace changes the array it is called on.
    const QByteArray packaging = R"({"packagingInfo":{"packagingType":"Bag","packagingWeight":0.5,
        "packagingCapacity":55,"weightUnit":"LB","isFromInventory":%1,"width":48,"length":40,"height":36,
        "sizeUnit":"IN","packagingColor":"White"}})";
    // Packaging from inventory adds dimension, colour and picture to the three basic cells. The
    // picture address is not part of the instruction; it is the third argument that
    // requirementContents passes to requirementContent.
    QTest::addRow("packaging from inventory")
        << "Packaging" << QByteArray(packaging).replace("%1", "true")
        << QStringList{"Type=Bag", "Packaging Weight=55 LB", "From Inventory=Yes", "Dimension=48x40x36 IN",
                       "Color=White", "Picture=Tap to view [http://pics/pack.png]"};
    // The JSON still holds sizes and a colour, yet the content stops after "From Inventory=No":
    // the flag decides, not whether the data is there.
    QTest::addRow("packaging not from inventory: no picture cell")
        << "Packaging" << QByteArray(packaging).replace("%1", "false")
        << QStringList{"Type=Bag", "Packaging Weight=55 LB", "From Inventory=No"};
    // Several pallet instructions share one cell per quantity, joined with a comma: 20 and 10
    // pallets give "20, 10", and equal values are kept, so 50 and 50 give "50, 50". The picture
    // cell reads "No Picture" since the packaging address handed in does not serve the pallet tab.
    QTest::addRow("pallet, two instructions")
        << "Pallet"
        << QByteArray(R"({"palletInfo":{"isFromInventory":true,"material":"Wood","width":40,"length":48,"height":6,
               "sizeUnit":"IN","instructions":[{"palletQty":20,"packagingQty":50},{"palletQty":10,"packagingQty":50}]}})")
        << QStringList{"Pallet Qty=20, 10", "Bags per Pallet=50, 50", "From Inventory=Yes", "Material=Wood",
                       "Dimension=40x48x6 IN", "Picture=No Picture"};
    // The service type is compared with its case. Both entries carry a samplingAmount, but
    // "Sampling" gets a quantity cell and "sampling" does not, so the 3 appears nowhere.
    QTest::addRow("quality assurance: Sampling has a quantity, sampling does not")
        << "QA"
        << QByteArray(R"({"qualityAssurance":[{"serviceType":"Sampling","serviceProvider":"Gulf","samplingAmount":2},
               {"serviceType":"sampling","serviceProvider":"Bay","samplingAmount":3}]})")
        << QStringList{"Type=Sampling", "Provider=Gulf", "Quantity=2", "Type=sampling", "Provider=Bay"};
    QTest::addRow("quality assurance empty")
        << "QA" << QByteArray(R"({"qualityAssurance":[]})")
        << QStringList{"(No Quality Assurance data available)"};
    // A quantity of zero and a flag that is false produce no cell. Debag is true in this row and
    // has no cell either. The extra pictures are numbered from 1 in the order of the array, with
    // description and amount joined into one value.
    QTest::addRow("additional service: sorting, no unit count, no silica gel")
        << "Add. Service"
        << QByteArray(R"({"additionalService":{"silicaGelPackQty":0,"rebag":true,"debag":true,"unitCount":false,
               "sorting":true,"pictures":[{"pictureDescription":"Door","pictureAmount":2},
               {"pictureDescription":"Seal","pictureAmount":1}]}})")
        << QStringList{"Rebag=Yes", "Sorting=Yes", "Extra Picture 1=Door - Amount: 2",
                       "Extra Picture 2=Seal - Amount: 1"};
    QTest::addRow("additional service: silica gel and unit count")
        << "Add. Service" << QByteArray(R"({"additionalService":{"silicaGelPackQty":4,"unitCount":true,"sorting":false}})")
        << QStringList{"Silica gel=4", "Unit Count=Yes"};
    // The tag data sits inside additionalService, under taggingService. A side whose picture path
    // is empty keeps its cell with the text "No Picture", unlike a zero quantity, whose cell
    // disappears.
    QTest::addRow("tag with one picture")
        << "Tag"
        << QByteArray(R"({"additionalService":{"taggingService":{"taggingType":"Printed",
               "frontPicture":{"picturePath":"https://pics/front.png"},"backPicture":{"picturePath":""}}}})")
        << QStringList{"Type=Printed", "Front Pic=Tap to view [https://pics/front.png]", "Back Pic=No Picture"};
    // Clips come first in the JSON, yet Airbag is listed first, so the order is that of the code's
    // own table. A key the table does not know, here "other", is passed over without an error.
    QTest::addRow("dunnage in table order, zero and unknown keys left out")
        << "Dunnage" << QByteArray(R"({"dunnageService":{"clipsQty":2,"airbagQty":4,"cardboardQty":0,"other":9}})")
        << QStringList{"Airbag=4", "Clips=2"};
    // A service that is present but has nothing above zero leaves no cells, and the tab then shows
    // the same message as when the service is absent.
    QTest::addRow("dunnage all zero says so") << "Dunnage" << QByteArray(R"({"dunnageService":{"airbagQty":0}})")
                                              << QStringList{"(No Dunnage data available)"};
    QTest::addRow("dunnage absent says so") << "Dunnage" << QByteArray("{}")
                                            << QStringList{"(No Dunnage data available)"};
    // An additionalService object exists here but has no taggingService, so the Tag tab has to
    // look one level deeper before it can call itself empty.
    QTest::addRow("tag absent says so") << "Tag" << QByteArray(R"({"additionalService":{"rebag":true}})")
                                        << QStringList{"(No Tag data available)"};
}

void TestTransloadScreen::requirementContents()
{
    QFETCH(QString, title);
    QFETCH(QByteArray, instruction);
    QFETCH(QStringList, cells);
    const RequirementContent content =
        requirementContent(title, instructionFrom(instruction), QStringLiteral("http://pics/pack.png"), QString());
    QCOMPARE(cellTexts(content), cells);
}

// titles lists the headings of the whole card; cargoRows belongs to the first section and
// loadingRows to the last. The booking rows are the same wherever that section appears, so
// cardSections holds them itself.
void TestTransloadScreen::cardSections_data()
{
    QTest::addColumn<bool>("inbound");
    QTest::addColumn<QByteArray>("instruction");
    QTest::addColumn<std::optional<double>>("amount");
    QTest::addColumn<std::optional<double>>("initial");
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<QStringList>("cargoRows");
    QTest::addColumn<QStringList>("loadingRows");

    const QByteArray specific = R"({"amountRequest":"SPECIFIC AMOUNT","amountValue":25,"transloadType":"BAG",
        "commodity":"WHEAT","grade":"A","specialNote":"Keep dry"})";
    // Amounts are shown rounded to whole numbers: a balance of 1234.6 reads 1235. The bill is the
    // initial amount and the balance the current one. The requested value follows its kind after a
    // dash, and the grade gets a dash of its own, as in "WHEAT -A".
    QTest::addRow("inbound with amounts")
        << true << specific << std::optional<double>(1234.6) << std::optional<double>(2000)
        << QStringList{"Cargo Details", "Booking Details", "Loading Details"}
        << QStringList{"Acme Grain | Type: Bagged", "Unit: MSCU1234567 | C. Type: Grain", "Bill: 2000 | Balance: 1235"}
        << QStringList{"Req: SPECIFIC AMOUNT-25 | Type: BAG", "Commodity & Grade: WHEAT -A", "Notes: Keep dry"};
    // An instruction into storage has no booking section, although cardSections supplies a
    // booking. Unknown amounts read "--", not 0. "SPECIFIC AMOUNT" keeps its dash when the value
    // is missing, and an empty grade drops its dash but leaves the blank after the commodity, so
    // the trailing spaces in the expected text matter.
    QTest::addRow("inbound without amounts, into storage, no amount value, empty grade")
        << true
        << QByteArray(R"({"isIntoStorage":true,"amountRequest":"SPECIFIC AMOUNT","commodity":"WHEAT","grade":""})")
        << std::optional<double>() << std::optional<double>()
        << QStringList{"Cargo Details", "Loading Details"}
        << QStringList{"Acme Grain | Type: Bagged", "Unit: MSCU1234567 | C. Type: Grain", "Bill: -- | Balance: --"}
        << QStringList{"Req: SPECIFIC AMOUNT-", "Commodity & Grade: WHEAT ", "Notes: "};
    // A storage source shows its remaining amount, 800, in place of bill and balance; the 5 and 9
    // passed in must not show up. A request other than a specific amount, here ALL, gets no dash,
    // and the transload types are joined into one text.
    QTest::addRow("storage source")
        << false << QByteArray(R"({"amountRequest":"ALL","commodity":"CORN"})") << std::optional<double>(5)
        << std::optional<double>(9) << QStringList{"Cargo Details", "Booking Details", "Loading Details"}
        << QStringList{"Harbor Co | Type: BAG, BLK", "Unit: A-01 | C. Type: Corn", "R. Amount: 800"}
        << QStringList{"Req: ALL", "Commodity & Grade: CORN ", "Notes: "};
}

// Builds the card input from plain data and calls inboundCardSections directly, so no screen and
// no request are involved. Everything a row does not name, such as customer and booking, is fixed
// here, and the expected texts in cardSections_data depend on it.
void TestTransloadScreen::cardSections()
{
    QFETCH(bool, inbound);
    QFETCH(QByteArray, instruction);
    QFETCH(std::optional<double>, amount);
    QFETCH(std::optional<double>, initial);
    QFETCH(QStringList, titles);
    QFETCH(QStringList, cargoRows);
    QFETCH(QStringList, loadingRows);

    InboundCardInput in;
    if (inbound) {
        InboundDatum unit;
        unit.id = QStringLiteral("eq-1");
        unit.equipmentNumber = QStringLiteral("MSCU1234567");
        inbound_task_list::Cargo cargo;
        cargo.customerName = QStringLiteral("Acme Grain");
        cargo.cargoType = QStringLiteral("Bagged");
        cargo.commodityType = QStringLiteral("Grain");
        unit.cargo = {cargo};
        in.source = unit;
    } else {
        StorageDatum storage;
        storage.customer = QStringLiteral("Harbor Co");
        storage.transloadType = {QStringLiteral("BAG"), QStringLiteral("BLK")};
        storage.locationCode = QStringLiteral("A-01");
        storage.commodityType = QStringLiteral("Corn");
        storage.remainingAmount = QStringLiteral("800");
        in.source = storage;
    }
    // The source holds either an inbound or a storage record, and this flag says which. It must
    // agree with the branch above, which is why both come from the same column.
    in.isInboundSource = inbound;
    in.instruction = instructionFrom(instruction);
    // The booking is filled in for each row, also for the one into storage. A missing "Booking
    // Details" section is therefore the result of the instruction, not of a missing booking.
    Bookings booking = Bookings::empty();
    booking.bookingNumber = QStringLiteral("EBKG1");
    booking.shippingLine = QStringLiteral("MSC");
    booking_model::ContainerSize high;
    high.name = QStringLiteral("40' High Cube");
    booking_model::ContainerSize dry;
    dry.name = QStringLiteral("20' Dry");
    booking.containerSizes = {high, dry};
    booking.quantityOfContainerAssigned = JsonNumber::whole(2);
    booking.quantityOfContainerRequested = JsonNumber::whole(5);
    in.booking = booking;
    in.cargoAmount = amount;
    in.cargoAmountInitial = initial;

    const QList<InboundCardSection> sections = inboundCardSections(in, false);
    QStringList got;
    for (const InboundCardSection &s : sections)
        got << s.title;
    // This comparison has to come first. It ends the test on a mismatch, so first(), last() and
    // at(1) below are not reached with a list that is empty or too short.
    QCOMPARE(got, titles);
    QCOMPARE(rowTexts(sections.first()), cargoRows);
    QCOMPARE(rowTexts(sections.last()), loadingRows);
    // With the titles confirmed, index 1 is the booking section. Its rows join the two container
    // sizes with a comma, show assigned before requested as "2 / 5", and print "--" for the date,
    // which was not set.
    if (titles.contains("Booking Details"))
        QCOMPARE(rowTexts(sections.at(1)),
                 (QStringList{"EBKG1 | SS Line: MSC", "Con. Size: 40' High Cube, 20' Dry | # of Con.: 2 / 5",
                              "LRD: --"}));
}

// rawPath is the path as sent over the wire, still percent-encoded; address is what the controller
// should hold afterwards, and is empty when the reply brings no picture.
void TestTransloadScreen::packagingPicture_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QByteArray>("rawPath");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QString>("address");
    const QByteArray found = R"({"success":true,"data":{"picture":{"picturePath":"https://pics/p.png"}}})";
    QTest::addRow("plain id") << "k-1" << QByteArray("/Packaging/GetPackaging/k-1") << found
                              << "https://pics/p.png";
    // An id may contain characters that have a meaning in an address. The slash must travel as
    // %2F, the blank as %20 and the question mark as %3F; unencoded, the slash would split the id
    // into two segments and the question mark would start a query.
    QTest::addRow("id with a slash, blank and question mark is one segment")
        << "k/1 2?x" << QByteArray("/Packaging/GetPackaging/k%2F1%202%3Fx") << found << "https://pics/p.png";
    // The refusal arrives with HTTP status 200, so the success field in the body has to be read,
    // not just the status.
    QTest::addRow("refused") << "k-1" << QByteArray("/Packaging/GetPackaging/k-1")
                             << QByteArray(R"({"success":false,"data":null})") << "";
    QTest::addRow("no picture") << "k-1" << QByteArray("/Packaging/GetPackaging/k-1")
                                << QByteArray(R"({"success":true,"data":{"picture":null}})") << "";
}

void TestTransloadScreen::packagingPicture()
{
    QFETCH(QString, id);
    QFETCH(QByteArray, rawPath);
    QFETCH(QByteArray, reply);
    QFETCH(QString, address);
    // The route is registered with the id in plain form while the check below looks at the encoded
    // path, so the row with special characters tests that both describe the same request.
    m_app->backend().on("GET", QStringLiteral("/Packaging/GetPackaging/") + id, CannedReply::json(200, reply));
    InboundTransloadController &c = InboundTransloadController::to();
    // An old value is put in place first, so that the rows expecting an empty address prove that
    // it was cleared and not merely left unset.
    c.packagingPicturePath = QStringLiteral("old");
    runTask(c.getPackagingPicture(id));
    QCOMPARE(m_app->backend().requests().size(), 1);
    QCOMPARE(m_app->backend().requests().first().rawPath, rawPath);
    QCOMPARE(c.packagingPicturePath.value(), address);
    // The pallet picture comes from the same endpoint, so the one canned reply serves both, but
    // the result is kept in a field of its own.
    runTask(c.getPalletPicture(id));
    QCOMPARE(c.palletPicturePath.value(), address);

    // An empty id asks nothing.
    m_app->backend().clearRequests();
    runTask(c.getPackagingPicture(QString()));
    QVERIFY(m_app->backend().requests().isEmpty());
    // Asking nothing still clears the field: in the rows with a picture it held an address up to
    // here, which would otherwise stay on show for an instruction without packaging.
    QCOMPARE(c.packagingPicturePath.value(), QString());
}

// Two kinds of picture times two ways for a request to become outdated: a newer request of the
// same kind, or a change of the selected instruction with no new request at all.
void TestTransloadScreen::lateRequirementPictureIsDropped_data()
{
    QTest::addColumn<bool>("pallet");
    QTest::addColumn<bool>("otherInstruction");
    QTest::addRow("packaging, opened again") << false << false;
    QTest::addRow("pallet, opened again") << true << false;
    QTest::addRow("packaging, another instruction") << false << true;
    QTest::addRow("pallet, another instruction") << true << true;
}

// The picture of an earlier opening answers last: it is not the picture of
// the instruction now shown, so it is dropped.
void TestTransloadScreen::lateRequirementPictureIsDropped()
{
    QFETCH(bool, pallet);
    QFETCH(bool, otherInstruction);
    FakeBackend &backend = m_app->backend();
    // The delay makes the older request finish after the newer one, which is the order in which a
    // late answer could overwrite the right picture.
    CannedReply slow = CannedReply::json(200, R"({"success":true,"data":{"picture":{"picturePath":"https://pics/old.png"}}})");
    slow.delayMs = 300;
    backend.on("GET", QStringLiteral("/Packaging/GetPackaging/k-old"), slow);
    backend.on("GET", QStringLiteral("/Packaging/GetPackaging/k-new"),
               CannedReply::json(200, R"({"success":true,"data":{"picture":{"picturePath":"https://pics/new.png"}}})"));
    InboundTransloadController &c = InboundTransloadController::to();
    auto &li = LoadingInstructionController::to();
    li.selectedLoadingInstruction = instructionFrom(R"({"transloadOrderId":"to-1","loadingInstructionId":"li-1"})");
    const auto load = [&c, pallet](const QString &id) {
        return pallet ? c.getPalletPicture(id) : c.getPackagingPicture(id);
    };
    const auto path = [&c, pallet] { return pallet ? c.palletPicturePath.value() : c.packagingPicturePath.value(); };

    // The task is started but not awaited, so the old request stays open while the test goes on.
    // Waiting until the back end has counted it makes sure that the switch below happens with the
    // request already under way.
    QCoro::Task<void> earlier = load(QStringLiteral("k-old"));
    QTRY_COMPARE(backend.count(QStringLiteral("/Packaging/GetPackaging/k-old")), 1);
    QString expected;
    if (otherInstruction) {
        // The next instruction has no picture of its own.
        li.selectedLoadingInstruction = instructionFrom(R"({"transloadOrderId":"to-1","loadingInstructionId":"li-2"})");
    } else {
        runTask(load(QStringLiteral("k-new")));
        expected = QStringLiteral("https://pics/new.png");
    }
    // Confirms the state before the late answer arrives, so that a failure of the same check after
    // it can be put down to that answer.
    QCOMPARE(path(), expected);
    // Lets the delayed request run to its end. Without this wait the last comparison would be made
    // before the old picture had arrived and would prove nothing.
    runTask(std::move(earlier));
    QCOMPARE(path(), expected);
}

// An empty optional means that the amount is unknown, which differs from zero. The service may
// send an amount as text or as a number, and both forms are covered.
void TestTransloadScreen::cargoAmounts_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<std::optional<double>>("amount");
    QTest::addColumn<std::optional<double>>("initial");
    QTest::addRow("text and number") << 200
                                     << QByteArray(R"({"success":true,"data":{"cargoAmount":"1234.6","cargoAmountInitial":2000}})")
                                     << std::optional<double>(1234.6) << std::optional<double>(2000);
    // The two amounts are judged separately: "n/a" leaves the current amount unknown, while the
    // initial amount in the same reply is still read as 2000.
    QTest::addRow("text that is no number")
        << 200 << QByteArray(R"({"success":true,"data":{"cargoAmount":"n/a","cargoAmountInitial":"2000"}})")
        << std::optional<double>() << std::optional<double>(2000);
    // The reply carries an amount of 5 together with success false. The 5 must be ignored, since a
    // refused reply counts as having no data.
    QTest::addRow("refused") << 200 << QByteArray(R"({"success":false,"data":{"cargoAmount":5}})")
                             << std::optional<double>() << std::optional<double>();
    QTest::addRow("not found") << 404 << QByteArray(R"({"success":false})") << std::optional<double>()
                                  << std::optional<double>();
}

void TestTransloadScreen::cargoAmounts()
{
    QFETCH(int, status);
    QFETCH(QByteArray, reply);
    QFETCH(std::optional<double>, amount);
    QFETCH(std::optional<double>, initial);
    m_app->backend().on("POST", kCargoPath, CannedReply::json(status, reply));
    auto &li = LoadingInstructionController::to();
    // An inbound selection is what lets the request go out; storageSourceAsksNoAmounts sets up the
    // same cargo with a storage selection and expects no request.
    li.selectionType = LoadingInstructionController::InsSelectionType::inbound;
    CargoAssigned cargo = CargoAssigned::empty();
    cargo.cargoId = QStringLiteral("c-9");
    li.selectedCargo = cargo;
    InboundDatum unit;
    unit.id = QStringLiteral("eq-7");
    TaskListController::to().selectedInboundDatum = unit;
    InboundTransloadController &c = InboundTransloadController::to();
    // Values that no row expects are put in first, so a failed request has to clear both amounts
    // and cannot pass by leaving them alone.
    c.cargoAmount = 1.0;
    c.cargoAmountInitial = 2.0;

    runTask(c.loadSelectedCargoAmounts(true));

    QCOMPARE(m_app->backend().count(kCargoPath), 1);
    // The body is compared byte for byte, including the order of the keys. The equipment id comes
    // from the selected inbound record and the cargo id from the selected cargo, two different
    // controllers.
    QCOMPARE(m_app->backend().lastRequestTo(kCargoPath).body, QByteArray(R"({"equipmentId":"eq-7","cargoId":"c-9"})"));
    QCOMPARE(c.cargoAmount.value(), amount);
    QCOMPARE(c.cargoAmountInitial.value(), initial);
    // The busy state must end in the refused and not-found rows as well, and neither of them may
    // open an error dialog: a failed load shows as unknown amounts.
    QVERIFY(!c.cargoAmountLoads.isBusy());
    QVERIFY(openDialogNames().isEmpty());
}

void TestTransloadScreen::storageSourceAsksNoAmounts()
{
    auto &li = LoadingInstructionController::to();
    li.selectionType = LoadingInstructionController::InsSelectionType::storage;
    CargoAssigned cargo = CargoAssigned::empty();
    cargo.cargoId = QStringLiteral("c-9");
    li.selectedCargo = cargo;
    // The cargo id is set, so the storage selection is the one thing that holds the request back.
    // The earlier amount must still go, or the card would show the figure of another cargo.
    InboundTransloadController::to().cargoAmount = 3.0;
    runTask(InboundTransloadController::to().loadSelectedCargoAmounts(true));
    QVERIFY(m_app->backend().requests().isEmpty());
    QVERIFY(!InboundTransloadController::to().cargoAmount.value());
}

void TestTransloadScreen::thumbnailsFetchedOncePerAddressWithoutToken()
{
    m_app->backend().on("GET", QStringLiteral("/pics/a.png"), CannedReply{200, pngBytes(), "image/png", {}, 0});
    // The cells share this store through a pointer. It is declared before them and so destroyed
    // after them.
    PictureThumbnails thumbnails;
    const QString url = m_app->backend().url(QStringLiteral("/pics/a.png")).toString();
    // The spy is attached before the first cell is built, because building a picture cell is what
    // starts the fetch.
    QSignalSpy arrived(&thumbnails, &PictureThumbnails::arrived);
    // The first two cells ask for the same address before the reply is in, so they must share one
    // request. The third is built after the arrival and must be served from the stored picture.
    // One request in total, counted below, covers both cases.
    ColumnStyleSingleFieldDetail first(RequirementCell{"Picture", "Tap to view", true, url, false}, &thumbnails);
    ColumnStyleSingleFieldDetail second(RequirementCell{"Front Pic", "Tap to view", true, url, false}, &thumbnails);
    QTRY_COMPARE(arrived.size(), 1);
    QVERIFY(!thumbnails.thumbnail(url).isNull());
    ColumnStyleSingleFieldDetail third(RequirementCell{"Back Pic", "Tap to view", true, url, false}, &thumbnails);
    for (auto *cell : {&first, &second, &third}) {
        auto *picture = cell->findChild<QLabel *>(QStringLiteral("requirementCellPicture"));
        QVERIFY(picture);
        QTRY_VERIFY(!picture->pixmap().isNull());
    }
    QCOMPARE(m_app->backend().count(QStringLiteral("/pics/a.png")), 1);
    // The address comes from the data and may point to another host, so the sign-in header must
    // not go along with the request.
    QVERIFY(m_app->backend().lastRequestTo(QStringLiteral("/pics/a.png")).header("authorization").isEmpty());

    // An address that is not http/https is never fetched.
    QImage none = thumbnails.thumbnail(QStringLiteral("file:///etc/hostname"));
    // The refused address is reported through the same signal as a fetched one, bringing the count
    // from 1 to 2, so a waiting cell is told that there is an outcome. The picture for it stays
    // null.
    QTRY_COMPARE(arrived.size(), 2);
    QVERIFY(thumbnails.thumbnail(QStringLiteral("file:///etc/hostname")).isNull());
    QVERIFY(none.isNull());

    // A cell without an address, or not a picture cell, opens nothing.
    ColumnStyleSingleFieldDetail plain(RequirementCell{"Picture", "No Picture", false, QString(), false}, &thumbnails);
    QVERIFY(!plain.activate());
}

void TestTransloadScreen::screenTabsBannerBadgesAndSearch()
{
    FakeBackend &backend = m_app->backend();
    // The back end answers by the search text in the request body: an empty value gives four
    // containers, and a text gives one. A changed badge therefore shows that the search text
    // really reached the service.
    backend.on("POST", kScreenOutboundPath, [](const RecordedRequest &request) {
        const QByteArray rows = request.body.contains(R"("value":"")")
                                    ? R"([{"equipmentId":"o1","equipmentNumber":"MSCU1","equipmentStatus":"LOADED"},
                                         {"equipmentId":"o2","equipmentNumber":"MSCU2","equipmentStatus":"PARTIAL"},
                                         {"equipmentId":"o3","equipmentNumber":"MSCU3","equipmentStatus":"EMPTY"},
                                         {"equipmentId":"o4","equipmentNumber":"MSCU4","equipmentStatus":"EMPTY"}])"
                                    : R"([{"equipmentId":"o1","equipmentNumber":"MSCU1","equipmentStatus":"LOADED"}])";
        return CannedReply::json(200, R"({"success":true,"messages":[],"data":)" + rows + "}");
    });
    backend.on("POST", kScreenTransactionPath, CannedReply::json(200, R"({"success":true,"messages":[],"data":[]})"));
    // The instruction below names packaging k-1, and the screen asks for its picture without any
    // tab being opened. The reply has no address, so no thumbnail is fetched on top of it.
    backend.on("GET", QStringLiteral("/Packaging/GetPackaging/k-1"),
               CannedReply::json(200, R"({"success":true,"data":{"picture":{"picturePath":""}}})"));

    auto &li = LoadingInstructionController::to();
    li.selectionType = LoadingInstructionController::InsSelectionType::storage;
    li.selectedLoadingInstruction = instructionFrom(
        R"({"transloadOrderId":"to-1","loadingInstructionId":"li-1","transloadType":"BAG","specialLoadLimit":12.5,
            "packagingRequired":true,"qualityAssuranceRequired":true,"packagingInfo":{"packagingId":"k-1"},
            "actionsRequired":["THIRD PARTY","LOADED INBOUND EQUIPMENT"]})");
    Bookings booking = Bookings::empty();
    booking.id = QStringLiteral("bk-1");
    li.selectedBooking = booking;

    TransloadScreen screen{LoadingTaskRecord(StorageDatum{})};
    screen.resize(1280, 900);
    QCOMPARE(screen.requirementTabs(), (QStringList{"QA", "Packaging"}));
    auto *chip = screen.findChild<QLabel *>(QStringLiteral("specialLoadLimitChip"));
    QVERIFY(chip);
    QCOMPARE(chip->text(), QStringLiteral("Special Load Limit: 12.5"));
    // The instruction does not mention storage, so the chip and "Into Warehouse" are missing and
    // "Add Container" is offered. intoWarehouseTargetsTheWarehouse covers the opposite case.
    QVERIFY(!screen.findChild<QLabel *>(QStringLiteral("intoStorageChip")));
    QVERIFY(!screen.findChild<QWidget *>(QStringLiteral("intoWarehouseButton")));
    QVERIFY(screen.findChild<QWidget *>(QStringLiteral("addContainerButton")));
    auto *banner = screen.findChild<QLabel *>(QStringLiteral("pendingInspectionText"));
    QVERIFY(banner);
    QVERIFY(banner->text().contains(QStringLiteral("Please complete pending inspections: <b>THIRD PARTY, "
                                                   "LOADED INBOUND EQUIPMENT</b>")));
    // The badges are the total followed by loaded, partial and empty. The four containers are one
    // loaded, one partial and two empty, hence 4, 1, 1, 2; after the search the single loaded one
    // gives 1, 1, 0, 0.
    QTRY_COMPARE(screen.badgeCounts(), (QList<int>{4, 1, 1, 2}));
    QTRY_COMPARE(backend.count(QStringLiteral("/Packaging/GetPackaging/k-1")), 1);
    // The transactions page is built, and asks for its list, only once its
    // tab is chosen.
    QVERIFY(!screen.findChild<QWidget *>(QStringLiteral("transactionPage")));
    QCOMPARE(backend.count(kScreenTransactionPath), 0);

    // Three characters reload the containers; the badges follow.
    auto *search = screen.findChild<BasicSearchField *>(QStringLiteral("transloadSearch"));
    QVERIFY(search);
    backend.clearRequests();
    QTest::keyClicks(search->lineEdit(), QStringLiteral("MS"));
    // One turn of the event loop is enough for a search without delay to fire, so a count of zero
    // after it means that two characters do not start a search.
    QTest::qWait(0);
    QCOMPARE(backend.count(kScreenOutboundPath), 0);
    QTest::keyClicks(search->lineEdit(), QStringLiteral("C"));
    QTRY_COMPARE(backend.count(kScreenOutboundPath), 1);
    QVERIFY(backend.lastRequestTo(kScreenOutboundPath).body.contains(R"("value":"MSC")"));
    QTRY_COMPARE(screen.badgeCounts(), (QList<int>{1, 1, 0, 0}));

    // The Transaction tab, shown anew, reloads its list; it edits its own
    // search text.
    auto *bar = screen.findChild<QTabBar *>(QStringLiteral("transloadMainTabBar"));
    QVERIFY(bar);
    // Choosing the tab builds its page and loads the list once. The three characters typed next
    // bring the count to 2. The search box is shared by both tabs but each keeps its text in a
    // field of its own, so "MSC" is still stored for the containers.
    bar->setCurrentIndex(1);
    QCOMPARE(screen.currentMainTab(), 1);
    QCOMPARE(search->lineEdit()->text(), QString());
    QTRY_COMPARE(backend.count(kScreenTransactionPath), 1);
    QTest::keyClicks(search->lineEdit(), QStringLiteral("TX1"));
    QTRY_COMPARE(backend.count(kScreenTransactionPath), 2);
    QVERIFY(backend.lastRequestTo(kScreenTransactionPath).body.contains(R"("value":"TX1")"));
    QCOMPARE(InboundTransloadController::to().transactionSearchField.value(), QStringLiteral("TX1"));
    QCOMPARE(InboundTransloadController::to().outboundEquipmentSearchField.value(), QStringLiteral("MSC"));
    // The Container tab, shown anew, starts again with an empty search.
    bar->setCurrentIndex(0);
    QCOMPARE(search->lineEdit()->text(), QString());
}

// Back from the Transaction tab, the Container tab starts again as it did
// when the screen opened: an empty search, the containers asked for again,
// no container selected.
void TestTransloadScreen::containerTabStartsAgainWhenShownAnew()
{
    FakeBackend &backend = m_app->backend();
    backend.on("POST", kScreenOutboundPath, [](const RecordedRequest &request) {
        const QByteArray rows = request.body.contains(R"("value":"")")
                                    ? R"([{"equipmentId":"o1","equipmentNumber":"MSCU1","equipmentStatus":"LOADED"},
                                         {"equipmentId":"o2","equipmentNumber":"TGHU2","equipmentStatus":"EMPTY"}])"
                                    : R"([{"equipmentId":"o1","equipmentNumber":"MSCU1","equipmentStatus":"LOADED"}])";
        return CannedReply::json(200, R"({"success":true,"messages":[],"data":)" + rows + "}");
    });
    backend.on("POST", kScreenTransactionPath, CannedReply::json(200, R"({"success":true,"messages":[],"data":[]})"));
    auto &li = LoadingInstructionController::to();
    li.selectionType = LoadingInstructionController::InsSelectionType::storage;
    li.selectedLoadingInstruction =
        instructionFrom(R"({"transloadOrderId":"to-1","loadingInstructionId":"li-1","transloadType":"BAG"})");
    Bookings booking = Bookings::empty();
    booking.id = QStringLiteral("bk-1");
    li.selectedBooking = booking;

    TransloadScreen screen{LoadingTaskRecord(StorageDatum{})};
    screen.resize(1280, 900);
    // The tabs are pressed with the mouse at their real positions further down, so the window has
    // to be shown and laid out first.
    screen.show();
    QVERIFY(QTest::qWaitForWindowExposed(&screen));
    QTabBar *bar = nullptr;
    QTRY_VERIFY((bar = screen.findChild<QTabBar *>(QStringLiteral("transloadMainTabBar"))));
    auto *containers = screen.findChild<CardViewTransloadContainers *>();
    QVERIFY(containers);
    auto *search = screen.findChild<BasicSearchField *>(QStringLiteral("transloadSearch"));
    QVERIFY(search);
    QTRY_COMPARE(cardTitles(containers->grid()), (QStringList{"MSCU1", "TGHU2"}));

    // The operator searches, and a container is chosen.
    QTest::keyClicks(search->lineEdit(), QStringLiteral("MSC"));
    QTRY_COMPARE(cardTitles(containers->grid()), QStringList{"MSCU1"});
    auto &transload = InboundTransloadController::to();
    // Selects the one container left by the search, so that the return to the tab has both a
    // search text and a selection to reset.
    transload.selectedOutboundEquipment = transload.outboundEquipment.value().data.front();

    // Presses a tab the way a person does, with the button held for a moment. The wait runs the
    // event loop between press and release, so work set off by the press, such as rebuilding the
    // page, takes place while the button is still down. Setting the index directly would skip
    // that.
    const auto holdTab = [bar](int index) {
        const QPoint at = bar->tabRect(index).center();
        QTest::mousePress(bar, Qt::LeftButton, {}, at);
        QTest::qWait(120);
        QTest::mouseRelease(bar, Qt::LeftButton, {}, at);
    };
    holdTab(1);
    QTRY_COMPARE(screen.currentMainTab(), 1);
    // Cleared after the Transaction tab is showing, so the single request counted below can come
    // from nothing but the return to the Container tab.
    backend.clearRequests();
    holdTab(0);
    QTRY_COMPARE(screen.currentMainTab(), 0);

    QCOMPARE(search->lineEdit()->text(), QString());
    QCOMPARE(transload.outboundEquipmentSearchField.value(), QString());
    // The cleared selection is an empty record whose number is an empty string, not an absent one;
    // the explicit optional around the string keeps the two apart in the comparison.
    QCOMPARE(transload.selectedOutboundEquipment.value().equipmentNumber, std::optional<QString>(QString()));
    QTRY_COMPARE(backend.count(kScreenOutboundPath), 1);
    QVERIFY(backend.lastRequestTo(kScreenOutboundPath).body.contains(R"("value":"")"));
    // The container hidden by the search is back in the grid, which shows that the new reply was
    // displayed and not just requested.
    QTRY_COMPARE(cardTitles(containers->grid()), (QStringList{"MSCU1", "TGHU2"}));
}

void TestTransloadScreen::intoWarehouseTargetsTheWarehouse()
{
    m_app->backend().on("*", kScreenOutboundPath, CannedReply::json(200, R"({"success":true,"data":[]})"));
    m_app->backend().on("*", kScreenTransactionPath, CannedReply::json(200, R"({"success":true,"data":[]})"));
    auto &li = LoadingInstructionController::to();
    li.selectionType = LoadingInstructionController::InsSelectionType::storage;
    li.selectedLoadingInstruction =
        instructionFrom(R"({"transloadOrderId":"to-1","loadingInstructionId":"li-1","transloadType":"BLK",
                            "isIntoStorage":true})");
    // The screen is not shown in this test: its chips and buttons exist once it is built, and the
    // action is called directly.
    TransloadScreen screen{LoadingTaskRecord(StorageDatum{})};
    auto *chip = screen.findChild<QLabel *>(QStringLiteral("intoStorageChip"));
    QVERIFY(chip);
    QCOMPARE(chip->text(), QStringLiteral("Into Storage: Yes"));
    QVERIFY(!screen.findChild<QLabel *>(QStringLiteral("specialLoadLimitChip")));
    QVERIFY(screen.findChild<QWidget *>(QStringLiteral("intoWarehouseButton")));
    QTRY_COMPARE(screen.badgeCounts(), (QList<int>{0, 0, 0, 0}));
    screen.startIntoWarehouse();
    const auto &c = InboundTransloadController::to();
    // The warehouse is handled as an outbound equipment record with the number WAREHOUSE, placed
    // at the location chosen in init. A separate flag marks the move, so code that needs to know
    // does not have to compare the number.
    QCOMPARE(c.selectedOutboundEquipment.value().equipmentNumber, std::optional<QString>(QStringLiteral("WAREHOUSE")));
    QCOMPARE(c.selectedOutboundEquipment.value().lastLocation, std::optional<QString>(QStringLiteral("EASTPIER")));
    QVERIFY(c.isIntoWarehouse.value());
}

// "Add Container" starts the available-equipment load and opens the dialog
// at once, which shows the rows as they arrive.
void TestTransloadScreen::addContainerLoadsAndOpensTheDialog()
{
    const QString availablePath = QString::fromLatin1(ContainerAssignmentService::kAvailableEquipmentPath);
    m_app->backend().on("*", kScreenOutboundPath, CannedReply::json(200, R"({"success":true,"data":[]})"));
    m_app->backend().on("*", kScreenTransactionPath, CannedReply::json(200, R"({"success":true,"data":[]})"));
    m_app->backend().on("*", availablePath, CannedReply::json(200, R"({"success":true,"data":[]})"));
    auto &li = LoadingInstructionController::to();
    li.selectionType = LoadingInstructionController::InsSelectionType::storage;
    li.selectedLoadingInstruction =
        instructionFrom(R"({"transloadOrderId":"to-1","loadingInstructionId":"li-1","transloadType":"BAG",
                            "isIntoStorage":false})");
    TransloadScreen screen{LoadingTaskRecord(StorageDatum{})};
    auto *add = screen.findChild<QPushButton *>(QStringLiteral("addContainerButton"));
    QVERIFY(add);
    add->click();
    // Checked straight after the click, without retrying, so a dialog that waited for the reply
    // would fail here. The request itself is given time, on the next line.
    QVERIFY(openCard(QStringLiteral("availableEquipmentCard")));
    QTRY_COMPARE(m_app->backend().count(availablePath), 1);
}

// The smaller size leaves the list the least room, and the storage flag switches which floating
// button is shown.
void TestTransloadScreen::floatingButtonsCoverNoContent_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("intoStorage");
    QTest::addRow("small window") << QSize(944, 620) << false;
    QTest::addRow("small window, into storage") << QSize(944, 620) << true;
    QTest::addRow("large window") << QSize(1200, 720) << false;
}

// The floating "Into Warehouse" and "Add Container" sit in a band of their
// own: nothing that scrolls (a card's action icons at the top of the list,
// whatever the scroll) lies under them.
void TestTransloadScreen::floatingButtonsCoverNoContent()
{
    QFETCH(QSize, size);
    QFETCH(bool, intoStorage);
    m_app->backend().on("*", kScreenOutboundPath, CannedReply::json(200, R"({"success":true,"data":[]})"));
    m_app->backend().on("*", kScreenTransactionPath, CannedReply::json(200, R"({"success":true,"data":[]})"));
    auto &li = LoadingInstructionController::to();
    li.selectionType = LoadingInstructionController::InsSelectionType::storage;
    li.selectedLoadingInstruction = instructionFrom(
        intoStorage ? R"({"transloadOrderId":"to-1","loadingInstructionId":"li-1","transloadType":"BAG","isIntoStorage":true})"
                    : R"({"transloadOrderId":"to-1","loadingInstructionId":"li-1","transloadType":"BAG","isIntoStorage":false})");
    TransloadScreen screen{LoadingTaskRecord(StorageDatum{})};
    screen.resize(size);
    screen.show();
    QVERIFY(QTest::qWaitForWindowExposed(&screen));
    auto *buttons = screen.findChild<QWidget *>(QStringLiteral("transloadFloatingButtons"));
    auto *scroll = screen.findChild<QScrollArea *>(QStringLiteral("transloadScroll"));
    QVERIFY(buttons && scroll);
    QTRY_VERIFY(buttons->isVisible());
    // The buttons and the scroll area's viewport may have different parents, so both rectangles
    // are converted to the coordinates of the screen before they are compared. The viewport is
    // used and not its content, because content scrolls through that whole area.
    const QRect shown(buttons->mapTo(&screen, QPoint(0, 0)), buttons->size());
    const QRect viewport(scroll->viewport()->mapTo(&screen, QPoint(0, 0)), scroll->viewport()->size());
    QVERIFY2(!shown.intersects(viewport),
             qPrintable(QStringLiteral("buttons %1,%2 %3x%4 over the list ending at %5")
                            .arg(shown.x()).arg(shown.y()).arg(shown.width()).arg(shown.height())
                            .arg(viewport.bottom())));
    // Buttons pushed out of the window would also cover nothing, so their full rectangle has to
    // lie inside the screen as well.
    QVERIFY(QRect(QPoint(0, 0), screen.size()).contains(shown));
}

// The class is declared in this .cpp, so its generated meta-object code has to be included after
// it; without that the Q_OBJECT functions have no definition and the program does not link.
QTEST_MAIN(TestTransloadScreen)
#include "tst_transload_screen.moc"
