/*
 * Gives the whole program one picture client and forwards fetching and decoding to it.
 */
#include "controller/picture_loader.h"

namespace yard::pictures {

PictureClient &client()
{
    // Built on the first call and kept until the program ends, so all callers share its options.
    static PictureClient shared;
    return shared;
}

QCoro::Task<QImage> fetch(QUrl url, Progress progress, QSize cover)
{
    auto fetching = client().fetch(std::move(url), std::move(progress), cover);
    co_return co_await std::move(fetching);
}

QCoro::Task<QByteArray> fetchBytes(QUrl url, Progress progress)
{
    auto fetching = client().fetchBytes(std::move(url), std::move(progress));
    co_return co_await std::move(fetching);
}

QCoro::Task<QImage> decode(QByteArray bytes, QSize cover)
{
    // Uses the shared client's size limit, so bytes decoded later meet the same bound.
    auto decoding = PictureClient::decodeInBackground(std::move(bytes), client().options().maxImageSize, cover);
    co_return co_await std::move(decoding);
}

const PictureClientOptions &limits()
{
    return client().options();
}

} // namespace yard::pictures
