#include "view/auth/sign_in_backdrop.h"

#include "widgets/sign_in_backdrop_picture.h"
#include "widgets/theme.h"

#include <QGraphicsDropShadowEffect>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace yard {

namespace {

constexpr int kShadowBlur = 30;
constexpr QPoint kShadowOffset{0, 8};
constexpr qreal kCardRadius = 16;
// The side of the square card the nine pieces are cut from. Its middle row
// and column lie farther than two blur radii from its rounded corners (the
// blur's tail has faded below one step of colour there), so they are what
// the same rows and columns of a card of any larger size look like.
constexpr int kPieceCard = 2 * (int(kCardRadius) + 2 * kShadowBlur) + 1;

// The drop shadow (a 30 px blur, 8 px down, black at 24 %) of a white card of
// `card`'s size, with the card's rounded shape on top, blurred by the same Qt
// effect in one piece. `cardAt` is where the card's top-left corner lies in
// the picture.
QImage blurredShadow(QSize card, QPoint *cardAt)
{
    QPixmap shape(card);
    shape.fill(Qt::transparent);
    {
        QPainter p(&shape);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(theme::white);
        p.drawRoundedRect(QRectF(QPointF(0, 0), QSizeF(card)), kCardRadius, kCardRadius);
    }
    QGraphicsScene scene;
    QGraphicsPixmapItem *item = scene.addPixmap(shape);
    auto *shadow = new QGraphicsDropShadowEffect;
    shadow->setBlurRadius(kShadowBlur);
    shadow->setOffset(kShadowOffset);
    shadow->setColor(QColor(0, 0, 0, 60));
    item->setGraphicsEffect(shadow);
    const QRect bounds = shadow->boundingRect().toAlignedRect();
    QImage picture(bounds.size(), QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    scene.render(&p, QRectF(picture.rect()), QRectF(bounds));
    *cardAt = -bounds.topLeft();
    return picture;
}

// The shadow of the small square card, blurred once for the process.
struct PieceShadow
{
    QImage picture;
    QPoint cardAt;
};

const PieceShadow &pieceShadow()
{
    static const PieceShadow made = [] {
        PieceShadow s;
        s.picture = blurredShadow(QSize(kPieceCard, kPieceCard), &s.cardAt);
        return s;
    }();
    return made;
}

// A card too small for the pieces gets its shadow blurred whole, kept for
// its size.
const QImage &wholeShadow(QSize card, QPoint *cardAt)
{
    static QImage picture;
    static QSize madeFor;
    static QPoint at;
    if (madeFor != card) {
        madeFor = card;
        picture = blurredShadow(card, &at);
    }
    *cardAt = at;
    return picture;
}

} // namespace

QImage blurredCardShadow(QSize card, QPoint *cardAt)
{
    return blurredShadow(card, cardAt);
}

void paintCardShadow(QPainter &painter, const QRect &card)
{
    if (card.width() < kPieceCard || card.height() < kPieceCard) {
        QPoint cardAt;
        const QImage &whole = wholeShadow(card.size(), &cardAt);
        painter.drawImage(card.topLeft() - cardAt, whole);
        return;
    }
    // The small card's shadow cut through its middle row and column: the
    // corners as they are, the middle row and column stretched over the
    // larger card's length (the middle of the card is its white face).
    const PieceShadow &piece = pieceShadow();
    const QImage &picture = piece.picture;
    const QPoint midPoint = piece.cardAt + QPoint(kPieceCard / 2, kPieceCard / 2);
    const QPoint origin = card.topLeft() - piece.cardAt;
    const int xs[] = {0, midPoint.x(), midPoint.x() + 1, picture.width()};
    const int ys[] = {0, midPoint.y(), midPoint.y() + 1, picture.height()};
    const int grow[] = {0, card.width() - kPieceCard, 0};
    const int growY[] = {0, card.height() - kPieceCard, 0};
    int y = origin.y();
    for (int row = 0; row < 3; ++row) {
        const int sourceHeight = ys[row + 1] - ys[row];
        const int height = sourceHeight + growY[row];
        int x = origin.x();
        for (int column = 0; column < 3; ++column) {
            const int sourceWidth = xs[column + 1] - xs[column];
            const int width = sourceWidth + grow[column];
            painter.drawImage(QRect(x, y, width, height), picture,
                              QRect(xs[column], ys[row], sourceWidth, sourceHeight));
            x += width;
        }
        y += height;
    }
}

SignInBackdrop::SignInBackdrop(QWidget *parent)
    : QWidget(parent)
{
    auto *outer = new QVBoxLayout(this);
    outer->setAlignment(Qt::AlignCenter);

    m_card = new QWidget(this);
    m_card->setObjectName(QStringLiteral("loginCard"));
    m_card->setAttribute(Qt::WA_StyledBackground);
    m_card->setFixedSize(420, 540);
    outer->addWidget(m_card, 0, Qt::AlignCenter);

    m_cardLayout = new QVBoxLayout(m_card);
    m_cardLayout->setContentsMargins(32, 28, 32, 28);
    m_cardLayout->setSpacing(6);

    auto *logo = new QLabel(m_card);
    logo->setObjectName(QStringLiteral("loginLogo"));
    const QPixmap logoPixmap = QPixmap::fromImage(theme::bundledImage(theme::logoImagePath));
    if (!logoPixmap.isNull())
        logo->setPixmap(logoPixmap.scaledToHeight(40, Qt::SmoothTransformation));
    logo->setAlignment(Qt::AlignCenter);
    m_cardLayout->addWidget(logo);

    auto *heading = new QLabel(QStringLiteral("Operators App"), m_card);
    heading->setObjectName(QStringLiteral("loginHeading"));
    heading->setAlignment(Qt::AlignCenter);
    m_cardLayout->addWidget(heading);
}

void SignInBackdrop::paintEvent(QPaintEvent *)
{
    // The picture fills the screen, centred, cut at two sides. Decoded when
    // first painted (a sign-in screen built and never shown costs no
    // picture), and again when the screen's size wants another: the copy
    // made for the start window shows as it is, the full one is scaled.
    const QSize cover = theme::signInBackdropSize.scaled(size(), Qt::KeepAspectRatioByExpanding);
    if (!m_backgroundRead
        || (!m_background.isNull() && m_background.size() != cover
            && m_background.size() != theme::signInBackdropSize)) {
        m_backgroundRead = true;
        m_background = QPixmap::fromImage(theme::takeSignInBackdrop(cover));
    }
    QPainter p(this);
    if (!m_background.isNull()) {
        const QPoint at((width() - cover.width()) / 2, (height() - cover.height()) / 2);
        if (m_background.size() == cover)
            p.drawPixmap(at, m_background);
        else
            p.drawPixmap(QRect(at, cover), m_background);
    } else {
        p.fillRect(rect(), theme::navy);
    }
    p.fillRect(rect(), QColor(0, 0, 0, 26)); // a 10 % black veil
    paintCardShadow(p, m_card->geometry());
}

} // namespace yard
