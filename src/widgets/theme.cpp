#include "widgets/theme.h"

#include "widgets/focus_mark.h"
#include "widgets/sign_in_backdrop_picture.h"

#include "widgets/bundled_font.h"
#include "widgets/box_shadow.h"

#include "utils/picture_pages.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImageReader>
#include <QLabel>
#include <QLoggingCategory>
#include <QPalette>
#include <QResource>
#include <QScreen>
#include <QStyle>
#include <QStyleFactory>
#include <QWidget>

#include <cstdlib>
#include <future>
#include <map>
#include <mutex>

// Outside any namespace, as the resource initialiser requires.
static void initBundledResources()
{
    Q_INIT_RESOURCE(resources);
}

namespace yard::theme {

namespace {

Q_LOGGING_CATEGORY(lcTheme, "yard.theme")

// The families the bundled font files registered under. Font files do not
// always agree on their family name (one build of a typeface may call itself
// "Outfit", another "Outfit Thin"), so the names are read back from the font
// database instead of being assumed.
struct LoadedFonts
{
    QString ui;
    std::map<int, QString> uiByWeight; // OpenType weight -> family of that file
    QString icon;
};

// The bundled faces registered with the font database, and their families.
// Touches nothing but the font database, whose functions are safe on any
// thread.
LoadedFonts registerFonts()
{
    initResources();
    LoadedFonts fonts;
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        qCWarning(lcTheme) << "fonts need a GUI application; using the system faces";
    } else {
        // The regular weight first: its family is the one every widget asks for.
        for (int weight : {400, 300, 500, 600, 700}) {
            const QString family = bundledFontFamily(
                QStringLiteral(":/fonts/outfit/outfit-latin-%1-normal.ttf").arg(weight));
            if (family.isEmpty())
                continue;
            fonts.uiByWeight[weight] = family;
            if (fonts.ui.isEmpty())
                fonts.ui = family;
        }
        fonts.icon = bundledFontFamily(QStringLiteral(":/fonts/material-icons/material-icons.ttf"));
    }

    if (fonts.ui.isEmpty())
        fonts.ui = QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
    if (fonts.icon.isEmpty())
        fonts.icon = QStringLiteral("Material Icons");
    return fonts;
}

const LoadedFonts &registeredFonts()
{
    static const LoadedFonts fonts = registerFonts();
    return fonts;
}

const LoadedFonts &loadedFonts()
{
    const LoadedFonts &fonts = registeredFonts();
    // Lets the style sheet and any widget ask for the typeface by its plain
    // name whatever the font files call themselves. The table of substitutes
    // has no lock of its own: this stays on the UI thread.
    static const bool substituted = [&fonts] {
        const QString outfit = QStringLiteral("Outfit");
        if (fonts.ui != outfit && !QFont::substitutes(outfit).contains(fonts.ui))
            QFont::insertSubstitution(outfit, fonts.ui);
        return true;
    }();
    Q_UNUSED(substituted);
    return fonts;
}

// The monospace face shows ids in a few dialogs only: it is registered when
// first asked for, not at start.
QString loadMonoFamily()
{
    initResources();
    QString mono;
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        for (int weight : {400, 700}) {
            const QString family = bundledFontFamily(
                QStringLiteral(":/fonts/roboto-mono/roboto-mono-latin-%1-normal.ttf").arg(weight));
            if (mono.isEmpty())
                mono = family;
        }
    }
    if (mono.isEmpty())
        mono = QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
    return mono;
}

const QString &monoFamily()
{
    static const QString family = loadMonoFamily();
    return family;
}

// The backdrop decoded on a worker, until a sign-in screen takes it.
struct BackdropPrefetch
{
    std::mutex lock;
    std::future<QImage> image;
};

BackdropPrefetch &backdropPrefetch()
{
    static BackdropPrefetch prefetch;
    return prefetch;
}

QPalette lightPalette()
{
    QPalette p;
    const QColor text(Qt::black);
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        p.setColor(group, QPalette::Window, pageBackground);
        p.setColor(group, QPalette::WindowText, text);
        p.setColor(group, QPalette::Base, white);
        p.setColor(group, QPalette::AlternateBase, pageBackground);
        p.setColor(group, QPalette::Text, text);
        p.setColor(group, QPalette::PlaceholderText, textHint);
        p.setColor(group, QPalette::Button, white);
        p.setColor(group, QPalette::ButtonText, navy);
        p.setColor(group, QPalette::BrightText, white);
        p.setColor(group, QPalette::Highlight, navy);
        p.setColor(group, QPalette::HighlightedText, white);
        p.setColor(group, QPalette::Link, navy);
        p.setColor(group, QPalette::LinkVisited, navy);
        p.setColor(group, QPalette::ToolTipBase, white);
        p.setColor(group, QPalette::ToolTipText, text);
        p.setColor(group, QPalette::Light, white);
        p.setColor(group, QPalette::Midlight, divider);
        p.setColor(group, QPalette::Mid, textHint);
        p.setColor(group, QPalette::Dark, textSecondary);
        p.setColor(group, QPalette::Shadow, QColor(0, 0, 0, 80));
    }
    p.setColor(QPalette::Disabled, QPalette::Window, pageBackground);
    p.setColor(QPalette::Disabled, QPalette::Base, pageBackground);
    p.setColor(QPalette::Disabled, QPalette::Button, divider);
    p.setColor(QPalette::Disabled, QPalette::WindowText, textHint);
    p.setColor(QPalette::Disabled, QPalette::Text, textHint);
    p.setColor(QPalette::Disabled, QPalette::ButtonText, textHint);
    p.setColor(QPalette::Disabled, QPalette::PlaceholderText, textHint);
    p.setColor(QPalette::Disabled, QPalette::Highlight, textSecondary);
    p.setColor(QPalette::Disabled, QPalette::HighlightedText, white);
    return p;
}

