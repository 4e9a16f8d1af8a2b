// A new operator walks from the Task List through an inbound unit's loading
// instruction and Next to the Transload screen against the stand-in back end,
// and checks what the workspace shows: the requirement tabs of the chosen
// instruction, its packaging picture, the cargo amounts the stand-in keeps
// for the unit, the containers of the booking in the badges, and the
// transaction screen that "Into Warehouse" would open. "Add Container"
// assigns a container that a second copy of the application hears of live,
// and a container another copy took meanwhile is refused.
#include "tap_like_a_person.h"
#include "app_fixture.h"
#include "task_runner.h"
#include "widgets_support.h"

#include "assignment_hub.h"
#include "standin_fixture.h"
#include "standin_server.h"
#include "task_list_data.h"
#include "transload_data.h"
#include "walkthrough_steps.h"

#include "app/calvoro_sidebar.h"
#include "config/local_storage.h"
#include "config/settings.h"
#include "controller/transload/inbound_transload_controller.h"
#include "controller/loading_instruction/loading_instruction_controller.h"
#include "controller/sidebar/sidebar_controller.h"
#include "controller/task_list/task_list_controller.h"
#include "platform/container_assignment_hub.h"
#include "services/transload/container_assignment_service.h"
#include "view/auth/login_screen.h"
#include "view/task_list/inbound/transload_screen.h"
#include "view/task_list/loading_instruction/loading_instruction.h"
#include "view/task_list/task_list.h"
#include "view/task_list/task_list_tab_view.h"
#include "view/transload/transaction_screen.h"
#include "view/transload/blk_transaction.h"
#include "widgets/buttons/animated_button.h"
#include "widgets/chrome/tappable_box.h"
#include "widgets/chrome/custom_tab_bar.h"
#include "widgets/chrome/customized_app_bar.h"
#include "widgets/loading_instruction/cargo_pallet_picker.h"
#include "widgets/navigation/navigator.h"
#include "widgets/overlays/overlay_manager.h"
#include "widgets/sidebar/collapsible_sidebar/collapsible_item_widget.h"
#include "widgets/sidebar/collapsible_sidebar/collapsible_sidebar.h"
#include "widgets/task_list/task_card_grid.h"
#include "widgets/lists/table_model.h"
#include "platform/live_link.h"
#include "widgets/transload/available_equipment_dialog.h"
#include "widgets/transload/inbound_transload_card.h"
#include "widgets/transload/requirement_tabs.h"
#include "widgets/transload/transload_containers_view.h"

#include <QLabel>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTableView>
#include <QTest>

#include <qcoro/qcoronetworkreply.h>

#include <cmath>
#include <memory>

using namespace yard;
using namespace yard::test;

namespace {

using walkthrough::kWaitMs;
using walkthrough::shown;

QString rowText(const InboundCardSection &section, int row)
{
    const RichTextLine &l = section.rows.at(row);
    return l.heading + QStringLiteral(": ") + l.text + QStringLiteral(" | ") + l.heading2 + QStringLiteral(": ") + l.text2;
}

// The open available-equipment dialog, or null.
AvailableEquipmentDialog *openAvailableDialog()
{
    for (const auto &dialog : OverlayManager::instance().openDialogs())
        if (dialog && !dialog->isClosing())
            if (auto *found = dialog->card()->findChild<AvailableEquipmentDialog *>())
                return found;
    return nullptr;
}

// "Add Container" on the workspace; `dialog` is the available-equipment
// dialog once its list has loaded, with rows.
void openAddContainer(TransloadScreen *workspace, AvailableEquipmentDialog *&dialog)
{
    dialog = nullptr;
    auto *add = workspace->findChild<QPushButton *>(QStringLiteral("addContainerButton"));
    QVERIFY(add);
    tapLikeAPerson(add, QPoint(5, 5));
    QTRY_VERIFY_WITH_TIMEOUT(openAvailableDialog(), kWaitMs);
    const InboundTransloadController &c = InboundTransloadController::to();
    QTRY_VERIFY_WITH_TIMEOUT(!c.availableEquipment.isBusy(), kWaitMs);
    QVERIFY(!c.availableEquipment.value().data.empty());
    QTRY_COMPARE(openAvailableDialog()->model()->rowCount(), int(c.availableEquipment.value().data.size()));
    dialog = openAvailableDialog();
}

// Whether the button went through `state`.
bool shows(const QSignalSpy &faces, AnimatedButton::State state)
{
    for (const QList<QVariant> &face : faces)
        if (face.at(0).value<AnimatedButton::State>() == state)
            return true;
    return false;
}

void clickRow(QTableView *grid, int row)
{
    tapLikeAPerson(grid->viewport(), grid->visualRect(grid->model()->index(row, 1)).center());
}

// A PUT with a JSON body and the bearer token, as another copy of the
// application sends it; the status of the answer.
QCoro::Task<int> putJson(QUrl url, QByteArray body, QByteArray bearer)
{
    // Deleted later: the coroutine resumes inside the reply's finished().
    auto *nam = new QNetworkAccessManager;
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/json"));
    request.setRawHeader("Authorization", "Bearer " + bearer);
    QNetworkReply *reply = nam->put(request, body);
    co_await reply;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    reply->deleteLater();
    nam->deleteLater();
    co_return status;
}

} // namespace

