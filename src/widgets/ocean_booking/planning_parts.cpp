/*
 * Builds small status and action widgets out of a filled box or a plain widget, a row or column
 * layout and themed labels. The builders return a widget without a parent, so the caller has to
 * place it in a layout or give it one, which then owns it. Inner labels are named after the
 * caller's object name plus a suffix such as "Text", "Value" or "Label", so a change of that name
 * also renames them. The two notice functions instead show a snackbar and then set how long it
 * stays.
 */
#include "widgets/ocean_booking/planning_parts.h"

#include "widgets/chrome/glyph_label.h"
#include "widgets/chrome/tappable_box.h"
#include "widgets/overlays/popups.h"
#include "widgets/overlays/snackbar.h"
#include "widgets/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace yard::planning_parts {

namespace {

QColor tint(const QColor &color, qreal alpha)
{
    QColor c = color;
    c.setAlphaF(float(alpha));
    return c;
}

} // namespace

QWidget *badge(const QString &text, const QColor &color, const QString &objectName, const QString &icon)
{
    auto *box = new TappableBox;
    box->setObjectName(objectName);
    box->setFill(color);
    box->setRadius(6);
    // Keeps the badge at the size of its content; a layout with room to spare would otherwise
    // stretch the coloured fill.
    box->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(8, 3, 8, 3);
    row->setSpacing(4);
    // Without an icon no glyph is added at all, so the row has no empty item and no 4 pixel gap
    // before the text.
    if (!icon.isEmpty())
        row->addWidget(new GlyphLabel(icon, theme::white, 13, box));
    auto *l = theme::textLabel(text, theme::TextStyle::smallStrong, theme::white, objectName + QStringLiteral("Text"));
    row->addWidget(l);
    return box;
}

QWidget *miniStat(const QString &value, const QString &text, const QColor &color, const QString &objectName)
{
    auto *box = new TappableBox;
    box->setObjectName(objectName);
    box->setFill(tint(color, 0.10));
    box->setOutline(tint(color, 0.35), 1);
    box->setRadius(8);
    box->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(8, 2, 8, 2);
    row->setSpacing(4);
    row->addWidget(theme::textLabel(value, theme::TextStyle::smallStrong, color, objectName + QStringLiteral("Value")));
    row->addWidget(theme::textLabel(text, theme::TextStyle::small, color, objectName + QStringLiteral("Label")));
    return box;
}

// The figure is printed in plain digits without grouping, so 12500 shows as "12500".
QWidget *statItem(const QString &text, qint64 value, const QColor &color, const QString &objectName)
{
    auto *item = new QWidget;
    item->setObjectName(objectName);
    auto *column = new QVBoxLayout(item);
    column->setContentsMargins(8, 0, 8, 0);
    column->setSpacing(0);
    auto *number = theme::textLabel(QString::number(value), theme::TextStyle::title, color, objectName + QStringLiteral("Value"));
    number->setAlignment(Qt::AlignCenter);
    auto *caption = theme::textLabel(text, theme::TextStyle::small, theme::grey600, objectName + QStringLiteral("Label"));
    caption->setAlignment(Qt::AlignCenter);
    column->addWidget(number);
    column->addWidget(caption);
    return item;
}

QWidget *quantityDivider()
{
    auto *rule = new TappableBox;
    rule->setObjectName(QStringLiteral("quantityDivider"));
    rule->setFill(theme::grey300);
    rule->setRadius(0);
    rule->setFixedSize(1, 30);
    return rule;
}

TappableBox *button(const QString &icon, const QString &text, const QColor &color, const QString &objectName,
                    std::function<void()> onTap)
{
    auto *box = new TappableBox;
    box->setObjectName(objectName);
    box->setFill(tint(color, 0.10));
    box->setOutline(color, 1.2);
    box->setRadius(8);
    // The box keeps the callback, so whatever it captures must stay valid for as long as the box
    // can be tapped.
    box->setOnTap(std::move(onTap));
    box->setCursor(Qt::PointingHandCursor);
    box->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto *row = new QHBoxLayout(box);
    // A button with an icon alone gets 8 pixels at the sides instead of 12, which keeps it close
    // to square.
    row->setContentsMargins(text.isEmpty() ? 8 : 12, 6, text.isEmpty() ? 8 : 12, 6);
    row->setSpacing(6);
    if (!icon.isEmpty())
        row->addWidget(new GlyphLabel(icon, color, 18, box));
    if (!text.isEmpty())
        row->addWidget(theme::textLabel(text, theme::TextStyle::detailStrong, color, objectName + QStringLiteral("Label")));
    return box;
}

TappableBox *closeButton(const QColor &color, const QString &objectName, std::function<void()> onTap)
{
    auto *box = new TappableBox;
    box->setObjectName(objectName);
    box->setFill(tint(color, 0.12));
    // Half of the fixed 32 pixel side, which makes the box a circle; change both together.
    box->setRadius(16);
    box->setFixedSize(32, 32);
    box->setOnTap(std::move(onTap));
    box->setCursor(Qt::PointingHandCursor);
    box->setToolTip(QStringLiteral("Close"));
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    auto *glyph = new GlyphLabel(QStringLiteral("close"), color, 18, box);
    glyph->setAlignment(Qt::AlignCenter);
    row->addWidget(glyph);
    return box;
}

void showWarningNotice(const QString &text, int stayMs)
{
    // The stay time is set on the bar just shown; when no bar comes back there is nothing to set
    // and the call ends quietly.
    if (QPointer<Snackbar> bar = showWarningSnackBar(text))
        bar->setStayMs(stayMs);
}

void showDoneNotice(const QString &text, int stayMs)
{
    if (QPointer<Snackbar> bar = showSuccessSnackbar(text))
        bar->setStayMs(stayMs);
}

} // namespace yard::planning_parts
