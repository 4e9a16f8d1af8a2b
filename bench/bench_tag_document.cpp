// Pallet tags: building a tag document of 100 copies (time per page, target
// under 10 ms in Release; linear: 100 copies at most 12x the time of 10), and
// a keystroke in the print preview's fields (target under 16 ms of UI
// thread; the preview itself is rebuilt later, once typing settles).
#include "controller/transload/inbound_transload_controller.h"
#include "controller/loading_instruction/loading_instruction_controller.h"
#include "controller/registry.h"
#include "model/print/print_label_values.h"
#include "platform/process_setup.h"
#include "ratio_reporter.h"
#include "view/print/printing_preview.h"
#include "widgets/print/print_tag_document.h"
#include "widgets/theme.h"
#include "utils/timings.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

using namespace yard;

namespace {

// Mean milliseconds per page, keyed by the number of copies. BM_TagDocument fills one entry per
// size, and main() reads them after the runs; operator[] gives 0 for a size that did not run.
std::map<int, double> g_msPerPage;
double g_msPerKey = 0;

// The same fixed values for every size, so two runs differ only in the number of copies and their
// times can be compared.
PalletTagValues tag(int copies)
{
    PalletTagValues v;
    v.customer = QStringLiteral("Northfield Grain Co.");
    v.copies = copies;
    // Two cars to a sheet, which is why the second car, batch and bags fields are filled as well.
    v.carsPerSheet = 2;
    v.carNumber = QStringLiteral("MSCU4829301");
    v.batchNumber = QStringLiteral("NFG-2291");
    v.bagsNumber = QStringLiteral("30");
    v.carNumber2 = QStringLiteral("CSXT 301877");
    v.batchNumber2 = QStringLiteral("PPE-0457");
    v.bagsNumber2 = QStringLiteral("10");
    v.startingPalletNumber = 1001;
    v.grade = QStringLiteral("No. 2 Yellow");
    v.transloadOrderId = QStringLiteral("t0000000-4e2a-4c1b-9a7d-5a0000000000");
    v.loadingInstructionId = QStringLiteral("t0000000-li");
    v.palletInstructionId = QStringLiteral("t0000000-li-p1");
    v.cargoId = QStringLiteral("cargo-1");
    v.inboundEquipmentId1 = QStringLiteral("eq-7");
    v.inboundEquipmentId2 = QStringLiteral("eq-8");
    v.useIncompletePallet = true;
    v.companyWebAddress = QStringLiteral("www.kvl-transload.example");
    return v;
}

void BM_TagDocument(benchmark::State &state)
{
    const int copies = int(state.range(0));
    // Loaded once outside the loop, so reading the logos is not part of the time per page.
    const PrintLogos logos = PrintLogos::load();
    double totalMs = 0;
    int runs = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        // The document is a temporary that dies at the end of this statement, so the time covers
        // filling the values, building, writing the PDF and tearing the document down.
        const QByteArray pdf = PalletTagDocument(tag(copies), PrintSheet::Tag, logos).pdf();
        benchmark::DoNotOptimize(pdf.size());
        const double ms = double(t.nsecsElapsed()) / 1e6;
        // Manual time is given in seconds, hence the division.
        state.SetIterationTime(ms / 1e3);
        totalMs += ms;
        ++runs;
    }
    // Each copy counts as one page: 5 runs of 100 copies taking 2000 ms in all give 2000 / 5 / 100
    // = 4 ms.
    g_msPerPage[copies] = runs ? totalMs / runs / copies : 0;
}

