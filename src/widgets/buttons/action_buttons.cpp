/*
 * Builds small coloured boxes with white content: icon buttons, titled buttons, a dialog's close
 * box and a count chip. Each constructor sets up the tappable base with a fill and a radius, then
 * lays white text or a glyph inside it, owned by the box. The buttons take their tap handler from
 * the caller, except the close box, which finds its dialog itself; the chip sets none. After
 * construction only the chip's count changes here.
 */
#include "widgets/buttons/action_buttons.h"

#include "widgets/chrome/glyph_label.h"
#include "widgets/overlays/overlay_manager.h"
#include "widgets/theme.h"

#include <QHBoxLayout>
#include <QLabel>

namespace yard {

namespace {

// Works on its own copy, so a shared theme colour passed in stays as it is. The opacity runs from
// 0 to 1 and replaces any alpha the colour had: 0.2 gives about 51 of 255.
QColor withAlpha(QColor color, qreal opacity)
{
    color.setAlphaF(opacity);
    return color;
}

QLabel *whiteText(const QString &text, theme::TextStyle style, QWidget *parent)
{
    QLabel *label = theme::textLabel(text, style, theme::white, parent);
    // Without this the label would take the mouse press itself, and the box around it would not
    // get it as its own.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

} // namespace

ActionButton::ActionButton(const QString &icon, const QColor &color, std::function<void()> onTap, QWidget *parent)
    : TappableBox(parent)
{
    setObjectName(QStringLiteral("actionButton"));
    setFixedSize(30, 30);
    setFill(color);
    setRadius(10);
    setShadow(withAlpha(color, 0.2), 2, 6);
    setOnTap(std::move(onTap));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new GlyphLabel(icon, theme::white, 14, this), 0, Qt::AlignCenter);
}

ActionTitleButton::ActionTitleButton(const QString &title, const QColor &color, std::function<void()> onTap,
                                     QWidget *parent)
    : TappableBox(parent)
{
    setObjectName(QStringLiteral("actionTitleButton"));
    setFixedHeight(40);
    setFill(color);
    setRadius(10);
    setShadow(withAlpha(color, 0.2), 2, 6);
    setOnTap(std::move(onTap));
    auto *layout = new QHBoxLayout(this);
    // Only the height is fixed; the layout asks for the title's width plus 10 on each side, so a
    // title 60 wide needs 80.
    layout->setContentsMargins(10, 0, 10, 0);
    auto *label = whiteText(title, theme::TextStyle::bodyMedium, this);
    label->setObjectName(QStringLiteral("actionTitleButtonTitle"));
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label);
}

NextButton::NextButton(std::function<void()> onTap, QWidget *parent)
    : TappableBox(parent)
{
    setObjectName(QStringLiteral("nextButton"));
    setFixedSize(80, 40);
    setFill(theme::accentRed);
    setRadius(10);
    setOnTap(std::move(onTap));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *label = whiteText(QStringLiteral("Next"), theme::TextStyle::leadStrong, this);
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label);
}

CloseButtonOnDialog::CloseButtonOnDialog(QWidget *parent)
    : TappableBox(parent)
{
    setObjectName(QStringLiteral("closeButtonOnDialog"));
    setFixedSize(30, 30);
    setFill(theme::closeGrey);
    setRadius(10);
    setShadow(withAlpha(theme::closeGrey, 0.4), 2, 6);
    // Closes its own dialog by its handle, never whatever is on top.
    setOnTap([this] {
        // Looked up at the tap, not at construction, so the box may be placed in its dialog after
        // it is made. With no dialog around it the tap does nothing.
        if (OverlayDialog *dialog = OverlayDialog::containing(this))
            dialog->dismiss();
    });
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new GlyphLabel(QStringLiteral("close"), theme::white, 14, this), 0, Qt::AlignCenter);
}

StatusBadge::StatusBadge(const QString &label, int count, const QString &icon, const QColor &from,
                         const QColor &to, QWidget *parent)
    : TappableBox(parent)
{
    setObjectName(QStringLiteral("statusBadge"));
    setFillGradient(from, to);
    setRadius(8);
    setShadow(withAlpha(from, 0.25), 2, 6);
    // Keeps a surrounding layout from stretching the chip: it stays at its size hint.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 4, 8, 4);
    layout->setSpacing(4);
    layout->addWidget(new GlyphLabel(icon, theme::white, 12, this));
    auto *labelView = whiteText(label + QLatin1Char(':'), theme::TextStyle::caption, this);
    labelView->setObjectName(QStringLiteral("statusBadgeLabel"));
    layout->addWidget(labelView);
    m_countView = whiteText(QString(), theme::TextStyle::smallStrong, this);
    m_countView->setObjectName(QStringLiteral("statusBadgeCount"));
    layout->addWidget(m_countView);
    // Comes last because setCount() writes into the count label, which has to exist by then.
    setCount(count);
}

void StatusBadge::setCount(int count)
{
    m_count = count;
    m_countView->setText(QString::number(count));
}

} // namespace yard
