// A new operator walks against the stand-in back end from the Task List to
// the Transload screen, changes an assigned container with "Modify
// Container" (size, weight as typed, status, seals and a picture) and sees
// the card show the change, then deletes a transaction from the
// "Transaction" tab and sees it gone, here and in the stand-in.
#include "tap_like_a_person.h"
#include "app_fixture.h"
#include "task_runner.h"
#include "widgets_support.h"

#include "standin_fixture.h"
#include "standin_server.h"
#include "task_list_data.h"
#include "transload_data.h"
#include "walkthrough_steps.h"

#include "controller/transload/inbound_transload_controller.h"
#include "controller/loading_instruction/loading_instruction_controller.h"
#include "controller/sidebar/sidebar_controller.h"
#include "controller/task_list/task_list_controller.h"
#include "controller/terminal/terminal_controller.h"
#include "services/transload/container_change_service.h"
#include "view/task_list/inbound/transload_screen.h"
#include "view/task_list/loading_instruction/loading_instruction.h"
#include "widgets/buttons/animated_button.h"
#include "widgets/fields/employee_selection.h"
#include "widgets/navigation/navigator.h"
#include "widgets/overlays/overlay_manager.h"
#include "widgets/task_list/task_card_grid.h"
#include "widgets/transload/container_cards.h"
#include "widgets/transload/modify_container_dialog.h"
#include "widgets/lists/table_model.h"
#include "widgets/transload/transactions_view.h"
#include "widgets/transload/transload_containers_view.h"
#include "utils/timings.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTemporaryDir>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTest>

#include <memory>

using namespace yard;
using namespace yard::test;

namespace {

using walkthrough::kWaitMs;
using walkthrough::shown;

// Flattens a card to plain text so the test can search it. A line with two parts becomes one
// string with " | " between them, such as "Max: 31250 | Tare: --", and a single part stands alone.
QStringList lineTexts(const TaskCardContent &card)
{
    QStringList out;
    for (const TaskCardLine &l : card.lines)
        out << (l.hasSecond() ? l.first.text + " | " + l.second.text : l.first.text);
    return out;
}

// The pointer leads into the controller's current list and is null when no container has the id. A
// reload replaces that list, so call this again after each wait and copy what must last longer. A
// container without an id counts as having an empty one.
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
    std::unique_ptr<AppFixture> m_app;
    std::unique_ptr<standin::StandinServer> m_standin;
};

// The timings are shared by the whole process, so the hold of a button's result is set to 0 before
// the application starts, and cleanup() sets it to -1 again.
void TestModifyContainerWalkthrough::init()
{
    Timings::forTests().buttonResultHoldMs = 0;
    walkthrough::startWithStandin(m_app, m_standin);
}

void TestModifyContainerWalkthrough::cleanup()
{
    walkthrough::stopWithStandin(m_app, m_standin);
    Timings::forTests().buttonResultHoldMs = -1;
}

