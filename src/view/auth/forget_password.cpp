#include "view/auth/forget_password.h"

#include "config/settings.h"
#include "config/theme.h"
#include "routes/navigator.h"

#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace yard {

namespace {

QWidget *contactLine(const QString &glyph, const QString &text, const QString &name, QWidget *parent)
{
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    auto *icon = new QLabel(glyph, row);
    icon->setObjectName(QStringLiteral("contactIcon"));
    icon->setFixedWidth(22);
    layout->addWidget(icon, 0, Qt::AlignTop);
    auto *label = new QLabel(text, row);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(label, 1);
    return row;
}

} // namespace

ForgetPassword::ForgetPassword(QWidget *parent)
    : QWidget(parent)
    , m_background(QStringLiteral(":/assets/images/background_ship.png"))
{
    setObjectName(QStringLiteral("forgetPassword"));
    const Settings &settings = Settings::instance();

    auto *outer = new QVBoxLayout(this);
    outer->setAlignment(Qt::AlignCenter);
    auto *card = new QWidget(this);
    card->setObjectName(QStringLiteral("loginCard"));
    card->setAttribute(Qt::WA_StyledBackground);
    card->setFixedSize(420, 540);
    auto *shadow = new QGraphicsDropShadowEffect(card);
    shadow->setBlurRadius(30);
    shadow->setOffset(0, 8);
    shadow->setColor(QColor(0, 0, 0, 60));
    card->setGraphicsEffect(shadow);
    outer->addWidget(card, 0, Qt::AlignCenter);

    auto *layout = new QVBoxLayout(card);
    layout->setContentsMargins(32, 28, 32, 28);
    layout->setSpacing(10);

    auto *logo = new QLabel(card);
    const QPixmap logoPixmap(QStringLiteral(":/assets/images/logo.png"));
    if (!logoPixmap.isNull())
        logo->setPixmap(logoPixmap.scaledToHeight(40, Qt::SmoothTransformation));
    logo->setAlignment(Qt::AlignCenter);
    layout->addWidget(logo);
    auto *heading = new QLabel(QStringLiteral("Operators App"), card);
    heading->setObjectName(QStringLiteral("loginHeading"));
    heading->setAlignment(Qt::AlignCenter);
    layout->addWidget(heading);

    auto *title = new QLabel(QStringLiteral("Need Help Resetting Your Password?"), card);
    title->setObjectName(QStringLiteral("resetTitle"));
    title->setWordWrap(true);
    title->setAlignment(Qt::AlignCenter);
    layout->addSpacing(8);
    layout->addWidget(title);
    auto *body = new QLabel(
        QStringLiteral("To ensure your account security, Contact our support team for assistance."), card);
    body->setObjectName(QStringLiteral("resetBody"));
    body->setWordWrap(true);
    body->setAlignment(Qt::AlignCenter);
    layout->addWidget(body);
    layout->addSpacing(8);

    layout->addWidget(contactLine(QStringLiteral("\u260E"), QStringLiteral("Call Us: ") + settings.supportPhone,
                                  QStringLiteral("supportPhone"), card));
    layout->addWidget(contactLine(QStringLiteral("\u2709"), QStringLiteral("Email: ") + settings.supportEmail,
                                  QStringLiteral("supportEmail"), card));
    layout->addWidget(contactLine(QStringLiteral("\u2302"), settings.supportAddress, QStringLiteral("supportAddress"),
                                  card));
    layout->addStretch(1);

    auto *back = new QPushButton(QStringLiteral("Back to Login"), card);
    back->setObjectName(QStringLiteral("backToLogin"));
    back->setFixedHeight(50);
    back->setCursor(Qt::PointingHandCursor);
    layout->addWidget(back);
    connect(back, &QPushButton::clicked, this, [] { Navigator::instance().pop(); });
}

void ForgetPassword::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    if (!m_background.isNull()) {
        const QSize scaled = m_background.size().scaled(size(), Qt::KeepAspectRatioByExpanding);
        p.drawPixmap(QRect(QPoint((width() - scaled.width()) / 2, (height() - scaled.height()) / 2), scaled),
                     m_background);
    } else {
        p.fillRect(rect(), theme::navy);
    }
    p.fillRect(rect(), QColor(0, 0, 0, 26));
}

} // namespace yard
