/*
 * Builds small styled widgets for screens: a chip button, a labelled input, a card line of one or
 * two columns and a notice box. All but the notice come back without a parent, so the caller must
 * place or delete them. For a two-column line, each column's full text width is measured once,
 * while the column is built, and handed to the line widget. That widget has no QLayout: it uses
 * those numbers to choose between side by side and stacked, both when it is asked for a height and
 * when it places the columns.
 */
#include "widgets/chrome/screen_fragments.h"

#include "controller/text_controller.h"
#include "widgets/chrome/elided_label.h"
#include "widgets/chrome/glyph_label.h"
#include "widgets/chrome/tappable_box.h"
#include "widgets/theme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

namespace yard {

namespace {

// The colour comes by value, so the caller's own keeps its alpha; `opacity` runs from 0 to 1.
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
        // Heading and value are both escaped, since the label reads rich text: a "<" in either
        // would otherwise be taken for markup.
        const QString head = m_head.isEmpty()
            ? QString()
            : QStringLiteral("<span style=\"color:%1\">%2</span>").arg(theme::textSecondary.name(), m_head.toHtmlEscaped());
        setText(head + QStringLiteral("<span style=\"color:#000000; font-weight:500\">%1</span>").arg(text.toHtmlEscaped()));
        // Plain text, because text() holds the markup.
        setAccessibleName(m_head + text);
        setFont(theme::font(theme::TextStyle::body));
        setWordWrap(runOn);
        if (!runOn) {
            // Ignored keeps a long value from claiming its full width: the layout decides the
            // width and paintEvent() cuts the text to it.
            setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
            showTipOnLongPress(this);
        }
    }

    QSize minimumSizeHint() const override
    {
        // Zero width lets a layout squeeze a one-line label below the length of its text; the
        // height stays QLabel's own.
        return m_runOn ? QLabel::minimumSizeHint() : QSize(0, QLabel::minimumSizeHint().height());
    }

    // The width that shows the whole line on one line; 0 for a line that
    // runs on, which wraps at any width.
    int neededWidth() const
    {
        if (m_runOn)
            return 0;
        // Heading and value are measured each in its own font, as paintEvent() draws them. The
        // last pixel is slack, so a line given exactly this width is not cut.
        const QMargins margins = contentsMargins();
        return QFontMetrics(font()).horizontalAdvance(m_head) + QFontMetrics(valueFont()).horizontalAdvance(m_text)
            + margins.left() + margins.right() + 2 * margin() + 1;
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        if (m_runOn) {
            QLabel::paintEvent(event);
            return;
        }
        // QLabel does not elide rich text, so the one-line form is drawn by hand: the heading
        // first, then the value in what is left of the box.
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
        // In a box 200 wide with a heading of 60, the value starts at 60 and is cut to 140.
        const QRect rest = box.adjusted(headWidth, 0, 0, 0);
        const QFont valueFont = this->valueFont();
        painter.setFont(valueFont);
        painter.setPen(theme::black);
        painter.drawText(rest, flags, QFontMetrics(valueFont).elidedText(m_text, Qt::ElideRight, rest.width()));
    }