QString styleSheet()
{
    QFile file(styleSheetPath);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        qCWarning(lcTheme) << "could not read the style sheet" << file.fileName();
        return QString();
    }
    return QString::fromUtf8(file.readAll());
}

} // namespace

QString bundledFontFamily(const QString &path)
{
    initResources();
    // The bundled faces are stored as plain TrueType, uncompressed: the font
    // database reads them where they lie in the program instead of a copy,
    // and nothing has to unpack them first.
    const QResource resource(path);
    int id = -1;
    if (resource.isValid() && resource.compressionAlgorithm() == QResource::NoCompression && resource.size() > 0)
        id = QFontDatabase::addApplicationFontFromData(
            QByteArray::fromRawData(reinterpret_cast<const char *>(resource.data()), qsizetype(resource.size())));
    else
        id = QFontDatabase::addApplicationFont(path);
    if (id < 0) {
        qCWarning(lcTheme) << "could not load the font" << path;
        return QString();
    }
    const QStringList families = QFontDatabase::applicationFontFamilies(id);
    return families.isEmpty() ? QString() : families.first();
}

QImage bundledImage(const QString &path)
{
    initResources();
    QImageReader reader(path, QFileInfo(path).suffix().toLower().toLatin1());
    reader.setAutoDetectImageFormat(false);
    // Decoded into the picture made for it, so that a large one (the
    // sign-in backdrop) has pages of its own that go back to the system when
    // the picture goes.
    QImage image;
    if (const QSize size = reader.size(); size.isValid() && reader.imageFormat() != QImage::Format_Invalid)
        image = pictureOnOwnPages(size, reader.imageFormat());
    if (!reader.read(&image))
        image = QImage();
    if (image.isNull())
        qCWarning(lcTheme) << "could not read the picture" << path << reader.errorString();
    return image;
}

BoxShadow signInCardShadow()
{
    return BoxShadow{16, 30, QPointF(0, 8), QColor(0, 0, 0, 60)};
}

void prefetchSignInBackdrop()
{
    initResources();
    {
        BackdropPrefetch &prefetch = backdropPrefetch();
        const std::lock_guard<std::mutex> guard(prefetch.lock);
        if (!prefetch.image.valid())
            prefetch.image = std::async(std::launch::async, [] { return bundledImage(backgroundStartImagePath); });
    }
    // The card's shadow, at the ratio of the screen the window opens on.
    const QScreen *screen = QGuiApplication::primaryScreen();
    prefetchBoxShadow(QSizeF(signInCardSize), signInCardShadow(), screen ? screen->devicePixelRatio() : 1.0);
}

QImage takeSignInBackdrop(QSize cover)
{
    std::future<QImage> pending;
    {
        BackdropPrefetch &prefetch = backdropPrefetch();
        const std::lock_guard<std::mutex> guard(prefetch.lock);
        pending = std::move(prefetch.image);
    }
    if (pending.valid()) {
        QImage prefetched = pending.get();
        if (prefetched.size() == cover)
            return prefetched;
    }
    return bundledImage(cover == signInBackdropStartSize ? backgroundStartImagePath : backgroundImagePath);
}

void dropSignInBackdropPrefetch()
{
    std::future<QImage> pending;
    {
        BackdropPrefetch &prefetch = backdropPrefetch();
        const std::lock_guard<std::mutex> guard(prefetch.lock);
        pending = std::move(prefetch.image);
    }
    dropBoxShadowPrefetches();
    // Waits for a decode still running, then frees its picture.
}

void initResources()
{
    static const bool done = [] {
        initBundledResources();
        return true;
    }();
    Q_UNUSED(done);
}

QString uiFamily()
{
    return loadedFonts().ui;
}

