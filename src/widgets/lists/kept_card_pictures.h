#pragma once

#include <QImage>
#include <QList>
#include <QSize>
#include <QtGlobal>

#include <limits>
#include <utility>

namespace yard {

// Pictures of painted cards, each kept as long as what it shows (`Content`,
// compared with ==), its size, its pressed look and its pixel ratio stay:
// at most `maxCount` pictures and `maxBytes` bytes of them, the least used
// going first.
template <typename Content>
class KeptCardPictures
{
public:
    KeptCardPictures(int maxCount, qsizetype maxBytes = std::numeric_limits<qsizetype>::max())
        : m_maxCount(maxCount)
        , m_maxBytes(maxBytes)
    {
    }

    // The kept picture of `content` in that size and look, else null; a
    // picture found becomes the last used.
    const QImage *find(const Content &content, QSize size, bool sunken, qreal dpr) const
    {
        for (qsizetype i = m_kept.size() - 1; i >= 0; --i) {
            const Kept &kept = m_kept.at(i);
            if (kept.size == size && kept.sunken == sunken && qFuzzyCompare(kept.dpr, dpr) && kept.content == content) {
                if (i != m_kept.size() - 1)
                    m_kept.move(i, m_kept.size() - 1);
                return &m_kept.constLast().picture;
            }
        }
        return nullptr;
    }

    // A picture of `size` at `dpr` to paint a new card into (its pixels
    // left as they were), room made for it first: the least used go while
    // the kept would pass their bounds with it, and one of the same pixel
    // size lends it its memory, already in use, instead of a new block the
    // system has to map and clear.
    QImage room(QSize size, qreal dpr) const
    {
        const QSize pixels = (QSizeF(size) * dpr).toSize();
        const qsizetype bytes = qsizetype(pixels.width()) * pixels.height() * 4;
        QImage picture;
        while (!m_kept.isEmpty() && (m_kept.size() >= m_maxCount || m_bytes + bytes > m_maxBytes)) {
            Kept oldest = m_kept.takeFirst();
            m_bytes -= oldest.picture.sizeInBytes();
            if (picture.isNull() && oldest.picture.size() == pixels)
                picture = std::move(oldest.picture);
        }
        if (picture.isNull())
            picture = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        picture.setDevicePixelRatio(dpr);
        return picture;
    }

    // Keeps `picture`, painted from `content`, as the last used.
    const QImage &keep(Content content, QSize size, bool sunken, qreal dpr, QImage picture) const
    {
        m_bytes += picture.sizeInBytes();
        m_kept.append({std::move(content), size, sunken, dpr, std::move(picture)});
        return m_kept.constLast().picture;
    }

    // Lets every picture go, and their memory with them.
    void clear()
    {
        m_kept.clear();
        m_kept.squeeze();
        m_bytes = 0;
    }

    int count() const { return int(m_kept.size()); }

private:
    struct Kept
    {
        Content content;
        QSize size;
        bool sunken = false;
        qreal dpr = 1.0;
        QImage picture;
    };

    int m_maxCount;
    qsizetype m_maxBytes;
    mutable QList<Kept> m_kept; // the last used last
    mutable qsizetype m_bytes = 0;
};

} // namespace yard
