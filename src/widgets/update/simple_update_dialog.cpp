/*
 * Lays out the card that offers a newer version and passes the user's choice to two callbacks. The
 * constructor builds the whole widget tree once with the value labels left empty, then ends in
 * setOffer, which fills them. A later offer goes through the same function, so the first text and
 * a refreshed one follow the same fallbacks. The card neither closes itself nor starts a download:
 * both are left to the callbacks its creator hands in.
 */
#include "widgets/update/simple_update_dialog.h"

#include "widgets/theme.h"
#include "widgets/update/update_dialog_parts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace yard {

namespace {

// Only an empty text counts as absent: a single space would be shown as it stands.
QString orDefault(const QString &value, const QString &fallback)
{
    return value.isEmpty() ? fallback : value;
}

} // namespace

SimpleUpdateDialog::SimpleUpdateDialog(QString currentVersion, QString latestVersion, QString message,
                                       std::function<void()> onDownload, std::function<void()> onRemindLater,
                                       QWidget *parent)
    : OverlayCard(parent)
{
    using namespace update_parts;
    setUpCard(this, QStringLiteral("simpleUpdateDialog"));

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(16);

    // Header.
    auto *header = new QHBoxLayout;
    header->setSpacing(14);
    header->addWidget(roundIcon(QStringLiteral("system_update_alt"), 52, theme::updateAccent,
                                QStringLiteral("updateBadge"), this));
    auto *titles = new QVBoxLayout;
    titles->setSpacing(2);
    QLabel *title = text(QStringLiteral("New Version Available"), theme::TextStyle::title, theme::navy, this);
    title->setObjectName(QStringLiteral("updateTitle"));
    m_versionLine = text(QString(), theme::TextStyle::body, theme::textSecondary, this);
    m_versionLine->setObjectName(QStringLiteral("updateVersionLine"));
    titles->addWidget(title);
    titles->addWidget(m_versionLine);
    header->addLayout(titles, 1);
    column->addLayout(header);

    // Current → latest.
    auto *box = new QWidget(this);
    box->setObjectName(QStringLiteral("updateVersionBox"));
    box->setAttribute(Qt::WA_StyledBackground);
    auto *boxRow = new QHBoxLayout(box);
    boxRow->setContentsMargins(16, 12, 16, 12);
    // Builds one half of the box and stores the new value label through the reference `value`, so
    // m_current and m_latest are set while their layouts are made. Capturing by reference works
    // because `side` is called only inside this constructor.
    auto side = [&](const QString &caption, QLabel *&value, const QColor &color, const char *name) {
        auto *stack = new QVBoxLayout;
        stack->setSpacing(2);
        QLabel *c = text(caption, theme::TextStyle::small, theme::textSecondary, box);
        c->setAlignment(Qt::AlignCenter);
        value = text(QString(), theme::TextStyle::heading, color, box);
        value->setObjectName(QLatin1String(name));
        value->setAlignment(Qt::AlignCenter);
        stack->addWidget(c);
        stack->addWidget(value);
        return stack;
    };
    // Both sides have stretch 1 and the arrow has none, so the sides take the width that the arrow
    // leaves.
    boxRow->addLayout(side(QStringLiteral("Current"), m_current, theme::navy, "updateCurrentVersion"), 1);
    boxRow->addWidget(icon(QStringLiteral("arrow_forward"), 24, theme::textSecondary, box));
    boxRow->addLayout(side(QStringLiteral("Latest"), m_latest, theme::updateGreen, "updateLatestVersion"), 1);
    column->addWidget(box);

    m_message = text(QString(), theme::TextStyle::lead, theme::textPrimary, this);
    m_message->setObjectName(QStringLiteral("updateMessage"));
    m_message->setAlignment(Qt::AlignCenter);
    column->addWidget(m_message);

    // Notice.
    QWidget *installNotice = notice(QStringLiteral("updateNotice"), QStringLiteral("error_outline"),
                                    QStringLiteral("Download and install the new version to continue"),
                                    theme::updateNoticeText, QStringLiteral("updateNoticeText"), this);
    column->addWidget(installNotice);

    column->addSpacing(4);
    QPushButton *download = filledButton(QStringLiteral("Download Update"), QStringLiteral("download"), this);
    download->setObjectName(QStringLiteral("updateDownloadButton"));
    QPushButton *later = outlinedButton(QStringLiteral("Remind me later"), QStringLiteral("schedule"), this);
    later->setObjectName(QStringLiteral("updateRemindLaterButton"));
    column->addWidget(download);
    column->addWidget(later);
    // The callbacks are copied into the lambdas because the constructor's parameters are gone by
    // the time a button is clicked. Calling an empty std::function would throw, hence the test
    // before each call.
    connect(download, &QPushButton::clicked, this, [onDownload] {
        if (onDownload)
            onDownload();
    });
    connect(later, &QPushButton::clicked, this, [onRemindLater] {
        if (onRemindLater)
            onRemindLater();
    });

    // This has to come after the labels are made: setOffer writes to all four, and they are null
    // until then.
    setOffer(std::move(currentVersion), std::move(latestVersion), std::move(message));
}

void SimpleUpdateDialog::setOffer(QString currentVersion, QString latestVersion, QString message)
{
    const QString fallbackVersion = QStringLiteral("1.0.0");
    // Resolved once because it is shown twice: "2.1.0" gives "Version 2.1.0" in the header and
    // "v2.1.0" in the box, and an empty value gives "Version 1.0.0" and "v1.0.0".
    const QString latest = orDefault(latestVersion, fallbackVersion);
    m_versionLine->setText(QStringLiteral("Version ") + latest);
    m_current->setText(QStringLiteral("v") + orDefault(currentVersion, fallbackVersion));
    m_latest->setText(QStringLiteral("v") + latest);
    m_message->setText(orDefault(message, QStringLiteral("A new version is available.")));
}

} // namespace yard
