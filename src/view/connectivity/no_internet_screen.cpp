/*
 * Builds a static offline page: a badge, a headline, numbered help steps, a checking strip and a
 * closing note, in one centred column inside a scroll area. The constructor makes the whole tree
 * once, using small helpers for labels, icons and step rows, and keeps no pointers to it; nothing
 * here reacts to the connection. Widgets are told apart by object name, so a renamed one no longer
 * matches a style-sheet rule or lookup that uses the old name.
 */
#include "view/connectivity/no_internet_screen.h"

#include "widgets/chrome/circular_progress.h"
#include "widgets/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QStyleOption>
#include <QVBoxLayout>

namespace yard {

namespace {

// Plain C strings shown through QLatin1String, so the texts must stay within Latin-1; a UTF-8
// character such as a curly apostrophe would come out as several wrong ones.
struct Step
{
    const char *icon; // icon-font ligature
    const char *title;
    const char *line;
};

// The order here is the order on the page, and it gives each row its object name: the first entry
// becomes troubleshootingStep1, the fourth troubleshootingStep4.
constexpr Step kSteps[] = {
    {"wifi", "Check WiFi Connection", "Make sure you're connected to a WiFi network or mobile data is enabled."},
    {"router", "Restart Router", "Try unplugging your router for 30 seconds, then plug it back in."},
    {"restart_alt", "Restart Device", "Turn your device's WiFi off and on, or restart your device."},
    {"support_agent", "Contact IT Support", "If the problem persists, contact your IT administrator."},
};

// Plain-text format stops a text that looks like markup from being rendered as rich text. Wrapping
// lets the column shrink without cutting sentences.
QLabel *label(const QString &text, const char *name, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    return l;
}

// The text is a ligature name that the icon font draws as one glyph; in another font the word
// itself would appear.
QLabel *icon(const char *ligature, int size, QWidget *parent)
{
    auto *l = new QLabel(QLatin1String(ligature), parent);
    l->setFont(theme::iconFont(size));
    l->setAlignment(Qt::AlignCenter);
    return l;
}

QWidget *stepRow(int number, const Step &step, QWidget *parent)
{
    auto *row = new QWidget(parent);
    row->setObjectName(QStringLiteral("troubleshootingStep%1").arg(number));
    auto *h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(14);

    auto *badge = icon(step.icon, 20, row);
    badge->setObjectName(QStringLiteral("troubleshootingStepIcon"));
    badge->setFixedSize(40, 40);
    h->addWidget(badge, 0, Qt::AlignTop);

    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto *title = label(QLatin1String(step.title), "troubleshootingStepTitle", row);
    title->setFont(theme::font(theme::TextStyle::leadStrong));
    auto *line = label(QLatin1String(step.line), "troubleshootingStepLine", row);
    line->setFont(theme::font(theme::TextStyle::detail));
    texts->addWidget(title);
    texts->addWidget(line);
    h->addLayout(texts, 1);
    return row;
}

} // namespace

NoInternetScreen::NoInternetScreen(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("noInternetScreen"));
    setAttribute(Qt::WA_StyledBackground, true);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("noInternetScroll"));
    // The page follows the viewport's width, so labels wrap instead of scrolling sideways, and it
    // takes spare height, which the stretches at both ends of the column share to centre it.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    outer->addWidget(scroll);

    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("noInternetPage"));
    scroll->setWidget(page);
    auto *centre = new QHBoxLayout(page);
    centre->setContentsMargins(24, 32, 24, 32);

    auto *content = new QWidget(page);
    content->setObjectName(QStringLiteral("noInternetContent"));
    // With the stretches of 1, 100 and 1 below, the column takes nearly all the width until it
    // reaches 600. In a viewport 1000 wide the margins leave 952, the column stops at 600 and each
    // side gets 176.
    content->setMaximumWidth(600);
    centre->addStretch(1);
    centre->addWidget(content, 100);
    centre->addStretch(1);

    auto *v = new QVBoxLayout(content);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    v->addStretch(1);

    auto *badge = icon("wifi_off", 56, content);
    badge->setObjectName(QStringLiteral("noInternetBadge"));
    badge->setFixedSize(112, 112);
    v->addWidget(badge, 0, Qt::AlignHCenter);
    v->addSpacing(24);

    auto *title = label(QStringLiteral("No Internet Connection"), "noInternetTitle", content);
    title->setFont(theme::font(theme::TextStyle::display));
    title->setAlignment(Qt::AlignCenter);
    v->addWidget(title);
    v->addSpacing(8);
    auto *subtitle = label(QStringLiteral("Please check your internet connection and try again."),
                           "noInternetSubtitle", content);
    subtitle->setFont(theme::font(theme::TextStyle::subtitle));
    subtitle->setAlignment(Qt::AlignCenter);
    v->addWidget(subtitle);
    v->addSpacing(28);

    auto *guide = new QFrame(content);
    guide->setObjectName(QStringLiteral("troubleshootingGuide"));
    auto *g = new QVBoxLayout(guide);
    g->setContentsMargins(20, 18, 20, 20);
    g->setSpacing(16);
    auto *heading = new QHBoxLayout;
    heading->setSpacing(8);
    auto *headingIcon = icon("build", 20, guide);
    headingIcon->setObjectName(QStringLiteral("troubleshootingGuideIcon"));
    heading->addWidget(headingIcon);
    auto *headingText = label(QStringLiteral("Troubleshooting Guide"), "troubleshootingGuideTitle", guide);
    headingText->setFont(theme::font(theme::TextStyle::subtitleStrong));
    heading->addWidget(headingText, 1);
    g->addLayout(heading);
    int number = 1;
    for (const Step &step : kSteps)
        g->addWidget(stepRow(number++, step, guide));
    v->addWidget(guide);
    v->addSpacing(20);

    auto *strip = new QFrame(content);
    strip->setObjectName(QStringLiteral("noInternetCheckingStrip"));
    auto *s = new QHBoxLayout(strip);
    s->setContentsMargins(16, 10, 16, 10);
    s->setSpacing(10);
    s->addStretch(1);
    s->addWidget(new CircularProgress(strip, 16));
    auto *checking = label(QStringLiteral("Checking connection..."), "noInternetCheckingLabel", strip);
    // On one line the text stays beside the spinner; a wrapping label between two stretches could
    // be squeezed into two lines.
    checking->setWordWrap(false);
    checking->setFont(theme::font(theme::TextStyle::bodyStrong));
    s->addWidget(checking);
    s->addStretch(1);
    v->addWidget(strip);
    v->addSpacing(16);

    auto *note = label(QStringLiteral("The app will automatically continue once connection is restored."),
                       "noInternetNote", content);
    QFont italic = theme::font(theme::TextStyle::detail);
    italic.setItalic(true);
    note->setFont(italic);
    note->setAlignment(Qt::AlignCenter);
    v->addWidget(note);
    v->addStretch(1);
}

void NoInternetScreen::paintEvent(QPaintEvent *)
{
    // Style-sheet backgrounds for a plain QWidget subclass.
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    // Passing this as the widget lets a style sheet find the rules that match this screen.
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}

} // namespace yard
