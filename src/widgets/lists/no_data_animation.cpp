/*
 * Plays a JSON animation through rlottie and builds what lists show instead of cards. A timer that
 * runs only while the view is shown steps showFrame(), which renders into m_image; painting then
 * just draws that image. NoDataAnimation puts such a view above a hint, and emptyOrFailure()
 * chooses between it and a label with the failure text.
 */
#include "widgets/lists/no_data_animation.h"

#include "widgets/theme.h"

#include <QFile>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <rlottie.h>

namespace yard {

LottieView::LottieView(const QString &resourcePath, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("lottieView"));
    // Comes before the open, since a path starting with ":/" resolves only once its resource is
    // registered.
    theme::initResources();
    QFile file(resourcePath);
    if (file.open(QIODevice::ReadOnly)) {
        const QByteArray json = file.readAll();
        // The key names the animation in rlottie's cache; no cache is wanted.
        m_animation = rlottie::Animation::loadFromData(json.toStdString(), resourcePath.toStdString(), "", false);
    }
    // A failed load leaves the view blank: frameCount() is then 0 and render() returns early.
    if (!m_animation)
        qWarning("Could not load the animation %s", qPrintable(resourcePath));
    const double rate = m_animation ? m_animation->frameRate() : 0;
    // Milliseconds per frame, truncated and at least 10: a rate of 60 gives 16, while 120 gives 8
    // and is raised to 10. Without a usable rate it is 33.
    m_tick.setInterval(rate > 0 ? qMax(10, int(1000.0 / rate)) : 33);
    connect(&m_tick, &QTimer::timeout, this, [this] { showFrame(m_frame + 1); });
}

// Defined here because unique_ptr needs the complete rlottie::Animation to delete it, and the
// header only declares that class.
LottieView::~LottieView() = default;

int LottieView::frameCount() const
{
    return m_animation ? int(m_animation->totalFrame()) : 0;
}

void LottieView::showFrame(int frame)
{
    const int frames = frameCount();
    // With 90 frames, frame 90 wraps to 0. The test also avoids a modulo by zero when nothing is
    // loaded.
    m_frame = frames > 0 ? frame % frames : 0;
    render();
    update();
}

void LottieView::render()
{
    if (!m_animation || width() <= 0 || height() <= 0)
        return;
    const qreal ratio = devicePixelRatioF();
    // The buffer is measured in device pixels: 200 by 200 at a ratio of 1.5 gives 300 by 300. It
    // is reused until the size or the ratio changes.
    const QSize pixels = (QSizeF(size()) * ratio).toSize();
    if (m_image.size() != pixels)
        m_image = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    m_image.fill(Qt::transparent);
    // The surface wraps the pixels of m_image, so rlottie draws into them without a copy and
    // m_image must outlive the call.
    rlottie::Surface surface(reinterpret_cast<uint32_t *>(m_image.bits()), size_t(m_image.width()),
                             size_t(m_image.height()), size_t(m_image.bytesPerLine()));
    m_animation->renderSync(size_t(m_frame), surface, true);
    // Makes drawImage() show the buffer at the widget's logical size.
    m_image.setDevicePixelRatio(ratio);
}

void LottieView::paintEvent(QPaintEvent *)
{
    if (m_image.isNull())
        render();
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QPointF(0, 0), m_image);
}

void LottieView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // m_frame is kept while hidden, so the loop resumes where it stopped.
    if (m_animation)
        m_tick.start();
}

void LottieView::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_tick.stop();
}

void LottieView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    render();
}

NoDataAnimation::NoDataAnimation(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("noDataAnimation"));
    auto *column = new QVBoxLayout(this);
    column->setAlignment(Qt::AlignCenter);
    m_animation = new LottieView(noDataAnimationPath, this);
    m_animation->setFixedSize(200, 200);
    column->addWidget(m_animation, 0, Qt::AlignHCenter);
    auto *text = new QLabel(message(), this);
    text->setObjectName(QStringLiteral("noDataMessage"));
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    text->setAlignment(Qt::AlignCenter);
    text->setFont(theme::font(theme::TextStyle::lead));
    theme::setTextColor(text, theme::textSecondary);
    column->addWidget(text, 0, Qt::AlignHCenter);
}

QString NoDataAnimation::message()
{
    return QStringLiteral("No data available. If you are searching, make sure you entered the correct keyword.");
}

QWidget *noDataAnimation()
{
    return new NoDataAnimation;
}

QString failureWithPullDownHint(const QString &failure)
{
    return failure + QStringLiteral("\nPull down to try again.");
}

QWidget *emptyOrFailure(const QString &failure, const QString &failureName)
{
    if (failure.isEmpty())
        return noDataAnimation();
    // Created without a parent, like the widget from noDataAnimation(), so the caller has to place
    // or delete it.
    auto *message = new QLabel(failureWithPullDownHint(failure));
    message->setObjectName(failureName);
    // Markup in a failure text is shown literally, and the newline before the hint still breaks
    // the line.
    message->setTextFormat(Qt::PlainText);
    message->setAlignment(Qt::AlignCenter);
    message->setWordWrap(true);
    message->setFont(theme::font(theme::TextStyle::lead));
    theme::setTextColor(message, theme::textSecondary);
    return message;
}

} // namespace yard