class TestTransloadScreenWalkthrough : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void inboundUnitToTheTransloadScreen();
    void assignmentSeenLiveByASecondClient();
    void refusedAssignmentEndsInFailed();

private:
    std::unique_ptr<AppFixture> m_app;
    std::unique_ptr<standin::StandinServer> m_standin;
};

void TestTransloadScreenWalkthrough::init()
{
    walkthrough::startWithStandin(m_app, m_standin);
}

void TestTransloadScreenWalkthrough::cleanup()
{
    walkthrough::stopWithStandin(m_app, m_standin);
}

void TestTransloadScreenWalkthrough::inboundUnitToTheTransloadScreen()
{
    // Sign in with the demo account; the first unit without a pending
    // inspection, its first instruction and a booking when asked.
    bool showedBookings = false;
    walkthrough::signInToFirstWorkspace(*m_app, showedBookings);
    if (QTest::currentTestFailed())
        return;

    // The Transload screen.
    auto *workspace = qobject_cast<TransloadScreen *>(shown());
    QVERIFY(std::holds_alternative<InboundDatum>(workspace->source()));
    const LoadingInstructionDatum chosen = LoadingInstructionController::to().selectedLoadingInstruction.value();
    QCOMPARE(workspace->requirementTabs(), requirementTabLabels(chosen));
    QVERIFY(!workspace->requirementTabs().isEmpty());

    // The cargo amounts the stand-in keeps for the unit's chosen cargo.
    auto *card = workspace->findChild<InboundTransloadCardView *>(QStringLiteral("inboundTransloadCard"));
    QVERIFY(card);
    QTRY_VERIFY_WITH_TIMEOUT(InboundTransloadController::to().cargoAmountInitial.value().has_value(), kWaitMs);
    QTRY_VERIFY(!InboundTransloadController::to().cargoAmountLoads.isBusy());
    const QString bill = wholeAmount(InboundTransloadController::to().cargoAmountInitial.value());
    QVERIFY(bill != QLatin1String("--"));
    QTRY_VERIFY(rowText(card->sections().first(), 2).startsWith(QStringLiteral("Bill: ") + bill + " | Balance: "));
    QVERIFY(!rowText(card->sections().first(), 2).endsWith(QStringLiteral("--")));

    // The packaging picture of the instruction: its address from the
    // packaging endpoint, its thumbnail from the stand-in's picture route.
    if (chosen.packagingInfo && chosen.packagingInfo->packagingId) {
        QTRY_VERIFY_WITH_TIMEOUT(!InboundTransloadController::to().packagingPicturePath.value().isEmpty(), kWaitMs);
        const QString address = InboundTransloadController::to().packagingPicturePath.value();
        QVERIFY(address.startsWith(QStringLiteral("http://")));
        QTRY_VERIFY_WITH_TIMEOUT(!workspace->thumbnails()->thumbnail(address).isNull(), kWaitMs);
        QCOMPARE(workspace->thumbnails()->requestsStarted(), 1 + (chosen.palletInfo && chosen.palletInfo->palletId));
    }

    // The containers of the booking, counted in the badges.
    auto *containerView = walkthrough::containerPage(workspace);
    QVERIFY(containerView);
    QTRY_VERIFY_WITH_TIMEOUT(!InboundTransloadController::to().outboundEquipment.isBusy(), kWaitMs);
    const auto &containers = InboundTransloadController::to().outboundEquipment.value().data;
    QCOMPARE(workspace->badgeCounts().first(), int(containers.size()));
    QTRY_VERIFY_WITH_TIMEOUT(containerView->state() == QLatin1String("cards")
                                 || containerView->state() == QLatin1String("empty"),
                             kWaitMs);
    QStringList numbers;
    for (const OutboundEquipementDatum &c : containers)
        numbers << c.equipmentNumber.value_or(QStringLiteral("N/A"));
    if (!containers.empty())
        QCOMPARE(cardTitles(containerView->grid()), numbers);

    // An empty container comes off the booking: the stand-in forgets it and
    // the list reloads without it.
    int empty = -1;
    for (int i = 0; i < int(containers.size()) && empty < 0; ++i)
        if (containers.at(std::size_t(i)).equipmentStatus == QStringLiteral("EMPTY"))
            empty = i;
    if (empty >= 0) {
        const QString removed = containers.at(std::size_t(empty)).equipmentId.value_or(QString());
        const int before = int(containers.size());
        containerView->tap(empty, QStringLiteral("remove"));
        OverlayDialog *confirm = nullptr;
        QTRY_VERIFY((confirm = [] {
            for (const auto &dialog : OverlayManager::instance().openDialogs())
                if (dialog && !dialog->isClosing() && dialog->card()->objectName() == QLatin1String("removeEquipmentDialog"))
                    return dialog.data();
            return static_cast<OverlayDialog *>(nullptr);
        }()));
        auto *remove = confirm->card()->findChild<QPushButton *>(QStringLiteral("removeEquipmentConfirm"));
        QVERIFY(remove);
        tapLikeAPerson(remove);
        QTRY_COMPARE_WITH_TIMEOUT(int(InboundTransloadController::to().outboundEquipment.value().data.size()),
                                  before - 1, kWaitMs);
        for (const auto &rows : standin::transloadStore(*m_standin)->containers)
            for (const auto &row : rows)
                QVERIFY(standin::textAt(row, "equipmentId").value_or(QString()) != removed);
        QVERIFY(errorPopupMessages().isEmpty());
    }
    QVERIFY(openDialogNames().isEmpty());

    // "Into Warehouse" (shown only into storage) opens the transaction screen
    // of the type; its back arrow brings the workspace back, built anew.
    QCOMPARE(workspace->findChild<QWidget *>(QStringLiteral("intoWarehouseButton")) != nullptr,
             chosen.isIntoStorage.value_or(false));
    workspace->startIntoWarehouse();
    QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<TransactionScreen *>(shown()), kWaitMs);
    QCOMPARE(qobject_cast<BlkTransaction *>(shown()) != nullptr,
             chosen.transloadType.value_or(QString()) == QLatin1String("BLK"));
    auto *bar = shown()->findChild<CustomizedAppBar *>();
    QVERIFY(bar);
    QCOMPARE(bar->title(), QStringLiteral("Transaction"));
    QCOMPARE(InboundTransloadController::to().selectedOutboundEquipment.value().equipmentNumber,
             std::optional<QString>(QStringLiteral("WAREHOUSE")));
    tapLikeAPerson(bar->backButton(), QPoint(5, 5));
    QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<TransloadScreen *>(shown()), kWaitMs);
    QCOMPARE(qobject_cast<TransloadScreen *>(shown())->requirementTabs(), requirementTabLabels(chosen));
}

