#include "widgets/overlays/error_popup.h"

#include "widgets/box_shadow.h"
#include "widgets/chrome/symbol_view.h"
#include "widgets/theme.h"

#include <QFontInfo>
#include <QPainter>
#include <QPushButton>
#include <QTextLayout>
#include <QVBoxLayout>

#include <cmath>

namespace yard {

namespace {

constexpr int kCardMaxWidth = 420;
constexpr int kPadding = 20;
constexpr int kBadgeDiameter = 70;
constexpr int kSymbolSize = 40;
// The most of a message the popup lays out: a server that answers a refusal
// with a whole document would otherwise hold the window while the text is
// wrapped. The log keeps the whole answer.
constexpr qsizetype kMaxShownCharacters = 2000;
// A comfortable reading width for a message.
constexpr int kReadingWidth = 380;
// How much of a long paragraph is measured first, to tell whether it is
// wider than the reading width.
constexpr qsizetype kMeasuredStart = 400;

// The glow under the error symbol's disc.
BoxShadow badgeGlow()
{
    BoxShadow glow;
    glow.radius = kBadgeDiameter / 2.0;
    glow.blur = 16;
    glow.offset = QPointF(0, 6);
    glow.colour = theme::errorGlow;
    return glow;
}

QString shownPart(const QString &message)
{
    if (message.size() <= kMaxShownCharacters)
        return message;
    return message.left(kMaxShownCharacters) + QChar(0x2026);
}

} // namespace

// --- SpacedLabel ---------------------------------------------------------------

SpacedLabel::SpacedLabel(const QString &text, qreal lineHeight, QWidget *parent)
    : QLabel(parent)
    , m_lineHeight(lineHeight)
{
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    setText(text);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

const SpacedLabel::Wrapped &SpacedLabel::wrapped(int width) const
{
    forgetOtherText();
    if (m_wrapped.width == width)
        return m_wrapped;
    ++m_layouts;
    const QFontMetricsF metrics(font());
    const int pixelSize = QFontInfo(font()).pixelSize();
    const qreal lineHeight = qMax<qreal>(metrics.height(), m_lineHeight * pixelSize);
    const qreal leading = (lineHeight - metrics.height()) / 2;

    QTextOption option(alignment() & Qt::AlignHorizontal_Mask);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);

    Wrapped next;
    next.width = width;
    qreal y = 0;
    const QStringList paragraphs = text().split(QLatin1Char('\n'));
    for (const QString &paragraph : paragraphs) {
        auto layout = std::make_unique<QTextLayout>(paragraph, font());
        layout->setTextOption(option);
        layout->beginLayout();
        int lines = 0;
        for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
            line.setLineWidth(qMax(1, width));
            line.setPosition(QPointF(0, y + leading));
            y += lineHeight;
            ++lines;
        }
        layout->endLayout();
        if (lines == 0)
            y += lineHeight;
        next.paragraphs.push_back(std::move(layout));
    }
    next.height = y;
    m_wrapped = std::move(next);
    return m_wrapped;
}

bool SpacedLabel::hasHeightForWidth() const
{
    return true;
}

void SpacedLabel::forgetOtherText() const
{
    if (text() == m_measuredText && font() == m_measuredFont && alignment() == m_measuredAlignment)
        return;
    m_heights.clear();
    m_wrapped = {};
    m_widest = -1;
    m_measuredText = text();
    m_measuredFont = font();
    m_measuredAlignment = alignment();
}

int SpacedLabel::widestParagraph(int reach) const
{
    forgetOtherText();
    if (m_widest < 0) {
        const QFontMetrics metrics(font());
        // A long paragraph is measured by its start first: once that is past
        // `reach` by more than a character's kerning could take back, the
        // whole is too, and shaping all of it (a refusal's whole document)
        // would tell nothing more.
        const int past = reach + QFontInfo(font()).pixelSize();
        m_widest = 0;
        const QStringList paragraphs = text().split(QLatin1Char('\n'));
        for (const QString &paragraph : paragraphs) {
            if (paragraph.size() > kMeasuredStart) {
                const int start = metrics.horizontalAdvance(paragraph.left(kMeasuredStart));
                if (start >= past) {
                    m_widest = qMax(m_widest, start);
                    continue;
                }
            }
            m_widest = qMax(m_widest, metrics.horizontalAdvance(paragraph));
        }
    }
    return m_widest;
}

