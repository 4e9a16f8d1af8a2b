#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

namespace yard {

class ContainerAssignmentHub;

// The live updates of container assignments while the available-equipment
// list is open: one hub connection per opening, to the API's address with
// the stored access token, joined to the yard's group, its steps recorded in
// the hub's event log. The transport is https only unless
// live_link::plainLoopbackHubAllowed().
class AssignmentUpdates : public QObject
{
    Q_OBJECT
public:
    using OnUpdated = std::function<void(QList<std::optional<QString>> arguments)>;

    explicit AssignmentUpdates(QObject *parent = nullptr);
    ~AssignmentUpdates() override;

    // Opens a connection for `yard` that hands each update to `onUpdated`;
    // the connection opened before is disposed. Gives the opening's number.
    quint64 open(QString yard, OnUpdated onUpdated);
    // Disposes the connection of opening `opening`, if it is still the
    // current one, and deletes it once it ended.
    void close(quint64 opening);
    // The connection of the latest opening, while it is not closed.
    ContainerAssignmentHub *current() const;

    // For tests: the hub's base address instead of the API's (empty: the API's).
    void setAddressForTests(const QUrl &address) { m_addressForTests = address; }

private:
    QPointer<QObject> m_current;
    quint64 m_opening = 0;
    QUrl m_addressForTests;
};

} // namespace yard
