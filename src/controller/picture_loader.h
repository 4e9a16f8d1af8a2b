#pragma once

#include "services/picture_client.h"

#include <QByteArray>
#include <QImage>
#include <QUrl>

#include <qcoro/qcorotask.h>

namespace yard::pictures {

// Pictures and files from addresses in server data (employee pictures,
// requirement and bulkhead pictures, the picture viewer), fetched by one
// client without the API's credentials. Failures throw PictureError.

// Told the bytes received and the total (-1 while unknown) as they arrive.
using Progress = PictureClient::Progress;

// The decoded picture; decoding runs off the UI thread, and so does scaling
// a picture larger than `cover` both ways down to it (for pictures shown
// small; an empty size keeps the picture whole).
QCoro::Task<QImage> fetch(QUrl url, Progress progress = {}, QSize cover = {});
// The raw bytes of any file.
QCoro::Task<QByteArray> fetchBytes(QUrl url, Progress progress = {});
// Picture bytes (from fetchBytes) decoded with the same limits, off the UI
// thread and scaled down to `cover` as fetch() does: for a picture shown at
// one size first and sharper later.
QCoro::Task<QImage> decode(QByteArray bytes, QSize cover = {});
// The limits every fetch keeps.
const PictureClientOptions &limits();
// The shared client itself.
PictureClient &client();

} // namespace yard::pictures
