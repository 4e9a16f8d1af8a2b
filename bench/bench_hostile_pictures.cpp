// Hostile picture hosts: a refused status with a huge body, a body without
// end, a body that trickles (ended by the deadline), a PNG that claims
// 60000 by 60000 pixels, a genuine 12000 by 12000 PNG (fetched and decoded
// for a screen, as a requirement thumbnail, and in the picture viewer) and a
// picture upload that the back end refuses with a huge reply. For each the program
// prints the peak resident memory and the longest pause of the UI loop
// (target: under 100 ms, also under the sanitizers) and how the fetch ended.
//
// The host runs on a thread of its own. The deadline of the trickling case
// is 3 s instead of the real 120 s; the caps are the real ones. Each case is
// best run in a process of its own (--benchmark_filter=<name>): the peak is
// then the case's own, with no memory left over from an earlier case.
#include "bench_app.h"
#include "event_loop.h"
#include "peer_thread.h"
#include "resident_memory.h"

#include "app/ui_hooks.h"
#include "net/api.h"
#include "config/local_storage.h"
#include "config/settings.h"
#include "services/equipment_check/equipment_check_service.h"
#include "services/picture_client.h"
#include "utils/launch.h"
#include "utils/timings.h"
#include "widgets/overlays/zoomable_image_viewer.h"
#include "widgets/overlays/overlay_manager.h"
#include "widgets/transload/requirement_tabs.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <zlib.h>

#include <cstdio>
#include <string>
#include <functional>
#include <limits>
#include <memory>
#include <utility>

using yard::bench::drain;
using yard::bench::runFor;

