/*
 * Builds small ready-styled pieces for screens: a tinted button chip, a captioned text field and a
 * row of one or two icon-and-text columns. Each builder returns a new widget without a parent,
 * which the caller must put into a layout or give a parent, and the children belong to it. The
 * field is the one piece that stays live, kept in step with a TextController in both directions.
 */
#include "widgets/common/screen_fragments.h"

#include "config/theme.h"
#include "widgets/common/glyph_label.h"
#include "widgets/common/tappable_box.h"
#include "widgets/common/text_controller.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace yard {

namespace {

// Works on its own copy, so the caller's colour keeps its alpha.
QColor withAlpha(QColor color, qreal opacity)
{
    color.setAlphaF(opacity);
    return color;
}

// Heading, ": " and the text, on one line, cut at the end unless it may run on.
QLabel *headedText(const QString &heading, const QString &text, bool runOn, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QStringLiteral("richTextLine"));
    label->setTextFormat(Qt::RichText);
    // The label is rich text, so heading and text are escaped before they go into the markup;
    // otherwise a "<" in a value would be read as a tag. An empty heading also leaves out the ":
    // ".
    const QString head = heading.isEmpty()
        ? QString()
        : QStringLiteral("<span style=\"color:%1\">%2: </span>")
              .arg(theme::textSecondary.name(), heading.toHtmlEscaped());
    label->setText(head + QStringLiteral("<span style=\"color:#000000; font-weight:500\">%1</span>")
                              .arg(text.toHtmlEscaped()));
    // The accessible name carries the plain words without markup or escaping: heading "Size" and
    // text "A<B" give "Size: A<B".
    label->setAccessibleName(heading.isEmpty() ? text : heading + QStringLiteral(": ") + text);
    label->setFont(theme::font(14));
    label->setWordWrap(runOn);
    // A label that does not wrap asks for its whole text's width. Ignored lets the layout make it
    // narrower, so a long value is cut instead of widening the row.
    if (!runOn)
        label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    return label;
}

QWidget *richColumn(const QString &heading, const QString &icon, const QString &text, bool runOn, QWidget *parent)
{
    auto *column = new QWidget(parent);
    auto *row = new QHBoxLayout(column);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(5);
    // Aligned to the top so that the icon stays beside the first line when the text wraps over
    // several.
    row->addWidget(new GlyphLabel(icon, theme::blueGrey, 14, column), 0, Qt::AlignTop);
    row->addWidget(headedText(heading, text, runOn, column), 1);
    return column;
}

} // namespace

QWidget *headerButton(const QColor &color, const QString &icon, const QString &label, std::function<void()> onTap)
{
    auto *chip = new TappableBox;
    chip->setObjectName(QStringLiteral("headerButton"));
    // Fill and outline are the same colour at 7 and 40 percent opacity, so one argument sets the
    // whole look, with icon and label at full strength.
    chip->setFill(withAlpha(color, 0.07));
    chip->setOutline(withAlpha(color, 0.40), 1.5);
    chip->setRadius(20);
    chip->setOnTap(std::move(onTap));
    // Keeps the chip at the size of its content when a layout has room to spare.
    chip->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto *row = new QHBoxLayout(chip);
    row->setContentsMargins(14, 7, 14, 7);
    row->setSpacing(6);
    row->addWidget(new GlyphLabel(icon, color, 15, chip));
    auto *text = new QLabel(label, chip);
    text->setObjectName(QStringLiteral("headerButtonLabel"));
    text->setTextFormat(Qt::PlainText);
    text->setFont(theme::font(13, 600));
    // The transparent background lets the chip's tint show behind the words.
    text->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(color.name()));
    row->addWidget(text);
    return chip;
}

// Both the controller and the validator may be null. The field then keeps its text to itself, or
// accepts any input.
QWidget *singleInputField(const QString &label, TextController *controller, QValidator *inputFormatter,
                          bool isEnabled)
{
    auto *holder = new QWidget;
    holder->setObjectName(QStringLiteral("singleInputField"));
    auto *column = new QVBoxLayout(holder);
    column->setContentsMargins(6, 6, 6, 6);
    column->setSpacing(4);
    auto *caption = new QLabel(label, holder);
    caption->setObjectName(QStringLiteral("singleInputLabel"));
    caption->setTextFormat(Qt::PlainText);
    caption->setFont(theme::font(13, 500));
    caption->setStyleSheet(QStringLiteral("color: %1;").arg(theme::textNearBlack.name()));
    column->addWidget(caption);
    auto *edit = new QLineEdit(holder);
    edit->setObjectName(QStringLiteral("singleInput"));
    edit->setFont(theme::font(14));
    edit->setStyleSheet(QStringLiteral("QLineEdit#singleInput { background: #FFFFFF; border: 1.2px solid %1;"
                                       " border-radius: 8px; padding: 12px 16px; font-size: 14px; }"
                                       "QLineEdit#singleInput:hover { background: %2; }"
                                       "QLineEdit#singleInput:focus { border: 1.5px solid %3; }"
                                       "QLineEdit#singleInput:read-only { color: #424242; }")
                            .arg(theme::fieldOutline.name(), theme::fieldHover.name(), theme::navy.name()));
    if (inputFormatter) {
        // QLineEdit does not take ownership of a validator, so it is made a child of this field
        // and dies with it. One validator must therefore not be passed to two fields.
        inputFormatter->setParent(edit);
        edit->setValidator(inputFormatter);
    }
    // Read-only rather than disabled, so the style's own read-only colour applies; without a focus
    // policy the field is also skipped by Tab and by clicks.
    edit->setReadOnly(!isEnabled);
    edit->setFocusPolicy(isEnabled ? Qt::StrongFocus : Qt::NoFocus);
    if (controller) {
        // The starting text is copied before the connections exist, so it does not travel back to
        // the controller.
        edit->setText(controller->text());
        QObject::connect(controller, &TextController::textChanged, edit, [edit](const QString &text) {
            // Typing sends the text to the controller, whose change may come straight back here.
            // Setting an equal text again would move the cursor to the end, for instance after a
            // digit typed in the middle.
            if (edit->text() != text)
                edit->setText(text);
        });
        // textEdited reports a user's edits and not setText(), so a text that came from the
        // controller is not sent back to it. Each connection has its receiver as context, so it
        // ends when either object is destroyed.
        QObject::connect(edit, &QLineEdit::textEdited, controller, [controller](const QString &text) {
            controller->setText(text);
        });
    }
    column->addWidget(edit);
    return holder;
}

QWidget *gridRowRichText(const RichTextLine &line)
{
    auto *holder = new QWidget;
    holder->setObjectName(QStringLiteral("gridRowRichText"));
    auto *row = new QHBoxLayout(holder);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    // Both columns get stretch 1 and share the width equally; a lone first column takes all of it.
    // Only the first may wrap, by expandView.
    row->addWidget(richColumn(line.heading, line.icon, line.text, line.expandView, holder), 1);
    // The second column needs both an icon and a text, and the literal word "null" counts as no
    // text. Its heading may be empty.
    const bool second = !line.icon2.isEmpty() && !line.text2.isEmpty() && line.text2 != QLatin1String("null");
    if (second) {
        QWidget *column = richColumn(line.heading2, line.icon2, line.text2, false, holder);
        column->setObjectName(QStringLiteral("richTextSecondColumn"));
        row->addWidget(column, 1);
    }
    return holder;
}

} // namespace yard
