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

namespace yard {

namespace {

// The bar's soft shadow, as a drop shadow effect draws it, kept as a picture
// per size. The bar fills its whole box, so its shadow is that of a plain
// box of its size, whatever it shows: a repaint draws the kept shadow under
// the bar's picture and blurs nothing.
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
        if (m_shadow.isNull() || m_box != box.size() || m_padded != padded.size() || m_dpr != dpr) {
            m_shadow = shadowOf(box.translated(-padded.topLeft()), padded.size(), dpr);
            m_box = box.size();
            m_padded = padded.size();
            m_dpr = dpr;
        }
        const QTransform restore = painter->worldTransform();
        painter->setWorldTransform(QTransform());
        painter->drawPixmap(at + (QPointF(padded.topLeft() - box.topLeft()) * dpr).toPoint(), m_shadow);
        painter->drawPixmap(at, source);
        painter->setWorldTransform(restore);
    }

private:
    // A box of `size` at `box` with the drop shadow's blur, in device pixels.
    QPixmap shadowOf(const QRect &box, const QSize &size, qreal dpr) const
    {
        const QSize pixels = (QSizeF(size) * dpr).toSize();
        QPixmap plain(pixels);
        plain.fill(Qt::transparent);
        {
            QPainter p(&plain);
            p.fillRect(QRectF(QPointF(box.topLeft()) * dpr, QSizeF(box.size()) * dpr), Qt::white);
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
    QPixmap m_shadow;
    QSize m_box;
    QSize m_padded;
    qreal m_dpr = 0;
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
