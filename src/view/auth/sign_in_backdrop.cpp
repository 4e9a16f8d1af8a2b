#include "view/auth/sign_in_backdrop.h"

#include "widgets/theme.h"

#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace yard {

SignInBackdrop::SignInBackdrop(QWidget *parent)
    : QWidget(parent)
{
    auto *outer = new QVBoxLayout(this);
    outer->setAlignment(Qt::AlignCenter);

    m_card = new QWidget(this);
    m_card->setObjectName(QStringLiteral("loginCard"));
    m_card->setAttribute(Qt::WA_StyledBackground);
    m_card->setFixedSize(420, 540);
    auto *shadow = new QGraphicsDropShadowEffect(m_card);
    shadow->setBlurRadius(30);
    shadow->setOffset(0, 8);
    shadow->setColor(QColor(0, 0, 0, 60));
    m_card->setGraphicsEffect(shadow);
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
    // Decoded when first painted: a sign-in screen built and never shown
    // costs no picture.
    if (!m_backgroundRead) {
        m_backgroundRead = true;
        m_background = QPixmap::fromImage(theme::takeSignInBackdrop());
    }
    QPainter p(this);
    if (!m_background.isNull()) {
        const QSize scaled = m_background.size().scaled(size(), Qt::KeepAspectRatioByExpanding);
        p.drawPixmap(QRect(QPoint((width() - scaled.width()) / 2, (height() - scaled.height()) / 2), scaled),
                     m_background);
    } else {
        p.fillRect(rect(), theme::navy);
    }
    p.fillRect(rect(), QColor(0, 0, 0, 26)); // a 10 % black veil
}

} // namespace yard
