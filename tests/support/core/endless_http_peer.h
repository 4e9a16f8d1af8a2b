#pragma once

// A loopback HTTP peer whose reply never ends, for the tests of the read
// limits of the clients.

#include <QHostAddress>
#include <QObject>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

#include <atomic>
#include <memory>

namespace yard::test {

// Answers every request with `head`, then a body without end that it writes
// as fast as the client reads it (never more than 1 MB waiting to be sent),
// counting what went out. It runs on a thread of its own, so that it goes on
// writing while the UI thread is busy.
class EndlessHttpPeer
{
public:
    explicit EndlessHttpPeer(QByteArray head)
    {
        m_thread.start();
        m_context.moveToThread(&m_thread);
        QMetaObject::invokeMethod(&m_context, [this, head] {
            auto *server = new QTcpServer(&m_context);
            if (!server->listen(QHostAddress::LocalHost, 0))
                qFatal("the endless peer cannot listen");
            m_port = server->serverPort();
            QObject::connect(server, &QTcpServer::newConnection, server, [this, server, head] {
                while (QTcpSocket *socket = server->nextPendingConnection())
                    serve(socket, head);
            });
        }, Qt::BlockingQueuedConnection);
    }
    ~EndlessHttpPeer()
    {
        QMetaObject::invokeMethod(&m_context, [this] { qDeleteAll(m_context.children()); }, Qt::BlockingQueuedConnection);
        m_thread.quit();
        m_thread.wait();
    }
    QByteArray baseUrl() const { return "http://127.0.0.1:" + QByteArray::number(m_port); }

    // Holds the calling thread busy, as on a slow machine, until the peer has
    // written `upTo` bytes or its count has stood still over many turns of
    // the other threads: a client that reads on regardless lets the server
    // write that far meanwhile. A peer starved of the processor can only
    // make a check of what was written laxer, never fail it.
    void holdThreadWhileItWrites(qint64 upTo) const
    {
        qint64 seen = written;
        for (int still = 0; written < upTo && still < 200'000; ++still) {
            QThread::yieldCurrentThread();
            if (written != seen) {
                seen = written;
                still = 0;
            }
        }
    }

    std::atomic<qint64> written{0};
    std::atomic<int> left{0};

private:
    void serve(QTcpSocket *socket, const QByteArray &head)
    {
        auto received = std::make_shared<QByteArray>();
        QObject::connect(socket, &QTcpSocket::disconnected, socket, [this, socket] {
            ++left;
            socket->deleteLater();
        });
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, received, head] {
            const bool started = received->contains("\r\n\r\n");
            *received += socket->readAll();
            if (started || !received->contains("\r\n\r\n"))
                return;
            socket->write(head);
            auto fill = [this, socket] {
                while (socket->state() == QAbstractSocket::ConnectedState && socket->bytesToWrite() < 1024 * 1024) {
                    socket->write(QByteArray(0x40000, 'x'));
                    written += 0x40000;
                }
            };
            QObject::connect(socket, &QTcpSocket::bytesWritten, socket, fill);
            fill();
        });
    }

    QThread m_thread;
    QObject m_context;
    quint16 m_port = 0;
};

} // namespace yard::test