    void resizeEvent(QResizeEvent *event) override
    {
        QLabel::resizeEvent(event);
        if (m_runOn)
            return;
        // Whether the text is cut depends on the width, so this is decided again at each resize,
        // with the two fonts used for painting.
        const int needed = QFontMetrics(font()).horizontalAdvance(m_head)
            + QFontMetrics(valueFont()).horizontalAdvance(m_text);
        setWholeTextTip(this, needed > contentsRect().width(), m_head + m_text);
    }

private:
    // Medium is weight 500, the same as in the rich text, so the wrapped form, the hand-drawn form
    // and the measuring agree.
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

// Between columns side by side; stacked columns get half of it, 5.
constexpr int kColumnGap = 10;
constexpr int kIconGap = 5;

// `neededWidth`, when given, receives the width of icon, gap and whole text on one line, or 0 for
// a text that runs on.
QWidget *richColumn(const QString &heading, const QString &icon, const QString &text, bool runOn, QWidget *parent,
                    int *neededWidth = nullptr)
{
    auto *column = new QWidget(parent);
    auto *row = new QHBoxLayout(column);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(kIconGap);
    auto *glyph = new GlyphLabel(icon, theme::blueGrey, 14, column);
    row->addWidget(glyph, 0, Qt::AlignTop);
    auto *label = new HeadedTextLabel(heading, text, runOn, column);
    row->addWidget(label, 1);
    // The 0 goes on without the icon's share: a wrapping column claims no width in fits(), so the
    // other column's need decides alone.
    if (neededWidth)
        *neededWidth = label->neededWidth() == 0 ? 0 : glyph->sizeHint().width() + kIconGap + label->neededWidth();
    return column;
}

// The two columns of a line of an information card: side by side in equal
// halves while each shows its whole text there; when one needs more, the
// other gives way as far as its own text allows; when the two do not fit on
// one line at all, the second goes under the first, so that neither value
// is cut for the other.
class TwoColumnLine : public QWidget
{
public:
    // The columns become children here and are deleted with the line. Their needs are not measured
    // again later.
    TwoColumnLine(QWidget *first, int firstNeeds, QWidget *second, int secondNeeds, QWidget *parent = nullptr)
        : QWidget(parent)
        , m_first(first)
        , m_second(second)
        , m_firstNeeds(firstNeeds)
        , m_secondNeeds(secondNeeds)
    {
        m_first->setParent(this);
        m_second->setParent(this);
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }

    bool stacked() const { return !fits(width()); }

    // As narrow as the two columns can be: the line takes the width its
    // card gives it and arranges itself in it, never widening the card.
    QSize sizeHint() const override { return minimumSizeHint(); }
    // The -1 stands for a width not yet known and makes heightAt() use the size hint. This is the
    // height side by side; a stacked line gets its height from heightForWidth().
    QSize minimumSizeHint() const override
    {
        return {m_first->minimumSizeHint().width() + kColumnGap + m_second->minimumSizeHint().width(),
                lineHeight(m_first, -1, m_second, -1)};
    }
    bool hasHeightForWidth() const override { return true; }
    // Must mirror place(), with the same fits() test, split and half gap; otherwise the layout
    // would reserve a height that cuts a column or leaves a hole.
    int heightForWidth(int width) const override
    {
        if (fits(width)) {
            const int second = secondLeft(width);
            return lineHeight(m_first, second - kColumnGap, m_second, width - second);
        }
        return heightAt(m_first, width) + kColumnGap / 2 + heightAt(m_second, width);
    }

protected:
    // There is no QLayout here to react when a column's size hint changes, so the line tells its
    // own parent's layout and places the columns again itself.
    bool event(QEvent *event) override
    {
        if (event->type() == QEvent::LayoutRequest) {
            updateGeometry();
            place();
        }
        return QWidget::event(event);
    }
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        place();
    }

private:
    static int heightAt(const QWidget *w, int width)
    {
        if (width >= 0 && w->hasHeightForWidth())
            return w->heightForWidth(width);
        return w->sizeHint().height();
    }
    static int lineHeight(const QWidget *a, int aWidth, const QWidget *b, int bWidth)
    {
        return std::max(heightAt(a, aWidth), heightAt(b, bWidth));
    }
    // An exact fit counts: needs of 100 and 180 share a line from a width of 290 on.
    bool fits(int width) const { return m_firstNeeds + kColumnGap + m_secondNeeds <= width; }
    // Where the second column starts on a line that holds both.
    int secondLeft(int width) const
    {
        // Starts from equal halves, moves left if the second needs more, then right if the first
        // does. Width 300 with needs 100 and 180: the halves give 155, the second pulls it to 120,
        // and the first's limit of 110 changes nothing, so the columns get 110 and 180. Call it
        // only where fits() holds: then the last limit cannot take width that the second needs.
        int left = (width - kColumnGap) / 2 + kColumnGap;
        left = std::min(left, width - m_secondNeeds);
        return std::max(left, m_firstNeeds + kColumnGap);
    }
    void place()
    {
        const int w = width();
        if (fits(w)) {
            const int second = secondLeft(w);
            const int line = height();
            m_first->setGeometry(0, 0, second - kColumnGap, line);
            m_second->setGeometry(second, 0, w - second, line);
        } else {
            // Stacked, each column has the whole width and the height it needs at that width.
            const int first = heightAt(m_first, w);
            m_first->setGeometry(0, 0, w, first);
            m_second->setGeometry(0, first + kColumnGap / 2, w, heightAt(m_second, w));
        }
    }

