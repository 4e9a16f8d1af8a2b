/*
 * Lays out the error card once, in the constructor, from the error it keeps: a tinted header, a
 * scrolling body and two buttons. Copying puts a text report on the clipboard, sets the copied
 * flag and starts a timer; when that runs out the flag is cleared. Flag and button meet in
 * showCopyState(), which has to run after a change of the flag for the button to follow. The
 * header tint is painted by the card itself, beneath its child widgets.
 */
#include "widgets/overlays/api_error_dialog.h"

#include "widgets/overlays/dialog_keys.h"

#include "widgets/chrome/symbol_view.h"
#include "widgets/theme.h"
#include "utils/clock.h"

#include <QClipboard>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

namespace yard {

namespace {

constexpr int kCardMaxWidth = 520;
// Used both for the card's fill and for the clip in paintEvent(), so that the header tint follows
// the same corners.
constexpr qreal kRadius = 16;
constexpr int kCopiedMs = 2000;
constexpr int kButtonIcon = 18;

QLabel *textLabel(const QString &text, const QString &objectName, const QFont &font, const QColor &color,
                  QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(objectName);
    // Error texts can hold characters such as "<"; as plain text they show literally instead of
    // being read as rich text.
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setWordWrap(true);
    label->setFont(font);
    theme::setTextColor(label, color);
    return label;
}

} // namespace

ApiErrorDialog::ApiErrorDialog(ApiError error, QWidget *parent)
    : OverlayCard(parent)
    , m_error(std::move(error))
{
    setObjectName(QStringLiteral("apiErrorDialog"));
    setMaximumWidth(kCardMaxWidth);
    setFill(theme::apiCardFill);
    setRadius(kRadius);
    setShadow(QColor(0, 0, 0, 40), 10, 28);

    // Header band: the red badge, the title and what was being done.
    m_header = new QWidget(this);
    m_header->setObjectName(QStringLiteral("apiErrorHeader"));
    auto *badge = new SymbolView(Symbol::Exclamation, theme::white, 22, m_header);
    badge->setDisc(theme::red, 40);

    auto *title = textLabel(m_error.title(), QStringLiteral("apiErrorTitle"), theme::font(theme::TextStyle::heading), theme::navy,
                            m_header);
    // Operation and outcome are both optional: with both the line reads "operation · outcome",
    // with one it is that one without a dot, and with neither the label is hidden so that the
    // title stands alone.
    QStringList subLine;
    if (const auto operation = m_error.operation())
        subLine.append(*operation);
    if (const auto outcome = m_error.outcome())
        subLine.append(*outcome);
    auto *sub = textLabel(subLine.join(QStringLiteral(" \u00B7 ")), QStringLiteral("apiErrorSubLine"),
                          theme::font(theme::TextStyle::detail), theme::textSecondary, m_header);
    sub->setVisible(!subLine.isEmpty());

    auto *headings = new QVBoxLayout;
    headings->setContentsMargins(0, 0, 0, 0);
    headings->setSpacing(2);
    headings->addWidget(title);
    headings->addWidget(sub);
    auto *headerRow = new QHBoxLayout(m_header);
    headerRow->setContentsMargins(20, 18, 20, 14);
    headerRow->setSpacing(14);
    headerRow->addWidget(badge, 0, Qt::AlignVCenter);
    headerRow->addLayout(headings, 1);

    // Body: the message, the trace id box and the request line; it scrolls
    // when the window is short.
    auto *body = new QWidget;
    body->setObjectName(QStringLiteral("apiErrorBody"));
    auto *bodyColumn = new QVBoxLayout(body);
    bodyColumn->setContentsMargins(20, 16, 20, 8);
    bodyColumn->setSpacing(12);

    auto *message = textLabel(m_error.operatorMessage(), QStringLiteral("apiErrorMessage"), theme::font(theme::TextStyle::lead),
                              theme::textPrimary, body);
    message->setTextInteractionFlags(Qt::TextSelectableByMouse);
    bodyColumn->addWidget(message);

    // Without a trace id the whole box is left out, so the body shows neither an empty frame nor a
    // caption with nothing to quote.
    if (const auto &traceId = m_error.traceId()) {
        auto *box = new QFrame(body);
        box->setObjectName(QStringLiteral("apiErrorTraceBox"));
        auto *caption = textLabel(QStringLiteral("TRACE ID \u2014 quote this to IT"),
                                  QStringLiteral("apiErrorTraceCaption"), theme::font(theme::TextStyle::captionStrong),
                                  theme::textSecondary, box);
        auto *id = textLabel(*traceId, QStringLiteral("apiErrorTraceId"), theme::monoFont(14), theme::navy, box);
        id->setTextInteractionFlags(Qt::TextSelectableByMouse);
        id->setWordWrap(true);
        auto *boxColumn = new QVBoxLayout(box);
        boxColumn->setContentsMargins(12, 10, 12, 10);
        boxColumn->setSpacing(4);
        boxColumn->addWidget(caption);
        boxColumn->addWidget(id);
        bodyColumn->addWidget(box);
    }

    // A status of 503 turns the line into the endpoint followed by "  ·  503"; without a status it
    // is the endpoint alone.
    QString requestLine = m_error.endpoint();
    if (const auto &status = m_error.statusCode())
        requestLine += QStringLiteral("  \u00B7  ") + QString::number(*status);
    bodyColumn->addWidget(textLabel(requestLine, QStringLiteral("apiErrorRequestLine"), theme::font(theme::TextStyle::small),
                                    theme::textHint, body));

    auto *bodyArea = new FitScrollArea(body, this);
    bodyArea->setObjectName(QStringLiteral("apiErrorBodyArea"));

    // Buttons: two equal halves.
    m_copy = new QPushButton(this);
    m_copy->setObjectName(QStringLiteral("apiErrorCopy"));
    m_copy->setCursor(Qt::PointingHandCursor);
    m_copy->setFont(theme::font(theme::TextStyle::leadStrong));
    m_copy->setIconSize(QSize(kButtonIcon, kButtonIcon));
    connect(m_copy, &QPushButton::clicked, this, &ApiErrorDialog::copyDetails);

    auto *close = new QPushButton(QStringLiteral("Close"), this);
    close->setObjectName(QStringLiteral("apiErrorClose"));
    close->setCursor(Qt::PointingHandCursor);
    close->setFont(theme::font(theme::TextStyle::leadStrong));
    setDialogKey(close, DialogKey::Accept);
    connect(close, &QPushButton::clicked, this, [this] {
        // The dialog is looked up at the click because the card is built before it is placed in
        // one; outside a dialog the click does nothing.
        if (OverlayDialog *dialog = OverlayDialog::containing(this))
            dialog->dismiss();
    });

    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(20, 8, 20, 20);
    buttons->setSpacing(12);
    buttons->addWidget(m_copy, 1);
    buttons->addWidget(close, 1);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_header);
    // The one stretching item of the column: header and buttons keep their height, and the body
    // takes up the change when the card is made shorter or taller.
    column->addWidget(bodyArea, 1);
    column->addLayout(buttons);

