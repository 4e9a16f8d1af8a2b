/*
 * Shows one picture, fetched by its address, as a square tile. The constructor starts the fetch
 * and returns; the coroutine later fills the label or swaps in a broken-picture icon, which an
 * empty address gets at once.
 */
#include "widgets/yard/yard_picture_tile.h"

#include "controller/picture_loader.h"
#include "utils/launch.h"
#include "widgets/chrome/glyph_label.h"
#include "widgets/theme.h"

#include <QDebug>
#include <QLabel>
#include <QPointer>
#include <QUrl>
#include <QVBoxLayout>

namespace yard {

YardPictureTile::YardPictureTile(QString url, QWidget *parent)
    : TappableBox(parent)
    , m_url(std::move(url))
{
    setObjectName(QStringLiteral("yardPictureTile"));
    setFixedSize(kSide, kSide);
    setFill(theme::pickerFill);
    setRadius(8);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    m_picture = new QLabel(this);
    m_picture->setAlignment(Qt::AlignCenter);
    column->addWidget(m_picture);
    if (m_url.isEmpty()) {
        showBroken();
        return;
    }
    launch(fetch(), QStringLiteral("yard picture"));
}

QCoro::Task<void> YardPictureTile::fetch()
{
    QPointer<YardPictureTile> self(this);
    QImage picture;
    try {
        auto fetching = pictures::fetch(QUrl(m_url), {}, QSize(kSide, kSide));
        picture = co_await std::move(fetching);
    } catch (const std::exception &e) {
        // A failure is only logged; the picture stays null and takes the broken path below.
        qDebug().noquote() << "Yard picture not shown:" << e.what();
    }
    // The tile may be destroyed during the wait, so no member is touched before this test.
    if (!self)
        co_return;
    if (picture.isNull()) {
        showBroken();
        co_return;
    }
    // Cropped to fill the square.
    const QImage filled = picture.scaled(kSide, kSide, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    // Takes the middle. For a side of 100, a 300 by 200 picture scales to 150 by 100 and loses 25
    // columns on each side.
    const QImage square = filled.copy((filled.width() - kSide) / 2, (filled.height() - kSide) / 2, kSide, kSide);
    m_picture->setPixmap(QPixmap::fromImage(square));
    m_loaded = true;
}

void YardPictureTile::showBroken()
{
    m_broken = true;
    auto *icon = new GlyphLabel(QStringLiteral("broken_image"), theme::textHint, 40, this);
    icon->setObjectName(QStringLiteral("yardPictureBroken"));
    icon->setAlignment(Qt::AlignCenter);
    layout()->replaceWidget(m_picture, icon);
    m_picture->hide();
}

} // namespace yard
