#pragma once

#include "net/http_client.h"

#include <memory>

class QNetworkAccessManager;

namespace yard {

// The one client of the REST API: base address from the settings, the
// timings' connect and receive time-outs (300 s each), the whole reply within
// the timings' REST deadline (300 s) of the request, every status below 500 delivered as a reply,
// replies capped at the settings' size; the crash-report link first, the
// session link second.
class Api
{
public:
    static Api &instance();
    // Builds the client afresh from the current settings (tests point it at
    // their own server).
    static void rebuild();

    HttpClient &client() { return *m_client; }
    // The process's one network access manager, shared by every client.
    QNetworkAccessManager *network() const { return m_network.get(); }

    ~Api();

private:
    Api();
    static std::unique_ptr<HttpClient> createClient(QNetworkAccessManager *network);

    std::unique_ptr<QNetworkAccessManager> m_network;
    std::unique_ptr<HttpClient> m_client;
};

// A new bare client for one call: only the crash-report link, no base
// address, statuses 200 to 299 as replies and every other one a failure,
// replies capped at the settings' size.
// Used with absolute addresses by sign-in, token check, sign-out and the
// update check. The caller keeps it alive until the call ends.
std::unique_ptr<HttpClient> monitoredHttpClient();

} // namespace yard
