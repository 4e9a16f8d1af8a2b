/*
 * Shows the yard's scales as tiles and leads the operator through a weighing: pick a scale, send
 * the container id, send a tare, print, then use the weight or save it as a tare. The ScaleReader
 * keeps the progress and runs the commands; the dialog draws that state and passes clicks on. A
 * change in the reader leads to a redraw that rebuilds body and footer. The longer flows are
 * coroutines that open further dialogs, so they check after a wait that this dialog still exists.
 * The outcome travels through an optional shared with showScalePickerDialog, which reads it after
 * the overlay has closed.
 */
#include "widgets/scale/scale_picker_dialog.h"

#include "utils/launch.h"
#include "widgets/chrome/circular_progress.h"
#include "widgets/chrome/glyph_label.h"
#include "widgets/overlays/overlay_manager.h"
#include "widgets/overlays/popups.h"
#include "widgets/scale/scale_dialogs.h"
#include "widgets/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLoggingCategory>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <qcoro/qcorosignal.h>

namespace yard {

Q_DECLARE_LOGGING_CATEGORY(lcScalePicker)

namespace {

// 15 significant digits without trailing zeros: 2150.0 becomes "2150", 2150.5 stays "2150.5", and
// 0.1 does not show the rounding noise that 17 digits would bring out.
QString number(double value)
{
    return QString::number(value, 'g', 15);
}

// A turning arc in `colour`, `diameter` wide, while shown.
QWidget *scaleSpinner(QColor colour, int diameter)
{
    // Created without a parent, so the caller has to take it over: CmdButton does so with
    // setParent, the rows by adding it to their layout.
    auto *spinner = new CircularProgress(nullptr, diameter - 4);
    spinner->setColour(colour);
    spinner->setPenWidth(2.5);
    spinner->setFixedSize(diameter, diameter);
    return spinner;
}

// One control of the command bar: icon, label and a one-line value, or
// "…" while its command runs; faded while it cannot be used.
class CmdButton : public QWidget
{
public:
    // The state is fixed at construction and has no setters; a change shows because _redraw builds
    // a new command bar.
    CmdButton(QString glyph, QString label, QString value, bool enabled, bool busy, QString tooltip,
              std::function<void()> onTap)
        : m_glyph(std::move(glyph))
        , m_label(std::move(label))
        , m_value(std::move(value))
        , m_active(enabled && !busy)
        , m_busy(busy)
        , m_onTap(std::move(onTap))
    {
        setToolTip(tooltip);
        setMinimumHeight(64);
        setCursor(m_active ? Qt::PointingHandCursor : Qt::ArrowCursor);
        if (m_busy) {
            m_spinner = scaleSpinner(theme::scaleText, 22);
            m_spinner->setParent(this);
        }
    }
    bool isActive() const { return m_active; }
    QString value() const { return m_value; }
    bool isBusy() const { return m_busy; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The fading covers what this painter draws. The spinner is a child widget that paints
        // itself, so it keeps its full strength on a busy button.
        p.setOpacity(m_active ? 1.0 : 0.4);
        p.setPen(QPen(theme::scaleTileBorder, 1));
        p.setBrush(theme::scaleSurface);
        // A pen is centred on its path, so the half-pixel inset keeps the 1 px border whole inside
        // the widget.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
        const QPixmap icon = glyphPixmap(m_glyph, theme::scaleText, 18, devicePixelRatioF());
        p.drawPixmap(QPoint(10, (height() - 18) / 2), icon);
        // The text starts at 36: 10 px margin, 18 px icon and 8 px gap.
        QRect text = rect().adjusted(36, 8, -8, -8);
        p.setPen(theme::scaleTextDim);
        p.setFont(theme::font(theme::TextStyle::caption));
        p.drawText(text, Qt::AlignLeft | Qt::AlignTop, m_label);
        // A busy button leaves its value line empty; the spinner at the right stands in for it.
        if (m_busy)
            return;
        p.setPen(theme::scaleText);
        p.setFont(theme::font(theme::TextStyle::bodyStrong));
        p.drawText(text, Qt::AlignLeft | Qt::AlignBottom,
                   QFontMetrics(p.font()).elidedText(m_value, Qt::ElideRight, text.width()));
    }
    void resizeEvent(QResizeEvent *) override
    {
        // The final width is not known in the constructor, so the spinner gets its place here. In
        // a button of 140 by 64 a 22 px spinner goes to x = 140 - 22 - 12 = 106 and y = (64 - 22)
        // / 2 = 21.
        if (m_spinner)
            m_spinner->move(width() - m_spinner->width() - 12, (height() - m_spinner->height()) / 2);
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // Sliding off before letting go abandons the tap. The event is not ignored, so it ends
        // here even on an inactive button and does not travel up to the Tile, which would take it
        // as a tap on the scale.
        if (m_active && rect().contains(event->position().toPoint()) && m_onTap)
            m_onTap();
    }

private:
    QString m_glyph, m_label, m_value;
    // Enabled and not busy. Fading, cursor and taps all go by this one flag, so a button drawn as
    // busy cannot start its command a second time.
    bool m_active;
    bool m_busy;
    std::function<void()> m_onTap;
    // Set only on a busy button, null otherwise; owned by this widget as its child.
    QWidget *m_spinner = nullptr;
};

// A tile's round status dot.
class Dot : public QWidget
{
public:
    Dot(QColor color, bool glow)
        : m_color(color)
        , m_glow(glow)
    {
        // Sized for the halo even when there is none, so the names beside glowing and plain dots
        // line up. Both circles are centred: 1 + 20 + 1 and 6 + 10 + 6 make 22.
        setFixedSize(22, 22);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        if (m_glow) {
            QColor halo = m_color;
            halo.setAlpha(70);
            p.setBrush(halo);
            p.drawEllipse(QRectF(1, 1, 20, 20));
        }
        p.setBrush(m_color);
        p.drawEllipse(QRectF(6, 6, 10, 10));
    }

private:
    QColor m_color;
    bool m_glow;
};

// A tappable frame.
class Tile : public QWidget
{
public:
    Tile(QColor border, qreal borderWidth, std::function<void()> onTap)
        : m_border(border)
        , m_width(borderWidth)
        , m_onTap(std::move(onTap))
    {
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(m_border, m_width));
        p.setBrush(theme::scaleTileFill);
        // Inset by half the pen width, as the border varies: 1 px for the 2 px frame of the
        // selected tile, 0.5 px for the others.
        p.drawRoundedRect(QRectF(rect()).adjusted(m_width / 2, m_width / 2, -m_width / 2, -m_width / 2), 12, 12);
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // A release that a child widget ignores comes up to here, so a tap on the Dot, for
        // example, selects the scale as well.
        if (rect().contains(event->position().toPoint()) && m_onTap)
            m_onTap();
    }

private:
    QColor m_border;
    qreal m_width;
    std::function<void()> m_onTap;
};

} // namespace

