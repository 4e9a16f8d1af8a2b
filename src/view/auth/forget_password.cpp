/*
 * Builds the help card shown for a forgotten password. The constructor adds to the card and layout
 * that SignInBackdrop has made, so the text lands below the logo and heading, and the contact
 * details come from Settings. The card only informs: its one action is the button that pops the
 * Navigator.
 */
#include "view/auth/forget_password.h"

#include "config/settings.h"
#include "widgets/navigation/navigator.h"
#include "widgets/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace yard {

namespace {

// The fixed icon width makes the texts of stacked lines start at the same x: 22 px plus the 10 px
// gap, so 32. `name` goes to the text label; the glyph labels share one name.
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
    // Settings text is shown as written, so a "<" in it is not read as markup.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(label, 1);
    return row;
}

} // namespace

ForgetPassword::ForgetPassword(QWidget *parent)
    : SignInBackdrop(parent)
{
    setObjectName(QStringLiteral("forgetPassword"));
    const Settings &settings = Settings::instance();
    QWidget *card = this->card();
    QVBoxLayout *layout = cardLayout();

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
    // Takes up the spare height of the fixed-size card, which keeps the button at its bottom.
    layout->addStretch(1);

    auto *back = new QPushButton(QStringLiteral("Back to Login"), card);
    back->setObjectName(QStringLiteral("backToLogin"));
    back->setFixedHeight(50);
    back->setCursor(Qt::PointingHandCursor);
    layout->addWidget(back);
    connect(back, &QPushButton::clicked, this, [] { Navigator::instance().pop(); });
}

} // namespace yard