void TestTransloadScreenWalkthrough::assignmentSeenLiveByASecondClient()
{
    // The dialog's live channel reaches the stand-in over plain loopback.
    live_link::setPlainLoopbackHubAllowed(true);
    auto restore = qScopeGuard([] { live_link::setPlainLoopbackHubAllowed(false); });
    bool showedBookings = false;
    walkthrough::signInToFirstWorkspace(*m_app, showedBookings);
    if (QTest::currentTestFailed())
        return;
    auto *workspace = qobject_cast<TransloadScreen *>(shown());
    auto *containerView = walkthrough::containerPage(workspace);
    QVERIFY(containerView);
    QTRY_VERIFY_WITH_TIMEOUT(!InboundTransloadController::to().outboundEquipment.isBusy(), kWaitMs);

    // A second copy of the application in the same yard, listening live.
    ContainerAssignmentHub::Settings settings;
    settings.apiBaseUrl = Settings::instance().apiBaseUrl;
    settings.accessToken = [] { return LocalStorage::getAccessToken().value_or(QString()); };
    settings.record = [](const QString &, const boost::json::object &, bool, std::optional<QDateTime>) {};
    settings.allowPlainLoopback = true;
    ContainerAssignmentHub second(settings);
    QList<QList<std::optional<QString>>> heard;
    runTask(second.connect([&heard](QList<std::optional<QString>> arguments) { heard << arguments; },
                           QStringLiteral("EASTPIER")));
    QCOMPARE(m_standin->hub().groupSize(QStringLiteral("EASTPIER")), 1);

    // "Add Container": the dialog lists the equipment and joins the yard too.
    AvailableEquipmentDialog *dialog = nullptr;
    openAddContainer(workspace, dialog);
    if (QTest::currentTestFailed())
        return;
    QTRY_COMPARE_WITH_TIMEOUT(m_standin->hub().groupSize(QStringLiteral("EASTPIER")), 2, kWaitMs);
    const EquipmenetDatum first = InboundTransloadController::to().availableEquipment.value().data.front();
    const QString number = first.equipmentNumber.value_or(QString());
    QVERIFY(!number.isEmpty());
    QVERIFY(!cardTitles(containerView->grid()).contains(number));

    clickRow(dialog->grid(), 0);
    QCOMPARE(dialog->selectedRows(), QList<int>{0});
    tapLikeAPerson(dialog->findChild<AnimatedButton *>(QStringLiteral("availableEquipmentSave")));

    // The second copy hears of it live, for the yard it joined.
    QTRY_COMPARE_WITH_TIMEOUT(heard.size(), 1, kWaitMs);
    QCOMPARE(heard.front(), (QList<std::optional<QString>>{QStringLiteral("EASTPIER"),
                                                          QStringLiteral("[\"%1\"]").arg(number)}));
    // This copy: the dialog closed and the Container tab lists the container.
    QTRY_VERIFY_WITH_TIMEOUT(!openAvailableDialog(), kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(cardTitles(containerView->grid()).contains(number), kWaitMs);
    QVERIFY(errorPopupMessages().isEmpty());
    runTask(second.dispose());
}

void TestTransloadScreenWalkthrough::refusedAssignmentEndsInFailed()
{
    // The dialog's live channel is refused plain http, so this copy keeps
    // the list it loaded while another copy assigns from it.
    QVERIFY(!live_link::plainLoopbackHubAllowed());
    bool showedBookings = false;
    walkthrough::signInToFirstWorkspace(*m_app, showedBookings);
    if (QTest::currentTestFailed())
        return;
    auto *workspace = qobject_cast<TransloadScreen *>(shown());
    AvailableEquipmentDialog *dialog = nullptr;
    openAddContainer(workspace, dialog);
    if (QTest::currentTestFailed())
        return;

    // Another copy assigns the first container of the list.
    const EquipmenetDatum row = InboundTransloadController::to().availableEquipment.value().data.front();
    const QString number = row.equipmentNumber.value_or(QString());
    const LoadingInstructionDatum instruction = LoadingInstructionController::to().selectedLoadingInstruction.value();
    const bool storage = instruction.isIntoStorage.value_or(false);
    const QByteArray item = R"({"equipmentId":")" + row.id.value_or(QString()).toUtf8() + R"(","equipmentNumber":")"
                            + number.toUtf8() + R"(","yardLocation":"EASTPIER"})";
    const QByteArray order = instruction.transloadOrderId.value_or(QString()).toUtf8();
    // The other copy works on the same booking.
    const QByteArray booking = LoadingInstructionController::to().selectedBooking.value().id.value_or(QString()).toUtf8();
    const QByteArray body = R"({"transloadOrderId":")" + order
                            + (storage ? R"(","storageEquipmentsList":[)"
                                       : R"(","bookingId":")" + booking + R"(","outboundEquipmentsList":[)")
                            + item + "]}";
    QUrl url = m_standin->baseUrl();
    url.setPath(QString::fromLatin1(storage ? ContainerAssignmentService::kAssignStoragePath
                                            : ContainerAssignmentService::kAssignOutboundPath));
    QCOMPARE(runTask(putJson(url, body, LocalStorage::getAccessToken().value_or(QString()).toUtf8())), 200);

    // This copy saves the same container: refused, Save ends in FAILED and
    // the dialog stays open with the server's reason.
    clickRow(dialog->grid(), 0);
    auto *save = dialog->findChild<AnimatedButton *>(QStringLiteral("availableEquipmentSave"));
    QSignalSpy faces(save, &AnimatedButton::stateChanged);
    tapLikeAPerson(save);
    QTRY_VERIFY_WITH_TIMEOUT(shows(faces, AnimatedButton::State::Error), kWaitMs);
    QVERIFY(!shows(faces, AnimatedButton::State::Success));
    QTRY_COMPARE_WITH_TIMEOUT(errorPopupMessages(), QStringList{QStringLiteral("Already assigned: ") + number},
                              kWaitMs);
    QCOMPARE(openAvailableDialog(), dialog);
}

QTEST_MAIN(TestTransloadScreenWalkthrough)
#include "tst_transload_screen_walkthrough.moc"