namespace {

using namespace yard;

// Turns the loop until `done` holds or `ms` passed; whether it held.
bool runUntil(const std::function<bool()> &done, int ms)
{
    QElapsedTimer running;
    running.start();
    while (!done() && running.elapsed() < ms) {
        QTimer wake;
        wake.start(50);
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return done();
}

// ---- PNG bytes, written without holding the pixels ----

void chunk(QByteArray &png, const char *type, const QByteArray &data)
{
    const quint32 length = quint32(data.size());
    for (int shift = 24; shift >= 0; shift -= 8)
        png += char((length >> shift) & 0xff);
    const QByteArray typed = QByteArray(type, 4) + data;
    png += typed;
    const quint32 crc = quint32(crc32(0, reinterpret_cast<const Bytef *>(typed.constData()), uInt(typed.size())));
    for (int shift = 24; shift >= 0; shift -= 8)
        png += char((crc >> shift) & 0xff);
}

QByteArray header(quint32 width, quint32 height)
{
    QByteArray ihdr;
    for (quint32 v : {width, height})
        for (int shift = 24; shift >= 0; shift -= 8)
            ihdr += char((v >> shift) & 0xff);
    ihdr += char(8); // bit depth
    ihdr += char(6); // RGBA
    ihdr += QByteArray(3, '\0');
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    chunk(png, "IHDR", ihdr);
    return png;
}

// An RGBA PNG of `width` by `height` in bands of colour, deflated a row at
// a time; `rows` of them are written (fewer than `height`: a picture that
// claims more than it holds).
QByteArray png(quint32 width, quint32 height, quint32 rows)
{
    QByteArray out = header(width, height);
    z_stream z{};
    deflateInit(&z, 6);
    QByteArray idat;
    QByteArray row(1 + qsizetype(width) * 4, '\0');
    char buffer[1 << 16];
    for (quint32 y = 0; y < rows; ++y) {
        row[0] = 0; // no filter
        const char shade = char((y / 500) * 40);
        for (quint32 x = 0; x < width; ++x) {
            char *pixel = row.data() + 1 + qsizetype(x) * 4;
            pixel[0] = shade;
            pixel[1] = char((x / 500) * 40);
            pixel[2] = char(0x80);
            pixel[3] = char(0xff);
        }
        z.next_in = reinterpret_cast<Bytef *>(row.data());
        z.avail_in = uInt(row.size());
        const int flush = y + 1 == rows ? Z_FINISH : Z_NO_FLUSH;
        do {
            z.next_out = reinterpret_cast<Bytef *>(buffer);
            z.avail_out = sizeof buffer;
            deflate(&z, flush);
            idat.append(buffer, qsizetype(sizeof buffer - z.avail_out));
        } while (z.avail_out == 0);
    }
    deflateEnd(&z);
    for (qsizetype at = 0; at < idat.size(); at += 1 << 20)
        chunk(out, "IDAT", idat.mid(at, 1 << 20));
    chunk(out, "IEND", {});
    return out;
}

// ---- the host ----

// Answers every request with `head`, then `body`, then (when `endless`)
// filler as fast as the client reads it, never more than 1 MB waiting and
// at most `limit` bytes; or, trickling, one byte every 20 ms.
class PictureHost : public QObject
{
public:
    struct Answer
    {
        QByteArray head;
        QByteArray body;
        bool endless = false;
        bool trickle = false;
        qint64 limit = qint64(200) * 1024 * 1024;
    };

    explicit PictureHost(Answer answer)
        : m_answer(std::move(answer))
    {
        if (!m_server.listen(QHostAddress::LocalHost, 0))
            qFatal("the picture host cannot listen");
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { onRequest(socket); });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }

    quint16 port() const { return m_server.serverPort(); }
    qint64 written = 0;

private:
    void onRequest(QTcpSocket *socket)
    {
        QByteArray &request = m_requests[socket];
        request += socket->readAll();
        const qsizetype headEnd = request.indexOf("\r\n\r\n");
        if (headEnd < 0 || socket->property("answered").toBool())
            return;
        qsizetype length = 0;
        for (const QByteArray &line : request.left(headEnd).split('\n'))
            if (line.toLower().startsWith("content-length:"))
                length = line.mid(15).trimmed().toLongLong();
        if (request.size() < headEnd + 4 + length)
            return;
        m_requests.remove(socket);
        socket->setProperty("answered", true);
        socket->write(m_answer.head);
        if (m_answer.trickle) {
            auto *timer = new QTimer(socket);
            connect(timer, &QTimer::timeout, socket, [this, socket] {
                socket->write("x");
                ++written;
            });
            timer->start(20);
            return;
        }
        auto body = std::make_shared<QByteArray>(m_answer.body);
        auto at = std::make_shared<qsizetype>(0);
        auto fill = [this, socket, body, at] {
            while (socket->state() == QAbstractSocket::ConnectedState && socket->bytesToWrite() < 1024 * 1024) {
                QByteArray next;
                if (*at < body->size()) {
                    next = body->mid(*at, 0x40000);
                    *at += next.size();
                } else if (m_answer.endless && written < m_answer.limit) {
                    next = QByteArray(0x40000, 'x');
                } else {
                    if (!m_answer.endless)
                        socket->disconnectFromHost();
                    return;
                }
                socket->write(next);
                written += next.size();
            }
        };
        connect(socket, &QTcpSocket::bytesWritten, socket, fill);
        fill();
    }

    Answer m_answer;
    QTcpServer m_server;
    QHash<QTcpSocket *, QByteArray> m_requests;
};

QByteArray okHead(qint64 length, const QByteArray &type = "image/png")
{
    return "HTTP/1.1 200 OK\r\nContent-Type: " + type + "\r\nContent-Length: " + QByteArray::number(length)
           + "\r\nConnection: close\r\n\r\n";
}

struct CaseResult
{
    long startKiB = -1;
    long peakKiB = -1;
    double longestPauseMs = 0;
    double longestPauseCpuMs = -1;
    qint64 longestEndedAtMs = 0;
    qint64 hostSent = 0;
    QString outcome;
};

// Runs `act` (which starts the case and says when it ended) against a host
// that answers so; `prepare` first, outside the measure: what the program
// does once as it starts (settings, the API client) is no case's own.
CaseResult runCase(PictureHost::Answer answer, const std::function<std::function<bool()>(quint16 port)> &act,
                   int maxMs = 300000, const std::function<void(quint16 port)> &prepare = {})
{
    yard::bench::PeerThread peer;
    PictureHost *host = nullptr;
    quint16 port = 0;
    peer.run([&] {
        host = new PictureHost(std::move(answer));
        port = host->port();
    });
    if (prepare) {
        prepare(port);
        drain();
    }
    CaseResult r;
    r.startKiB = yard::bench::statusKiB("VmRSS:");
    yard::bench::resetPeak();
    yard::bench::UiLoopWatch watch;
    watch.start();
    const std::function<bool()> ended = act(port);
    if (!runUntil(ended, maxMs))
        r.outcome = QStringLiteral("did not end within %1 ms; ").arg(maxMs);
    drain();
    watch.stop();
    r.peakKiB = yard::bench::peakKiB();
    r.longestPauseMs = watch.longestPauseMs();
    r.longestPauseCpuMs = watch.longestPauseCpuMs();
    r.longestEndedAtMs = watch.longestEndedAtMs();
    peer.run([&] {
        r.hostSent = host->written;
        delete host;
    });
    return r;
}

QUrl pictureUrl(quint16 port)
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1/pictures/a.png").arg(port));
}

