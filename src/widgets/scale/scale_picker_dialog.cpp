#include "widgets/scale/scale_picker_dialog.h"

#include "config/api.h"
#include "config/http_client.h"
#include "config/settings.h"
#include "controller/current_yard.h"
#include "services/scale_dispatch.h"
#include "services/scale_poller.h"
#include "services/terminal_service.h"
#include "utils/json_values.h"
#include "utils/launch.h"
#include "utils/settle.h"
#include "widgets/chrome/glyph_label.h"
#include "widgets/overlays/overlay_manager.h"
#include "widgets/overlays/popups.h"
#include "widgets/scale/scale_dialogs.h"
#include "widgets/theme.h"

#include <QHBoxLayout>
#include <QHostAddress>
#include <QLabel>
#include <QLoggingCategory>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <qcoro/qcorosignal.h>

namespace yard {

Q_LOGGING_CATEGORY(lcScalePicker, "yard.scale.picker")

namespace {

const QString kNoData = QStringLiteral("No scale data available — wait for a reading first");
const QString kInvalidNumber = QStringLiteral("Command failed: invalid container number");

QString failureText(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const ScaleLinkError &e) {
        return e.message();
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("unknown failure");
    }
}

bool isUnsupported(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const ScaleLinkError &e) {
        return e.kind() == ScaleLinkError::Kind::Unsupported;
    } catch (...) {
        return false;
    }
}

bool isLoopback(const QString &host)
{
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

// The list is read only from an https file store; plain http only when the
// store is on this computer (the stand-in).
std::optional<QUrl> scaleListUrl()
{
    QUrl url = Settings::instance().fileStoreUrl;
    const QString scheme = url.scheme().toLower();
    const bool allowed = scheme == QLatin1String("https")
                         || (scheme == QLatin1String("http") && isLoopback(url.host()));
    if (!url.isValid() || url.host().isEmpty() || !allowed)
        return std::nullopt;
    QString path = url.path();
    while (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    url.setPath(path + QStringLiteral("/$web/scale_ip/scale_ip.json"));
    return url;
}

QString number(double value)
{
    return QString::number(value, 'g', 15);
}

QLabel *label(const QString &text, const QFont &font, const QColor &color, const QString &name = {})
{
    auto *l = new QLabel(text);
    l->setTextFormat(Qt::PlainText);
    l->setFont(font);
    theme::setTextColor(l, color);
    if (!name.isEmpty())
        l->setObjectName(name);
    return l;
}

// A turning arc in `color`, while shown.
class Spinner : public QWidget
{
public:
    Spinner(QColor color, int diameter)
        : m_color(color)
    {
        setFixedSize(diameter, diameter);
        m_timer.setInterval(40);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] {
            m_angle = (m_angle + 30) % 360;
            update();
        });
    }

protected:
    void showEvent(QShowEvent *) override { m_timer.start(); }
    void hideEvent(QHideEvent *) override { m_timer.stop(); }
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(m_color, 2.5, Qt::SolidLine, Qt::RoundCap));
        p.drawArc(QRectF(rect()).adjusted(2, 2, -2, -2), -m_angle * 16, 270 * 16);
    }

private:
    QColor m_color;
    QTimer m_timer;
    int m_angle = 0;
};

// One control of the command bar: icon, label and a one-line value, or
// "…" while its command runs; faded while it cannot be used.
class CmdButton : public QWidget
{
public:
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
            m_spinner = new Spinner(theme::scaleText, 22);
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
        p.setOpacity(m_active ? 1.0 : 0.4);
        p.setPen(QPen(theme::scaleTileBorder, 1));
        p.setBrush(theme::scaleSurface);
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
        const QPixmap icon = glyphPixmap(m_glyph, theme::scaleText, 18, devicePixelRatioF());
        p.drawPixmap(QPoint(10, (height() - 18) / 2), icon);
        QRect text = rect().adjusted(36, 8, -8, -8);
        p.setPen(theme::scaleTextDim);
        p.setFont(theme::font(11, 500));
        p.drawText(text, Qt::AlignLeft | Qt::AlignTop, m_label);
        if (m_busy)
            return;
        p.setPen(theme::scaleText);
        p.setFont(theme::font(14, 700));
        p.drawText(text, Qt::AlignLeft | Qt::AlignBottom,
                   QFontMetrics(p.font()).elidedText(m_value, Qt::ElideRight, text.width()));
    }
    void resizeEvent(QResizeEvent *) override
    {
        if (m_spinner)
            m_spinner->move(width() - m_spinner->width() - 12, (height() - m_spinner->height()) / 2);
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (m_active && rect().contains(event->position().toPoint()) && m_onTap)
            m_onTap();
    }