qreal SpacedLabel::measuredHeight(int width) const
{
    // A layout pass asks for the height of one width many times over, and
    // wrapping a long message each time held the window.
    forgetOtherText();
    const auto known = m_heights.constFind(width);
    if (known != m_heights.constEnd())
        return *known;
    const qreal height = wrapped(width).height;
    m_heights.insert(width, height);
    return height;
}

int SpacedLabel::heightForWidth(int width) const
{
    const QMargins margins = contentsMargins();
    const int inner = width - margins.left() - margins.right();
    return int(std::ceil(measuredHeight(inner))) + margins.top() + margins.bottom();
}

QSize SpacedLabel::sizeHint() const
{
    // As wide as the longest paragraph, up to a comfortable reading width.
    const QMargins margins = contentsMargins();
    const int width = qMin(widestParagraph(kReadingWidth) + 1, kReadingWidth) + margins.left() + margins.right();
    return {width, heightForWidth(width)};
}

QSize SpacedLabel::minimumSizeHint() const
{
    const QMargins margins = contentsMargins();
    return {margins.left() + margins.right() + fontMetrics().averageCharWidth(),
            heightForWidth(QWIDGETSIZE_MAX / 2)};
}

void SpacedLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    const QRect area = contentsRect();
    for (const auto &paragraph : wrapped(area.width()).paragraphs)
        paragraph->draw(&painter, area.topLeft());
}

// --- ErrorPopup ----------------------------------------------------------------

ErrorPopup::ErrorPopup(const QString &message, QWidget *parent)
    : OverlayCard(parent)
{
    setObjectName(QStringLiteral("errorPopup"));
    setMaximumWidth(kCardMaxWidth);
    setFill(theme::cardFill);
    setBorder(theme::errorCardBorder, 1.0);
    setRadius(20);
    setShadow(theme::shadow, 8, 20);

    auto *badge = new SymbolView(Symbol::ErrorOutline, theme::white, kSymbolSize, this);
    badge->setObjectName(QStringLiteral("errorPopupSymbol"));
    badge->setDisc(theme::red, kBadgeDiameter);
    // The badge is exactly its disc; the card paints its glow (paintEvent).
    badge->setFixedSize(kBadgeDiameter, kBadgeDiameter);
    m_badge = badge;

    m_message = new SpacedLabel(shownPart(message), 1.4);
    m_message->setObjectName(QStringLiteral("errorPopupMessage"));
    m_message->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_message->setFont(theme::font(theme::TextStyle::subtitle));
    theme::setTextColor(m_message, theme::textPrimary);
    auto *messageArea = new FitScrollArea(m_message, this);
    messageArea->setObjectName(QStringLiteral("errorPopupMessageArea"));

    m_back = new QPushButton(QStringLiteral("Back"), this);
    m_back->setObjectName(QStringLiteral("errorPopupBack"));
    m_back->setCursor(Qt::PointingHandCursor);
    m_back->setFont(theme::font(theme::TextStyle::subtitle));
    m_back->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(m_back, &QPushButton::clicked, this, [this] {
        if (OverlayDialog *dialog = OverlayDialog::containing(this))
            dialog->dismiss();
    });

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    column->setSpacing(0);
    column->addWidget(badge, 0, Qt::AlignHCenter);
    column->addSpacing(14);
    column->addWidget(messageArea, 1);
    column->addSpacing(18);
    column->addWidget(m_back);
}

void ErrorPopup::paintEvent(QPaintEvent *event)
{
    OverlayCard::paintEvent(event);
    // The badge's glow is the kept shadow of a box rounded into a circle,
    // painted under the badge: blurred once, not on every paint, and with no
    // effect of the badge's own, which would make the card's shadow render
    // the whole card off screen on every paint.
    QPainter painter(this);
    paintBoxShadow(painter, QRectF(m_badge->geometry()), badgeGlow());
}

QString ErrorPopup::message() const
{
    return m_message->text();
}

} // namespace yard
