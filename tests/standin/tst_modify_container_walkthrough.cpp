// A new operator walks against the stand-in back end from the Task List to
// the Transload screen, changes an assigned container with "Modify
// Container" (size, weight as typed, status, seals and a picture) and sees
// the card show the change, then deletes a transaction from the
// "Transaction" tab and sees it gone, here and in the stand-in.
#include "app_fixture.h"
#include "task_runner.h"
#include "widgets_support.h"

#include "standin_fixture.h"
#include "standin_server.h"
#include "task_list_data.h"
#include "transload_data.h"

#include "app/calvoro_sidebar.h"
#include "controller/inbound/inbound_transload_controller.h"
#include "controller/loading_instruction_controller.h"
#include "controller/sidebar_controller.h"
#include "controller/task_list_controller.h"
#include "services/container_change_service.h"
#include "view/task_list/inbound/transload_screen.h"
#include "view/task_list/loading_instruction/loading_instruction.h"
#include "view/task_list/task_list.h"
#include "view/task_list/task_list_tab_view.h"
#include "widgets/buttons/animated_button.h"
#include "widgets/buttons/tappable_box.h"
#include "widgets/chrome/custom_tab_bar.h"
#include "widgets/fields/employee_selection.h"
#include "widgets/loading_instruction/cargo_pallet_picker.h"
#include "widgets/navigation/navigator.h"
#include "widgets/overlays/overlay_manager.h"
#include "widgets/sidebar/collapsible_sidebar/collapsible_item_widget.h"
#include "widgets/sidebar/collapsible_sidebar/collapsible_sidebar.h"
#include "widgets/task_list/task_card_grid.h"
#include "widgets/transload/container_cards.h"
#include "widgets/transload/modify_container_dialog.h"
#include "widgets/transload/transactions_view.h"
#include "widgets/transload/transload_containers_view.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTemporaryDir>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTest>

#include <memory>

using namespace yard;
using namespace yard::test;

namespace {

constexpr int kWaitMs = 10000;

CargoPalletPickerCard *openPicker()
{
    for (const auto &dialog : OverlayManager::instance().openDialogs())
        if (dialog && !dialog->isClosing())
            if (auto *card = qobject_cast<CargoPalletPickerCard *>(dialog->card()))
                return card;
    return nullptr;
}

QStringList lineTexts(const TaskCardContent &card)
{
    QStringList out;
    for (const TaskCardLine &l : card.lines)
        out << (l.hasSecond() ? l.first.text + " | " + l.second.text : l.first.text);
    return out;
}

const OutboundEquipementDatum *containerWithId(const QString &id)
{
    for (const OutboundEquipementDatum &c : InboundTransloadController::to().outboundEquipment.value().data)
        if (c.equipmentId.value_or(QString()) == id)
            return &c;
    return nullptr;
}

// The first container any booking of the stand-in holds, or null.
const boost::json::object *firstContainer(const standin::TransloadStore *store)
{
    if (!store)
        return nullptr;
    for (const auto &rows : store->containers)
        if (!rows.isEmpty())
            return &rows.front();
    return nullptr;
}

} // namespace

class TestModifyContainerWalkthrough : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void modifyAContainerAndDeleteATransaction();
    void standinRefusals_data();
    void standinRefusals();
    void standinKeepsAndServesThePictures();

private:
    CalvoroSidebar *shell() const { return qobject_cast<CalvoroSidebar *>(Navigator::instance().currentScreen()); }
    QWidget *shown() const { return shell() ? shell()->shownScreen() : nullptr; }

    std::unique_ptr<AppFixture> m_app;
    std::unique_ptr<standin::StandinServer> m_standin;
};

void TestModifyContainerWalkthrough::init()
{
    TaskListController::taskSearchDelayMs = 0;
    AnimatedButton::resultHoldMs = 0;
    m_app = std::make_unique<AppFixture>();
    m_standin = startQuietStandin(QStringLiteral("walk-through-pw"));
    QVERIFY(m_standin);
    useStandin(*m_standin);
}

void TestModifyContainerWalkthrough::cleanup()
{
    AppFixture::closeOverlays();
    [[maybe_unused]] const bool idle = QTest::qWaitFor(
        [] {
            auto *lists = Registry::instance().find<TaskListController>();
            return !lists || !lists->anyBusy();
        },
        kWaitMs);
    m_app.reset();
    m_standin.reset();
    AnimatedButton::resultHoldMs = -1;
}

