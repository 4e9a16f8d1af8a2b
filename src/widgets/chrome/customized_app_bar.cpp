#include "widgets/chrome/customized_app_bar.h"

#include "controller/sidebar/sidebar_controller.h"
#include "widgets/chrome/glyph_label.h"
#include "widgets/buttons/tappable_box.h"
#include "widgets/theme.h"

#include <QGraphicsDropShadowEffect>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPixmapCache>

#include <cmath>

namespace yard {

namespace {

// The bar's soft shadow, as a drop shadow effect draws it. The bar fills its
// whole box, so its shadow is that of a plain box of its size, whatever it
// shows; and along a long box every column away from the ends is the same.
// So the shadow of one short box of the bar's height is blurred once for the
// program, and a bar of any width draws its two ends and stretches a middle
// column between them: showing a bar, at any size, blurs nothing.
class KeptDropShadow : public QGraphicsEffect
{
public:
    KeptDropShadow(const QColor &colour, QPointF offset, qreal blur, QObject *parent)
        : QGraphicsEffect(parent)
        , m_colour(colour)
        , m_offset(offset)
        , m_blur(blur)
    {
        m_bounds.setColor(colour);
        m_bounds.setOffset(offset);
        m_bounds.setBlurRadius(blur);
    }

    QRectF boundingRectFor(const QRectF &rect) const override { return m_bounds.boundingRectFor(rect); }

protected:
    void draw(QPainter *painter) override
    {
        QPoint at;
        const QPixmap source = sourcePixmap(Qt::DeviceCoordinates, &at, NoPad);
        if (source.isNull())
            return;
        const QRect box = sourceBoundingRect(Qt::LogicalCoordinates).toAlignedRect();
        const QRect padded = boundingRectFor(box).toAlignedRect();
        const qreal dpr = source.devicePixelRatio();
        const QPoint origin = at + (QPointF(padded.topLeft() - box.topLeft()) * dpr).toPoint();
        const QTransform restore = painter->worldTransform();
        painter->setWorldTransform(QTransform());
        drawShadow(painter, origin, box, padded, dpr);
        painter->drawPixmap(at, source);
        painter->setWorldTransform(restore);
    }

private:
    // How far in from either end of the box the blur still differs from its
    // middle: the blur's reach, the offset's and a little room for rounding.
    int endWidth() const { return int(std::ceil(2 * m_blur + std::abs(m_offset.x()))) + 2; }

    void drawShadow(QPainter *painter, QPoint origin, const QRect &box, const QRect &padded, qreal dpr) const
    {
        const int end = endWidth();
        // A box shorter than the two ends and a middle is drawn whole. The
        // blur works on a picture of half the size, pairing columns from the
        // left: the short box has the width's parity, so that its right end
        // pairs its columns as the long one does.
        const int shortWidth = 2 * end + 2 + (box.width() % 2);
        if (box.width() <= shortWidth) {
            painter->drawPixmap(origin, shadowOf(box.size(), dpr));
            return;
        }
        const QRect shortBox(box.topLeft(), QSize(shortWidth, box.height()));
        const QRect shortPadded = boundingRectFor(shortBox).toAlignedRect();
        const QPixmap shadow = shadowOf(shortBox.size(), dpr);
        // In device pixels: the left end (margin and end), the right one, and
        // the width they and the middle span.
        const int left = int(std::ceil((box.left() - shortPadded.left() + end) * dpr));
        const int right = int(std::ceil((shortPadded.right() - shortBox.right() + end) * dpr));
        const int whole = (QSizeF(padded.size()) * dpr).toSize().width();
        const int height = shadow.height();
        const int middle = whole - left - right;
        painter->drawPixmap(QRect(origin.x(), origin.y(), left, height), shadow, QRect(0, 0, left, height));
        painter->drawPixmap(QRect(origin.x() + whole - right, origin.y(), right, height), shadow,
                            QRect(shadow.width() - right, 0, right, height));
        if (middle > 0)
            painter->drawPixmap(QRect(origin.x() + left, origin.y(), middle, height), shadow,
                                QRect(left, 0, 1, height));
    }

