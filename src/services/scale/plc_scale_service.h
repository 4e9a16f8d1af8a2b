#pragma once

#include "services/scale/scale_service.h"

#include <QUrl>

namespace yard {

// The link to a PLC gateway that serves several scales by number: readings
// from "/get_var.cgi?index=99&scale=N", commands posted to "/command" as
// {"scale": N, "command": text}. Holds no state between calls.
class PlcScaleService
{
public:
    // `baseUrl`: the gateway's scheme, host and, where there is one, port.
    explicit PlcScaleService(QUrl baseUrl, ScaleLinkSettings settings = scaleLinkSettings());
    ~PlcScaleService();

    const QUrl &baseUrl() const { return m_baseUrl; }

    // Throws ScaleLinkError, or ServiceError for a status outside 2xx, a
    // time-out or no connection.
    QCoro::Task<ScaleData> fetchScaleData(qint64 scaleNumber);
    // The gateway's reply object, uninterpreted. Same failures.
    QCoro::Task<json::object> sendCommand(QString command, qint64 scaleNumber);

    void dispose();

    // The body of a command, keys in this order: scale, command.
    static QByteArray commandBody(const QString &command, qint64 scaleNumber);

private:
    QUrl m_baseUrl;
    std::unique_ptr<HttpClient> m_client;
};

} // namespace yard