QFont font(int pixelSize, int weight)
{
    const LoadedFonts &fonts = loadedFonts();
    QFont f(fonts.ui);
    // Where a weight was registered under a family of its own, ask for that
    // family first so the real face is used rather than a synthesised one.
    const auto it = fonts.uiByWeight.find(weight);
    if (it != fonts.uiByWeight.end() && it->second != fonts.ui)
        f.setFamilies({it->second, fonts.ui});
    f.setPixelSize(pixelSize);
    f.setWeight(static_cast<QFont::Weight>(weight));
    return f;
}

namespace {

struct TextLook
{
    TextStyle style;
    int pixelSize;
    int weight;
};

// Sizes and weights of the text styles, smallest first.
constexpr TextLook textLooks[] = {
    {TextStyle::caption, 11, 400},       {TextStyle::captionStrong, 11, 600}, {TextStyle::small, 12, 400},
    {TextStyle::smallStrong, 12, 600},   {TextStyle::detail, 13, 400},        {TextStyle::detailStrong, 13, 600},
    {TextStyle::body, 14, 400},          {TextStyle::bodyMedium, 14, 500},    {TextStyle::bodyStrong, 14, 600},
    {TextStyle::lead, 15, 500},          {TextStyle::leadStrong, 15, 600},    {TextStyle::subtitle, 16, 500},
    {TextStyle::subtitleStrong, 16, 700}, {TextStyle::heading, 18, 700},      {TextStyle::title, 20, 700},
    {TextStyle::titleLarge, 22, 700},    {TextStyle::display, 28, 600},       {TextStyle::hero, 40, 600},
};

const TextLook &lookOf(TextStyle style)
{
    for (const TextLook &look : textLooks) {
        if (look.style == style)
            return look;
    }
    return textLooks[6]; // body; every style is listed
}

} // namespace

QFont font(TextStyle style)
{
    const TextLook &look = lookOf(style);
    return font(look.pixelSize, look.weight);
}

int pixelSize(TextStyle style)
{
    return lookOf(style).pixelSize;
}

int weight(TextStyle style)
{
    return lookOf(style).weight;
}

TextStyle closestTextStyle(int size, int fontWeight)
{
    // The nearest size first, the smaller on a tie (a text never grows past
    // the room it had); then the nearest weight at that size, the lighter on
    // a tie.
    int bestSize = textLooks[0].pixelSize;
    for (const TextLook &look : textLooks) {
        const int d = std::abs(look.pixelSize - size);
        const int best = std::abs(bestSize - size);
        if (d < best || (d == best && look.pixelSize < bestSize))
            bestSize = look.pixelSize;
    }
    const TextLook *chosen = nullptr;
    for (const TextLook &look : textLooks) {
        if (look.pixelSize != bestSize)
            continue;
        if (!chosen || std::abs(look.weight - fontWeight) < std::abs(chosen->weight - fontWeight))
            chosen = &look;
    }
    return chosen->style;
}

QLabel *textLabel(const QString &text, TextStyle style, const QColor &color, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(font(style));
    setTextColor(label, color);
    return label;
}

QLabel *textLabel(const QString &text, TextStyle style, const QColor &color, const QString &objectName, QWidget *parent)
{
    QLabel *label = textLabel(text, style, color, parent);
    label->setObjectName(objectName);
    return label;
}

QFont monoFont(int pixelSize)
{
    QFont f(monoFamily());
    f.setStyleHint(QFont::Monospace);
    f.setFixedPitch(true);
    f.setPixelSize(pixelSize);
    return f;
}

QString iconFamily()
{
    return loadedFonts().icon;
}

QFont iconFont(int pixelSize)
{
    QFont f(loadedFonts().icon);
    f.setPixelSize(pixelSize);
    return f;
}

void setTextColor(QWidget *widget, const QColor &color)
{
    QPalette p = widget->palette();
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(role, color); // every colour group
    widget->setPalette(p);
}

void apply(QApplication &app)
{
    applyStyle(app);
    applyFonts();
}

void applyStyle(QApplication &app)
{
    initResources();
    // The same look on every platform; set once, as a style sheet wraps the
    // style and hides its name afterwards.
    static const bool styled = [] {
        QStyle *fusion = QStyleFactory::create(QStringLiteral("Fusion"));
        if (fusion)
            QApplication::setStyle(fusion);
        return fusion != nullptr;
    }();
    Q_UNUSED(styled);
    QApplication::setPalette(lightPalette());
    focus_mark::install(app);

    static const QString sheet = styleSheet();
    if (app.styleSheet() != sheet) {
        app.setStyleSheet(sheet);
        // The sheet is parsed when the first widget is polished, and kept:
        // a widget polished here has it parsed now, while nothing waits for
        // it (a program reading the system's fonts meanwhile), not while the
        // first screen is built.
        QWidget().ensurePolished();
    }
}

void registerBundledFonts()
{
    registeredFonts();
    // The first font asked for lists the system's faces; listing them now
    // does that here.
    QFontDatabase::families();
}

void applyFonts()
{
    loadedFonts();
    QApplication::setFont(font(TextStyle::body));
}

} // namespace yard::theme
