// Typing into the count field of the bag transaction screen while its
// pallet section shows 40 pallet-number fields, offscreen: the UI thread's
// time per keystroke, from the key press to the screen painted again
// (target: under 16 ms, one frame).
#include "bench_app.h"
#include "controller/equipment_check/check_controller.h"
#include "controller/transload/inbound_transload_controller.h"
#include "controller/loading_instruction/loading_instruction_controller.h"
#include "controller/location/location_controller.h"
#include "controller/registry.h"
#include "controller/task_list/task_list_controller.h"
#include "controller/transaction/transaction_form.h"
#include "platform/process_setup.h"
#include "utils/json.h"
#include "view/transload/bag_or_bgr_transaction.h"
#include "widgets/transaction/bag/pallet_instructions.h"
#include "widgets/transaction/current_transaction.h"
#include "widgets/theme.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

using namespace yard;

// Entered as the pallet quantity; it stays below the palletQty of 60 in the instruction set up
// below.
constexpr int kPallets = 40;
// One entry per timed key event, in milliseconds, filled by the benchmark and summarised in main.
std::vector<double> g_keystrokeMs;
int g_palletFields = 0;

// Puts the selections into three controllers: the instruction, the inbound unit and the outbound
// container. They must be registered already, and this runs before the screen is built so that it
// finds them in place.
void selectInstruction()
{
    const QByteArray instruction = R"({"transloadOrderId":"TO-1","loadingInstructionId":"LI-1","transloadType":"BGR",
      "isIntoStorage":false,"commodityType":"Resin","lotNumber":"LOT-1","amountRequest":"ALL","specialLoadLimit":0,
      "palletRequired":true,"dunnageServiceRequired":false,
      "packagingInfo":{"packagingType":"BIG BAG","packagingCapacity":1000,"weightUnit":"KG","isFromInventory":false},
      "palletInfo":{"isFromInventory":false,"palletId":"p-1",
        "instructions":[{"palletInstructionId":"pi-1","palletQty":60,"packagingQty":2}]}})";
    auto &li = LoadingInstructionController::to();
    li.selectedLoadingInstruction = LoadingInstructionDatum::fromJson(json::parse(instruction));
    li.selectionType = LoadingInstructionController::InsSelectionType::inbound;
    InboundDatum unit;
    unit.id = QStringLiteral("IN-1");
    unit.equipmentNumber = QStringLiteral("TTGX 1");
    TaskListController::to().selectedInboundDatum = unit;
    // The equipmentId "o1" is the same id that the benchmark passes to the screen.
    InboundTransloadController::to().selectedOutboundEquipment = OutboundEquipementDatum::fromJson(json::parse(
        R"({"equipmentId":"o1","equipmentNumber":"MSKU1","maxWeight":30480,"tareWeight":3740,"loadedAmount":12})"));
}

// sendEvent delivers at once and returns after the field has handled the key, so the events can
// live on the stack and the handling falls within the caller's timing. A digit needs its text for
// the line edit to insert it; Backspace is recognised by its key code and gets an empty text.
void press(QWidget *field, int key, const QString &text)
{
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(field, &down);
    QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(field, &up);
}

// Everything up to the loop is untimed set-up: selections, screen, pallet fields and a starting
// count. The order matters, since the pallet fields must exist before the first key is timed.
void BM_TypeCount(benchmark::State &state)
{
    selectInstruction();
    auto screen = std::make_unique<BagOrBgrTransaction>(QStringLiteral("o1"));
    screen->resize(1280, 900);
    screen->show();
    QApplication::processEvents();
    BagTransactionForm *form = screen->form();
    // Setting the quantity through the form's own text controller makes the section build its
    // fields; the event pass after it lets that finish.
    form->palletQtyController.setText(QString::number(kPallets));
    QApplication::processEvents();
    // The number of fields really shown is read back, so the printed line does not rely on the
    // constant.
    g_palletFields = int(screen->findChild<PalletInstructions *>()->palletNumberFields().size());
    QLineEdit *count = screen->findChild<CurrentTransactionBAG *>()->countField();
    count->setFocus();
    count->setText(QStringLiteral("8"));
    QApplication::processEvents();
    // i is raised inside the condition, so the digit uses the new value. Starting from "8", the
    // keys are 1, Backspace, 3, Backspace and so on: the digits typed are always odd, and each
    // Backspace removes the one before it.
    int i = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        // A digit typed, then taken back: the count changes with each key.
        if (i++ % 2 == 0)
            press(count, Qt::Key_0 + (i % 10), QString::number(i % 10));
        else
            press(count, Qt::Key_Backspace, QString());
        // repaint() paints the screen immediately; processEvents then handles what the key press
        // left queued, so both count toward the keystroke.
        screen->repaint();
        QApplication::processEvents();
        const double ms = double(timer.nsecsElapsed()) / 1e6;
        g_keystrokeMs.push_back(ms);
        state.SetIterationTime(ms / 1000.0);
    }
    // The screen goes while the controllers are still registered, and the pending deferred deletes
    // are carried out right after it.
    screen.reset();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// 200 iterations are 100 digits and 100 Backspaces, which is also the sample the percentile is
// taken from.
BENCHMARK(BM_TypeCount)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(200);

} // namespace

int main(int argc, char **argv)
{
    yard::bench::prepareOffscreen();
    QApplication app(argc, argv);
    yard::bench::styleLikeTheApplication(app);
    Registry &registry = Registry::instance();
    // All five controllers are registered before any benchmark runs, because the set-up and the
    // screen look them up through the registry.
    registry.put(std::make_unique<InspectionController>());
    registry.put(std::make_unique<LocationController>());
    registry.put(std::make_unique<LoadingInstructionController>());
    registry.put(std::make_unique<InboundTransloadController>());
    registry.put(std::make_unique<TaskListController>());
    yard::bench::runBenchmarks(argc, argv);
    // Without samples there is no summary, which also keeps the mean from dividing by zero and
    // back() from reading an empty vector.
    if (!g_keystrokeMs.empty()) {
        std::vector<double> sorted = g_keystrokeMs;
        std::sort(sorted.begin(), sorted.end());
        double sum = 0;
        for (double ms : sorted)
            sum += ms;
        const double mean = sum / double(sorted.size());
        // With 200 samples the index is 200 * 95 / 100 = 190, the 191st smallest, leaving nine at
        // or above it. The min keeps the index inside the vector.
        const double p95 = sorted.at(std::min(sorted.size() - 1, sorted.size() * 95 / 100));
        // The verdict rests on the 95th percentile; the mean and the slowest keystroke are printed
        // for information only.
        std::printf("typing into the count with %d pallet-number fields shown: %.2f ms per keystroke "
                    "(95th percentile %.2f ms, slowest %.2f ms; target: under 16 ms) %s\n",
                    g_palletFields, mean, p95, sorted.back(), p95 < 16.0 ? "OK" : "OVER");
        yard::bench::target("keystroke, 95th percentile", p95, 16, "ms");
    }
    Registry::instance().clear();
    return 0;
}
