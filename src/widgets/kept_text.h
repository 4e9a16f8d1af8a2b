#pragma once

#include <QCache>
#include <QFont>
#include <QString>
#include <QTextLayout>

class QPainter;
class QRect;

namespace yard {

// One-line texts drawn as QPainter::drawText(rect, flags, text) draws them,
// from layouts kept for each font and text: painting them again shapes no
// text. For what is painted over and over with the same texts, such as the
// cards of a list (each frame of a fade over them, each blurred picture of
// the window under a popup). Holds the last `capacity` texts drawn and the
// last `capacity` cut ones; on the UI thread only.
class KeptText
{
public:
    explicit KeptText(int capacity);
    ~KeptText();
    KeptText(const KeptText &) = delete;
    KeptText &operator=(const KeptText &) = delete;

    // `text` in the painter's font and pen, on one line inside `rect`, placed
    // by `alignment` (left, right or centred across; top, bottom or centred
    // down) and clipped to `rect` where it overflows it: the pixels
    // drawText(rect, alignment | Qt::TextSingleLine, text) paints.
    void draw(QPainter *painter, const QRect &rect, int alignment, const QString &text);

    // `text` cut with an ellipsis at its end to fit `width` in `font`, as
    // QFontMetrics(font).elidedText(text, Qt::ElideRight, width) gives it.
    QString elided(const QString &text, const QFont &font, int width);

    // How many texts are kept now (drawn, and cut).
    int keptLayouts() const { return int(m_layouts.size()); }
    int keptCuts() const { return int(m_cuts.size()); }

private:
    struct Key
    {
        QFont font;
        QString text;
        int number = 0; // the device's dots per inch for a layout, the width for a cut
        int direction = 0;
        friend bool operator==(const Key &a, const Key &b)
        {
            return a.number == b.number && a.direction == b.direction && a.text == b.text && a.font == b.font;
        }
        friend size_t qHash(const Key &key, size_t seed = 0)
        {
            return qHashMulti(seed, key.text, key.font, key.number, key.direction);
        }
    };
    struct Laid
    {
        QTextLayout layout;
        qreal height = 0; // of the line, as drawText centres it
    };

    QCache<Key, Laid> m_layouts;
    QCache<Key, QString> m_cuts;
};

} // namespace yard
