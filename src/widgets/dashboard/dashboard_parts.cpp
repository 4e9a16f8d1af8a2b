/*
 * Makes the small pieces that dashboard panels are put together from: a card frame, icon labels
 * and buttons, painted chips, panel headers and the pages for an empty or failed list. Most are
 * free functions that create a widget, style it from the theme and return it; one made without a
 * parent is the caller's to place in a layout or delete. The header and both pages build on glyph,
 * and object names or the pointers in PanelHeader give access to the parts that change later.
 * paintChip differs in that it draws on the caller's painter and creates no widget.
 */
#include "widgets/dashboard/dashboard_parts.h"

#include "widgets/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

namespace yard::dashboard_parts {

Card::Card(QWidget *parent)
    : QFrame(parent)
{
    // paintEvent draws both fill and border, so no style sheet background is wanted beneath them.
    setAttribute(Qt::WA_StyledBackground, false);
}

void Card::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(theme::slate200, 1));
    p.setBrush(Qt::white);
    // A pen of width 1 is centred on its path, so the half-pixel inset keeps the whole line inside
    // the widget: at a width of 100 the path runs from 0.5 to 99.5 and the line covers 0 to 100.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
}

QLabel *glyph(const QString &ligature, const QColor &color, int pixelSize, QWidget *parent)
{
    auto *l = new QLabel(ligature, parent);
    l->setTextFormat(Qt::PlainText);
    // The icon font turns a ligature name such as "shield" into its symbol; in an ordinary font
    // the word itself would show.
    l->setFont(theme::iconFont(pixelSize));
    theme::setTextColor(l, color);
    return l;
}

QPushButton *button(const QString &ligature, const QString &text, const QColor &color, QWidget *parent)
{
    auto *b = new QPushButton(parent);
    b->setCursor(Qt::PointingHandCursor);
    b->setFlat(true);
    b->setFont(theme::font(theme::TextStyle::detailStrong));
    // A button has one font for its text, so the glyph, which needs the icon font, is painted into
    // a pixmap and set as the icon.
    QPixmap icon(20, 20);
    icon.fill(Qt::transparent);
    {
        // The inner block ends the painter before the pixmap is turned into an icon.
        QPainter p(&icon);
        p.setFont(theme::iconFont(18));
        p.setPen(color);
        p.drawText(icon.rect(), Qt::AlignCenter, ligature);
    }
    b->setIcon(QIcon(icon));
    b->setText(text);
    QPalette palette = b->palette();
    palette.setColor(QPalette::ButtonText, color);
    b->setPalette(palette);
    return b;
}

int paintChip(QPainter &painter, int x, int y, const QString &text, const QColor &fill, const QColor &textColor,
              int pixelSize, int height)
{
    const QFont font = theme::font(pixelSize, 600);
    // Leaves 6 pixels on each side of the text: a text 30 wide makes a chip of 42. The caller can
    // add the returned width to x to place the next chip.
    const int width = QFontMetrics(font).horizontalAdvance(text) + 12;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(QRectF(x, y, width, height), height / 2.0, height / 2.0);
    painter.setPen(textColor);
    painter.setFont(font);
    painter.drawText(QRect(x, y, width, height), Qt::AlignCenter, text);
    painter.restore();
    return width;
}

QLabel *failureLabel(QWidget *parent)
{
    QLabel *l = theme::textLabel(QString(), theme::TextStyle::small, theme::red600, parent);
    l->setObjectName(QStringLiteral("panelFailure"));
    l->setWordWrap(true);
    // Starts empty and hidden; the panel has to set a text and show the label when a load fails.
    l->hide();
    return l;
}

PanelHeader panelHeader(const QString &ligature, const QString &title, const QString &countName,
                        const QString &refreshName, QWidget *parent)
{
    PanelHeader header;
    // Title, count and icons are white, but no background is painted here, so the owner has to
    // supply a dark enough one.
    header.widget = new QWidget(parent);
    header.widget->setFixedHeight(72);
    auto *layout = new QHBoxLayout(header.widget);
    layout->setContentsMargins(16, 8, 12, 8);
    layout->addWidget(glyph(ligature, Qt::white, 26, header.widget));
    auto *titles = new QVBoxLayout;
    titles->addWidget(theme::textLabel(title, theme::TextStyle::subtitleStrong, Qt::white, header.widget));
    header.count = theme::textLabel(QString(), theme::TextStyle::small, QColor(255, 255, 255, 220), header.widget);
    header.count->setObjectName(countName);
    titles->addWidget(header.count);
    layout->addLayout(titles, 1);
    header.refresh = button(QStringLiteral("refresh"), QString(), Qt::white, header.widget);
    header.refresh->setObjectName(refreshName);
    layout->addWidget(header.refresh);
    return header;
}

QWidget *allClearPage(const QString &objectName, const QString &title, const QString &subtitle, QWidget *parent)
{
    auto *page = new QWidget(parent);
    page->setObjectName(objectName);
    auto *layout = new QVBoxLayout(page);
    layout->addStretch();
    layout->addWidget(glyph(QStringLiteral("check_circle"), theme::green600, 44, page), 0, Qt::AlignCenter);
    layout->addWidget(theme::textLabel(title, theme::TextStyle::subtitleStrong, theme::textNearBlack, page), 0,
                      Qt::AlignCenter);
    // Without a subtitle no label is added, so no blank row shifts the centred content.
    if (!subtitle.isEmpty())
        layout->addWidget(theme::textLabel(subtitle, theme::TextStyle::detail, theme::slate500, page), 0,
                          Qt::AlignCenter);
    layout->addStretch();
    return page;
}

QWidget *failedListPage(QWidget *parent)
{
    auto *page = new QWidget(parent);
    // The name is the same for each failed page, so a search for it should start from the panel
    // concerned.
    page->setObjectName(QStringLiteral("panelFailedView"));
    auto *layout = new QVBoxLayout(page);
    layout->addStretch();
    layout->addWidget(glyph(QStringLiteral("error_outline"), theme::red600, 44, page), 0, Qt::AlignCenter);
    layout->addWidget(theme::textLabel(QStringLiteral("Could not load this list"), theme::TextStyle::leadStrong,
                                       theme::textNearBlack, page),
                      0, Qt::AlignCenter);
    layout->addStretch();
    return page;
}

} // namespace yard::dashboard_parts
