/*
 * Builds the scale's overlay dialogs (the tare choice, the saved tare confirmation and the ticket
 * preview) and draws the printable ticket. Each dialog function is a coroutine: it builds a card,
 * connects the buttons, opens the card through openAndWait and reads a shared result once the
 * dialog has closed. A handler must therefore store its answer before it calls closeCard.
 * ScaleTicket turns its data into a list of lines, and one routine both measures and paints them,
 * so the widget's height, its screen picture and the uploaded PNG follow the same layout. In the
 * ticket dialog the upload object's busy state decides whether the dialog may close or start
 * again.
 */
#include "widgets/scale/scale_dialogs.h"

#include "config/settings.h"
#include "controller/current_yard.h"
#include "controller/scale/scale_reader.h"
#include "controller/scale/scale_ticket_upload.h"
#include "model/sites.h"
#include "utils/clock.h"
#include "utils/date_time_utils.h"
#include "utils/json_values.h"
#include "utils/launch.h"
#include "utils/picture_name.h"
#include "widgets/chrome/glyph_label.h"
#include "widgets/overlays/overlay_manager.h"
#include "widgets/overlays/popups.h"
#include "widgets/theme.h"

#include <QBuffer>
#include <QGraphicsDropShadowEffect>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>
#include <QtMath>

#include <qcoro/qcorofuture.h>
#include <qcoro/qcorosignal.h>

namespace yard {

namespace {

// The card has no parent when returned; the dialog functions fill it and then hand it to
// openDialog. Its colour comes from the palette, which a plain QWidget paints only with
// autoFillBackground on.
QWidget *darkCard(const QString &name, int maxWidth)
{
    auto *card = new QWidget;
    card->setObjectName(name);
    card->setAutoFillBackground(true);
    QPalette pal = card->palette();
    pal.setColor(QPalette::Window, theme::scaleSurface);
    card->setPalette(pal);
    card->setMaximumWidth(maxWidth);
    // The minimum never exceeds the maximum: 400 gives a range of 360 to 400, while a maximum of
    // 300 would give exactly 300.
    card->setMinimumWidth(qMin(maxWidth, 360));
    return card;
}

// Hears a dialog close on the dialog's behalf, once: the close and the
// deletion that follows it both tell.
class CloseWait : public QObject
{
    Q_OBJECT
public:
    void finish()
    {
        if (m_finished)
            return;
        // Set before the signal goes out, so a second call made while done is being handled
        // returns at once.
        m_finished = true;
        Q_EMIT done();
    }
Q_SIGNALS:
    void done();

private:
    bool m_finished = false;
};

// Opens the card and waits until it closes.
QCoro::Task<void> openAndWait(QWidget *card, bool dismissible)
{
    QPointer<OverlayDialog> dialog = OverlayManager::instance().openDialog(card, dismissible);
    auto closing = waitUntilClosed(dialog);
    co_await std::move(closing);
}

// Finds the dialog from the card, so button handlers can be connected before the dialog exists.
// Outside a dialog it does nothing.
void closeCard(QWidget *card)
{
    if (OverlayDialog *dialog = OverlayDialog::containing(card))
        dialog->dismiss();
}

// One card of the tare choice.
class TareOption : public QWidget
{
public:
    // onTap may be empty; the tile is then only a picture. Highlighting changes the fill and
    // border, not what a tap does.
    TareOption(QString label, QString value, QString description, QString glyph, QColor color, bool highlighted,
               std::function<void()> onTap)
        : m_color(color)
        , m_highlighted(highlighted)
        , m_onTap(std::move(onTap))
    {
        setCursor(Qt::PointingHandCursor);
        setMinimumSize(150, 150);
        auto *v = new QVBoxLayout(this);
        v->setContentsMargins(12, 14, 12, 14);
        v->setSpacing(6);
        auto *icon = new GlyphLabel(glyph, color, 24);
        icon->setAlignment(Qt::AlignCenter);
        v->addWidget(icon);
        auto *l = theme::textLabel(label, theme::TextStyle::detailStrong, color, QStringLiteral("tareOptionLabel"));
        l->setAlignment(Qt::AlignCenter);
        v->addWidget(l);
        auto *val = theme::textLabel(value, theme::TextStyle::title, theme::scaleText, QStringLiteral("tareOptionValue"));
        val->setAlignment(Qt::AlignCenter);
        v->addWidget(val);
        auto *d = theme::textLabel(description, theme::TextStyle::caption, theme::scaleTextDim);
        d->setAlignment(Qt::AlignCenter);
        v->addWidget(d);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QColor fill = m_highlighted ? m_color : theme::scaleTileFill;
        if (m_highlighted)
            fill.setAlpha(36);
        // The pen is centred on the outline, so the rectangle is inset by the full pen width to
        // keep the border from being clipped at the widget's edge.
        const qreal w = m_highlighted ? 1.5 : 1.0;
        p.setPen(QPen(m_highlighted ? m_color : theme::scaleTileBorder, w));
        p.setBrush(fill);
        p.drawRoundedRect(QRectF(rect()).adjusted(w, w, -w, -w), 12, 12);
    }
    // A tap counts when the button is let go inside the tile, so sliding off it first cancels the
    // choice.
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (rect().contains(event->position().toPoint()) && m_onTap)
            m_onTap();
    }

private:
    QColor m_color;
    bool m_highlighted;
    std::function<void()> m_onTap;
};

// One row of the ticket; kind decides which fields count. Centred prints left alone, TwoSided
// prints left and right at opposite edges, Gap uses only gap, and Rule uses none of them. The
// lists below fill the fields by position, so their order here matters.
struct TicketLine
{
    enum Kind { Centred, TwoSided, Gap, Rule } kind;
    QString left;
    QString right;
    int size = 12;
    bool bold = false;
    // Height in the ticket's logical pixels.
    int gap = 0;
};

} // namespace