// A fetch with the picture client, as the screens make it: pictures shown
// on a screen come scaled to `cover`.
CaseResult fetchCase(PictureHost::Answer answer, PictureClientOptions options = {}, QSize cover = {})
{
    QString outcome;
    CaseResult r = runCase(std::move(answer), [&](quint16 port) {
        auto done = std::make_shared<bool>(false);
        auto fetching = [](PictureClientOptions options, QUrl url, QSize cover, QString *outcome,
                           std::shared_ptr<bool> done) -> QCoro::Task<void> {
            // The manager owns the reply whose signal may end this call (a
            // transfer stopped from its readyRead): it goes once that signal
            // is over, not inside it.
            const std::unique_ptr<QNetworkAccessManager, void (*)(QNetworkAccessManager *)> network(
                new QNetworkAccessManager, [](QNetworkAccessManager *n) { n->deleteLater(); });
            PictureClient client(options, network.get());
            try {
                const QImage image = co_await client.fetch(url, {}, cover);
                *outcome = QStringLiteral("decoded %1 x %2").arg(image.width()).arg(image.height());
            } catch (const PictureError &error) {
                *outcome = QStringLiteral("refused: ") + error.message();
            }
            *done = true;
        };
        launch(fetching(options, pictureUrl(port), cover, &outcome, done), QStringLiteral("bench picture"));
        return [done] { return *done; };
    });
    r.outcome += outcome;
    return r;
}

void report(benchmark::State &state, const char *name, const CaseResult &r)
{
    std::printf("%s: peak resident memory %ld KiB (%ld KiB at the start), longest UI-loop pause %.1f ms "
                "(target at most 100 ms), the UI thread busy %.1f ms of it; the host sent %lld bytes; %s\n",
                name, r.peakKiB, r.startKiB, r.longestPauseMs, r.longestPauseCpuMs, static_cast<long long>(r.hostSent),
                qPrintable(r.outcome));
    std::fprintf(stderr, "the longest pause ended at %lld ms of the monotonic clock\n",
                 static_cast<long long>(r.longestEndedAtMs));
    std::fflush(stdout);
    state.counters["peak_KiB"] = double(r.peakKiB);
    state.counters["start_KiB"] = double(r.startKiB);
    state.counters["longest_pause_ms"] = r.longestPauseMs;
    yard::bench::target((std::string(name) + ": longest UI-loop pause").c_str(), r.longestPauseMs,
                        yard::bench::kHostileLongestPauseMs, "ms");
    state.counters["longest_pause_cpu_ms"] = r.longestPauseCpuMs;
}

