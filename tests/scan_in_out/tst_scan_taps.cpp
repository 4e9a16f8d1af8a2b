// Scan In/Out as a person handles it: every control of the screen tapped
// with the finger held on it for a moment while the scanner's field wants
// the focus back, and a pallet into storage booked out into the warehouse.

#include "app_fixture.h"
#include "equipment_check_support.h"
#include "tap_like_a_person.h"
#include "task_runner.h"

#include "controller/equipment_check/check_controller.h"
#include "controller/load_stage.h"
#include "controller/loading_instruction/loading_instruction_controller.h"
#include "controller/scan_in_out/scan_in_out_controller.h"
#include "scan_test_support.h"
#include "controller/transload/inbound_transload_controller.h"
#include "services/transload/container_assignment_service.h"
#include "utils/timings.h"
#include "view/scan_in_out/scan_in_out.h"
#include "widgets/fields/custom_dropdown_field.h"
#include "widgets/lists/table_view.h"
#include "widgets/overlays/overlay_manager.h"
#include "widgets/scan_in_out/hidden_input_widget.h"
#include "widgets/scan_in_out/scanned_data_grid_widget.h"

#include <QApplication>
#include <QAbstractItemView>
#include <QComboBox>
#include <QPointer>
#include <QScopeGuard>
#include <QTest>

#include <functional>
#include <utility>

using namespace yard;
using namespace yard::test;
using namespace yard::test::scan;

namespace held_taps {

// One control of the screen that a person taps: how the screen is set up
// for it, where the finger lands, and what the tap must have done.
struct HeldTap
{
    std::function<void(ScanInOut *)> setUp;
    std::function<std::pair<QWidget *, QPoint>(ScanInOut *)> target;
    std::function<bool()> answered;
    // Whether the tap leaves a dialog or a drop-down list open (which has
    // the keys meanwhile).
    bool opensSomething = false;
};

} // namespace held_taps

using namespace held_taps;

Q_DECLARE_METATYPE(held_taps::HeldTap)

class TestScanTaps : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<AppFixture> m_app;

    void typeIntoFocus(const QString &text) { scan::typeIntoFocus(m_app->window(), text); }
    ScanInOut *activeScreen() { return scan::activeScreen(m_app->window()); }
    void settle() { QVERIFY(scan::allAnswered(m_app->backend())); }