QColor scaleColour(ScaleColour colour)
{
    switch (colour) {
    case ScaleColour::Red:
        return theme::scaleRed;
    case ScaleColour::Orange:
        return theme::scaleOrange;
    case ScaleColour::Green:
        return theme::scaleGreen;
    case ScaleColour::Purple:
        return theme::scalePurple;
    case ScaleColour::Blue:
        return theme::scaleBlue;
    case ScaleColour::Teal:
        return theme::scaleTeal;
    case ScaleColour::Indigo:
        return theme::scaleIndigo;
    case ScaleColour::Amber:
        return theme::scaleAmber;
    // Leaves the switch to share the final return with values outside the enum. There is no
    // default label, which lets the compiler warn when a new colour is added but not handled here.
    case ScaleColour::BlueGrey:
        break;
    }
    return theme::scaleBlueGrey;
}

// Each of these three makers fills only the fields of its own outcome and leaves the rest at their
// defaults, so the receiver tells the outcomes apart by what is set.
ScalePickerResult ScalePickerResult::selected(const ScaleEntry &entry, const QColor &color)
{
    ScalePickerResult r;
    r.name = entry.name;
    r.shortcode = entry.shortcode;
    r.color = color;
    return r;
}

ScalePickerResult ScalePickerResult::scaledTareSaved(qint64 kg)
{
    ScalePickerResult r;
    r.scaledTareKg = kg;
    return r;
}