// Returns for a dialog that closes normally as well as for one destroyed without closing, because
// both signals lead to the same finish.
QCoro::Task<void> waitUntilClosed(QPointer<OverlayDialog> dialog)
{
    // A dialog that is already gone sends no more signals, so waiting for it would never end. One
    // that is on its way out counts as closed.
    if (!dialog || dialog->isClosing())
        co_return;
    // Deliberately not a child of the dialog: it has to outlive the dialog to report its
    // destruction, so this coroutine frees it itself.
    auto *wait = new CloseWait;
    QObject::connect(dialog, &OverlayDialog::closed, wait, &CloseWait::finish);
    QObject::connect(dialog, &QObject::destroyed, wait, &CloseWait::finish);
    auto done = qCoro(wait, &CloseWait::done);
    co_await std::move(done);
    // Left to the event loop, since the coroutine may have been resumed from this object's own
    // signal, where deleting it directly would pull the sender away.
    wait->deleteLater();
}

// Sends nothing to the scale. It gives back the chosen command, "tare", "zero", "preset" or
// "scaled", or nullopt when the dialog closes without a choice.
QCoro::Task<std::optional<QString>> showTareChoiceDialog(QString scaleName, std::optional<qint64> presetKg,
                                                         std::optional<qint64> scaledKg)
{
    // Shared between the tiles' handlers and this coroutine, so the answer does not depend on the
    // card still existing after the close.
    auto result = std::make_shared<std::optional<QString>>();
    QWidget *card = darkCard(QStringLiteral("tareChoiceDialog"), 400);
    auto *root = new QVBoxLayout(card);
    root->setContentsMargins(18, 16, 18, 16);
    root->setSpacing(12);
    auto *header = new QHBoxLayout;
    header->addWidget(new GlyphLabel(QStringLiteral("balance"), theme::scaleText, 24));
    auto *titles = new QVBoxLayout;
    titles->addWidget(theme::textLabel(QStringLiteral("Send TARE"), theme::TextStyle::subtitleStrong, theme::scaleText));
    titles->addWidget(theme::textLabel(scaleName, theme::TextStyle::small, theme::scaleTextDim));
    header->addLayout(titles, 1);
    auto *close = new QPushButton;
    close->setObjectName(QStringLiteral("tareChoiceClose"));
    close->setFlat(true);
    close->setIcon(glyphIcon(QStringLiteral("close"), theme::scaleText, 20));
    QObject::connect(close, &QPushButton::clicked, card, [card] { closeCard(card); });
    header->addWidget(close);
    root->addLayout(header);
    root->addWidget(theme::textLabel(QStringLiteral("Choose which tare command to send to the scale."), theme::TextStyle::small,
                               theme::scaleTextDim));

    // What one tile shows, plus result, the command returned when it is tapped. The tile's object
    // name is built from result too, as in "tareOption_zero".
    struct Option
    {
        QString label, value, description, glyph;
        QColor color;
        QString result;
        bool highlighted;
    };
    std::vector<Option> options{
        {QStringLiteral("Tare"), QStringLiteral("Live"), QStringLiteral("Tare to the current\ngross reading."),
         QStringLiteral("balance"), theme::scaleGreenAccent, QStringLiteral("tare"), false},
        {QStringLiteral("Zero Tare"), QStringLiteral("0 kg"),
         QStringLiteral("Set the tare register to 0.\nScale reads full gross."), QStringLiteral("exposure_zero"),
         theme::scaleBlueAccent, QStringLiteral("zero"), false},
    };
    // A missing weight, zero or a negative one offers no tile, so the grid below holds two to
    // four. The tiles with a known weight are the highlighted ones.
    if (presetKg && *presetKg > 0)
        options.push_back({QStringLiteral("System Tare"), QString::number(*presetKg) + QStringLiteral(" kg"),
                           QStringLiteral("Apply tare from\nequipment record."), QStringLiteral("inventory_2"),
                           theme::scaleOrangeAccent, QStringLiteral("preset"), true});
    if (scaledKg && *scaledKg > 0)
        options.push_back({QStringLiteral("Scaled Tare"), QString::number(*scaledKg) + QStringLiteral(" kg"),
                           QStringLiteral("Apply the saved empty\nscale weight."), QStringLiteral("scale"),
                           theme::scalePurpleAccent, QStringLiteral("scaled"), true});
    auto *grid = new QGridLayout;
    grid->setSpacing(12);
    // Up to three tiles share one row, while four make a two by two grid. With four, the tile at
    // index 3 lands in row 3 / 2 = 1, column 3 % 2 = 1.
    const int columns = options.size() <= 3 ? int(options.size()) : 2;
    for (size_t i = 0; i < options.size(); ++i) {
        const Option &o = options[i];
        // The handler takes its own copy and so does not depend on the options vector that o
        // refers into.
        const QString chosen = o.result;
        auto *tile = new TareOption(o.label, o.value, o.description, o.glyph, o.color, o.highlighted,
                                    [card, result, chosen] {
                                        *result = chosen;
                                        // Comes after the result is stored, because closing is
                                        // what lets the waiting coroutine go on and read it.
                                        closeCard(card);
                                    });
        tile->setObjectName(QStringLiteral("tareOption_") + o.result);
        grid->addWidget(tile, int(i) / columns, int(i) % columns);
    }
    root->addLayout(grid);
    // Leaves the result unset, the same outcome as the close button.
    auto *cancel = new QPushButton(QStringLiteral("Cancel"));
    cancel->setObjectName(QStringLiteral("tareChoiceCancel"));
    QObject::connect(cancel, &QPushButton::clicked, card, [card] { closeCard(card); });
    root->addWidget(cancel);
    // Three cards in one row need more than the usual width: the dialog grows
    // to hold them whole (the window still bounds it).
    card->setMaximumWidth(qMax(card->maximumWidth(), root->totalMinimumSize().width()));

    auto wait = openAndWait(card, true);
    co_await std::move(wait);
    co_return *result;
}

