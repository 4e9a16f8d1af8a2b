// Printing pallet tags against the stand-in: the print list of the day, the
// loading instructions of a print job opened in print mode, the print
// preview's second-car candidates, and "Generate & Print" handing a document
// whose payloads the scan reader accepts.

#include "app_fixture.h"
#include "recording_print_sink.h"
#include "task_runner.h"
#include "ui_services_override.h"

#include "controller/transload/inbound_transload_controller.h"
#include "controller/loading_instruction/loading_instruction_controller.h"
#include "controller/sidebar/sidebar_controller.h"
#include "controller/task_list/task_list_controller.h"
#include "model/scan_in_out/pallet_tag_payload.h"
#include "platform/print_sink.h"
#include "standin_fixture.h"
#include "standin_server.h"
#include "view/print/printing_preview.h"
#include "view/task_list/loading_instruction/loading_instruction.h"
#include "utils/timings.h"

#include <QPushButton>
#include <QTest>

using namespace yard;
using namespace yard::test;

class TestPrintStandin : public QObject
{
    Q_OBJECT

    std::unique_ptr<AppFixture> m_app;
    std::unique_ptr<standin::StandinServer> m_server;
    test::RecordingPrintSink m_sink;
    // Declared after the sink whose address it hands out, so it is also destroyed before it.
    std::unique_ptr<UiServicesOverride> m_printing;

private Q_SLOTS:
    void init()
    {
        m_app = std::make_unique<AppFixture>();
        m_server = startQuietStandin(QStringLiteral("print-pw"));
        QVERIFY(m_server);
        useStandin(*m_server);
        QVERIFY(!signInAtStandin(*m_app, *m_server, QStringLiteral("print-pw")).isEmpty());
        if (!Registry::instance().has<TaskListController>())
            Registry::instance().put(std::make_unique<TaskListController>(), true);
        // The test reads the print list straight away, so the task lists must have finished
        // loading here.
        QTRY_VERIFY(!TaskListController::to().anyBusy());
        m_printing = std::make_unique<UiServicesOverride>([this](UiServices &ui) { ui.printing.sink = &m_sink; });
        // One sink serves both data rows; a job left from the first would break the count of
        // exactly one in the second.
        m_sink.jobs.clear();
        Timings::forTests().printPreviewDelayMs = 0;
    }
    void cleanup()
    {
        // The print override goes first and the server last, so the application is torn down while
        // its back end still exists.
        m_printing.reset();
        SidebarController::to().resetStack();
        AppFixture::closeOverlays();
        m_app.reset();
        m_server.reset();
        qunsetenv("YARD_API_BASE_URL");
    }

    void printsTagsOfAPrintJob_data()
    {
        QTest::addColumn<bool>("intoStorage");
        QTest::addRow("onto a booking") << false;
        QTest::addRow("into storage") << true;
    }
    void printsTagsOfAPrintJob()
    {
        QFETCH(bool, intoStorage);
        auto &tasks = TaskListController::to();
        QVERIFY(tasks.inboundPrint.rowCount() > 0);
        const InboundDatum row = tasks.inboundPrint.rows().front().record();

        openLoadingInstruction(row, true);
        auto &selection = LoadingInstructionController::to();
        QTRY_VERIFY(!selection.loadingInstructionModel.isBusy());
        const auto &instructions = selection.loadingInstructionModel.value().data;
        QVERIFY(!instructions.empty());
        // An instruction with no storage flag counts as not into storage, so it can serve the
        // "onto a booking" row. Those asking for a custom label are passed over.
        const auto chosen = std::find_if(instructions.begin(), instructions.end(), [intoStorage](const auto &i) {
            return i.isIntoStorage.value_or(false) == intoStorage && !i.asksForCustomLabel();
        });
        QVERIFY(chosen != instructions.end());
        // What the cargo and pallet-instruction choice leaves selected.
        LoadingInstructionDatum picked = *chosen;
        // Keeps only the first pallet instruction, on a copy, so the loaded list stays as it was.
        picked.palletInfo = picked.palletInfo->copyWith({picked.palletInfo->instructions.front()});
        selection.selectedLoadingInstruction = picked;
        selection.selectedCargo = picked.cargoAssignedList.front();

        PrintingPreview preview({row, selection.selectedCargo.value().lotNumber.value_or(QString()),
                                 QStringLiteral("inbound"), picked.isIntoStorage.value_or(false),
                                 picked.loadingInstructionStorageNumber.value_or(QString())});
        preview.resize(1280, 800);
        preview.show();
        auto &transload = InboundTransloadController::to();
        QTRY_VERIFY(!transload.inboundEquipment.isBusy());
        QVERIFY(errorPopupMessages().isEmpty());
        // The railcar being printed must not be offered as its own second car.
        for (const auto &candidate : preview.form().candidates())
            QVERIFY(candidate.equipmentNumber != row.equipmentNumber);

        QTest::mouseClick(preview.findChild<QPushButton *>(QStringLiteral("generateAndPrintButton")), Qt::LeftButton);
        QTRY_COMPARE(m_sink.jobs.size(), 1);
        QVERIFY(m_sink.jobs.first().pdf.startsWith("%PDF"));
        // Round trip of the payload: tag values to QR text, then through the scan reader.
        const ScanData written = preview.form().tagValues().scanData(1);
        const ScanReading read = ScanData::readScanned(written.toQrDataString());
        // Checked before the fields below dereference the result; a refusal shows the reader's own
        // error.
        QVERIFY2(read.data, qPrintable(read.error));
        QCOMPARE(read.data->loadingInstructionId, picked.loadingInstructionId.value());
        QCOMPARE(read.data->inboundEquipmentId1, row.id.value());
        QCOMPARE(read.data->isIntoStorage(), intoStorage);
        if (intoStorage)
            QCOMPARE(read.data->storageNumber(), picked.loadingInstructionStorageNumber.value());
    }
};

QTEST_MAIN(TestPrintStandin)
#include "tst_print_standin.moc"