void BM_PreviewKeystroke(benchmark::State &state)
{
    Registry &registry = Registry::instance();
    // Added only when absent, so running this function again in the same process keeps the
    // controllers already registered.
    if (!registry.has<LoadingInstructionController>())
        registry.put(std::make_unique<LoadingInstructionController>(), true);
    if (!registry.has<InboundTransloadController>())
        registry.put(std::make_unique<InboundTransloadController>(), true);
    Timings::forTests().printPreviewDelayMs = 60000; // the rebuild waits for the typing to settle
    InboundDatum row;
    row.id = QStringLiteral("in-1");
    row.equipmentNumber = QStringLiteral("MSCU4829301");
    row.customer = QStringLiteral("Northfield Grain Co.");
    auto preview = std::make_unique<PrintingPreview>(
        PrintPreviewForm::Source{row, QStringLiteral("NFG-2291"), QStringLiteral("inbound"), false, QString()});
    preview->resize(1280, 800);
    preview->show();
    // Works off the events that showing the window queued, so that the first layout and paint do
    // not fall into the first timed key.
    for (int i = 0; i < 20; ++i)
        QApplication::processEvents();
    // Found by object name, and the code below relies on a match: a new name in the preview has to
    // be followed here.
    auto *copies = preview->findChild<QLineEdit *>(QStringLiteral("copiesField"));
    copies->setFocus();
    double totalMs = 0;
    int keys = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        for (const char key : {'2', '5', '0'}) {
            // The digit keys are consecutive, so '5' gives Qt::Key_0 + 5, which is Qt::Key_5. The
            // text argument is what the line edit inserts. sendEvent() delivers at once and takes
            // no ownership, so the event can live on the stack.
            QKeyEvent press(QEvent::KeyPress, Qt::Key_0 + (key - '0'), Qt::NoModifier, QString(QLatin1Char(key)));
            QApplication::sendEvent(copies, &press);
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_0 + (key - '0'), Qt::NoModifier, QString(QLatin1Char(key)));
            QApplication::sendEvent(copies, &release);
            // Inside the timed part, so repaints and other work the key queued count towards it.
            QApplication::processEvents();
            ++keys;
        }
        const double ms = double(t.nsecsElapsed()) / 1e6;
        // One iteration is three keys, so the benchmark's own figure is for "250" as a whole;
        // g_msPerKey divides by the keys instead: 120 ms over 20 rounds is 120 / 60 = 2 ms.
        state.SetIterationTime(ms / 1e3);
        totalMs += ms;
        // After the clock was read, so emptying the field is not timed and the next round types
        // into an empty one.
        copies->clear();
    }
    g_msPerKey = keys ? totalMs / keys : 0;
    preview.reset();
    // Deletes what was handed to deleteLater(); without a running event loop, processEvents()
    // would leave those objects waiting.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

// The iteration count and the manual time become part of the benchmark's name, which main() spells
// out for the ratio: change both together.
BENCHMARK(BM_TagDocument)->Arg(10)->Arg(100)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_PreviewKeystroke)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

int main(int argc, char **argv)
{
    yard::prepareProcess();
    // Has to come before QApplication is constructed, which picks the platform plugin then.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    theme::apply(app);
    printFontFamily();
    RatioReporter reporter;
    ::benchmark::Initialize(&argc, argv);
    ::benchmark::RunSpecifiedBenchmarks(&reporter);
    ::benchmark::Shutdown();
    std::printf("tag document, time per page (100 copies)  %8.3f ms   (target: under 10 ms in Release)\n",
                g_msPerPage[100]);
    std::printf("tag document, time per page (10 copies)   %8.3f ms\n", g_msPerPage[10]);
    // Ten times the pages may take at most twelve times as long: with 10 copies at 50 ms, 100
    // copies have up to 600 ms.
    reporter.printRatio("100 copies", "BM_TagDocument/100/iterations:5/manual_time",
                        "BM_TagDocument/10/iterations:5/manual_time", 12.0, "10 copies");
    std::printf("keystroke in the preview's fields         %8.3f ms   (target: under 16 ms of UI thread)\n",
                g_msPerKey);
    yard::bench::target("tag document, time per page (100 copies)", g_msPerPage[100], 10, "ms");
    yard::bench::target("keystroke in the preview's fields", g_msPerKey, 16, "ms");
    return 0;
}