// Saves nothing itself; the caller acts on the answer. True means confirmed, false means Cancel
// was pressed, and nullopt means the dialog closed in some other way.
QCoro::Task<std::optional<bool>> showSaveScaledTareDialog(std::optional<QString> containerNumber, QString scaleName,
                                                          qint64 kg, std::optional<double> currentScaledTare,
                                                          std::optional<QString> equipmentStatus)
{
    auto result = std::make_shared<std::optional<bool>>();
    // A stored tare of zero or less counts as none, so the dialog then offers Save instead of
    // Replace.
    const bool isOverwrite = currentScaledTare && *currentScaledTare > 0;
    // Compared without case or outer spaces: " Empty " becomes "empty" and gives no warning, while
    // "Loaded" does. A missing or blank status gives none either, as nothing is known about the
    // load.
    const QString status = equipmentStatus.value_or(QString()).trimmed().toLower();
    const bool looksLoaded = !status.isEmpty() && status != QLatin1String("empty") && status != QLatin1String("mty");

    QWidget *card = darkCard(QStringLiteral("saveScaledTareDialog"), 420);
    auto *root = new QVBoxLayout(card);
    root->setContentsMargins(18, 16, 18, 16);
    root->setSpacing(12);
    auto *header = new QHBoxLayout;
    header->addWidget(new GlyphLabel(QStringLiteral("save"), theme::scaleText, 24));
    auto *titles = new QVBoxLayout;
    titles->addWidget(theme::textLabel(QStringLiteral("Save as Tare Weight"), theme::TextStyle::subtitleStrong, theme::scaleText));
    titles->addWidget(theme::textLabel(containerNumber.value_or(QStringLiteral("Container")) + QStringLiteral("  ·  ")
                                     + scaleName, theme::TextStyle::small, theme::scaleTextDim));
    header->addLayout(titles, 1);
    root->addLayout(header);
    root->addWidget(theme::textLabel(QString::number(kg) + QStringLiteral(" kg"), theme::TextStyle::display, theme::scaleText,
                               QStringLiteral("saveScaledTareValue")));
    // With 15 significant digits 3850.0 prints as "3850", and a large weight is not cut to the six
    // digits that QString::number uses by default.
    if (isOverwrite)
        root->addWidget(theme::textLabel(QStringLiteral("Replaces the current Scaled Tare of ")
                                       + QString::number(*currentScaledTare, 'g', 15) + QStringLiteral(" kg."), theme::TextStyle::small, theme::scaleTextDim, QStringLiteral("saveScaledTareReplaces")));
    // Only a warning: the confirm button stays enabled.
    if (looksLoaded) {
        auto *box = new QWidget;
        box->setObjectName(QStringLiteral("saveScaledTareWarning"));
        box->setAutoFillBackground(true);
        QPalette pal = box->palette();
        pal.setColor(QPalette::Window, theme::scaleWarningFill);
        box->setPalette(pal);
        auto *h = new QHBoxLayout(box);
        h->addWidget(new GlyphLabel(QStringLiteral("warning"), theme::scaleOffline, 20));
        // Reading the optional is valid here because looksLoaded requires a status that is not
        // blank. The text quotes it as given, not the lower-case copy used for the comparison.
        auto *text = theme::textLabel(QStringLiteral("This container reads as \"") + *equipmentStatus
                                    + QStringLiteral("\", not empty. A tare is normally captured on an empty container."), theme::TextStyle::small, theme::scaleText, QStringLiteral("saveScaledTareWarningText"));
        text->setWordWrap(true);
        h->addWidget(text, 1);
        root->addWidget(box);
    }
    auto *buttons = new QHBoxLayout;
    auto *cancel = new QPushButton(QStringLiteral("Cancel"));
    cancel->setObjectName(QStringLiteral("saveScaledTareCancel"));
    QObject::connect(cancel, &QPushButton::clicked, card, [card, result] {
        *result = false;
        closeCard(card);
    });
    auto *save = new QPushButton(isOverwrite ? QStringLiteral("Replace") : QStringLiteral("Save"));
    save->setObjectName(QStringLiteral("saveScaledTareConfirm"));
    QObject::connect(save, &QPushButton::clicked, card, [card, result] {
        *result = true;
        closeCard(card);
    });
    buttons->addWidget(cancel, 1);
    buttons->addWidget(save, 1);
    root->addLayout(buttons);

    auto wait = openAndWait(card, true);
    co_await std::move(wait);
    co_return *result;
}