void TestModifyContainerWalkthrough::modifyAContainerAndDeleteATransaction()
{
    // Sign in with the demo account; the first unit without a pending
    // inspection, its first instruction and a booking when asked.
    bool showedBookings = false;
    walkthrough::signInToFirstWorkspace(*m_app, showedBookings);
    // A failed check inside a helper only leaves that helper. Without this question the walk would
    // go on with a screen that never opened.
    if (QTest::currentTestFailed())
        return;

    // The Transload screen and the containers of the booking.
    auto *workspace = qobject_cast<TransloadScreen *>(shown());
    auto *containerView = walkthrough::containerPage(workspace);
    QVERIFY(containerView);
    // Both waits are needed before the list is read: the request must have ended and the view must
    // have drawn its cards, as the tap below goes to the card at index 0.
    QTRY_VERIFY_WITH_TIMEOUT(!InboundTransloadController::to().outboundEquipment.isBusy(), kWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(containerView->state(), QStringLiteral("cards"), kWaitMs);
    // A copy, since the save reloads the list, while the old status and tare weight are still
    // needed for the checks after it.
    const OutboundEquipementDatum first = InboundTransloadController::to().outboundEquipment.value().data.front();
    const QString id = first.equipmentId.value_or(QString());
    QVERIFY(!id.isEmpty());

    // Modify Container from the card's edit button: the stand-in's sizes
    // replace the chips; a new size, a weight as typed, a status with its
    // picture and two seals are saved.
    containerView->tap(0, QStringLiteral("edit"));
    QTRY_VERIFY(openModifyContainer());
    ModifyContainerContent *dialog = openModifyContainer();
    // The sizes arrive after the dialog has opened, so the chip can only be tapped once the code
    // is among them.
    QTRY_VERIFY_WITH_TIMEOUT(dialog->sizeCodes().contains(QStringLiteral("20HC")), kWaitMs);
    tapLikeAPerson(dialog->sizeChip(QStringLiteral("20HC")));
    QCOMPARE(InboundTransloadController::to().selectedContainerSize.value(), QStringLiteral("20HC"));
    // The field may already hold the container's weight, and typed keys are added to what is
    // there, so it is emptied first.
    dialog->maxWeightEdit()->clear();
    QTest::keyClicks(dialog->maxWeightEdit(), QStringLiteral("31250"));
    // The new status must differ from the old one, or the wait after the save could be met by the
    // list from before it. A PARTIAL container becomes LOADED, any other becomes PARTIAL.
    const QString status = first.equipmentStatus == QStringLiteral("PARTIAL") ? QStringLiteral("LOADED")
                                                                              : QStringLiteral("PARTIAL");
    tapLikeAPerson(dialog->statusChip(status));
    // The directory deletes its files when it goes out of scope, so it is declared at the level of
    // the whole test and outlives the save that reads the picture.
    QTemporaryDir files;
    const QString picture = files.filePath(QStringLiteral("door.jpg"));
    {
        QImage image(16, 16, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        QVERIFY(image.save(picture, "JPG"));
    }
    dialog->setPicture(0, picture);
    dialog->sealEdit()->clear();
    // The seals are typed as one text with a comma and a space, and are expected back as two
    // entries, "ZX1" and "ZX2", without the space.
    QTest::keyClicks(dialog->sealEdit(), QStringLiteral("ZX1, ZX2"));
    tapLikeAPerson(dialog->saveButton());
    // The dialog closes by itself after the save. The check for popups then tells a clean save
    // from one that closed the dialog but reported an error.
    QTRY_VERIFY_WITH_TIMEOUT(!openModifyContainer(), kWaitMs);
    QVERIFY(errorPopupMessages().isEmpty());

    // The containers reloaded: the card shows the change.
    QTRY_VERIFY_WITH_TIMEOUT(containerWithId(id) && containerWithId(id)->equipmentStatus == status, kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(!InboundTransloadController::to().outboundEquipment.isBusy(), kWaitMs);
    // Copied once the list is idle again, so that the checks below all look at the same state of
    // the container.
    const OutboundEquipementDatum changed = *containerWithId(id);
    QCOMPARE(changed.equipmentSize, std::optional<QString>(QStringLiteral("20HC")));
    QCOMPARE(changed.sealNumber, (std::vector<QString>{QStringLiteral("ZX1"), QStringLiteral("ZX2")}));
    QCOMPARE(changed.pictures.size(), std::size_t(1));
    const QStringList lines = lineTexts(containerCardContent(changed).card);
    // The weight must appear just as it was typed, with no separator or unit added. The tare
    // weight was not touched in the dialog, so the old value is expected, or "--" when the
    // container has none.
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
    // The tab is switched directly by its index. The transaction page is then looked up by name,
    // and its rows are awaited because they load on their own.
    bar->setCurrentIndex(1);
    auto *transactions = workspace->findChild<CardViewTransloadTransaction *>(QStringLiteral("transactionPage"));
    QVERIFY(transactions);
    QTRY_COMPARE_WITH_TIMEOUT(transactions->state(), QStringLiteral("rows"), kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(!InboundTransloadController::to().transloadTransactions.isBusy(), kWaitMs);
    const int before = transactions->model()->rowCount();
    QVERIFY(before > 0);
    // The id is noted before the deletion. Row 0 of the view and entry 0 of the controller's list
    // are taken to be the same transaction.
    const QString removed =
        InboundTransloadController::to().transloadTransactions.value().data.at(0).transloadTransactionId.value_or(
            QString());
    transactions->tap(0, QStringLiteral("delete"));
    // The tap on "delete" only opens this card. The transaction goes when the button inside it is
    // tapped.
    QWidget *confirm = openCard(QStringLiteral("removeTransactionDialog"));
    QVERIFY(confirm);
    tapLikeAPerson(confirm->findChild<AnimatedButton *>(QStringLiteral("removeTransactionButton")));
    QTRY_VERIFY_WITH_TIMEOUT(!openCard(QStringLiteral("removeTransactionDialog")), kWaitMs);
    // Exactly one row may go: with 5 rows before, the wait ends at 4. The loop below then shows
    // that it was the right one.
    QTRY_COMPARE_WITH_TIMEOUT(transactions->model()->rowCount(), before - 1, kWaitMs);
    for (int row = 0; row < transactions->model()->rowCount(); ++row)
        QVERIFY(InboundTransloadController::to().transloadTransactions.value().data.at(std::size_t(row))
                    .transloadTransactionId
                != removed);
    for (const auto &row : standin::transloadStore(*m_standin)->transactions)
        QVERIFY(standin::textAt(row, "transloadTransactionId").value_or(QString()) != removed);
    QVERIFY(errorPopupMessages().isEmpty());
}

void TestModifyContainerWalkthrough::standinRefusals_data()
{
    // An empty equipmentId stands for the first container in the store, whose id is not known when
    // the rows are built. Each row has one wrong value among otherwise usable ones, so the refusal
    // text can only come from that value.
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
    QVERIFY(!signInAtStandin(*m_app, *m_standin, walkthrough::kPassword).isEmpty());
    const standin::TransloadStore *store = standin::transloadStore(*m_standin);
    QVERIFY(firstContainer(store));
    // A full copy of the JSON object, not a pointer. Compared with the store after the request, it
    // would reveal a change to any field, even one the update did not name.
    const boost::json::object before = *firstContainer(store);
    // The update is filled by hand and goes straight to the service, because the dialog's chips
    // could not produce a status such as "GONE".
    ContainerUpdate update;
    update.equipmentId =
        equipmentId.isEmpty() ? standin::textAt(before, "equipmentId").value_or(QString()) : equipmentId;
    update.maxWeight = maxWeight;
    update.equipmentStatus = status;
    // A refused update comes back as an ordinary reply with success false and the server's text. A
    // refused deletion throws instead, as the end of the next test shows.
    const ContainerUpdateReply reply = runTask(ContainerChangeService::updateEquipment(update));
    QVERIFY(!reply.success);
    QCOMPARE(reply.text, refusal);
    // A refused change leaves the container as it was.
    QCOMPARE(*firstContainer(store), before);
}

void TestModifyContainerWalkthrough::standinKeepsAndServesThePictures()
{
    QVERIFY(!signInAtStandin(*m_app, *m_standin, walkthrough::kPassword).isEmpty());
    // The sizes the dialog offers.
    runTask(TerminalController::to().getContainerSizes());
    const auto &sizes = TerminalController::to().containerSizes.value();
    QVERIFY(sizes.size() > 3);
    QCOMPARE(container_size::typeText(sizes.front().type), QStringLiteral("ContainerSize"));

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
    // The stored picture name is built from this number, the picture's own name and the file's
    // extension: "MSCU 1", "CONTAINER DOOR" and "door.png" give "MSCU 1 CONTAINER DOOR.png".
    update.equipmentNumber = QStringLiteral("MSCU 1");
    update.equipmentStatus = QStringLiteral("EMPTY");
    update.pictures = {PictureModel{QStringLiteral("CONTAINER DOOR"), path}};
    QVERIFY(runTask(ContainerChangeService::updateEquipment(update)).success);
    const boost::json::array &pictures = firstContainer(store)->at("pictures").as_array();
    QCOMPARE(pictures.size(), std::size_t(1));
    const QUrl address(standin::textAt(pictures[0].as_object(), "picturePath").value_or(QString()));
    QCOMPARE(standin::textAt(pictures[0].as_object(), "pictureName"), std::optional<QString>("MSCU 1 CONTAINER DOOR.png"));
    // A network manager of its own, outside the application's services, so no sign-in is added to
    // the request.
    QNetworkAccessManager nam;
    QNetworkReply *fetched = nam.get(QNetworkRequest(address));
    QTRY_VERIFY_WITH_TIMEOUT(fetched->isFinished(), kWaitMs);
    QCOMPARE(fetched->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Compares the bytes with the file on disk, so a picture that was encoded anew on the way
    // would fail even if it looked the same.
    QCOMPARE(fetched->readAll(), file.readAll());
    fetched->deleteLater();

    // An unknown transaction is refused with the server's errors.
    QVERIFY_THROWS_EXCEPTION(ServiceError, runTask(ContainerChangeService::deleteTransaction(
                                               QStringLiteral("to-x"), QString(), QStringLiteral("tx-x"))));
    // The exception reaches the caller, and the user is told as well. The popup may come a moment
    // later, hence the wait.
    QTRY_COMPARE(errorPopupMessages(), QStringList{"Failed: \"Transaction not found.\""});
}

// Supplies main() with a widget application. The class with Q_OBJECT stands in this source file,
// so its generated moc code has to be included below it.
QTEST_MAIN(TestModifyContainerWalkthrough)
#include "tst_modify_container_walkthrough.moc"
