#pragma once

#include "config/settings.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace yard::test {

// Where the file store serves the update manifest.
inline const QString kManifestPath = QStringLiteral("/$web/version.json");

// Points the file store (and with it the manifest) at `url`.
inline void pointFileStoreAt(const QString &url)
{
    qputenv("YARD_FILE_STORE_URL", url.toUtf8());
    Settings::reload();
}

// A manifest as the file store serves it.
inline QByteArray manifest(const QString &version, const std::optional<QString> &url = std::nullopt,
                           const QString &message = QStringLiteral("Faster pallet scans."))
{
    QByteArray body = R"({"success":true,"version":")" + version.toUtf8() + R"(","message":")" + message.toUtf8()
                      + R"(")";
    if (url)
        body += R"(,"windows_url":")" + url->toUtf8() + R"(")";
    body += R"(,"android_url":null,"timestamp":"2024-05-01T10:00:00Z"})";
    return body;
}

} // namespace yard::test