// --- The ticket ---------------------------------------------------------------

ScaleTicket::ScaleTicket(ScaleEntry scale, ScaleData data, std::optional<QString> containerNumber,
                         std::optional<QDateTime> timestamp, QWidget *parent)
    : QWidget(parent)
    , m_scale(std::move(scale))
    , m_data(std::move(data))
    , m_containerNumber(std::move(containerNumber))
    , m_timestamp(std::move(timestamp))
{
    setObjectName(QStringLiteral("scaleTicket"));
    // The height follows from the width, since a narrower ticket may wrap its centred lines. The
    // fixed vertical policy keeps a layout from stretching or squeezing the result.
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

// Falls back to the upper-case code when it is not a known yard, has no configured address or has
// an empty one.
QString ScaleTicket::yardAddress(const QString &location)
{
    const QString code = location.toUpper();
    const auto &addresses = Settings::instance().yardPostalAddresses;
    if (sites::isYard(code)) {
        const auto it = addresses.find(code);
        if (it != addresses.end() && !it->second.isEmpty())
            return it->second;
    }
    return code;
}

namespace {

// Built afresh for each measuring, painting or capture. The yard, address and phone are read at
// that moment, not when the ticket was created.
std::vector<TicketLine> ticketLines(const ScaleEntry &scale, const ScaleData &data,
                                    const std::optional<QString> &container, const QDateTime &when)
{
    const QString location = CurrentYard::value();
    std::vector<TicketLine> lines;
    lines.push_back({TicketLine::Centred, QStringLiteral("KVL Group Inc"), {}, 18, true});
    // The 0 fills the unused font size; the last number is the gap's height.
    lines.push_back({TicketLine::Gap, {}, {}, 0, false, 4});
    lines.push_back({TicketLine::Centred, ScaleTicket::yardAddress(location), {}, 11});
    lines.push_back({TicketLine::Centred, QStringLiteral("Tel: ") + Settings::instance().scaleTicketPhone, {}, 11});
    lines.push_back({TicketLine::Gap, {}, {}, 0, false, 12});
    lines.push_back({TicketLine::Rule, {}, {}, 0, false, 0});
    lines.push_back({TicketLine::Gap, {}, {}, 0, false, 8});
    lines.push_back({TicketLine::TwoSided, when.toString(QStringLiteral("HH:mm:ss")),
                     when.toString(QStringLiteral("MM-dd-yyyy")), 12});
    lines.push_back({TicketLine::Gap, {}, {}, 0, false, 8});
    // Without a container number the whole row is left out, which also makes the ticket shorter.
    if (container && !container->isEmpty())
        lines.push_back({TicketLine::TwoSided, QStringLiteral("Container #"), *container, 12});
    lines.push_back({TicketLine::TwoSided, QStringLiteral("SCALE #"), QStringLiteral("BS") + QString::number(scale.shortcode), 12});
    lines.push_back({TicketLine::Gap, {}, {}, 0, false, 8});
    lines.push_back({TicketLine::Rule, {}, {}, 0, false, 0});
    lines.push_back({TicketLine::Gap, {}, {}, 0, false, 8});
    // The three weights are printed as they came in the data; net is not worked out from gross and
    // tare here.
    lines.push_back({TicketLine::TwoSided, QStringLiteral("Gross"), QString::number(data.gross) + QStringLiteral(" kg"), 12});
    lines.push_back({TicketLine::TwoSided, QStringLiteral("Tare"), QString::number(data.tare) + QStringLiteral(" kg"), 12});
    lines.push_back({TicketLine::TwoSided, QStringLiteral("Net"), QString::number(data.net) + QStringLiteral(" kg"), 12, true});
    lines.push_back({TicketLine::Gap, {}, {}, 0, false, 8});
    lines.push_back({TicketLine::Rule, {}, {}, 0, false, 0});
    return lines;
}

// Measuring and drawing both take their fonts from here, so the heights agree.
QFont ticketFont(int size, bool bold)
{
    QFont f = theme::monoFont(size);
    f.setWeight(bold ? QFont::Bold : QFont::Normal);
    return f;
}

// Lays the ticket out at `width`; draws it when a painter is given. Gives the
// height.
int runTicket(const std::vector<TicketLine> &lines, int width, QPainter *painter)
{
    // The margin on all four sides. A ticket 372 wide leaves 372 - 2 * 20 = 332 for text.
    const int pad = 20;
    const int inner = width - 2 * pad;
    int y = pad;
    for (const TicketLine &line : lines) {
        // Each case moves y on whether or not there is a painter. A step made only while painting
        // would make the drawn ticket differ from the height reported for it.
        switch (line.kind) {
        case TicketLine::Gap:
            y += line.gap;
            break;
        case TicketLine::Rule:
            if (painter) {
                painter->setPen(QPen(theme::ticketRule, 1));
                // The half pixel puts a one pixel pen on the middle of a pixel row, so at a ratio
                // of 1 the line is not smeared over two rows by antialiasing.
                painter->drawLine(QPointF(pad, y + 0.5), QPointF(width - pad, y + 0.5));
            }
            y += 1;
            break;
        case TicketLine::Centred: {
            const QFont f = ticketFont(line.size, line.bold);
            // The box is far taller than the text needs, so wrapping is limited by the width
            // alone. The flags must match those of drawText below, or the measured height would
            // not fit the drawn lines.
            const QRect box = QFontMetrics(f).boundingRect(QRect(0, 0, inner, 10000),
                                                           Qt::AlignHCenter | Qt::TextWordWrap, line.left);
            if (painter) {
                painter->setFont(f);
                painter->setPen(theme::ticketInk);
                painter->drawText(QRect(pad, y, inner, box.height()), Qt::AlignHCenter | Qt::TextWordWrap, line.left);
            }
            y += box.height();
            break;
        }
        case TicketLine::TwoSided: {
            const QFont f = ticketFont(line.size, line.bold);
            // Two pixels above and two below the text: a font height of 15 makes a step of 19,
            // with the text in a row 15 high that starts at y + 2. These rows do not wrap.
            const int h = QFontMetrics(f).height() + 4;
            if (painter) {
                painter->setFont(f);
                painter->setPen(theme::ticketInk);
                const QRect row(pad, y + 2, inner, h - 4);
                painter->drawText(row, Qt::AlignLeft | Qt::AlignVCenter, line.left);
                painter->drawText(row, Qt::AlignRight | Qt::AlignVCenter, line.right);
            }
            y += h;
            break;
        }
        }
    }
    return y + pad;
}

} // namespace

int ScaleTicket::layoutHeight(int width, QPainter *painter) const
{
    // Without a timestamp each layout reads the clock again; pass one to fix the time on the
    // ticket.
    const QDateTime when = m_timestamp.value_or(Clock::now());
    return runTicket(ticketLines(m_scale, m_data, m_containerNumber, when), width, painter);
}

QSize ScaleTicket::sizeHint() const
{
    // 372 is the room the ticket dialog leaves: its card is 420 wide, less a margin of 24 on
    // either side.
    return {372, heightForWidth(372)};
}

int ScaleTicket::heightForWidth(int width) const
{
    return layoutHeight(width, nullptr);
}

void ScaleTicket::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(theme::white);
    p.drawRoundedRect(QRectF(rect()), 10, 10);
    // Drawn over the white background; the returned height is not needed, since the widget was
    // already sized by it.
    layoutHeight(width(), &p);
}

