#pragma once

#include <QByteArray>
#include <QList>
#include <QNetworkRequest>
#include <QObject>
#include <QPointer>

class QNetworkAccessManager;
class QNetworkReply;
class QWebSocket;

namespace yard {

// The input and output of one Socket.IO connection, run on a thread of its
// own so that reading a long message (a snapshot of several megabytes)
// never holds the thread of the client that uses it: the WebSocket, or the
// long-polling requests with a network access manager of their own.
//
// It knows the engine's packets, nothing above them: a WebSocket message is
// handed on as its UTF-8 text, a polling reply split into its packets. What
// arrives in one read is handed on in one batch. Every call and every
// signal carries the generation of the transport it is about; a call for a
// generation that was ended does nothing.
//
// Its calls are made on its own thread (queued, from the client); its
// signals reach the client through queued connections.
class SocketIoTransport : public QObject
{
    Q_OBJECT
public:
    explicit SocketIoTransport(qsizetype maxPayloadBytes);
    ~SocketIoTransport() override;

    // Opens the WebSocket of `generation` (ending whatever ran before).
    void openWebSocket(quint64 generation, const QNetworkRequest &request);
    // Sends a text message on the WebSocket; with `flush`, written out at
    // once (a leave just before the end).
    void sendText(quint64 generation, const QByteArray &text, bool flush);
    // Starts the long-polling transport of `generation` (ending whatever
    // ran before); then one request of it at a time, and one write.
    void openPolling(quint64 generation);
    void poll(quint64 generation, const QNetworkRequest &request);
    void post(quint64 generation, const QNetworkRequest &request, const QByteArray &body);
    // Ends the current transport: nothing more comes of it.
    void end();

Q_SIGNALS:
    // Engine packets as they came, oldest first.
    void received(quint64 generation, const QList<QByteArray> &packets);
    // The WebSocket closed or failed (after what it read came through
    // `received`); `tooLarge` when it was a message over the size limit.
    void webSocketGone(quint64 generation, bool tooLarge);
    // A polling request ended: its packets came through `received` first.
    void polled(quint64 generation);
    // A polling request failed; `tooLarge` when its reply passed the limit.
    void pollFailed(quint64 generation, bool tooLarge);
    // A write ended, accepted or not.
    void posted(quint64 generation, bool accepted);

private:
    void take(QByteArray text);
    void flushReceived();
    void dropSocket();
    void dropReplies();

    const qsizetype m_maxPayloadBytes;
    quint64 m_generation = 0;
    bool m_ended = true;
    QWebSocket *m_socket = nullptr;
    QNetworkAccessManager *m_network = nullptr;
    QPointer<QNetworkReply> m_pollReply;
    QPointer<QNetworkReply> m_postReply;
    // Messages read and not handed on yet.
    QList<QByteArray> m_batch;
    bool m_flushPosted = false;
};

} // namespace yard