void TestModifyContainerWalkthrough::modifyAContainerAndDeleteATransaction()
{
    // Sign in with the demo account and open the Task List's inbound tab.
    Navigator::instance().offAllNamed(QStringLiteral("/login"));
    QWidget *login = Navigator::instance().currentScreen();
    QVERIFY(login);
    auto *user = login->findChild<QLineEdit *>(QStringLiteral("userNameField"));
    auto *password = login->findChild<QLineEdit *>(QStringLiteral("passwordField"));
    auto *signIn = login->findChild<AnimatedButton *>(QStringLiteral("signInButton"));
    QVERIFY(user && password && signIn);
    QTest::keyClicks(user, QStringLiteral("operator@eastpier.yard"));
    QTest::keyClicks(password, QStringLiteral("walk-through-pw"));
    QTest::mouseClick(signIn, Qt::LeftButton, {}, signIn->rect().center());
    QTRY_COMPARE_WITH_TIMEOUT(Navigator::instance().currentRoute(), QStringLiteral("/home"), kWaitMs);
    m_app->window().show();
    QVERIFY(QTest::qWaitForWindowExposed(&m_app->window()));
    CalvoroSidebar *home = shell();
    QVERIFY(home);
    const auto &items = home->items();
    int entry = -1;
    for (int i = 0; i < int(items.size()); ++i)
        if (items.at(std::size_t(i)).label == QLatin1String("Task List"))
            entry = i;
    QVERIFY(entry >= 0);
    QTest::mouseClick(home->sidebar()->entryRow(entry), Qt::LeftButton, {}, QPoint(20, 20));
    QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<TaskList *>(shown()), kWaitMs);
    auto *tasks = qobject_cast<TaskList *>(shown());
    tasks->tabView()->tabBar()->setCurrentIndex(0);
    auto *page = qobject_cast<TaskGridPage *>(tasks->tabView()->pages()->widget(0));
    QVERIFY(page);
    QTRY_COMPARE_WITH_TIMEOUT(page->state(), QStringLiteral("cards"), kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(!TaskListController::to().anyBusy(), kWaitMs);
    QTRY_VERIFY(page->view()->isVisible());

    // The first unit without a pending inspection.
    const auto rows = TaskListController::to().inbound.rows();
    int index = -1;
    for (int i = 0; i < int(rows.size()) && index < 0; ++i)
        if (rows.at(std::size_t(i)).pendingInspections.empty() && !rows.at(std::size_t(i)).cargo.empty())
            index = i;
    QVERIFY(index >= 0);
    const InboundDatum unit = rows.at(std::size_t(index));
    QCOMPARE(cardTitles(page->view()).value(index), unit.equipmentNumber.value_or(QString()));
    tapCard(page->view(), index);

    // Its loading instructions: the first one, and a booking when asked.
    QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<LoadingInstruction *>(shown()), kWaitMs);
    auto *screen = qobject_cast<LoadingInstruction *>(shown());
    QTRY_VERIFY_WITH_TIMEOUT(!LoadingInstructionController::to().loadingInstructionModel.isBusy(), kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(!shownChildren(screen, QStringLiteral("instructionCard")).isEmpty(), kWaitMs);
    QWidget *instruction = shownChildren(screen, QStringLiteral("instructionCard")).first();
    auto *instructionBox = qobject_cast<TappableBox *>(instruction->parentWidget());
    QVERIFY(instructionBox);
    QTest::mouseClick(instructionBox, Qt::LeftButton, {}, QPoint(5, 5));
    QTRY_VERIFY(LoadingInstructionController::to().selectedLoadingInstruction.value().isSelected());
    QTRY_VERIFY_WITH_TIMEOUT(!LoadingInstructionController::to().bookingModel.isBusy(), kWaitMs);
    if (screen->showBookings()) {
        QTRY_VERIFY_WITH_TIMEOUT(!shownChildren(screen, QStringLiteral("bookingCard")).isEmpty(), kWaitMs);
        QWidget *booking = shownChildren(screen, QStringLiteral("bookingCard")).first();
        auto *bookingBox = qobject_cast<TappableBox *>(booking->parentWidget());
        QVERIFY(bookingBox);
        QTest::mouseClick(bookingBox, Qt::LeftButton, {}, QPoint(5, 5));
        QTRY_VERIFY(LoadingInstructionController::to().selectedBooking.value().isSelected());
    }
    auto *next = screen->findChild<QWidget *>(QStringLiteral("loadingInstructionNext"));
    QVERIFY(next);
    QTest::mouseClick(next, Qt::LeftButton, {}, QPoint(5, 5));
    QTRY_VERIFY_WITH_TIMEOUT(openPicker() || qobject_cast<TransloadScreen *>(shown()), kWaitMs);
    if (CargoPalletPickerCard *picker = openPicker()) {
        if (picker->asksForCargo())
            picker->tapCargo(0);
        if (picker->asksForPalletInstruction())
            picker->tapInstruction(0);
        auto *proceed = picker->findChild<QPushButton *>(QStringLiteral("pickerContinue"));
        QVERIFY(proceed);
        QTest::mouseClick(proceed, Qt::LeftButton);
    }

    // The Transload screen and the containers of the booking.
    QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<TransloadScreen *>(shown()), kWaitMs);
    auto *workspace = qobject_cast<TransloadScreen *>(shown());
    auto *containerView = workspace->findChild<CardViewTransloadContainers *>(QStringLiteral("containerPage"));
    QVERIFY(containerView);
    QTRY_VERIFY_WITH_TIMEOUT(!InboundTransloadController::to().outboundEquipment.isBusy(), kWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(containerView->state(), QStringLiteral("cards"), kWaitMs);
    const OutboundEquipementDatum first = InboundTransloadController::to().outboundEquipment.value().data.front();
    const QString id = first.equipmentId.value_or(QString());
    QVERIFY(!id.isEmpty());

    // Modify Container from the card's edit button: the stand-in's sizes
    // replace the chips; a new size, a weight as typed, a status with its
    // picture and two seals are saved.
    containerView->tap(0, QStringLiteral("edit"));
    QTRY_VERIFY(openModifyContainer());
    ModifyContainerContent *dialog = openModifyContainer();
    QTRY_VERIFY_WITH_TIMEOUT(dialog->sizeCodes().contains(QStringLiteral("20HC")), kWaitMs);
    tap(dialog->sizeChip(QStringLiteral("20HC")));
    QCOMPARE(InboundTransloadController::to().selectedContainerSize.value(), QStringLiteral("20HC"));
    dialog->maxWeightEdit()->clear();
    QTest::keyClicks(dialog->maxWeightEdit(), QStringLiteral("31,250"));
    const QString status = first.equipmentStatus == QStringLiteral("PARTIAL") ? QStringLiteral("LOADED")
                                                                              : QStringLiteral("PARTIAL");
    tap(dialog->statusChip(status));
    QTemporaryDir files;
    const QString picture = files.filePath(QStringLiteral("door.jpg"));
    {
        QImage image(16, 16, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        QVERIFY(image.save(picture, "JPG"));
    }
    dialog->setPicture(0, picture);
    dialog->sealEdit()->clear();
    QTest::keyClicks(dialog->sealEdit(), QStringLiteral("ZX1, ZX2"));
    tap(dialog->saveButton());
    QTRY_VERIFY_WITH_TIMEOUT(!openModifyContainer(), kWaitMs);
    QVERIFY(errorPopupMessages().isEmpty());

    // The containers reloaded: the card shows the change.
    QTRY_VERIFY_WITH_TIMEOUT(containerWithId(id) && containerWithId(id)->equipmentStatus == status, kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(!InboundTransloadController::to().outboundEquipment.isBusy(), kWaitMs);
    const OutboundEquipementDatum changed = *containerWithId(id);
    QCOMPARE(changed.equipmentSize, std::optional<QString>(QStringLiteral("20HC")));
    QCOMPARE(changed.sealNumber, (std::vector<QString>{QStringLiteral("ZX1"), QStringLiteral("ZX2")}));
    QCOMPARE(changed.pictures.size(), std::size_t(1));
    const QStringList lines = lineTexts(containerCardContent(changed).card);
    QVERIFY2(lines.contains(QStringLiteral("Max: 31250 | Tare: ") + (first.tareWeight ? first.tareWeight->toString()
                                                                                       : QStringLiteral("--"))),
             qPrintable(lines.join(QStringLiteral(" / "))));
    QVERIFY(lines.contains(QStringLiteral("Status: ") + status + QStringLiteral(" | Photo: 1")));
    QVERIFY(lines.last().startsWith(QStringLiteral("Status: ")));
    QTRY_COMPARE(containerView->state(), QStringLiteral("cards"));

    // The Transaction tab: delete the first transaction after the
    // confirmation; it is gone here and in the stand-in.
    auto *bar = workspace->findChild<QTabBar *>(QStringLiteral("transloadMainTabBar"));
    QVERIFY(bar);
    bar->setCurrentIndex(1);
    auto *transactions = workspace->findChild<CardViewTransloadTransaction *>(QStringLiteral("transactionPage"));
    QVERIFY(transactions);
    QTRY_COMPARE_WITH_TIMEOUT(transactions->state(), QStringLiteral("rows"), kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(!InboundTransloadController::to().transloadTransactions.isBusy(), kWaitMs);
    const int before = transactions->model()->rowCount();
    QVERIFY(before > 0);
    const QString removed = transactions->model()->transactionAt(0)->transloadTransactionId.value_or(QString());
    transactions->tap(0, QStringLiteral("delete"));
    QWidget *confirm = openCard(QStringLiteral("removeTransactionDialog"));
    QVERIFY(confirm);
    tap(confirm->findChild<AnimatedButton *>(QStringLiteral("removeTransactionButton")));
    QTRY_VERIFY_WITH_TIMEOUT(!openCard(QStringLiteral("removeTransactionDialog")), kWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(transactions->model()->rowCount(), before - 1, kWaitMs);
    for (int row = 0; row < transactions->model()->rowCount(); ++row)
        QVERIFY(transactions->model()->transactionAt(row)->transloadTransactionId != removed);
    for (const auto &row : standin::transloadStore(*m_standin)->transactions)
        QVERIFY(standin::textAt(row, "transloadTransactionId").value_or(QString()) != removed);
    QVERIFY(errorPopupMessages().isEmpty());
}

void TestModifyContainerWalkthrough::standinRefusals_data()
{
    QTest::addColumn<QString>("equipmentId");
    QTest::addColumn<QString>("maxWeight");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("refusal");
    QTest::addRow("unknown container") << "nope" << "100" << "EMPTY" << "Equipment not found.";
    QTest::addRow("a weight that is no number") << "" << "30 t" << "EMPTY" << "Max weight must be a number.";
    QTest::addRow("a status the chips do not offer") << "" << "100" << "GONE" << "Unknown equipment status GONE.";
}

void TestModifyContainerWalkthrough::standinRefusals()
{
    QFETCH(QString, equipmentId);
    QFETCH(QString, maxWeight);
    QFETCH(QString, status);
    QFETCH(QString, refusal);
    QVERIFY(!signInAtStandin(*m_app, *m_standin, QStringLiteral("walk-through-pw")).isEmpty());
    const standin::TransloadStore *store = standin::transloadStore(*m_standin);
    QVERIFY(firstContainer(store));
    const boost::json::object before = *firstContainer(store);
    ContainerUpdate update;
    update.equipmentId =
        equipmentId.isEmpty() ? standin::textAt(before, "equipmentId").value_or(QString()) : equipmentId;
    update.maxWeight = maxWeight;
    update.equipmentStatus = status;
    const ContainerUpdateReply reply = runTask(ContainerChangeService::updateEquipment(update));
    QVERIFY(!reply.success);
    QCOMPARE(reply.text, refusal);
    // A refused change leaves the container as it was.
    QCOMPARE(*firstContainer(store), before);
}

void TestModifyContainerWalkthrough::standinKeepsAndServesThePictures()
{
    QVERIFY(!signInAtStandin(*m_app, *m_standin, QStringLiteral("walk-through-pw")).isEmpty());
    // The sizes the dialog offers.
    const std::vector<ConfigCache> sizes = runTask(ContainerChangeService::getContainerSizes());
    QVERIFY(sizes.size() > 3);
    QCOMPARE(sizes.front().type, QStringLiteral("ContainerSize"));

    // A picture sent with a change is stored on the container and fetched
    // back from its address without the token.
    const standin::TransloadStore *store = standin::transloadStore(*m_standin);
    QVERIFY(firstContainer(store));
    const QString id = standin::textAt(*firstContainer(store), "equipmentId").value_or(QString());
    QTemporaryDir files;
    const QString path = files.filePath(QStringLiteral("door.png"));
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QVERIFY(image.save(path, "PNG"));
    ContainerUpdate update;
    update.equipmentId = id;
    update.equipmentNumber = QStringLiteral("MSCU 1");
    update.equipmentStatus = QStringLiteral("EMPTY");
    update.pictures = {PictureModel{QStringLiteral("CONTAINER DOOR"), path}};
    QVERIFY(runTask(ContainerChangeService::updateEquipment(update)).success);
    const boost::json::array &pictures = firstContainer(store)->at("pictures").as_array();
    QCOMPARE(pictures.size(), std::size_t(1));
    const QUrl address(standin::textAt(pictures[0].as_object(), "picturePath").value_or(QString()));
    QCOMPARE(standin::textAt(pictures[0].as_object(), "pictureName"), std::optional<QString>("MSCU 1 CONTAINER DOOR.png"));
    QNetworkAccessManager nam;
    QNetworkReply *fetched = nam.get(QNetworkRequest(address));
    QTRY_VERIFY_WITH_TIMEOUT(fetched->isFinished(), kWaitMs);
    QCOMPARE(fetched->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(fetched->readAll(), file.readAll());
    fetched->deleteLater();

    // An unknown transaction is refused with the server's errors.
    QVERIFY_THROWS_EXCEPTION(ServiceError, runTask(ContainerChangeService::deleteTransaction(
                                               QStringLiteral("to-x"), QString(), QStringLiteral("tx-x"))));
    QTRY_COMPARE(errorPopupMessages(), QStringList{"Failed: \"Transaction not found.\""});
}

QTEST_MAIN(TestModifyContainerWalkthrough)
#include "tst_modify_container_walkthrough.moc"