    m_copiedTimer = new QTimer(this);
    m_copiedTimer->setObjectName(QStringLiteral("apiErrorCopiedTimer"));
    m_copiedTimer->setSingleShot(true);
    // Qt's default coarse timer may be off by 5 percent, which is 100 ms on the 2000 ms used here.
    m_copiedTimer->setTimerType(Qt::PreciseTimer);
    m_copiedTimer->setInterval(kCopiedMs);
    connect(m_copiedTimer, &QTimer::timeout, this, [this] {
        m_copied = false;
        showCopyState();
    });
    showCopyState();
}

// Being static and given the time, it builds the report without a card or a clock. The trace id
// line is dropped when there is none, and a status of 503 is appended to the request as " (503)".
QString ApiErrorDialog::reportFor(const ApiError &error, const QDateTime &at)
{
    QStringList lines{error.title(), error.operatorMessage()};
    if (const auto &traceId = error.traceId())
        lines.append(QStringLiteral("Trace Id: ") + *traceId);
    QString request = QStringLiteral("Request: ") + error.endpoint();
    if (const auto &status = error.statusCode())
        request += QStringLiteral(" (%1)").arg(*status);
    lines.append(request);
    // Written to the millisecond but without a zone, so the reader sees the clock time `at` holds
    // and no offset.
    lines.append(QStringLiteral("Time: ") + at.toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss.zzz")));
    return lines.join(QLatin1Char('\n'));
}

void ApiErrorDialog::copyDetails()
{
    if (QClipboard *clipboard = QGuiApplication::clipboard())
        clipboard->setText(reportFor(m_error, Clock::now()));
    OverlayDialog *dialog = OverlayDialog::containing(this);
    // In a closing dialog the report has already been copied, but the button stays as it is and no
    // timer is started. A card outside any dialog goes on and shows "Copied".
    if (dialog && dialog->isClosing())
        return;
    m_copied = true;
    // Starting a running timer restarts it: with 2000 ms, a second copy after 1500 ms keeps
    // "Copied" up until 3500 ms.
    m_copiedTimer->start();
    showCopyState();
}

void ApiErrorDialog::setCopiedDurationMs(int durationMs)
{
    // Zero and negative durations become 1 ms. If the timer is running, Qt restarts it with the
    // new interval.
    m_copiedTimer->setInterval(qMax(1, durationMs));
}

// Resets the flag and the timer but leaves the button's text and icon as they are, since
// showCopyState() is not called.
void ApiErrorDialog::cancelCopied()
{
    m_copiedTimer->stop();
    m_copied = false;
}

void ApiErrorDialog::showCopyState()
{
    const QColor color = m_copied ? theme::copiedGreen : theme::navy;
    m_copy->setText(m_copied ? QStringLiteral("Copied") : QStringLiteral("Copy details"));
    m_copy->setIcon(symbols::icon(m_copied ? Symbol::Check : Symbol::Copy, color, kButtonIcon));
    // The style sheet colours the text by this property.
    m_copy->setProperty("copied", m_copied);
    // Qt matches property selectors when a widget is polished, so without this pair the text would
    // keep the colour of the previous state.
    m_copy->style()->unpolish(m_copy);
    m_copy->style()->polish(m_copy);
}

void ApiErrorDialog::paintEvent(QPaintEvent *event)
{
    // The card's own fill has to come first, or it would cover the header band painted below.
    OverlayCard::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath outline;
    outline.addRoundedRect(QRectF(rect()), kRadius, kRadius);
    // The band is a plain rectangle; without the clip its upper corners would stick out of the
    // card's rounded ones.
    painter.setClipPath(outline);
    const QRectF band = m_header->geometry();
    painter.fillRect(band, theme::apiHeaderTint);
    // The line starts 1 pixel above the band's end and is 1.5 high: for a band from 0 to 72 it
    // covers 71 to 72.5, reaching half a pixel into the body.
    painter.fillRect(QRectF(band.left(), band.bottom() - 1.0, band.width(), 1.5), theme::apiHeaderLine);
}

} // namespace yard
