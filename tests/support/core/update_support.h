#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTcpServer>
#include <QUrl>

#include <optional>

class QTcpSocket;

namespace yard::test {

// A file store on 127.0.0.1 written at the byte level, so that a reply can
// be cut short, announce a length it never delivers, go silent half way, or
// carry no length at all. Every reply closes its connection.
class FileStorePeer
{
public:
    struct Reply
    {
        int status = 200;
        QByteArray body;
        QByteArray contentType = "application/octet-stream";
        // Content-Length to announce; the body's size when none.
        std::optional<qint64> announcedLength;
        bool omitLength = false;  // no Content-Length: the end of the connection ends the body
        qint64 holdAfter = -1;    // send this many body bytes, then wait for release()
        bool closeAfterHold = false; // with holdAfter: close instead of waiting
        QList<QPair<QByteArray, QByteArray>> headers;

        static Reply json(QByteArray body);
    };

    FileStorePeer();
    ~FileStorePeer();

    // "http://127.0.0.1:<port>"
    QUrl baseUrl() const;
    QUrl url(const QString &path) const;
    // Replies to GET of the decoded path; other paths get 404.
    void on(const QString &path, Reply reply);

    int count(const QString &path) const;
    // Exchanges waiting in holdAfter.
    int heldCount() const;
    // Sends the rest of every held body and closes.
    void release();
    // Closes every held exchange without sending the rest.
    void dropHeld();

private:
    struct Held
    {
        QPointer<QTcpSocket> socket;
        QByteArray rest;
    };
    void serve(QTcpSocket *socket);
    void answer(QTcpSocket *socket, const QString &path);

    QTcpServer m_server;
    QHash<QString, Reply> m_replies;
    QHash<QString, int> m_counts;
    QList<Held> m_held;
};

} // namespace yard::test