// Counts the paints of one widget.
class PaintCount : public QObject
{
public:
    int paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

const QByteArray &bigPng()
{
    static const QByteArray bytes = png(12000, 12000, 12000);
    return bytes;
}

// The network stack's start (plugins, caches, the API client the program
// makes as it starts) and the first paint of a window and of the picture
// viewer (fonts, the painter's threads) are no case's own: each process
// fetches a small picture and shows it in the viewer first.
void warmUp()
{
    static bool warm = false;
    if (std::exchange(warm, true))
        return;
    Api::instance();
    const QByteArray small = png(640, 480, 480);
    fetchCase({okHead(small.size()), small});
    QWidget window;
    window.resize(1280, 800);
    window.show();
    window.grab();
    runCase({okHead(small.size()), small}, [](quint16 port) {
        ZoomableImageWithCaptionsProvider provider;
        provider.imageUrls = {pictureUrl(port).toString()};
        provider.captions = {QStringLiteral("Packaging")};
        auto viewer = std::make_shared<ZoomableImageViewer>(provider);
        viewer->resize(1280, 800);
        viewer->show();
        return [viewer] {
            if (!viewer->isLoaded(0))
                return false;
            viewer->grab();
            return true;
        };
    });
}

// The machine's own pauses, beside a small picture.
void BM_SmallPicture(benchmark::State &state)
{
    warmUp();
    const QByteArray small = png(640, 480, 480);
    CaseResult r;
    for (auto _ : state)
        r = fetchCase({okHead(small.size()), small});
    report(state, "a 640 x 480 PNG", r);
}

void BM_RefusedWithHugeBody(benchmark::State &state)
{
    warmUp();
    CaseResult r;
    for (auto _ : state)
        r = fetchCase({"HTTP/1.1 500 Internal Server Error\r\nContent-Type: text/plain\r\nConnection: close\r\n\r\n", {},
                       true});
    report(state, "a refused status, then 200 MB of body", r);
}

void BM_EndlessBody(benchmark::State &state)
{
    warmUp();
    CaseResult r;
    for (auto _ : state)
        r = fetchCase({"HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nConnection: close\r\n\r\n", {}, true,
                       false, std::numeric_limits<qint64>::max()});
    report(state, "a body without length or end", r);
}

void BM_SlowBody(benchmark::State &state)
{
    warmUp();
    PictureClientOptions options;
    options.deadlineMs = 3000;
    CaseResult r;
    for (auto _ : state)
        r = fetchCase({okHead(1000000), {}, false, true}, options);
    report(state, "a body trickling a byte every 20 ms (deadline 3 s)", r);
}

void BM_PngClaiming60000(benchmark::State &state)
{
    warmUp();
    const QByteArray claim = png(60000, 60000, 2);
    CaseResult r;
    for (auto _ : state)
        r = fetchCase({okHead(claim.size()), claim});
    report(state, "a PNG claiming 60000 x 60000 pixels", r);
}

void BM_Png12000Fetched(benchmark::State &state)
{
    warmUp();
    const QByteArray &bytes = bigPng();
    CaseResult r;
    for (auto _ : state)
        r = fetchCase({okHead(bytes.size()), bytes}, {}, QSize(1280, 800));
    report(state, "a 12000 x 12000 PNG, fetched and decoded for a 1280 x 800 screen", r);
}

void BM_Png12000Thumbnail(benchmark::State &state)
{
    warmUp();
    const QByteArray &bytes = bigPng();
    CaseResult r;
    for (auto _ : state) {
        // The thumbnails fetch through the program's one picture client.
        PictureThumbnails thumbnails;
        QString outcome;
        r = runCase({okHead(bytes.size()), bytes}, [&](quint16 port) {
            auto arrived = std::make_shared<bool>(false);
            QObject::connect(&thumbnails, &PictureThumbnails::arrived, &thumbnails, [arrived] { *arrived = true; });
            const QString url = pictureUrl(port).toString();
            thumbnails.thumbnail(url);
            return [arrived, &thumbnails, url, &outcome] {
                if (*arrived) {
                    const QImage shown = thumbnails.thumbnail(url);
                    outcome = QStringLiteral("thumbnail %1 x %2").arg(shown.width()).arg(shown.height());
                }
                return *arrived;
            };
        });
        r.outcome += outcome;
    }
    report(state, "a 12000 x 12000 PNG as a requirement thumbnail", r);
}

void BM_Png12000Viewer(benchmark::State &state)
{
    warmUp();
    const QByteArray &bytes = bigPng();
    CaseResult r;
    for (auto _ : state) {
        std::unique_ptr<ZoomableImageViewer> viewer;
        QString outcome;
        r = runCase(
            {okHead(bytes.size()), bytes},
            [&](quint16 port) {
                ZoomableImageWithCaptionsProvider provider;
                provider.imageUrls = {pictureUrl(port).toString()};
                provider.captions = {QStringLiteral("Packaging")};
                viewer = std::make_unique<ZoomableImageViewer>(provider);
                viewer->resize(1280, 800);
                // What the window paints is the program's work: the benchmark
                // counts the viewer's paints rather than grabbing it.
                auto *paints = new PaintCount;
                paints->setParent(viewer.get());
                viewer->installEventFilter(paints);
                viewer->show();
                auto paintsAtLoad = std::make_shared<int>(-1);
                QObject::connect(viewer.get(), &ZoomableImageViewer::pictureLoaded, viewer.get(),
                                 [paintsAtLoad, paints] { *paintsAtLoad = paints->paints; });
                auto paintsAtZoom = std::make_shared<int>(-1);
                return [paintsAtLoad, paintsAtZoom, paints, &viewer, &outcome] {
                    if (*paintsAtLoad < 0 || paints->paints <= *paintsAtLoad)
                        return false;
                    // Painted with the picture; then zoomed: painted soft at
                    // once, and again once the sharper picture is made.
                    if (*paintsAtZoom < 0) {
                        *paintsAtZoom = paints->paints;
                        viewer->setZoom(2.5);
                        return false;
                    }
                    if (paints->paints < *paintsAtZoom + 2)
                        return false;
                    outcome = QStringLiteral("painted");
                    return true;
                };
            },
            120000);
        viewer.reset();
        r.outcome += outcome;
    }
    report(state, "a 12000 x 12000 PNG in the picture viewer, painted whole and zoomed", r);
}

// The back end refuses a picture upload with a reply of `bodyBytes` (past
// the API's reply cap when `endless`); the operator is told in the error popup.
CaseResult refusedUpload(qint64 bodyBytes, bool endless)
{
    QWidget window;
    window.resize(1280, 800);
    window.show();
    OverlayManager::instance().setHost(&window);
    QTemporaryDir dir;
    QByteArray body = R"({"success":false,"errors":[")" + QByteArray(bodyBytes, 'E') + R"("]})";
    QByteArray head = "HTTP/1.1 400 Bad Request\r\nContent-Type: application/json\r\n";
    head += endless ? QByteArray("Connection: close\r\n\r\n")
                    : "Content-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n";
    if (endless)
        body = R"({"success":false,"errors":[")";
    bool told = false;
    QString outcome;
    CaseResult r = runCase(
        {head, body, endless, false, std::numeric_limits<qint64>::max()},
        [&](quint16) {
            auto done = std::make_shared<bool>(false);
            auto upload = [](QString *outcome, std::shared_ptr<bool> done) -> QCoro::Task<void> {
                co_await LocalStorage::setAccessToken(QStringLiteral("bench-token"));
                InspectionService service;
                try {
                    const bool saved = co_await service.uploadEquipmentPicturesToTransloadOrder(
                        QStringLiteral("TO-1"), QStringLiteral("EQ-1"), false,
                        {InspectionPicture::of(QStringLiteral("Packaging"), QStringLiteral("a.png"), png(64, 48, 48))});
                    *outcome = saved ? QStringLiteral("saved") : QStringLiteral("refused");
                } catch (const std::exception &e) {
                    *outcome = QStringLiteral("failed: ") + QString::fromUtf8(e.what()).left(200);
                }
                *done = true;
            };
            launch(upload(&outcome, done), QStringLiteral("bench upload"));
            auto painted = std::make_shared<QPointer<PaintCount>>();
            return [done, painted, &told] {
                if (!*done)
                    return false;
                // The popup popped in and then painted by the window itself:
                // what the window draws of it is the program's work, a grab
                // of the window would be the benchmark's own. Once it has
                // settled it is asked for a paint, as a hover would, so that
                // it is painted at rest at least once.
                const QList<QPointer<OverlayDialog>> open = OverlayManager::instance().openDialogs();
                OverlayDialog *dialog = open.isEmpty() ? nullptr : open.last().data();
                if (!dialog || dialog->isPoppingIn())
                    return false;
                if (!*painted) {
                    *painted = new PaintCount;
                    (*painted)->setParent(dialog->card());
                    dialog->card()->installEventFilter(*painted);
                    dialog->card()->update();
                    return false;
                }
                told = (*painted)->paints > 0;
                return told;
            };
        },
        Timings::current().restReceiveTimeoutMs,
        [&](quint16 port) {
            qputenv("YARD_STORE_FILE", dir.filePath(QStringLiteral("store.json")).toUtf8());
            qputenv("YARD_API_BASE_URL", QByteArray("http://127.0.0.1:") + QByteArray::number(port));
            Settings::reload();
            Api::rebuild();
        });
    r.outcome += outcome + (told ? QStringLiteral(", popup painted") : QString());
    for (const QPointer<OverlayDialog> &dialog : OverlayManager::instance().openDialogs())
        OverlayManager::instance().closeDialog(dialog);
    drain();
    OverlayManager::instance().setHost(nullptr);
    return r;
}

void BM_RefusedUpload(benchmark::State &state)
{
    warmUp();
    CaseResult r;
    for (auto _ : state)
        r = refusedUpload(1024 * 1024, false);
    report(state, "a picture upload refused with a reply of 1 MB", r);
}

void BM_RefusedUploadEndless(benchmark::State &state)
{
    warmUp();
    CaseResult r;
    for (auto _ : state)
        r = refusedUpload(0, true);
    report(state, "a picture upload refused with a reply without end", r);
}

} // namespace

BENCHMARK(BM_SmallPicture)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_RefusedWithHugeBody)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_EndlessBody)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_SlowBody)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_PngClaiming60000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Png12000Fetched)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Png12000Thumbnail)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Png12000Viewer)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_RefusedUpload)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_RefusedUploadEndless)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char **argv)
{
    yard::bench::prepareOffscreen();
    QApplication app(argc, argv);
    yard::bench::styleLikeTheApplication(app);
    yard::installUiHooks();
    return yard::bench::runBenchmarks(argc, argv);
}
