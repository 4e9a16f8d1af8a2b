#pragma once

#include <QList>
#include <QObject>

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>

namespace yard::standin {

class StandinServer;
class TransloadStore;

// The street-turn requests of the EASTPIER yard, kept as the records the
// list sends, so that an approval changes what the next read shows.
class StreetTurnStore : public QObject
{
    Q_OBJECT
public:
    explicit StreetTurnStore(QObject *parent = nullptr);

    QList<boost::json::object> requests;

    // 57 requests times `scale`: first on the free empty containers of the
    // transload store, then on further import containers.
    void seed(const TransloadStore *transload, int scale);
};

// The street-turn requests not yet confirmed, in the list's order, as the
// list sends them; empty for a server without the street-turn routes.
boost::json::array unconfirmedStreetTurnRequests(StandinServer &server);

} // namespace yard::standin
