#include "widgets/kept_text.h"

#include <QFontMetrics>
#include <QPaintDevice>
#include <QPainter>
#include <QTextOption>

namespace yard {

namespace {

// What drawText does to a text it puts on one line: line breaks and tabs
// become spaces.
QString keptTextOnOneLine(QString text)
{
    for (QChar &c : text) {
        if (c == u'\n' || c == u'\r' || c == u'\t')
            c = u' ';
    }
    return text;
}

} // namespace

KeptText::KeptText(int capacity)
    : m_layouts(qMax(1, capacity))
    , m_cuts(qMax(1, capacity))
{
}

KeptText::~KeptText() = default;

void KeptText::draw(QPainter *painter, const QRect &rect, int alignment, const QString &text)
{
    if (text.isEmpty() || painter->pen().style() == Qt::NoPen)
        return;
    // A text of several lengths to choose from is drawText's own business.
    if (text.contains(QChar(0x9c))) {
        painter->drawText(rect, alignment | Qt::TextSingleLine, text);
        return;
    }
    // The painter's font, as it has made it for its device: the one
    // drawText lays the text out in.
    const QFont &font = painter->font();
    const int dpi = painter->device() ? painter->device()->logicalDpiY() : 0;
    const Key key{font, text, dpi, int(painter->layoutDirection())};
    Laid *laid = m_layouts.object(key);
    if (!laid) {
        laid = new Laid;
        laid->layout.setText(keptTextOnOneLine(text));
        laid->layout.setFont(font);
        QTextOption option;
        option.setTextDirection(painter->layoutDirection());
        option.setAlignment(Qt::AlignLeft);
        laid->layout.setTextOption(option);
        laid->layout.setCacheEnabled(true);
        laid->layout.beginLayout();
        QTextLine line = laid->layout.createLine();
        // As wide as drawText makes a line it does not wrap.
        line.setLineWidth(0x01000000);
        line.setPosition(QPointF(0, 0));
        laid->layout.endLayout();
        laid->height = line.ascent() + line.descent();
        m_layouts.insert(key, laid);
    }
    const QTextLine line = laid->layout.lineAt(0);
    const QRectF r(rect);
    const qreal width = line.naturalTextWidth();
    const qreal advance = line.horizontalAdvance();
    qreal y = 0;
    if (alignment & Qt::AlignBottom)
        y = r.height() - laid->height;
    else if (alignment & Qt::AlignVCenter)
        y = (r.height() - laid->height) / 2;
    // Where the text's box lies decides the clip; where its advance ends
    // places it.
    qreal boxX = 0;
    qreal x = 0;
    if (alignment & Qt::AlignRight) {
        boxX = r.width() - width;
        x = r.width() - advance;
    } else if (alignment & Qt::AlignHCenter) {
        boxX = (r.width() - width) / 2;
        x = (r.width() - advance) / 2;
    }
    const bool clip = !(alignment & Qt::TextDontClip)
        && !r.contains(QRectF(r.x() + boxX, r.y() + y, width, laid->height));
    if (clip) {
        painter->save();
        painter->setClipRect(rect, Qt::IntersectClip);
    }
    line.draw(painter, QPointF(r.x() + x, r.y() + y));
    if (clip)
        painter->restore();
}

QString KeptText::elided(const QString &text, const QFont &font, int width)
{
    const Key key{font, text, width, 0};
    if (const QString *cut = m_cuts.object(key))
        return *cut;
    auto *cut = new QString(QFontMetrics(font).elidedText(text, Qt::ElideRight, width));
    const QString shown = *cut;
    m_cuts.insert(key, cut);
    return shown;
}

} // namespace yard