    // The shadow of a box of `size`, over the effect's whole bounds, in
    // device pixels; blurred once and then kept for the program.
    QPixmap shadowOf(QSize size, qreal dpr) const
    {
        const QString key = QStringLiteral("yard-drop-shadow:%1x%2@%3:%4:%5,%6:%7")
                                .arg(size.width())
                                .arg(size.height())
                                .arg(dpr)
                                .arg(m_colour.rgba(), 0, 16)
                                .arg(m_offset.x())
                                .arg(m_offset.y())
                                .arg(m_blur);
        QPixmap kept;
        if (QPixmapCache::find(key, &kept))
            return kept;
        kept = blurred(size, dpr);
        QPixmapCache::insert(key, kept);
        return kept;
    }

    // A box of `size` blurred as the drop shadow effect blurs it.
    QPixmap blurred(QSize size, qreal dpr) const
    {
        const QRect box(QPoint(0, 0), size);
        const QRect padded = boundingRectFor(box).toAlignedRect();
        const QSize pixels = (QSizeF(padded.size()) * dpr).toSize();
        QPixmap plain(pixels);
        plain.fill(Qt::transparent);
        {
            QPainter p(&plain);
            p.fillRect(QRectF(QPointF(box.topLeft() - padded.topLeft()) * dpr, QSizeF(box.size()) * dpr),
                       Qt::white);
        }
        QGraphicsScene scene;
        scene.setSceneRect(QRectF(QPointF(0, 0), QSizeF(pixels)));
        QGraphicsPixmapItem *item = scene.addPixmap(plain);
        auto *shadow = new QGraphicsDropShadowEffect;
        shadow->setColor(m_colour);
        shadow->setOffset(m_offset * dpr);
        shadow->setBlurRadius(m_blur * dpr);
        item->setGraphicsEffect(shadow);
        QImage out(pixels, QImage::Format_ARGB32_Premultiplied);
        out.fill(Qt::transparent);
        {
            QPainter p(&out);
            scene.render(&p, scene.sceneRect(), scene.sceneRect());
        }
        QPixmap result = QPixmap::fromImage(std::move(out));
        result.setDevicePixelRatio(dpr);
        return result;
    }

    QGraphicsDropShadowEffect m_bounds;
    QColor m_colour;
    QPointF m_offset;
    qreal m_blur;
};

} // namespace

CustomizedAppBar::CustomizedAppBar(const QString &title, QList<QWidget *> actions, bool showBack,
                                   std::function<void()> onBack, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("customizedAppBar"));
    setFixedHeight(50);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setGraphicsEffect(new KeptDropShadow(theme::softShadow, QPointF(0, 2), 8, this));

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(20, 0, 20, 0);
    row->setSpacing(0);
    if (showBack) {
        m_back = new TappableBox(this);
        m_back->setObjectName(QStringLiteral("appBarBack"));
        m_back->setFixedSize(36, 36);
        m_back->setRadius(18);
        auto *arrowLayout = new QHBoxLayout(m_back);
        arrowLayout->setContentsMargins(0, 0, 0, 0);
        arrowLayout->addWidget(new GlyphLabel(QStringLiteral("arrow_back"), theme::textPrimary, 24, m_back), 0,
                               Qt::AlignCenter);
        m_back->setOnTap([onBack = std::move(onBack)] {
            if (onBack)
                onBack();
            else if (Registry::instance().has<SidebarController>())
                SidebarController::to().popScreen();
        });
        row->addWidget(m_back);
        row->addSpacing(10);
    }
    m_title = new QLabel(title, this);
    m_title->setObjectName(QStringLiteral("customizedAppBarTitle"));
    m_title->setTextFormat(Qt::PlainText);
    m_title->setFont(theme::font(20, 700));
    theme::setTextColor(m_title, QColor(Qt::black));
    row->addWidget(m_title);
    row->addStretch(1);
    for (QWidget *action : actions) {
        if (action)
            row->addWidget(action);
    }
}

QWidget *CustomizedAppBar::backButton() const
{
    return m_back;
}

QString CustomizedAppBar::title() const
{
    return m_title->text();
}

void CustomizedAppBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), theme::white);
}

RightSideContainer::RightSideContainer(QWidget *child, QWidget *parent)
    : QWidget(parent)
    , m_child(child)
{
    setObjectName(QStringLiteral("rightSideContainer"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto *layout = new QVBoxLayout(this);
    // 5 of margin outside the panel, 15 of room inside it.
    layout->setContentsMargins(20, 20, 20, 20);
    if (child)
        layout->addWidget(child);
}

void RightSideContainer::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect().adjusted(5, 5, -5, -5), theme::white);
}

} // namespace yard
