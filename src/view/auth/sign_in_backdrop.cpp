#include "view/auth/sign_in_backdrop.h"

#include "widgets/box_shadow.h"
#include "widgets/sign_in_backdrop_picture.h"
#include "widgets/theme.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace yard {

namespace {

// The sign-in screens alive: the last to go lets go of the card's shadow.
int g_backdrops = 0;

} // namespace

void paintCardShadow(QPainter &painter, const QRect &card)
{
    const BoxShadow shadow = theme::signInCardShadow();
    paintBoxShadow(painter, QRectF(card), shadow);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(theme::white);
    painter.drawRoundedRect(QRectF(card), shadow.radius, shadow.radius);
    painter.restore();
}

SignInBackdrop::SignInBackdrop(QWidget *parent)
    : QWidget(parent)
{
    ++g_backdrops;
    auto *outer = new QVBoxLayout(this);
    outer->setAlignment(Qt::AlignCenter);

    m_card = new QWidget(this);
    m_card->setObjectName(QStringLiteral("loginCard"));
    m_card->setAttribute(Qt::WA_StyledBackground);
    m_card->setFixedSize(theme::signInCardSize);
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

SignInBackdrop::~SignInBackdrop()
{
    // Once signed in, nothing paints the card's shadow until the next sign-in.
    if (--g_backdrops == 0)
        forgetBoxShadow(QSizeF(theme::signInCardSize), theme::signInCardShadow(), devicePixelRatioF());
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
    // The copy made for the start window carries the veil already (it
    // covers the screen exactly): the first frame copies it and blends
    // nothing over the whole screen.
    bool veiled = false;
    if (!m_background.isNull()) {
        const QPoint at((width() - cover.width()) / 2, (height() - cover.height()) / 2);
        veiled = m_background.size() == theme::signInBackdropStartSize;
        if (m_background.size() == cover)
            p.drawPixmap(at, m_background);
        else
            p.drawPixmap(QRect(at, cover), m_background);
    } else {
        p.fillRect(rect(), theme::navy);
    }
    if (!veiled)
        p.fillRect(rect(), theme::veil);
    paintCardShadow(p, m_card->geometry());
}

} // namespace yard