// Draws the ticket at its current widget size, so it must have been laid out first; a zero width
// or height gives a null image. Calling the layout directly leaves out the dialog's shadow and the
// rounded corners.
QImage ScaleTicket::captureImage(qreal ratio)
{
    if (width() <= 0 || height() <= 0)
        return {};
    // Rounded up so that no part of a pixel is lost: 372 at ratio 3 gives 1116, and 373 at 1.5
    // gives 559.5, hence 560. With the device pixel ratio set, the painter still works in widget
    // coordinates.
    QImage image(QSize(qCeil(width() * ratio), qCeil(height() * ratio)), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(theme::white);
    {
        // The inner scope ends the painter before the image is returned.
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        layoutHeight(width(), &p);
    }
    return image;
}

// Uses nothing of a widget, which lets capturePngOffThread run it on a worker. A null image or a
// failed save gives an empty array.
QByteArray ScaleTicket::encodePng(const QImage &image)
{
    if (image.isNull())
        return {};
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG"))
        return {};
    return bytes;
}

// Encodes on the calling thread and holds it until done; capturePngOffThread is the variant that
// does not.
QByteArray ScaleTicket::capturePng(qreal ratio)
{
    return encodePng(captureImage(ratio));
}

QCoro::Task<QByteArray> ScaleTicket::capturePngOffThread(qreal ratio)
{
    // The drawing stays on the calling thread because it reads the widget and its data. Only the
    // finished image goes to the worker, as the lambda's own copy, so the encoding does not need
    // the ticket to stay alive.
    const QImage image = captureImage(ratio);
    if (image.isNull())
        co_return QByteArray();
    auto encoding = QtConcurrent::run([image] { return encodePng(image); });
    co_return co_await std::move(encoding);
}

namespace {

// The ticket drawn for its upload; nothing once it is gone.
QCoro::Task<QByteArray> capturedTicket(QPointer<ScaleTicket> ticket)
{
    if (!ticket)
        co_return QByteArray();
    auto capture = ticket->capturePngOffThread(3.0);
    co_return co_await std::move(capture);
}

} // namespace

// True only after the upload object has reported success; closing or cancelling gives false. A
// failed attempt leaves the dialog open for another try.
QCoro::Task<bool> showScaleTicketDialog(ScaleEntry scale, ScaleData data, std::optional<QString> containerNumber,
                                        std::optional<QString> equipmentId, std::optional<QDateTime> timestamp)
{
    auto result = std::make_shared<bool>(false);
    auto *card = new QWidget;
    // While the upload runs, the dialog neither closes nor uploads again.
    const QPointer<ScaleTicketUpload> work = new ScaleTicketUpload(equipmentId, containerNumber, card);
    // Weighed into the warehouse there is no equipment to upload the ticket
    // to: the dialog only shows it and says so.
    const bool uploads = work->uploads();
    // A button takes a single ampersand as a shortcut mark, so it is doubled to show one.
    const QString action = uploads ? QStringLiteral("Upload && Continue") : QStringLiteral("Continue");
    card->setObjectName(QStringLiteral("scaleTicketDialog"));
    card->setMaximumWidth(420);
    card->setMinimumWidth(420);
    card->setAutoFillBackground(true);
    QPalette pal = card->palette();
    pal.setColor(QPalette::Window, theme::pageBackground);
    card->setPalette(pal);
    auto *root = new QVBoxLayout(card);
    root->setContentsMargins(0, 12, 0, 16);
    root->setSpacing(0);
    auto *header = new QHBoxLayout;
    header->setContentsMargins(16, 0, 12, 0);
    header->addWidget(new GlyphLabel(QStringLiteral("receipt_long"), theme::textNearBlack, 24));
    auto *titles = new QVBoxLayout;
    titles->addWidget(theme::textLabel(QStringLiteral("Scale Ticket"), theme::TextStyle::subtitleStrong, theme::textNearBlack));
    auto *subtitle = theme::textLabel(uploads ? QStringLiteral("Preview & Upload") : QStringLiteral("Preview"), theme::TextStyle::small, theme::textSecondary);
    subtitle->setObjectName(QStringLiteral("scaleTicketSubtitle"));
    titles->addWidget(subtitle);
    header->addLayout(titles, 1);
    auto *close = new QPushButton;
    close->setObjectName(QStringLiteral("scaleTicketClose"));
    close->setFlat(true);
    close->setIcon(glyphIcon(QStringLiteral("close"), theme::textNearBlack, 20));
    header->addWidget(close);
    root->addLayout(header);
    auto *ticketBox = new QVBoxLayout;
    ticketBox->setContentsMargins(24, 24, 24, 24);
    auto *ticket = new ScaleTicket(scale, data, containerNumber, timestamp);
    // An effect on the widget, so it shows on screen only: the capture paints the lines into its
    // own image.
    auto *shadow = new QGraphicsDropShadowEffect(ticket);
    shadow->setBlurRadius(16);
    shadow->setOffset(0, 3);
    shadow->setColor(theme::softShadow);
    ticket->setGraphicsEffect(shadow);
    ticketBox->addWidget(ticket);
    root->addLayout(ticketBox);
    auto *info = new QHBoxLayout;
    info->setContentsMargins(24, 0, 24, 12);
    info->addWidget(new GlyphLabel(QStringLiteral("info"), theme::textSecondary, 16));
    auto *infoText = theme::textLabel(uploads ? QStringLiteral("This ticket will be uploaded to the system")
                                              : QStringLiteral("No ticket is uploaded for the warehouse"),
                                      theme::TextStyle::caption, theme::textSecondary, QStringLiteral("scaleTicketInfo"));
    QFont italic = infoText->font();
    italic.setItalic(true);
    infoText->setFont(italic);
    info->addWidget(infoText, 1);
    root->addLayout(info);
    auto *footer = new QHBoxLayout;
    footer->setContentsMargins(24, 0, 24, 0);
    auto *cancel = new QPushButton(glyphIcon(QStringLiteral("close"), theme::textNearBlack, 16), QStringLiteral("Cancel"));
    cancel->setObjectName(QStringLiteral("scaleTicketCancel"));
    auto *upload = new QPushButton(
        glyphIcon(uploads ? QStringLiteral("cloud_upload") : QStringLiteral("check"), theme::white, 16), action);
    upload->setObjectName(QStringLiteral("scaleTicketUpload"));
    footer->addWidget(cancel, 1);
    footer->addWidget(upload, 2);
    root->addLayout(footer);

    // Shared by Cancel and the close button. While an upload is busy it neither changes the result
    // nor closes the card.
    auto finish = [card, result, work](bool value) {
        if (work && work->uploading.isBusy())
            return;
        *result = value;
        closeCard(card);
    };
    QObject::connect(close, &QPushButton::clicked, card, [finish] { finish(false); });
    QObject::connect(cancel, &QPushButton::clicked, card, [finish] { finish(false); });
    // The card and the ticket may be destroyed while the upload is suspended, so the code that
    // resumes goes through guarded pointers.
    const QPointer<QWidget> cardGuard(card);
    const QPointer<ScaleTicket> ticketGuard(ticket);
    // Hides the close button and disables the other two while on is true, and restores them with
    // the original caption afterwards. It does nothing once the card is gone.
    auto showUploading = [cardGuard, close, cancel, upload, action](bool on) {
        if (!cardGuard)
            return;
        close->setVisible(!on);
        cancel->setEnabled(!on);
        upload->setEnabled(!on);
        upload->setText(on ? QStringLiteral("Uploading…") : action);
    };
    QObject::connect(upload, &QPushButton::clicked, card, [cardGuard, ticketGuard, showUploading, result, work, uploads] {
        // The busy test is needed besides the disabled button, because without a real upload the
        // button is not disabled below.
        if (!work || work->uploading.isBusy())
            return;
        // All it needs comes in as parameters, which are copied into the coroutine's frame.
        // Captures would live in the lambda object, which is gone when this click handler returns,
        // while the coroutine may still be suspended.
        auto run = [](QPointer<QWidget> card, QPointer<ScaleTicket> ticket, QPointer<ScaleTicketUpload> work,
                      std::function<void(bool)> showUploading, std::shared_ptr<bool> result,
                      bool uploads) -> QCoro::Task<void> {
            if (uploads)
                showUploading(true);
            // The ticket is handed over as a function and not as finished bytes, so the upload
            // object decides when the picture is made.
            auto sending = work->upload([ticket] { return capturedTicket(ticket); });
            const bool done = co_await std::move(sending);
            // First check after the suspension: with the card gone there are no buttons to restore
            // and nothing to close.
            if (!card)
                co_return;
            if (uploads)
                showUploading(false);
            // The buttons are already back to normal here, so the user can try again or cancel.
            if (!done)
                co_return;
            *result = true;
            closeCard(card);
        };
        launch(run(cardGuard, ticketGuard, work, showUploading, result, uploads), QStringLiteral("scale ticket upload"));
    });

    // Opened as not dismissible, unlike the two tare dialogs: the check for a running upload sits
    // in finish, which the card's own buttons go through.
    auto wait = openAndWait(card, false);
    co_await std::move(wait);
    co_return *result;
}

} // namespace yard

#include "scale_dialogs.moc"