private Q_SLOTS:
    void init()
    {
        Timings::forTests().scanDebounceMs = 80;
        m_app = std::make_unique<AppFixture>();
        ScanInOutController::to().resetForSignOut();
        scan::oneCrewMemberAndEmptyLists(m_app->backend());
    }
    void cleanup()
    {
        settle();
        AppFixture::closeOverlays();
        ScanInOutController::to().resetForSignOut();
        m_app.reset();
    }

    // Every control of the screen answers a tap held as a finger holds it:
    // the scanner takes the focus back only once the press has ended.
    void heldTapsAreAnswered_data()
    {
        QTest::addColumn<HeldTap>("tap");
        const auto named = [](const char *name) {
            return [name](ScanInOut *screen) {
                QWidget *w = shown(screen, QLatin1String(name));
                return std::pair{w, w ? w->rect().center() : QPoint()};
            };
        };
        const auto onePallet = [](ScanInOut *) { addTags({tag(QStringLiteral("7"))}); };
        const auto dialog = [](const char *name) {
            return [name] { return openCard(QLatin1String(name)) != nullptr; };
        };

        QTest::addRow("Scan Out") << HeldTap{{}, named("scanOutMode"), [] { return !ScanInOutController::to().isScanIn.value(); }};
        QTest::addRow("Scan In") << HeldTap{[](ScanInOut *) { ScanInOutController::to().onModeChanged(false); }, named("scanInMode"),
                                            [] { return ScanInOutController::to().isScanIn.value(); }};
        QTest::addRow("Next") << HeldTap{[](ScanInOut *) {
                                             InspectionController::to().selectedEmployees =
                                                 QStringList{QStringLiteral("Dana Reyes")};
                                             addTags({tag(QStringLiteral("7"))});
                                         },
                                         named("scanNextButton"), dialog("submitScannedDataDialog"), true};
        QTest::addRow("close") << HeldTap{onePallet, named("scanCloseButton"), [] { return pallets().isEmpty(); }};
        QTest::addRow("add") << HeldTap{[](ScanInOut *) {
                                            auto &chosen = LoadingInstructionController::to();
                                            chosen.editSelectedBooking([](Bookings &b) { b.id = QStringLiteral("b1"); });
                                            chosen.notifySelectedBooking();
                                        },
                                        named("scanAddButton"), dialog("availableEquipmentCard"), true};
        QTest::addRow("Complete Inspection")
            << HeldTap{[](ScanInOut *screen) {
                           ScanInOutController::to().onModeChanged(false);
                           addTags({tag(QStringLiteral("7"))});
                           OutboundEquipementDatum out;
                           out.equipmentId = QStringLiteral("out-1");
                           out.equipmentNumber = QStringLiteral("MSCU1234567");
                           out.actionsRequired = {QStringLiteral("EXTERIOR")};
                           screen->chooseOutbound(out);
                       },
                       named("scanCompleteInspection"), dialog("completePendingCheckDialog"), true};
        QTest::addRow("crew") << HeldTap{{},
                                         [](ScanInOut *screen) {
                                             // Without a crew, the card's "no employee" pill.
                                             QWidget *chip = shown(screen, QStringLiteral("noEmployeePill"));
                                             return std::pair{chip, chip ? chip->rect().center() : QPoint()};
                                         },
                                         dialog("employeeSelectionDialog"), true};
        QTest::addRow("pallet row") << HeldTap{onePallet,
                                               [](ScanInOut *screen) {
                                                   TableView *table = screen->grid()->view();
                                                   return std::pair{static_cast<QWidget *>(table->viewport()),
                                                                    table->cellCentre(0, 0)};
                                               },
                                               [] { return ScanInOutController::to().selectedItem.value().has_value(); }};
        QTest::addRow("delete icon")
            << HeldTap{onePallet,
                       [](ScanInOut *screen) {
                           TableView *table = screen->grid()->view();
                           return std::pair{static_cast<QWidget *>(table->viewport()),
                                            table->cellCentre(0, ScannedDataGridWidget::kActionColumn)};
                       },
                       dialog("deletePalletDialog"), true};
        QTest::addRow("outbound drop-down")
            << HeldTap{[](ScanInOut *) {
                           ScanInOutController::to().onModeChanged(false);
                           OutboundEquipementModel listed;
                           OutboundEquipementDatum out;
                           out.equipmentId = QStringLiteral("out-1");
                           out.equipmentNumber = QStringLiteral("MSCU1234567");
                           listed.data.push_back(out);
                           LoadStage::set(InboundTransloadController::to().outboundEquipment, listed);
                       },
                       [](ScanInOut *screen) {
                           auto *field = qobject_cast<DropdownField *>(shown(screen, QStringLiteral("scanOutboundDropdown")));
                           QWidget *box = field ? field->comboBox() : nullptr;
                           return std::pair{box, box ? box->rect().center() : QPoint()};
                       },
                       [] { return QApplication::activePopupWidget() != nullptr; }, true};
    }
    void heldTapsAreAnswered()
    {
        QFETCH(HeldTap, tap);
        m_app->backend().on("*", QString::fromLatin1(ContainerAssignmentService::kAvailableEquipmentPath),
                            CannedReply::json(200, R"({"success":true,"totalCount":0,"data":[]})"));
        ScanInOut *screen = activeScreen();
        QVERIFY(screen);
        const auto gone = qScopeGuard([screen] {
            if (QWidget *popup = QApplication::activePopupWidget())
                popup->close();
            delete screen;
        });
        if (tap.setUp)
            tap.setUp(screen);
        settle();
        QTRY_VERIFY(screen->hiddenInput()->hasFocus());
        // A rebuilt part shows on the next turn of the event loop.
        QTRY_VERIFY(tap.target(screen).first && tap.target(screen).first->isVisible());
        const std::pair<QWidget *, QPoint> target = tap.target(screen);
        tapLikeAPerson(target.first, target.second);
        QTRY_VERIFY_WITH_TIMEOUT(tap.answered(), 10000);
        if (!tap.opensSomething) {
            // Once the finger is off, the scanner has the keys again.
            QTRY_VERIFY(screen->hiddenInput()->hasFocus());
            QVERIFY(ScanInOutController::to().isScannerFocused.value());
        }
    }

    // The outbound list loads again while the operator's finger is on its
    // drop-down, and again while its menu is open: the drop-down and its menu
    // stay as they are, and offer the new records once the menu has closed.
    void aDropDownKeepsItsMenuWhileItsRecordsChange()
    {
        const auto listOutbound = [](const QStringList &numbers) {
            OutboundEquipementModel listed;
            for (const QString &number : numbers) {
                OutboundEquipementDatum out;
                out.equipmentId = number;
                out.equipmentNumber = number;
                listed.data.push_back(out);
            }
            LoadStage::set(InboundTransloadController::to().outboundEquipment, listed);
        };
        ScanInOutController::to().onModeChanged(false);
        ScanInOut *screen = activeScreen();
        QVERIFY(screen);
        const auto gone = qScopeGuard([screen] {
            if (QWidget *popup = QApplication::activePopupWidget())
                popup->close();
            delete screen;
        });
        listOutbound({QStringLiteral("MSCU1234567")});
        settle();
        QTRY_VERIFY(shown(screen, QStringLiteral("scanOutboundDropdown")));
        QPointer<DropdownField> field = qobject_cast<DropdownField *>(shown(screen, QStringLiteral("scanOutboundDropdown")));
        QVERIFY(field);
        QComboBox *box = field->comboBox();

        // The press opens the menu; the list comes in under the finger.
        QTest::mousePress(box, Qt::LeftButton, {}, box->rect().center());
        QTRY_VERIFY(box->view()->isVisible());
        listOutbound({QStringLiteral("MSCU1234567"), QStringLiteral("TGHU7654321")});
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(field);
        QTest::mouseRelease(box, Qt::LeftButton, {}, box->rect().center());
        QVERIFY(field);
        QVERIFY(box->view()->isVisible());

        // The finger is off, the menu still open: a list that changes again
        // waits for the menu.
        listOutbound({QStringLiteral("MSCU1234567"), QStringLiteral("TGHU7654321"), QStringLiteral("CAIU1111111")});
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(field);
        QVERIFY(box->view()->isVisible());
        QCOMPARE(box->count(), 1);

        // The menu closes without a choice; the drop-down offers all three.
        QTest::keyClick(box->view(), Qt::Key_Escape);
        QTRY_VERIFY(!field);
        QTRY_VERIFY(shown(screen, QStringLiteral("scanOutboundDropdown")));
        auto *rebuilt = qobject_cast<DropdownField *>(shown(screen, QStringLiteral("scanOutboundDropdown")));
        QVERIFY(rebuilt);
        QCOMPARE(rebuilt->comboBox()->count(), 3);
        chooseLikeAPerson(rebuilt->comboBox(), 2);
        QTRY_COMPARE(screen->outboundNumberText(), QStringLiteral("CAIU1111111"));
    }

    // A pallet into storage has no booking: scanned out, its instruction's
    // containers are asked for with an empty booking id, the warehouse is
    // offered after them, and Next goes on with it.
    void storagePalletGoesOutToTheWarehouse()
    {
        const QString outboundPath = QStringLiteral("/TransloadOrder/GetAllOutboundEquipmentTablet");
        m_app->backend().on("POST", outboundPath,
                            CannedReply::json(200, R"({"success":true,"totalCount":1,"data":[)"
                                                   R"({"equipmentId":"st-1","equipmentNumber":"KVLU4101310"}]})"));
        auto &scan = ScanInOutController::to();
        scan.onModeChanged(false);
        ScanInOut *screen = activeScreen();
        QVERIFY(screen);
        const auto gone = qScopeGuard([screen] { delete screen; });
        // A visit starts without a crew.
        InspectionController::to().selectedEmployees = QStringList{QStringLiteral("Dana Reyes")};
        settle();
        m_app->backend().clearRequests();
        QStringList f = tag(QStringLiteral("7")).split(QLatin1Char(','));
        f[11] = QString();
        f[12] = QStringLiteral("into_storage+ST-9");
        typeIntoFocus(f.join(QLatin1Char(',')));
        QTRY_COMPARE(pallets(), QStringList{QStringLiteral("7")});

        QTRY_COMPARE_WITH_TIMEOUT(m_app->backend().count(outboundPath), 1, 10000);
        const boost::json::object sent = bodyObject(m_app->backend().lastRequestTo(outboundPath).body);
        QCOMPARE(textOf(sent, "transloadBookingId"), QString());
        QCOMPARE(textOf(sent, "transloadOrderId"), QStringLiteral("to1"));
        QCOMPARE(textOf(sent, "loadingInstructionId"), QStringLiteral("li1"));
        QCOMPARE(textOf(sent, "loadingInstructionStorageNumber"), QStringLiteral("ST-9"));

        // No booking to choose; the container, then the warehouse.
        QTRY_VERIFY(!InboundTransloadController::to().outboundEquipment.isBusy());
        QVERIFY(!shown(screen, QStringLiteral("scanBookingDropdown")));
        QTRY_VERIFY(shown(screen, QStringLiteral("scanOutboundDropdown")));
        auto *field = qobject_cast<DropdownField *>(shown(screen, QStringLiteral("scanOutboundDropdown")));
        QVERIFY(field);
        QComboBox *box = field->comboBox();
        QStringList offered;
        for (int i = 0; i < box->count(); ++i)
            offered << box->itemText(i).section(QLatin1Char('\n'), 0, 0);
        QCOMPARE(offered, (QStringList{QStringLiteral("KVLU4101310"), QStringLiteral("WAREHOUSE")}));

        // The bookings of the pallet's order load meanwhile; the row is drawn
        // anew when they come.
        settle();
        QTRY_VERIFY(!InboundTransloadController::to().transloadBookings.isBusy());
        field = qobject_cast<DropdownField *>(shown(screen, QStringLiteral("scanOutboundDropdown")));
        QVERIFY(field);
        box = field->comboBox();
        chooseLikeAPerson(box, 1);
        QTRY_COMPARE(screen->outboundNumberText(), QStringLiteral("WAREHOUSE"));
        QTRY_VERIFY(shown(screen, QStringLiteral("scanNextButton")));
        tapLikeAPerson(shown(screen, QStringLiteral("scanNextButton")));
        QTRY_VERIFY(openCard(QStringLiteral("submitScannedDataDialog")));
        QCOMPARE(errorPopupMessages(), QStringList());
    }
};

QTEST_MAIN(TestScanTaps)
#include "tst_scan_taps.moc"
