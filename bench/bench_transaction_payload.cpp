// The payload of a transaction that carries three 12-megapixel pictures (a
// scale ticket and two packaging-issue pictures, Base64 of the stored
// files): the time to build it, and the peak resident memory of building it
// against the sum of the pictures' Base64 texts (target at most 2.5x: the
// Base64 kept in the record, the JSON text, and one file's bytes while it is
// read).

#include "resident_memory.h"
#include "targets.h"

#include "model/transaction/add_transaction_model.h"
#include "platform/process_setup.h"
#include "utils/json_values.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QTemporaryDir>

#include <sys/resource.h>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <cstdio>

using namespace yard;

namespace {

QStringList g_files;

void makePicture(const QString &path, int seed)
{
    QImage image(4000, 3000, QImage::Format_RGB32);
    image.fill(QColor(30 + seed * 40, 60, 120));
    QPainter painter(&image);
    for (int y = 0; y < 3000; y += 3)
        painter.fillRect(0, y, 4000, 1, QColor((y * 13 + seed * 17) % 256, (y * 7) % 256, (y * 3 + seed) % 256));
    for (int x = 0; x < 4000; x += 5)
        painter.fillRect(x, 0, 2, 3000, QColor((x * 5) % 256, (x * 11 + seed * 29) % 256, 90));
    painter.end();
    QImageWriter writer(path, "jpeg");
    writer.setQuality(95);
    if (!writer.write(image))
        qFatal("cannot write a picture");
}

// One picture slot's file as it travels in the body: its stored bytes in
// Base64 (the bytes are dropped as soon as they are encoded).
QByteArray base64Of(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read a picture");
    return file.readAll().toBase64();
}

// The transaction as the bag screen builds it before it is sent.
AddTransactionModel buildModel()
{
    AddTransactionModel m;
    m.transloadOrderId = QStringLiteral("TO-1");
    m.loadingInstructionId = QStringLiteral("LI-1");
    m.bookingId = QStringLiteral("BK-1");
    m.inboundEquipmentId = QStringLiteral("IN-1");
    m.cargoId = QStringLiteral("CG-1");
    m.isInboundEquipmentEmpty = false;
    m.outboundEquipmentId = QStringLiteral("OUT-1");
    m.isOutboundEquipmentLoaded = true;
    m.sealNumber = {QStringLiteral("SL12345")};
    m.amount = JsonNumber::whole(40);
    EmployeesListAddTransactionModel crew;
    crew.profileId = 41;
    crew.userId = QStringLiteral("u-41");
    crew.name = QStringLiteral("Dana Reyes");
    m.employeesList = {crew};
    m.scaleTickets = {ScaleTicketDatum{
        PictureDatum{QStringLiteral("SCALE TICKET"), QStringLiteral("MSCU1234567 SCALE TICKET.jpg"), base64Of(g_files.at(0))},
        2721.0}};
    TransloadIssueDatum issue;
    issue.issueTypes = {QStringLiteral("TORN BAG"), QStringLiteral("WET BAG")};
    issue.packagingType = QStringLiteral("BAG");
    issue.pictures = {
        PictureDatum{QStringLiteral("TORN BAG"), QStringLiteral("MSCU1234567 TORN BAG.jpg"), base64Of(g_files.at(1))},
        PictureDatum{QStringLiteral("WET BAG"), QStringLiteral("MSCU1234567 WET BAG.jpg"), base64Of(g_files.at(2))}};
    m.transloadIssue = issue;
    m.notes = QString();
    return m;
}

void BM_BuildPayload(benchmark::State &state)
{
    for (auto _ : state) {
        const AddTransactionModel model = buildModel();
        const QByteArray text = addTransactionModelToJson(model);
        benchmark::DoNotOptimize(text.constData());
    }
}

void BM_WriteTextOnly(benchmark::State &state)
{
    const AddTransactionModel model = buildModel();
    for (auto _ : state) {
        const QByteArray text = addTransactionModelToJson(model);
        benchmark::DoNotOptimize(text.constData());
    }
}

using bench::resetPeak;

qint64 peakBytes()
{
    return qint64(bench::peakKiB()) * 1024;
}

} // namespace

BENCHMARK(BM_BuildPayload)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_WriteTextOnly)->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char **argv)
{
    yard::prepareProcess();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTemporaryDir dir;
    qint64 encoded = 0;
    for (int i = 0; i < 3; ++i) {
        g_files << dir.filePath(QStringLiteral("picture-%1.jpg").arg(i));
        makePicture(g_files.last(), i);
        encoded += base64Of(g_files.last()).size();
    }
    std::printf("pictures: three 4000x3000 JPEGs, %lld bytes of Base64 in all\n", static_cast<long long>(encoded));

    // Memory first, in a quiet process.
    {
#ifdef __GLIBC__
        // Freed heap that is still resident would be reused and hide part of the cost.
        malloc_trim(0);
#endif
        const qint64 before = bench::residentBytes().value_or(0);
        resetPeak();
        const qint64 startPeak = peakBytes();
        const AddTransactionModel model = buildModel();
        const QByteArray text = addTransactionModelToJson(model);
        const qint64 peak = peakBytes();
        const qint64 after = bench::residentBytes().value_or(0);
        const qint64 extra = peak - std::min(before, startPeak);
        const double ratio = double(extra) / double(encoded);
        std::printf("payload: %lld bytes of JSON text\n", static_cast<long long>(text.size()));
        std::printf("resident memory: %lld KiB before, %lld KiB with record and text held, peak +%lld KiB\n",
                    static_cast<long long>(before / 1024), static_cast<long long>(after / 1024),
                    static_cast<long long>(extra / 1024));
        std::printf("peak over the start / Base64 of the pictures: %.2fx (target at most 2.50x) %s\n", ratio,
                    ratio <= 2.5 ? "OK" : "OVER");
        yard::bench::target("peak over the start / Base64 of the pictures", ratio, 2.5, "x");
        benchmark::DoNotOptimize(text.constData());
    }

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