// Removing the weight is a result of its own, not an absent one: nothing at all means the dialog
// was left without a decision.
ScalePickerResult ScalePickerResult::clearedResult()
{
    ScalePickerResult r;
    r.cleared = true;
    return r;
}

// Builds the lasting frame and leaves the tiles and footer buttons to _redraw; no scale is loaded
// before start(). The reader's parameters come from _params, since params has been moved from, and
// so _params has to be declared before _reader.
ScalePickerDialog::ScalePickerDialog(ScalePickerParams params,
                                     std::shared_ptr<std::optional<ScalePickerResult>> result, QWidget *parent)
    : QWidget(parent)
    , _params(std::move(params))
    , _result(std::move(result))
    , _reader(new ScaleReader(_params.readerParams(), this))
{
    setObjectName(QStringLiteral("scalePickerDialog"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, theme::scaleSurface);
    setPalette(pal);
    setMaximumSize(560, 580);
    setMinimumWidth(480);

    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(20, 18, 20, 16);
    root->setSpacing(12);

    // Header
    auto *header = new QHBoxLayout;
    header->addWidget(new GlyphLabel(QStringLiteral("scale"), theme::scaleText, 28));
    auto *titles = new QVBoxLayout;
    titles->setSpacing(2);
    titles->addWidget(theme::textLabel(QStringLiteral("Scale Reader"), theme::TextStyle::heading, theme::scaleText,
                            QStringLiteral("scaleReaderTitle")));
    auto *where = new QHBoxLayout;
    where->setSpacing(4);
    where->addWidget(new GlyphLabel(QStringLiteral("place"), theme::scaleTextDim, 14));
    where->addWidget(theme::textLabel(_reader->yard() + QStringLiteral(" Yard"), theme::TextStyle::small, theme::scaleTextDim,
                           QStringLiteral("scaleYardLabel")));
    where->addStretch();
    titles->addLayout(where);
    header->addLayout(titles, 1);
    _liveBadge = theme::textLabel(QStringLiteral("⬤  LIVE"), theme::TextStyle::captionStrong, theme::scaleLive,
                       QStringLiteral("scaleLiveBadge"));
    header->addWidget(_liveBadge);
    _zeroButton = new QPushButton(QStringLiteral("Zero / Reset"));
    _zeroButton->setObjectName(QStringLiteral("scaleZeroButton"));
    _zeroButton->setToolTip(QStringLiteral("Re-zero the scale and restart the sequence"));
    connect(_zeroButton, &QPushButton::clicked, this, &ScalePickerDialog::zeroReset);
    header->addWidget(_zeroButton);
    auto *close = new QPushButton;
    close->setObjectName(QStringLiteral("scaleCloseButton"));
    close->setIcon(glyphIcon(QStringLiteral("close"), theme::scaleText, 20));
    close->setFlat(true);
    connect(close, &QPushButton::clicked, this, &ScalePickerDialog::closeWithoutResult);
    header->addWidget(close);
    root->addLayout(header);

    // Banner
    _banner = new QWidget;
    _banner->setObjectName(QStringLiteral("scaledTareBanner"));
    _banner->setAutoFillBackground(true);
    QPalette bannerPal = _banner->palette();
    bannerPal.setColor(QPalette::Window, theme::scaleBanner);
    _banner->setPalette(bannerPal);
    auto *bannerLayout = new QVBoxLayout(_banner);
    bannerLayout->setContentsMargins(12, 8, 12, 8);
    _bannerText = theme::textLabel(QString(), theme::TextStyle::detailStrong, theme::scaleText, QStringLiteral("scaledTareBannerText"));
    bannerLayout->addWidget(_bannerText);
    bannerLayout->addWidget(theme::textLabel(QStringLiteral("saving again replaces it"), theme::TextStyle::caption, theme::scaleTextDim));
    root->addWidget(_banner);

    // Body
    _body = new QWidget;
    _bodyLayout = new QVBoxLayout(_body);
    _bodyLayout->setContentsMargins(0, 0, 0, 0);
    _bodyLayout->setSpacing(8);
    auto *scroll = new FitScrollArea(_body);
    // Has to follow the scroll area's construction: a QScrollArea switches this property on for
    // the widget it is given.
    _body->setAutoFillBackground(false);
    root->addWidget(scroll, 1);

    // Footer
    _footer = new QWidget;
    _footerLayout = new QHBoxLayout(_footer);
    _footerLayout->setContentsMargins(0, 0, 0, 0);
    root->addWidget(_footer);

    // The signal asks for a redraw through _redrawn instead of calling _redraw itself. The direct
    // call below fills body and footer before the dialog is first shown.
    connect(_reader, &ScaleReader::changed, this, [this] { _redrawn.request(); });
    _redraw();
}

// Stops the reader also when the dialog is destroyed without the overlay's closed signal. The
// reader is a child and still exists here, because children are deleted later, in the base
// destructor.
ScalePickerDialog::~ScalePickerDialog()
{
    _onClosed();
}

// To be called once the overlay is open. Listening to its closed signal stops the reader however
// the overlay closes; when that does not go through _closeWith, the shared result simply stays
// empty.
void ScalePickerDialog::start(QPointer<OverlayDialog> overlay)
{
    _overlay = overlay;
    if (_overlay)
        connect(_overlay, &OverlayDialog::closed, this, &ScalePickerDialog::_onClosed);
    launch(_reader->loadConfig(), QStringLiteral("scale list"));
}

// Can run several times in one closing: from _closeWith, from the overlay's signal and from the
// destructor. ScaleReader::close() therefore has to put up with repeated calls.
void ScalePickerDialog::_onClosed()
{
    _reader->close();
}

// The result is stored before the overlay is asked to close, because showScalePickerDialog reads
// it once the closing is noticed.
void ScalePickerDialog::_closeWith(std::optional<ScalePickerResult> result)
{
    // The first closing wins. A flow that finishes after it can no longer replace the result.
    if (_reader->isClosed())
        return;
    *_result = std::move(result);
    _onClosed();
    if (_overlay)
        OverlayManager::instance().closeDialog(_overlay);
}

void ScalePickerDialog::closeWithoutResult()
{
    _closeWith(std::nullopt);
}

void ScalePickerDialog::removeAndClose()
{
    // There may be no field to empty: the yard's equipment details open the picker without one.
    if (_params.liveController)
        _params.liveController->clear();
    _closeWith(ScalePickerResult::clearedResult());
}

void ScalePickerDialog::selectScale(int index)
{
    _reader->selectScale(index);
}

// The command is launched, not awaited. Its progress comes back through the reader's busy flags
// and its changed signal.
void ScalePickerDialog::sendId()
{
    launch(_reader->sendId(), QStringLiteral("scale send id"));
}

void ScalePickerDialog::print()
{
    launch(_reader->print(), QStringLiteral("scale print"));
}

void ScalePickerDialog::zeroReset()
{
    launch(_reader->zeroReset(), QStringLiteral("scale zero"));
}

void ScalePickerDialog::tarePressed()
{
    // The steps as the buttons use them: at 0 the id is still to be sent, from 1 the tare may go,
    // from 2 the print, and 3 allows the weight to be used. The test repeats the button's own
    // condition, so a call that does not come from the button is held to it too.
    if (_reader->step() < 1 || _reader->isBusy(ScaleReader::Tare))
        return;
    launch(_onTarePressed(), QStringLiteral("scale tare"));
}

void ScalePickerDialog::saveScaledTarePressed()
{
    launch(_onSaveScaledTarePressed(), QStringLiteral("scaled tare save"));
}

void ScalePickerDialog::useWeight()
{
    if (_reader->step() < 3)
        return;
    launch(_confirm(), QStringLiteral("scale use weight"));
}

// Asks which tare to use and has the reader send it. An early return leaves the picker open and
// the scale untouched.
QCoro::Task<void> ScalePickerDialog::_onTarePressed()
{
    QPointer<ScalePickerDialog> self(this);
    const ScaleEntry *selected = _reader->selected();
    if (!selected)
        co_return;
    const ScaleEntry entry = *selected;
    // Taken once, before the question, and handed to sendTareChoice afterwards, so the tare that
    // is sent is the one that was offered even if the reader's values change in between.
    const TareOffers offers = _reader->tareOffers();
    qCInfo(lcScalePicker).noquote() << "[ScalePicker._onTarePressed] BUTTON=\"Tare\" scale=" + entry.name
                                    << "type=" + entry.kindName() << "scaleType=" + entry.scaleType.value_or(QString())
                                    << "isTipper=" << entry.isTipper()
                                    << "canSendSystemTare=" << _reader->canSendSystemTare()
                                    << "presetTare=" << (_params.presetTare ? *_params.presetTare : 0.0);
    auto dialog = showTareChoiceDialog(entry.name, offers.presetKg, offers.scaledKg);
    const std::optional<QString> choice = co_await std::move(dialog);
    // In this log -1 stands for a tare that was not offered.
    qCInfo(lcScalePicker).noquote() << "[ScalePicker._onTarePressed] choice=" + choice.value_or(QStringLiteral("none"))
                                    << "presetVal=" << offers.presetKg.value_or(-1)
                                    << "scaledVal=" << offers.scaledKg.value_or(-1);
    // self has to be tested first: _reader is a member and may be read only while the dialog
    // exists. A missing choice covers Cancel as well as a tap outside.
    if (!self || _reader->isClosed() || !choice)
        co_return;
    auto send = _reader->sendTareChoice(*choice, offers);
    co_await std::move(send);
}

// Asks, saves, and in standalone mode goes on to the ticket and closes. In a transaction it ends
// after the save with the picker still open, so that the weighing can continue.
QCoro::Task<void> ScalePickerDialog::_onSaveScaledTarePressed()
{
    QPointer<ScalePickerDialog> self(this);
    const ScaleEntry *selected = _reader->selected();
    if (!selected || !_params.equipmentId || _reader->isSavingScaledTare())
        co_return;
    // A copy, because the ticket needs the entry after two waits, when the pointer into the reader
    // may no longer hold.
    const ScaleEntry entry = *selected;
    // Question, save, ticket and result all use this one snapshot. If 2150 kg is held and the
    // scale moves to 2170 while the question is open, 2150 is still what gets saved and returned.
    const std::optional<TareSnapshot> held = _reader->tareToSave();
    if (!held)
        co_return;
    auto ask = showSaveScaledTareDialog(_params.containerNumber, entry.name, held->value, _reader->scaledTare(),
                                        _params.equipmentStatus);
    const std::optional<bool> confirmed = co_await std::move(ask);
    // Compared with true because the answer has three states: Cancel is a present false, which a
    // plain test for a value would let through, and a tap outside is nothing.
    if (!self || _reader->isClosed() || confirmed != true)
        co_return;
    auto save = _reader->saveScaledTare(*held);
    const bool saved = co_await std::move(save);
    if (!self || _reader->isClosed() || !saved || !_isStandalone())
        co_return;
    auto upload = _generateAndUploadTicket(_reader->scaledTareTicket(*held, entry), held->sentAt);
    const bool uploaded = co_await std::move(upload);
    // The tare is already saved at this point. If the ticket is cancelled, the picker stays open
    // and no result is stored.
    if (uploaded && self && !_reader->isClosed())
        _closeWith(ScalePickerResult::scaledTareSaved(held->value));
}

// Has the reader prepare the weight, writes it into the field, shows the ticket, and closes with
// the chosen scale once the ticket dialog reports success.
QCoro::Task<void> ScalePickerDialog::_confirm()
{
    QPointer<ScalePickerDialog> self(this);
    const ScaleEntry *selected = _reader->selected();
    if (!selected)
        co_return;
    // Copied for the result at the end, which is built after two waits.
    const ScaleEntry entry = *selected;
    auto preparing = _reader->prepareWeight();
    const std::optional<ScaleData> ticket = co_await std::move(preparing);
    // Without a ticket the field keeps its old text and the picker stays open.
    if (!self || !ticket)
        co_return;
    // Written before the ticket dialog opens, so the field keeps the net weight even when the
    // ticket is cancelled; Remove empties it again.
    if (_params.liveController)
        _params.liveController->setText(QString::number(ticket->net));
    auto upload = _generateAndUploadTicket(*ticket, std::nullopt);
    const bool uploaded = co_await std::move(upload);
    if (uploaded && self && !_reader->isClosed())
        _closeWith(ScalePickerResult::selected(entry, scaleColour(entry.color)));
}

// The selection is looked up afresh, and if it has gone the answer is false, which callers treat
// like a cancelled ticket. No member is used after the wait, so no check for a destroyed dialog is
// needed here. The timestamp is the held tare's sending time for a saved tare and nothing for a
// transaction weight.
QCoro::Task<bool> ScalePickerDialog::_generateAndUploadTicket(ScaleData data, std::optional<QDateTime> timestamp)
{
    const ScaleEntry *selected = _reader->selected();
    if (!selected)
        co_return false;
    auto dialog = showScaleTicketDialog(*selected, data, _params.containerNumber, _params.equipmentId, timestamp);
    co_return co_await std::move(dialog);
}

// Brings the dialog in line with the reader. Header and banner widgets are kept and updated, while
// body and footer are emptied and built anew, so a pointer to a tile or footer button must not be
// kept across calls.
void ScalePickerDialog::_redraw()
{
    const ScaleEntry *selected = _reader->selected();
    _liveBadge->setVisible(selected);
    _zeroButton->setVisible(selected);
    _zeroButton->setEnabled(!_reader->isBusy(ScaleReader::Zero));
    _zeroButton->setText(_reader->isBusy(ScaleReader::Zero) ? QStringLiteral("…  Zero / Reset") : QStringLiteral("Zero / Reset"));
    _banner->setVisible(_reader->hasScaledTare());
    if (const std::optional<double> scaledTare = _reader->scaledTare())
        _bannerText->setText(QStringLiteral("Scaled Tare on record: ") + number(*scaledTare) + QStringLiteral(" kg"));

    // Body
    while (QLayoutItem *item = _bodyLayout->takeAt(0)) {
        // The stretch has no widget, so only its item is deleted. For the others both have to go,
        // since a layout item does not own its widget.
        if (QWidget *w = item->widget()) {
            // Out of the tree at once; gone once the event that asked ends.
            w->hide();
            w->setParent(nullptr);
            w->deleteLater();
        }
        delete item;
    }
    // Exactly one of three bodies is shown: loading comes before an error, and either one replaces
    // the tiles.
    if (_reader->isLoading()) {
        auto *row = new QWidget;
        auto *h = new QHBoxLayout(row);
        h->addWidget(scaleSpinner(theme::scaleText, 22));
        h->addWidget(theme::textLabel(QStringLiteral("Connecting to scales…"), theme::TextStyle::body, theme::scaleTextDim,
                           QStringLiteral("scaleBodyMessage")),
                     1);
        _bodyLayout->addWidget(row);
    } else if (const std::optional<QString> &error = _reader->error()) {
        auto *row = new QWidget;
        auto *h = new QHBoxLayout(row);
        h->addWidget(new GlyphLabel(QStringLiteral("warning"), theme::scaleOrangeAccent, 22));
        h->addWidget(theme::textLabel(*error, theme::TextStyle::body, theme::scaleText, QStringLiteral("scaleBodyMessage")), 1);
        _bodyLayout->addWidget(row);
    } else {
        for (size_t i = 0; i < scales().size(); ++i)
            _bodyLayout->addWidget(_buildTile(int(i)));
    }
    _bodyLayout->addStretch();

    // Footer
    while (QLayoutItem *item = _footerLayout->takeAt(0)) {
        if (QWidget *w = item->widget()) {
            // Out of the tree at once; gone once the event that asked ends.
            w->hide();
            w->setParent(nullptr);
            w->deleteLater();
        }
        delete item;
    }
    _footerLayout->addWidget(new GlyphLabel(QStringLiteral("timer"), theme::scaleTextDim, 16));
    _footerLayout->addWidget(theme::textLabel(QStringLiteral("Refreshing every second"), theme::TextStyle::small, theme::scaleTextDim));
    // With no scale selected there is no weight to remove, save or use, so the footer ends with
    // the hint.
    if (!selected) {
        _footerLayout->addWidget(theme::textLabel(QStringLiteral("Tap a scale to select"), theme::TextStyle::smallStrong,
                                       theme::scaleText, QStringLiteral("scaleFooterHint")));
        _footerLayout->addStretch();
        return;
    }
    _footerLayout->addStretch();
    // Standalone mode merely closes here. In a transaction the same place holds Remove, which
    // empties the weight field and counts as a result.
    auto *leave = new QPushButton(_isStandalone() ? QStringLiteral("Close") : QStringLiteral("Remove"));
    leave->setObjectName(_isStandalone() ? QStringLiteral("scaleStandaloneClose") : QStringLiteral("scaleRemoveButton"));
    if (_isStandalone())
        connect(leave, &QPushButton::clicked, this, &ScalePickerDialog::closeWithoutResult);
    else
        connect(leave, &QPushButton::clicked, this, &ScalePickerDialog::removeAndClose);
    _footerLayout->addWidget(leave);
    // The id is required here as in _onSaveScaledTarePressed, which returns without one; the
    // warehouse row therefore never gets this button.
    if (_reader->isTipperSelected() && _params.equipmentId) {
        const QString caption = _reader->isSavingScaledTare() ? QStringLiteral("Saving…")
                                : _isStandalone() ? QStringLiteral("Save as Tare Weight")
                                                  : QStringLiteral("Save Tare");
        auto *save = new QPushButton(caption);
        save->setObjectName(QStringLiteral("scaleSaveTareButton"));
        save->setEnabled(!_reader->isSavingScaledTare() && _reader->canSaveScaledTare());
        connect(save, &QPushButton::clicked, this, &ScalePickerDialog::saveScaledTarePressed);
        _footerLayout->addWidget(save);
    }
    if (!_isStandalone()) {
        auto *use = new QPushButton(_reader->isConfirming() ? QStringLiteral("Preparing…") : QStringLiteral("Use Weight"));
        use->setObjectName(QStringLiteral("scaleUseWeightButton"));
        // useWeight() itself checks only the step, so holding back a second press during the
        // preparation rests on this line.
        use->setEnabled(!_reader->isConfirming() && _reader->step() == 3);
        connect(use, &QPushButton::clicked, this, &ScalePickerDialog::useWeight);
        _footerLayout->addWidget(use);
    }
}

QWidget *ScalePickerDialog::_buildTile(int index)
{
    // index is the position in scales(), and the reader's selection and refusals use the same
    // numbering. The tap handler captures the index and not this reference, as it outlives the
    // call.
    const ScaleEntry &entry = scales()[size_t(index)];
    const bool isSelected = _reader->selectedIndex() == index;
    const QColor colour = scaleColour(entry.color);
    auto *tile = new Tile(isSelected ? colour : theme::scaleTileBorder, isSelected ? 2.0 : 1.0,
                          [this, index] { selectScale(index); });
    tile->setObjectName(QStringLiteral("scaleTile"));
    tile->setProperty("scaleIndex", index);
    auto *column = new QVBoxLayout(tile);
    column->setContentsMargins(14, 12, 14, 12);
    column->setSpacing(10);
    auto *row = new QHBoxLayout;
    // Any status at all counts as offline; its text is not looked at.
    const bool offline = entry.status.has_value();
    row->addWidget(new Dot(offline ? theme::scaleDotOffline : colour, !offline));
    auto *names = new QVBoxLayout;
    names->setSpacing(2);
    names->addWidget(theme::textLabel(entry.name, theme::TextStyle::leadStrong, offline ? theme::scaleTextDim : theme::scaleText,
                           QStringLiteral("scaleTileName")));
    names->addWidget(theme::textLabel(QStringLiteral("BS") + QString::number(entry.shortcode), theme::TextStyle::caption,
                           theme::scaleTextDim, QStringLiteral("scaleTileCode")));
    // A reading the scale sent and that was refused says why.
    if (const std::optional<QString> refusal = _reader->refusal(index)) {
        QLabel *problem = theme::textLabel(*refusal, theme::TextStyle::caption, theme::scaleOffline, QStringLiteral("scaleTileProblem"));
        problem->setWordWrap(true);
        names->addWidget(problem);
    }
    row->addLayout(names, 1);
    // The first matching case wins. A misconfigured scale says so even when selected. An
    // unselected one asks for a tap even when offline, which then shows only in the dot and the
    // dimmed name. A selected scale still waiting for its first reading gets a spinner and leaves
    // value null.
    QLabel *value = nullptr;
    if (entry.isMisconfigured()) {
        value = theme::textLabel(QStringLiteral("MISCONFIGURED"), theme::TextStyle::smallStrong, theme::scaleOffline);
    } else if (!isSelected) {
        value = theme::textLabel(QStringLiteral("TAP TO READ"), theme::TextStyle::captionStrong, theme::scaleTextDim);
    } else if (offline) {
        value = theme::textLabel(QStringLiteral("OFFLINE"), theme::TextStyle::bodyStrong, theme::scaleOffline);
    } else if (!entry.reading) {
        auto *spinner = scaleSpinner(colour, 24);
        spinner->setObjectName(QStringLiteral("scaleTileSpinner"));
        row->addWidget(spinner);
    } else {
        value = theme::textLabel(QString::number(entry.reading->net) + QStringLiteral(" KG"), theme::TextStyle::titleLarge,
                      theme::scaleText);
    }
    if (value) {
        value->setObjectName(QStringLiteral("scaleTileValue"));
        row->addWidget(value);
    }
    row->addWidget(new GlyphLabel(isSelected ? QStringLiteral("check_circle") : QStringLiteral("chevron_right"),
                                  isSelected ? colour : theme::scaleTextDim, 20));
    column->addLayout(row);
    if (isSelected)
        column->addWidget(_buildCommandBar());
    return tile;
}

// The commands open up one after the other and stay open: at step 1 Send ID and Tare can be used
// while Print is faded, and from step 2 the id or the tare can still be sent again.
QWidget *ScalePickerDialog::_buildCommandBar()
{
    auto *bar = new QWidget;
    bar->setObjectName(QStringLiteral("scaleCommandBar"));
    auto *h = new QHBoxLayout(bar);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(8);
    // Has to imply that containerNumber is set, because the button's value dereferences it on the
    // strength of this flag. The Tare button relies in the same way on canSendSystemTare() for
    // presetTare.
    const bool hasNumber = _reader->hasContainerNumber();
    auto *sendIdButton = new CmdButton(
        QStringLiteral("badge"), QStringLiteral("Send ID"), hasNumber ? *_params.containerNumber : QStringLiteral("—"),
        hasNumber, _reader->isBusy(ScaleReader::SendId),
        !_params.containerNumber ? QStringLiteral("No container number")
                                 : QStringLiteral("Send ") + *_params.containerNumber,
        [this] { sendId(); });
    sendIdButton->setObjectName(QStringLiteral("scaleSendIdButton"));
    auto *tareButton = new CmdButton(
        QStringLiteral("balance"), QStringLiteral("Tare"),
        _reader->canSendSystemTare() ? number(*_params.presetTare) : QStringLiteral("set"), _reader->step() >= 1, _reader->isBusy(ScaleReader::Tare),
        _reader->step() == 0 ? QStringLiteral("Send the container ID first") : QStringLiteral("Choose TARE command"),
        [this] { tarePressed(); });
    tareButton->setObjectName(QStringLiteral("scaleTareButton"));
    auto *printButton = new CmdButton(
        QStringLiteral("print"), QStringLiteral("Print"), QStringLiteral("ticket"), _reader->step() >= 2, _reader->isBusy(ScaleReader::Print),
        _reader->step() < 2 ? QStringLiteral("Send the tare first") : QStringLiteral("Send PRINT command"), [this] { print(); });
    printButton->setObjectName(QStringLiteral("scalePrintButton"));
    h->addWidget(sendIdButton, 1);
    h->addWidget(tareButton, 1);
    h->addWidget(printButton, 1);
    return bar;
}

// Opens the picker and completes when its overlay has closed. The card may be deleted before this
// coroutine resumes, so the result lives in shared memory and the card is not touched after the
// wait.
QCoro::Task<std::optional<ScalePickerResult>> showScalePickerDialog(ScalePickerParams params)
{
    auto result = std::make_shared<std::optional<ScalePickerResult>>();
    auto *card = new ScalePickerDialog(std::move(params), result);
    QPointer<OverlayDialog> dialog = OverlayManager::instance().openDialog(card, true);
    // A dialog that could not be opened looks to the caller like one closed without a result.
    if (!dialog)
        co_return std::nullopt;
    card->start(dialog);
    auto closing = waitUntilClosed(dialog);
    co_await std::move(closing);
    co_return *result;
}

} // namespace yard
