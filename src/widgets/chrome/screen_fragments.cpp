#include "widgets/chrome/screen_fragments.h"

#include "controller/text_controller.h"
#include "widgets/chrome/elided_label.h"
#include "widgets/chrome/glyph_label.h"
#include "widgets/buttons/tappable_box.h"
#include "widgets/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>

namespace yard {

namespace {

QColor withAlpha(QColor color, qreal opacity)
{
    color.setAlphaF(opacity);
    return color;
}

// Heading, ": " and the text. Its text() is the rich text of the whole line.
// A line that may run on wraps; any other stays on one line and cuts the
// text with an ellipsis, showing the whole line as its tooltip (hover or long
// press). The label takes no part in taps: a press and release on it belong
// to whatever holds it (a card).
class HeadedTextLabel : public QLabel
{
public:
    HeadedTextLabel(const QString &heading, const QString &text, bool runOn, QWidget *parent)
        : QLabel(parent)
        , m_head(heading.isEmpty() ? QString() : heading + QStringLiteral(": "))
        , m_text(text)
        , m_runOn(runOn)
    {
        setObjectName(QStringLiteral("richTextLine"));
        setTextFormat(Qt::RichText);
        setTextInteractionFlags(Qt::NoTextInteraction);
        const QString head = m_head.isEmpty()
            ? QString()
            : QStringLiteral("<span style=\"color:%1\">%2</span>").arg(theme::textSecondary.name(), m_head.toHtmlEscaped());
        setText(head + QStringLiteral("<span style=\"color:#000000; font-weight:500\">%1</span>").arg(text.toHtmlEscaped()));
        setAccessibleName(m_head + text);
        setFont(theme::font(14));
        setWordWrap(runOn);
        if (!runOn) {
            setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
            showTipOnLongPress(this);
        }
    }

    QSize minimumSizeHint() const override
    {
        return m_runOn ? QLabel::minimumSizeHint() : QSize(0, QLabel::minimumSizeHint().height());
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        if (m_runOn) {
            QLabel::paintEvent(event);
            return;
        }
        QPainter painter(this);
        const QRect box = contentsRect();
        const int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine;
        const QFontMetrics headMetrics(font());
        const int headWidth = headMetrics.horizontalAdvance(m_head);
        painter.setFont(font());
        painter.setPen(theme::textSecondary);
        painter.drawText(box, flags, headMetrics.elidedText(m_head, Qt::ElideRight, box.width()));
        if (headWidth >= box.width())
            return;
        const QRect rest = box.adjusted(headWidth, 0, 0, 0);
        const QFont valueFont = this->valueFont();
        painter.setFont(valueFont);
        painter.setPen(QColor(0, 0, 0));
        painter.drawText(rest, flags, QFontMetrics(valueFont).elidedText(m_text, Qt::ElideRight, rest.width()));
    }

    void resizeEvent(QResizeEvent *event) override
    {
        QLabel::resizeEvent(event);
        if (m_runOn)
            return;
        const int needed = QFontMetrics(font()).horizontalAdvance(m_head)
            + QFontMetrics(valueFont()).horizontalAdvance(m_text);
        setWholeTextTip(this, needed > contentsRect().width(), m_head + m_text);
    }

private:
    QFont valueFont() const
    {
        QFont f = font();
        f.setWeight(QFont::Medium);
        return f;
    }

    QString m_head;
    QString m_text;
    bool m_runOn;
};

QLabel *headedText(const QString &heading, const QString &text, bool runOn, QWidget *parent)
{
    return new HeadedTextLabel(heading, text, runOn, parent);
}

QWidget *richColumn(const QString &heading, const QString &icon, const QString &text, bool runOn, QWidget *parent)
{
    auto *column = new QWidget(parent);
    auto *row = new QHBoxLayout(column);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(5);
    row->addWidget(new GlyphLabel(icon, theme::blueGrey, 14, column), 0, Qt::AlignTop);
    row->addWidget(headedText(heading, text, runOn, column), 1);
    return column;
}

} // namespace

QWidget *headerButton(const QColor &color, const QString &icon, const QString &label, std::function<void()> onTap)
{
    auto *chip = new TappableBox;
    chip->setObjectName(QStringLiteral("headerButton"));
    chip->setFill(withAlpha(color, 0.07));
    chip->setOutline(withAlpha(color, 0.40), 1.5);
    chip->setRadius(20);
    chip->setOnTap(std::move(onTap));
    chip->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto *row = new QHBoxLayout(chip);
    row->setContentsMargins(14, 7, 14, 7);
    row->setSpacing(6);
    row->addWidget(new GlyphLabel(icon, color, 15, chip));
    auto *text = new QLabel(label, chip);
    text->setObjectName(QStringLiteral("headerButtonLabel"));
    text->setTextFormat(Qt::PlainText);
    text->setFont(theme::font(13, 600));
    theme::setTextColor(text, QColor(color.rgb()));
    row->addWidget(text);
    return chip;
}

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
    theme::setTextColor(caption, theme::textNearBlack);
    column->addWidget(caption);
    auto *edit = new QLineEdit(holder);
    edit->setObjectName(QStringLiteral("singleInput"));
    edit->setFont(theme::font(14));
    if (inputFormatter) {
        inputFormatter->setParent(edit);
        edit->setValidator(inputFormatter);
    }
    edit->setReadOnly(!isEnabled);
    edit->setFocusPolicy(isEnabled ? Qt::StrongFocus : Qt::NoFocus);
    if (controller) {
        edit->setText(controller->text());
        QObject::connect(controller, &TextController::textChanged, edit, [edit](const QString &text) {
            if (edit->text() != text)
                edit->setText(text);
        });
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
    row->addWidget(richColumn(line.heading, line.icon, line.text, line.expandView, holder), 1);
    const bool second = !line.icon2.isEmpty() && !line.text2.isEmpty() && line.text2 != QLatin1String("null");
    if (second) {
        QWidget *column = richColumn(line.heading2, line.icon2, line.text2, false, holder);
        column->setObjectName(QStringLiteral("richTextSecondColumn"));
        row->addWidget(column, 1);
    }
    return holder;
}

} // namespace yard