    QWidget *m_first;
    QWidget *m_second;
    int m_firstNeeds;
    int m_secondNeeds;
};

} // namespace

QWidget *headerButton(const QColor &color, const QString &icon, const QString &label, std::function<void()> onTap)
{
    auto *chip = new TappableBox;
    chip->setObjectName(QStringLiteral("headerButton"));
    // The alpha set here replaces the one `color` came with; it does not multiply it.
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
    text->setFont(theme::font(theme::TextStyle::detailStrong));
    // rgb() drops the alpha, so the label is opaque even when `color` is translucent.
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
    caption->setFont(theme::font(theme::TextStyle::detail));
    theme::setTextColor(caption, theme::textNearBlack);
    column->addWidget(caption);
    auto *edit = new QLineEdit(holder);
    edit->setObjectName(QStringLiteral("singleInput"));
    edit->setFont(theme::font(theme::TextStyle::body));
    if (inputFormatter) {
        // The edit takes the validator over and deletes it with itself, so one validator must not
        // be shared between fields.
        inputFormatter->setParent(edit);
        edit->setValidator(inputFormatter);
    }
    // Read-only rather than disabled, so the field does not take on Qt's disabled look; without a
    // focus policy, tabbing and clicking pass it by.
    edit->setReadOnly(!isEnabled);
    edit->setFocusPolicy(isEnabled ? Qt::StrongFocus : Qt::NoFocus);
    if (controller) {
        edit->setText(controller->text());
        // Typed text can come back here through the controller. Setting an equal text again would
        // throw the cursor to the end, so it is skipped.
        QObject::connect(controller, &TextController::textChanged, edit, [edit](const QString &text) {
            if (edit->text() != text)
                edit->setText(text);
        });
        // textEdited fires for the user's edits but not for setText(), so a change that came from
        // the controller is not sent back to it.
        QObject::connect(edit, &QLineEdit::textEdited, controller, [controller](const QString &text) {
            controller->setText(text);
        });
    }
    column->addWidget(edit);
    return holder;
}

QWidget *gridRowRichText(const RichTextLine &line)
{
    // An empty `heading2` does not stop the second column; its text then shows without a prefix.
    const bool second = !line.icon2.isEmpty() && !line.text2.isEmpty() && line.text2 != QLatin1String("null");
    if (!second) {
        auto *holder = new QWidget;
        holder->setObjectName(QStringLiteral("gridRowRichText"));
        auto *row = new QHBoxLayout(holder);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(kColumnGap);
        row->addWidget(richColumn(line.heading, line.icon, line.text, line.expandView, holder), 1);
        return holder;
    }
    int firstNeeds = 0;
    int secondNeeds = 0;
    // Built without a parent, since TwoColumnLine adopts both. Only the first column can run on;
    // the second stays on one line.
    QWidget *first = richColumn(line.heading, line.icon, line.text, line.expandView, nullptr, &firstNeeds);
    QWidget *column = richColumn(line.heading2, line.icon2, line.text2, false, nullptr, &secondNeeds);
    column->setObjectName(QStringLiteral("richTextSecondColumn"));
    auto *holder = new TwoColumnLine(first, firstNeeds, column, secondNeeds);
    holder->setObjectName(QStringLiteral("gridRowRichText"));
    return holder;
}

QLabel *noticeLine(const QString &name, const QColor &fill, const QColor &text, const QColor &border, QWidget *parent)
{
    auto *line = new QLabel(parent);
    line->setObjectName(name);
    line->setTextFormat(Qt::PlainText);
    line->setWordWrap(true);
    line->setFont(theme::font(theme::TextStyle::smallStrong));
    // `name` is also the selector, which keeps the style to this label, so it must be valid as a
    // style sheet id. QColor::name() leaves out the alpha: translucent colours come out opaque.
    line->setStyleSheet(QStringLiteral("QLabel#%1 { background: %2; color: %3; border: 1px solid %4;"
                                       " border-radius: 8px; padding: 8px 12px; }")
                            .arg(name, fill.name(), text.name(), border.name()));
    // Hidden explicitly, so showing the parent does not bring it up; the caller has to show it.
    line->hide();
    return line;
}

} // namespace yard