private:
    QString m_glyph, m_label, m_value;
    bool m_active;
    bool m_busy;
    std::function<void()> m_onTap;
    Spinner *m_spinner = nullptr;
};

// A tile's round status dot.
class Dot : public QWidget
{
public:
    Dot(QColor color, bool glow)
        : m_color(color)
        , m_glow(glow)
    {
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
        p.drawRoundedRect(QRectF(rect()).adjusted(m_width / 2, m_width / 2, -m_width / 2, -m_width / 2), 12, 12);
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (rect().contains(event->position().toPoint()) && m_onTap)
            m_onTap();
    }

private:
    QColor m_border;
    qreal m_width;
    std::function<void()> m_onTap;
};

} // namespace

ScalePickerTiming &scalePickerTiming()
{
    static ScalePickerTiming timing;
    return timing;
}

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
    case ScaleColour::BlueGrey:
        break;
    }
    return theme::scaleBlueGrey;
}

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

ScalePickerResult ScalePickerResult::clearedResult()
{
    ScalePickerResult r;
    r.cleared = true;
    return r;
}

ScalePickerDialog::ScalePickerDialog(ScalePickerParams params,
                                     std::shared_ptr<std::optional<ScalePickerResult>> result, QWidget *parent)
    : QWidget(parent)
    , _params(std::move(params))
    , _result(std::move(result))
    , _poller(new ScalePoller(scalePickerTiming().pollIntervalMs, this))
{
    setObjectName(QStringLiteral("scalePickerDialog"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, theme::scaleSurface);
    setPalette(pal);
    setMaximumSize(560, 580);
    setMinimumWidth(480);

    _scaledTare = _params.scaledTare;
    _step = _firstStep();
    _poller->setWindowMs(scalePickerTiming().pollWindowMs);

    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(20, 18, 20, 16);
    root->setSpacing(12);

    // Header
    auto *header = new QHBoxLayout;
    header->addWidget(new GlyphLabel(QStringLiteral("scale"), theme::scaleText, 28));
    auto *titles = new QVBoxLayout;
    titles->setSpacing(2);
    titles->addWidget(label(QStringLiteral("Scale Reader"), theme::font(18, 700), theme::scaleText,
                            QStringLiteral("scaleReaderTitle")));
    auto *where = new QHBoxLayout;
    where->setSpacing(4);
    where->addWidget(new GlyphLabel(QStringLiteral("place"), theme::scaleTextDim, 14));
    const QString yard = CurrentYard::value();
    where->addWidget(label(yard + QStringLiteral(" Yard"), theme::font(12), theme::scaleTextDim,
                           QStringLiteral("scaleYardLabel")));
    where->addStretch();
    titles->addLayout(where);
    header->addLayout(titles, 1);
    _liveBadge = label(QStringLiteral("⬤  LIVE"), theme::font(11, 700), theme::scaleLive,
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
    _bannerText = label(QString(), theme::font(13, 600), theme::scaleText, QStringLiteral("scaledTareBannerText"));
    bannerLayout->addWidget(_bannerText);
    bannerLayout->addWidget(label(QStringLiteral("saving again replaces it"), theme::font(11), theme::scaleTextDim));
    root->addWidget(_banner);

    // Body
    _body = new QWidget;
    _bodyLayout = new QVBoxLayout(_body);
    _bodyLayout->setContentsMargins(0, 0, 0, 0);
    _bodyLayout->setSpacing(8);
    auto *scroll = new FitScrollArea(_body);
    _body->setAutoFillBackground(false);
    root->addWidget(scroll, 1);

    // Footer
    _footer = new QWidget;
    _footerLayout = new QHBoxLayout(_footer);
    _footerLayout->setContentsMargins(0, 0, 0, 0);
    root->addWidget(_footer);

    connect(_poller, &ScalePoller::entryChanged, this, [this] { _redraw(); });

    const QString presetKind = !_params.presetTare ? QStringLiteral("none") : QStringLiteral("double");
    qCInfo(lcScalePicker).noquote()
        << "[ScalePicker.init] mode=" + QString::fromLatin1(_isStandalone() ? "standalone" : "transaction")
        << "containerNumber=" + _params.containerNumber.value_or(QStringLiteral("none"))
        << "equipmentId=" + _params.equipmentId.value_or(QStringLiteral("none"))
        << "presetTare=" + (_params.presetTare ? number(*_params.presetTare) : QStringLiteral("none")) << "("
               + presetKind + ")"
        << "scaledTare=" + (_scaledTare ? number(*_scaledTare) : QStringLiteral("none"))
        << "specialLoadLimit=" + _params.specialLoadLimit.toString();
    _redraw();
}

ScalePickerDialog::~ScalePickerDialog()
{
    _onClosed();
}

void ScalePickerDialog::start(QPointer<OverlayDialog> overlay)
{
    _overlay = overlay;
    if (_overlay)
        connect(_overlay, &OverlayDialog::closed, this, &ScalePickerDialog::_onClosed);
    launch(_loadConfig(), QStringLiteral("scale list"));
}

const std::vector<ScaleEntry> &ScalePickerDialog::scales() const
{
    return _poller->entries();
}

std::optional<int> ScalePickerDialog::selectedIndex() const
{
    return _poller->selectedIndex();
}

const ScaleEntry *ScalePickerDialog::_selected() const
{
    return _poller->selected();
}

bool ScalePickerDialog::_isTipperSelected() const
{
    const ScaleEntry *entry = _selected();
    return entry && entry->isTipper();
}

bool ScalePickerDialog::_hasPresetTare() const
{
    return _params.presetTare && *_params.presetTare > 0;
}

bool ScalePickerDialog::_canSendSystemTare() const
{
    return _isTipperSelected() && _hasPresetTare();
}

bool ScalePickerDialog::_hasScaledTare() const
{
    return _scaledTare && *_scaledTare > 0;
}

bool ScalePickerDialog::_canSendScaledTare() const
{
    return _isTipperSelected() && _hasScaledTare();
}

bool ScalePickerDialog::_canSaveScaledTare() const
{
    return _isTipperSelected() && _params.equipmentId && _heldTare;
}

bool ScalePickerDialog::_hasContainerNumber() const
{
    return _params.containerNumber && !_params.containerNumber->isEmpty();
}

int ScalePickerDialog::_firstStep() const
{
    // Without a container number there is no id to send: the sequence
    // starts at the tare.
    return _hasContainerNumber() ? 0 : 1;
}

void ScalePickerDialog::_onClosed()
{
    if (_closed)
        return;
    _closed = true;
    _poller->stop();
    _httpClient.reset();
}

void ScalePickerDialog::_closeWith(std::optional<ScalePickerResult> result)
{
    if (_closed)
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
    if (_params.liveController)
        _params.liveController->clear();
    _closeWith(ScalePickerResult::clearedResult());
}

QCoro::Task<void> ScalePickerDialog::_loadConfig()
{
    QPointer<ScalePickerDialog> self(this);
    const QString yard = CurrentYard::value();
    const std::optional<QUrl> url = scaleListUrl();
    std::optional<QString> problem;
    std::optional<std::vector<ScaleEntry>> entries;
    bool noYard = false;
    if (!url) {
        qCWarning(lcScalePicker).noquote() << "Scale config: the file store is not an https address";
        problem = QStringLiteral("Could not reach scale configuration");
    } else {
        HttpClientOptions options;
        options.connectTimeoutMs = scalePickerTiming().listTimeoutMs;
        options.receiveTimeoutMs = scalePickerTiming().listTimeoutMs;
        options.maxReplyBytes = 1024 * 1024;
        _httpClient = std::make_unique<HttpClient>(Api::instance().network(), options);
        auto call = settle(_httpClient->get(url->toString(QUrl::FullyEncoded)));
        Settled<HttpReply> reply = co_await std::move(call);
        if (!self || _closed)
            co_return;
        try {
            if (reply.error)
                std::rethrow_exception(reply.error);
            if (reply.value->status != 200) {
                problem = QStringLiteral("Failed to load config (%1)").arg(reply.value->status);
            } else {
                entries = ScaleList::fromFile(reply.value->body, yard);
                noYard = !entries;
            }
        } catch (const std::exception &e) {
            qCWarning(lcScalePicker).noquote() << "Scale config:" << QString::fromUtf8(e.what());
            problem = QStringLiteral("Could not reach scale configuration");
        }
    }
    _loading = false;
    if (problem) {
        _error = problem;
    } else if (noYard) {
        _error = QStringLiteral("No scales for: ") + yard;
    } else {
        _poller->setEntries(std::move(*entries));
        if (_params.currentSelectedScaleName) {
            const auto &list = _poller->entries();
            for (size_t i = 0; i < list.size(); ++i) {
                if (list[i].name == *_params.currentSelectedScaleName) {
                    _poller->select(int(i));
                    break;
                }
            }
        }
    }
    _redraw();
}

void ScalePickerDialog::selectScale(int index)
{
    if (_closed || _poller->selectedIndex() == index)
        return;
    _step = _firstStep();
    _heldTare.reset();
    _poller->select(index);
    _redraw();
}

void ScalePickerDialog::sendId()
{
    if (!_hasContainerNumber() || _busy[SendId])
        return;
    launch(_sendCmd(QStringLiteral("Send ID"), *_params.containerNumber, true), QStringLiteral("scale send id"));
}

void ScalePickerDialog::print()
{
    if (_step < 2 || _busy[Print])
        return;
    launch(_sendCmd(QStringLiteral("Print"), QStringLiteral("PRINT"), false), QStringLiteral("scale print"));
}

void ScalePickerDialog::zeroReset()
{
    if (_busy[Zero] || !_selected())
        return;
    launch(_onZeroPressed(), QStringLiteral("scale zero"));
}

void ScalePickerDialog::tarePressed()
{
    if (_step < 1 || _busy[Tare])
        return;
    launch(_onTarePressed(), QStringLiteral("scale tare"));
}

void ScalePickerDialog::saveScaledTarePressed()
{
    launch(_onSaveScaledTarePressed(), QStringLiteral("scaled tare save"));
}

void ScalePickerDialog::useWeight()
{
    if (_step < 3)
        return;
    launch(_confirm(), QStringLiteral("scale use weight"));
}

QCoro::Task<void> ScalePickerDialog::_sendCmd(QString label, QString command, bool isContainerId)
{
    QPointer<ScalePickerDialog> self(this);
    const ScaleEntry *selected = _selected();
    if (!selected)
        co_return;
    const ScaleEntry entry = *selected;
    qCInfo(lcScalePicker).noquote() << "[ScalePicker._sendCmd] BUTTON=" + label << "scale=" + entry.name
                                    << "kind=" + entry.kindName() << "command=" + command;
    if (isContainerId && !isValidContainerNumber(command)) {
        showErrorSnackBar(kInvalidNumber);
        co_return;
    }
    const Busy flag = isContainerId ? SendId : Print;
    _busy[flag] = true;
    _redraw();
    ScaleCommandOptions options;
    options.isContainerId = isContainerId;
    auto call = settle(dispatchScaleCommand(entry, command, options));
    Settled<QString> outcome = co_await std::move(call);
    if (outcome.value) {
        showSuccessSnackbar(isContainerId ? QStringLiteral("Container ID sent") : QStringLiteral("Print command sent"));
        if (self && !_closed) {
            if (isContainerId && _step == 0)
                _step = 1;
            if (!isContainerId && _step < 3)
                _step = 3;
        }
    } else {
        showErrorSnackBar(QStringLiteral("Command failed: ") + failureText(outcome.error));
    }
    if (self && !_closed) {
        _busy[flag] = false;
        _redraw();
    }
}

QCoro::Task<void> ScalePickerDialog::_onZeroPressed()
{
    QPointer<ScalePickerDialog> self(this);
    const ScaleEntry entry = *_selected();
    qCInfo(lcScalePicker).noquote() << "[ScalePicker._onZeroPressed] BUTTON=Zero" << "scale=" + entry.name
                                    << "kind=" + entry.kindName();
    _busy[Zero] = true;
    _redraw();
    ScaleCommandOptions options;
    QString command = QStringLiteral("ZERO");
    if (entry.kind == ScaleEntry::Kind::Zm405) {
        command = QStringLiteral("TARE");
        options.preset = 0;
        options.allowZmCustomTare = true;
    }
    auto call = settle(dispatchScaleCommand(entry, command, options));
    Settled<QString> outcome = co_await std::move(call);
    if (outcome.value) {
        if (self && !_closed) {
            _step = _firstStep();
            _heldTare.reset();
        }
        showSuccessSnackbar(QStringLiteral("Scale reset — start over with Send ID"));
    } else {
        showErrorSnackBar(QStringLiteral("Reset failed: ") + failureText(outcome.error));
    }
    if (self && !_closed) {
        _busy[Zero] = false;
        _redraw();
    }
}

QCoro::Task<void> ScalePickerDialog::_onTarePressed()
{
    QPointer<ScalePickerDialog> self(this);
    const ScaleEntry *selected = _selected();
    if (!selected)
        co_return;
    const ScaleEntry entry = *selected;
    qCInfo(lcScalePicker).noquote() << "[ScalePicker._onTarePressed] BUTTON=\"Tare\" scale=" + entry.name
                                    << "type=" + entry.kindName() << "scaleType=" + entry.scaleType.value_or(QString())
                                    << "isTipper=" << entry.isTipper() << "canSendSystemTare=" << _canSendSystemTare()
                                    << "presetTare=" << (_params.presetTare ? *_params.presetTare : 0.0);
    std::optional<qint64> presetKg;
    if (_canSendSystemTare())
        presetKg = ScaleData::wholeWeight(*_params.presetTare);
    std::optional<qint64> scaledKg;
    if (_canSendScaledTare())
        scaledKg = ScaleData::wholeWeight(*_scaledTare);
    auto dialog = showTareChoiceDialog(entry.name, presetKg, scaledKg);
    const std::optional<QString> choice = co_await std::move(dialog);
    qCInfo(lcScalePicker).noquote() << "[ScalePicker._onTarePressed] choice=" + choice.value_or(QStringLiteral("none"))
                                    << "presetVal=" << presetKg.value_or(-1) << "scaledVal=" << scaledKg.value_or(-1);
    if (!self || _closed || !choice)
        co_return;
    // The scale chosen may have changed while the choice was open.
    const ScaleEntry *now = _selected();
    if (!now)
        co_return;
    std::optional<QString> option;
    std::optional<qint64> preset;
    if (*choice == QLatin1String("tare")) {
        option = QStringLiteral("Live");
    } else if (*choice == QLatin1String("zero")) {
        option = QStringLiteral("Zero");
        preset = 0;
    } else if (*choice == QLatin1String("preset") && presetKg) {
        option = QStringLiteral("System");
        preset = presetKg;
    } else if (*choice == QLatin1String("scaled") && scaledKg) {
        option = QStringLiteral("Scaled");
        preset = scaledKg;
    }
    if (!option)
        co_return;
    auto send = _sendTare(*now, *option, preset);
    co_await std::move(send);
}

QCoro::Task<void> ScalePickerDialog::_sendTare(ScaleEntry entry, QString option, std::optional<qint64> preset)
{
    QPointer<ScalePickerDialog> self(this);
    qCInfo(lcScalePicker).noquote() << "[ScalePicker._sendTare] scale=" + entry.name
                                    << "preset=" + (preset ? QString::number(*preset) : QStringLiteral("none"))
                                    << "option=" + option;
    const std::optional<ScaleData> reading = entry.reading;
    std::optional<qint64> held = preset;
    if (!held && reading)
        held = reading->gross;
    _busy[Tare] = true;
    _redraw();
    ScaleCommandOptions options;
    options.preset = preset;
    options.allowZmCustomTare = true;
    auto call = settle(dispatchScaleCommand(entry, QStringLiteral("TARE"), options));
    Settled<QString> outcome = co_await std::move(call);
    if (outcome.value) {
        if (self && !_closed) {
            if (_step < 2)
                _step = 2;
            if (held) {
                TareSnapshot snapshot;
                snapshot.value = *held;
                snapshot.unit = preset ? QStringLiteral("kg") : reading->unit;
                snapshot.option = option;
                snapshot.sentAt = QDateTime::currentDateTime();
                snapshot.reading = reading;
                _heldTare = snapshot;
            }
            _redraw();
        }
        if (!held || *held <= 0)
            showSuccessSnackbar(option + QStringLiteral(" tare sent"));
        else
            showSuccessSnackbar(option + QStringLiteral(" tare sent · holding ") + QString::number(*held)
                                + QStringLiteral(" kg for Save"));
    } else if (isUnsupported(outcome.error)) {
        const QString text = failureText(outcome.error);
        showErrorSnackBar(text.isEmpty() ? QStringLiteral("TARE preset unsupported on this scale") : text);
    } else {
        showErrorSnackBar(QStringLiteral("Tare failed: ") + failureText(outcome.error));
    }
    if (self && !_closed) {
        _busy[Tare] = false;
        _redraw();
    }
}

QCoro::Task<void> ScalePickerDialog::_onSaveScaledTarePressed()
{
    QPointer<ScalePickerDialog> self(this);
    const ScaleEntry *selected = _selected();
    if (!selected || !_params.equipmentId || _savingScaledTare)
        co_return;
    const ScaleEntry entry = *selected;
    if (!_heldTare) {
        showErrorSnackBar(QStringLiteral("Send a tare first — the value you send is what gets saved"));
        co_return;
    }
    const TareSnapshot held = *_heldTare;
    const QString unit = held.unit.trimmed().toLower();
    if (!unit.isEmpty() && unit != QLatin1String("kg")) {
        showErrorSnackBar(QStringLiteral("Scale was reading in \"") + held.unit
                          + QStringLiteral("\" when the tare was sent — Scaled Tare Weight must be in kg. Switch the "
                                           "scale to kg and tare again."));
        co_return;
    }
    if (held.value <= 0) {
        if (held.option == QLatin1String("Zero"))
            showErrorSnackBar(QStringLiteral("Zero tare has no value to save — send a Live or System tare first"));
        else
            showErrorSnackBar(QStringLiteral("Held tare is ") + QString::number(held.value)
                              + QStringLiteral(" kg — nothing to save. Tare again with the container on the scale."));
        co_return;
    }
    auto ask = showSaveScaledTareDialog(_params.containerNumber, entry.name, held.value, _scaledTare,
                                        _params.equipmentStatus);
    const std::optional<bool> confirmed = co_await std::move(ask);
    if (!self || _closed || confirmed != true)
        co_return;
    _savingScaledTare = true;
    _redraw();
    const QString equipmentId = *_params.equipmentId;
    auto call = settle(TerminalService().setScaledTare(equipmentId, held.value));
    Settled<bool> outcome = co_await std::move(call);
    bool saved = outcome.value.value_or(false);
    if (outcome.error && self && !_closed)
        showErrorSnackBar(QStringLiteral("Could not save Scaled Tare Weight: ") + failureText(outcome.error));
    if (!self || _closed)
        co_return;
    _savingScaledTare = false;
    if (saved)
        _scaledTare = double(held.value);
    _redraw();
    if (!saved)
        co_return;
    showSuccessSnackbar(QStringLiteral("Saved ") + QString::number(held.value) + QStringLiteral(" kg as Scaled Tare Weight"));
    if (!_isStandalone())
        co_return;
    ScaleData ticket;
    const std::optional<ScaleData> &r = held.reading;
    ticket.gross = r ? r->gross : held.value;
    ticket.tare = held.value;
    ticket.net = ticket.gross - held.value;
    if (r) {
        ticket.aux0 = r->aux0;
        ticket.aux1 = r->aux1;
        ticket.aux2 = r->aux2;
        ticket.aux3 = r->aux3;
    }
    ticket.unit = held.unit;
    ticket.weighMode = r ? r->weighMode : QString();
    ticket.aux12 = r ? r->aux12 : QString();
    ticket.scaleName = r ? r->scaleName : entry.name;
    ticket.containerId = _params.containerNumber ? *_params.containerNumber : (r ? r->containerId : QString());
    auto upload = _generateAndUploadTicket(ticket, held.sentAt);
    const bool uploaded = co_await std::move(upload);
    if (uploaded && self && !_closed)
        _closeWith(ScalePickerResult::scaledTareSaved(held.value));
}

QCoro::Task<void> ScalePickerDialog::_confirm()
{
    QPointer<ScalePickerDialog> self(this);
    const ScaleEntry *selected = _selected();
    if (!selected || _confirming)
        co_return;
    const ScaleEntry entry = *selected;
    // Only a reading of the present window: one the scale stopped renewing
    // is no weight of what stands on it now.
    if (!entry.reading || entry.status || !_poller->isLive(*_poller->selectedIndex())) {
        showErrorSnackBar(kNoData);
        co_return;
    }
    if (_params.containerNumber && !_params.containerNumber->isEmpty()
        && !isValidContainerNumber(*_params.containerNumber)) {
        showErrorSnackBar(kInvalidNumber);
        co_return;
    }
    const ScaleData reading = *entry.reading;
    _confirming = true;
    _redraw();
    auto done = qScopeGuard([self] {
        if (self && !self->_closed) {
            self->_confirming = false;
            self->_redraw();
        }
    });
    if (_hasContainerNumber()) {
        ScaleCommandOptions options;
        options.isContainerId = true;
        options.waitResponse = false;
        auto call = settle(dispatchScaleCommand(entry, *_params.containerNumber, options));
        Settled<QString> sent = co_await std::move(call);
        if (sent.error)
            qCWarning(lcScalePicker).noquote() << "Container ID dispatch failed (non-fatal):" << failureText(sent.error);
        if (!self || _closed)
            co_return;
    }
    std::optional<qint64> preset;
    if (_canSendSystemTare())
        preset = ScaleData::wholeWeight(*_params.presetTare);
    bool presetUsed = false;
    {
        ScaleCommandOptions options;
        options.preset = preset;
        options.waitResponse = false;
        auto call = settle(dispatchScaleCommand(entry, QStringLiteral("TARE"), options));
        Settled<QString> sent = co_await std::move(call);
        if (sent.value) {
            presetUsed = preset.has_value();
        } else if (isUnsupported(sent.error)) {
            ScaleCommandOptions plain;
            plain.waitResponse = false;
            auto fallback = settle(dispatchScaleCommand(entry, QStringLiteral("TARE"), plain));
            Settled<QString> again = co_await std::move(fallback);
            if (again.error)
                qCWarning(lcScalePicker).noquote()
                    << "Fallback TARE dispatch failed (non-fatal):" << failureText(again.error);
        } else {
            qCWarning(lcScalePicker).noquote() << "TARE dispatch failed (non-fatal):" << failureText(sent.error);
        }
    }
    if (!self || _closed)
        co_return;
    ScaleData ticket = reading;
    ticket.tare = presetUsed ? *preset : reading.tare;
    const std::optional<qint64> net = ScaleData::netOf(reading.gross, ticket.tare);
    if (!net) {
        showErrorSnackBar(QStringLiteral("No net weight: the tare %1 is more than the gross %2")
                              .arg(ticket.tare)
                              .arg(reading.gross));
        co_return;
    }
    ticket.net = *net;
    ticket.containerId = _params.containerNumber ? *_params.containerNumber : reading.containerId;
    if (_params.liveController)
        _params.liveController->setText(QString::number(ticket.net));
    auto upload = _generateAndUploadTicket(ticket, std::nullopt);
    const bool uploaded = co_await std::move(upload);
    if (uploaded && self && !_closed)
        _closeWith(ScalePickerResult::selected(entry, scaleColour(entry.color)));
}

QCoro::Task<bool> ScalePickerDialog::_generateAndUploadTicket(ScaleData data, std::optional<QDateTime> timestamp)
{
    const ScaleEntry *selected = _selected();
    if (!selected)
        co_return false;
    auto dialog = showScaleTicketDialog(*selected, data, _params.containerNumber, _params.equipmentId, timestamp);
    co_return co_await std::move(dialog);
}

void ScalePickerDialog::_redraw()
{
    const ScaleEntry *selected = _selected();
    _liveBadge->setVisible(selected);
    _zeroButton->setVisible(selected);
    _zeroButton->setEnabled(!_busy[Zero]);
    _zeroButton->setText(_busy[Zero] ? QStringLiteral("…  Zero / Reset") : QStringLiteral("Zero / Reset"));
    _banner->setVisible(_hasScaledTare());
    if (_scaledTare)
        _bannerText->setText(QStringLiteral("Scaled Tare on record: ") + number(*_scaledTare) + QStringLiteral(" kg"));

    // Body
    while (QLayoutItem *item = _bodyLayout->takeAt(0)) {
        if (QWidget *w = item->widget()) {
            // Out of the tree at once; gone once the event that asked ends.
            w->hide();
            w->setParent(nullptr);
            w->deleteLater();
        }
        delete item;
    }
    if (_loading) {
        auto *row = new QWidget;
        auto *h = new QHBoxLayout(row);
        h->addWidget(new Spinner(theme::scaleText, 22));
        h->addWidget(label(QStringLiteral("Connecting to scales…"), theme::font(14), theme::scaleTextDim,
                           QStringLiteral("scaleBodyMessage")),
                     1);
        _bodyLayout->addWidget(row);
    } else if (_error) {
        auto *row = new QWidget;
        auto *h = new QHBoxLayout(row);
        h->addWidget(new GlyphLabel(QStringLiteral("warning"), theme::scaleOrangeAccent, 22));
        h->addWidget(label(*_error, theme::font(14), theme::scaleText, QStringLiteral("scaleBodyMessage")), 1);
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
    _footerLayout->addWidget(label(QStringLiteral("Refreshing every second"), theme::font(12), theme::scaleTextDim));
    if (!selected) {
        _footerLayout->addWidget(label(QStringLiteral("Tap a scale to select"), theme::font(12, 600),
                                       theme::scaleText, QStringLiteral("scaleFooterHint")));
        _footerLayout->addStretch();
        return;
    }
    _footerLayout->addStretch();
    auto *leave = new QPushButton(_isStandalone() ? QStringLiteral("Close") : QStringLiteral("Remove"));
    leave->setObjectName(_isStandalone() ? QStringLiteral("scaleStandaloneClose") : QStringLiteral("scaleRemoveButton"));
    if (_isStandalone())
        connect(leave, &QPushButton::clicked, this, &ScalePickerDialog::closeWithoutResult);
    else
        connect(leave, &QPushButton::clicked, this, &ScalePickerDialog::removeAndClose);
    _footerLayout->addWidget(leave);
    if (_isTipperSelected() && _params.equipmentId) {
        const QString caption = _savingScaledTare ? QStringLiteral("Saving…")
                                : _isStandalone() ? QStringLiteral("Save as Tare Weight")
                                                  : QStringLiteral("Save Tare");
        auto *save = new QPushButton(caption);
        save->setObjectName(QStringLiteral("scaleSaveTareButton"));
        save->setEnabled(!_savingScaledTare && _canSaveScaledTare());
        connect(save, &QPushButton::clicked, this, &ScalePickerDialog::saveScaledTarePressed);
        _footerLayout->addWidget(save);
    }
    if (!_isStandalone()) {
        auto *use = new QPushButton(_confirming ? QStringLiteral("Preparing…") : QStringLiteral("Use Weight"));
        use->setObjectName(QStringLiteral("scaleUseWeightButton"));
        use->setEnabled(!_confirming && _step == 3);
        connect(use, &QPushButton::clicked, this, &ScalePickerDialog::useWeight);
        _footerLayout->addWidget(use);
    }
}

QWidget *ScalePickerDialog::_buildTile(int index)
{
    const ScaleEntry &entry = scales()[size_t(index)];
    const bool isSelected = _poller->selectedIndex() == index;
    const QColor colour = scaleColour(entry.color);
    auto *tile = new Tile(isSelected ? colour : theme::scaleTileBorder, isSelected ? 2.0 : 1.0,
                          [this, index] { selectScale(index); });
    tile->setObjectName(QStringLiteral("scaleTile"));
    tile->setProperty("scaleIndex", index);
    auto *column = new QVBoxLayout(tile);
    column->setContentsMargins(14, 12, 14, 12);
    column->setSpacing(10);
    auto *row = new QHBoxLayout;
    const bool offline = entry.status.has_value();
    row->addWidget(new Dot(offline ? theme::scaleDotOffline : colour, !offline));
    auto *names = new QVBoxLayout;
    names->setSpacing(2);
    names->addWidget(label(entry.name, theme::font(15, 700), offline ? theme::scaleTextDim : theme::scaleText,
                           QStringLiteral("scaleTileName")));
    names->addWidget(label(QStringLiteral("BS") + QString::number(entry.shortcode), theme::font(11),
                           theme::scaleTextDim, QStringLiteral("scaleTileCode")));
    // A reading the scale sent and that was refused says why.
    if (const std::optional<QString> refusal = _poller->refusal(index)) {
        QLabel *problem = label(*refusal, theme::font(11), theme::scaleOffline, QStringLiteral("scaleTileProblem"));
        problem->setWordWrap(true);
        names->addWidget(problem);
    }
    row->addLayout(names, 1);
    QLabel *value = nullptr;
    if (entry.isMisconfigured()) {
        value = label(QStringLiteral("MISCONFIGURED"), theme::font(12, 700), theme::scaleOffline);
    } else if (!isSelected) {
        value = label(QStringLiteral("TAP TO READ"), theme::font(11, 600), theme::scaleTextDim);
    } else if (offline) {
        value = label(QStringLiteral("OFFLINE"), theme::font(14, 700), theme::scaleOffline);
    } else if (!entry.reading) {
        auto *spinner = new Spinner(colour, 24);
        spinner->setObjectName(QStringLiteral("scaleTileSpinner"));
        row->addWidget(spinner);
    } else {
        value = label(QString::number(entry.reading->net) + QStringLiteral(" KG"), theme::font(22, 700),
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

QWidget *ScalePickerDialog::_buildCommandBar()
{
    auto *bar = new QWidget;
    bar->setObjectName(QStringLiteral("scaleCommandBar"));
    auto *h = new QHBoxLayout(bar);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(8);
    const bool hasNumber = _hasContainerNumber();
    auto *sendIdButton = new CmdButton(
        QStringLiteral("badge"), QStringLiteral("Send ID"), hasNumber ? *_params.containerNumber : QStringLiteral("—"),
        hasNumber, _busy[SendId],
        !_params.containerNumber ? QStringLiteral("No container number")
                                 : QStringLiteral("Send ") + *_params.containerNumber,
        [this] { sendId(); });
    sendIdButton->setObjectName(QStringLiteral("scaleSendIdButton"));
    auto *tareButton = new CmdButton(
        QStringLiteral("balance"), QStringLiteral("Tare"),
        _canSendSystemTare() ? number(*_params.presetTare) : QStringLiteral("set"), _step >= 1, _busy[Tare],
        _step == 0 ? QStringLiteral("Send the container ID first") : QStringLiteral("Choose TARE command"),
        [this] { tarePressed(); });
    tareButton->setObjectName(QStringLiteral("scaleTareButton"));
    auto *printButton = new CmdButton(
        QStringLiteral("print"), QStringLiteral("Print"), QStringLiteral("ticket"), _step >= 2, _busy[Print],
        _step < 2 ? QStringLiteral("Send the tare first") : QStringLiteral("Send PRINT command"), [this] { print(); });
    printButton->setObjectName(QStringLiteral("scalePrintButton"));
    h->addWidget(sendIdButton, 1);
    h->addWidget(tareButton, 1);
    h->addWidget(printButton, 1);
    return bar;
}

QCoro::Task<std::optional<ScalePickerResult>> showScalePickerDialog(ScalePickerParams params)
{
    auto result = std::make_shared<std::optional<ScalePickerResult>>();
    auto *card = new ScalePickerDialog(std::move(params), result);
    QPointer<OverlayDialog> dialog = OverlayManager::instance().openDialog(card, true);
    if (!dialog)
        co_return std::nullopt;
    card->start(dialog);
    auto closing = waitUntilClosed(dialog);
    co_await std::move(closing);
    co_return *result;
}

} // namespace yard
