// Draws the sign-in screen's pictures: the harbour background and the word
// mark. The PNGs are committed under resources/images; run this again only to
// change them:
//
//   cmake --build <build dir> --target yard_make_images
//   <build dir>/tools/assets/yard_make_images <source dir>/resources
//
// Everything is drawn from fixed numbers and a fixed random seed, so the same
// Qt and FreeType give the same pixels.

#include <QDir>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <algorithm>
#include <array>
#include <cstdio>
#include <random>

namespace yard::assets {

namespace {

constexpr int sceneWidth = 1600;
constexpr int sceneHeight = 1000;
constexpr int horizon = 640;   // where the sea meets the sky
constexpr int waterline = 700; // where the ship's hull meets the water

const QColor brandNavy{0x19, 0x1D, 0x31};
const QColor brandRed{0xD2, 0x23, 0x2A};

// Container colours, a little muted so that they sit in the dusk light.
const std::array<QColor, 7> containerColours{
    QColor(0xB8, 0x3A, 0x36), // red
    QColor(0x2F, 0x4E, 0x7A), // blue
    QColor(0xC9, 0x7B, 0x2E), // orange
    QColor(0x3C, 0x7A, 0x6E), // teal
    QColor(0x7D, 0x80, 0x88), // grey
    QColor(0x8A, 0x5A, 0x3C), // rust
    QColor(0x5A, 0x4E, 0x7E), // violet
};

void drawSky(QPainter &p)
{
    QLinearGradient sky(0, 0, 0, horizon);
    sky.setColorAt(0.00, QColor(0x1B, 0x22, 0x40));
    sky.setColorAt(0.40, QColor(0x3E, 0x3F, 0x6B));
    sky.setColorAt(0.70, QColor(0x8E, 0x5E, 0x7A));
    sky.setColorAt(0.90, QColor(0xE0, 0x8E, 0x6C));
    sky.setColorAt(1.00, QColor(0xF4, 0xB8, 0x7A));
    p.fillRect(QRect(0, 0, sceneWidth, horizon), sky);

    // A low sun behind a soft glow, half sunk into the sea.
    const QPointF sun(1510, horizon - 14);
    QRadialGradient glow(sun, 420);
    glow.setColorAt(0.0, QColor(255, 214, 150, 150));
    glow.setColorAt(0.35, QColor(255, 170, 120, 60));
    glow.setColorAt(1.0, QColor(255, 150, 120, 0));
    p.fillRect(QRect(0, 0, sceneWidth, horizon), glow);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xFF, 0xD9, 0x9A));
    p.drawEllipse(sun, 58, 58);

    // A few long, thin clouds.
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> x(-200, sceneWidth);
    std::uniform_real_distribution<double> y(90, horizon - 160);
    std::uniform_real_distribution<double> w(260, 620);
    for (int i = 0; i < 9; ++i) {
        const double cy = y(rng);
        const int alpha = 12 + int(cy / horizon * 30);
        p.setBrush(QColor(0xF6, 0xC6, 0xB0, alpha));
        const double cw = w(rng);
        p.drawRoundedRect(QRectF(x(rng), cy, cw, 10 + cw / 60), 8, 8);
    }
}

void drawShore(QPainter &p)
{
    // Far hills on the horizon.
    QPainterPath hills;
    hills.moveTo(0, horizon);
    hills.lineTo(0, horizon - 34);
    hills.cubicTo(180, horizon - 70, 320, horizon - 20, 480, horizon - 40);
    hills.cubicTo(620, horizon - 58, 760, horizon - 14, 900, horizon - 22);
    hills.lineTo(900, horizon);
    hills.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x4A, 0x3F, 0x62, 200));
    p.drawPath(hills);
}

void drawSea(QPainter &p)
{
    QLinearGradient sea(0, horizon, 0, sceneHeight);
    sea.setColorAt(0.0, QColor(0x6E, 0x5C, 0x7C));
    sea.setColorAt(0.25, QColor(0x3A, 0x45, 0x6A));
    sea.setColorAt(1.0, QColor(0x14, 0x1B, 0x33));
    p.fillRect(QRect(0, horizon, sceneWidth, sceneHeight - horizon), sea);

    // Glitter of the sun on the water, denser below the sun.
    std::mt19937 rng(11);
    std::normal_distribution<double> around(1490, 120);
    std::uniform_real_distribution<double> anywhere(0, sceneWidth);
    std::uniform_real_distribution<double> depth(0, 1);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 520; ++i) {
        const double d = depth(rng);
        const double y = horizon + 4 + d * d * (sceneHeight - horizon - 8);
        const bool nearSun = i % 3 != 0;
        const double x = nearSun ? around(rng) : anywhere(rng);
        const double len = 8 + 60 * d * (nearSun ? 1.2 : 0.6);
        const int alpha = nearSun ? 70 + int(60 * (1 - d)) : 30;
        p.setBrush(nearSun ? QColor(255, 210, 160, alpha) : QColor(200, 190, 230, alpha));
        p.drawRoundedRect(QRectF(x - len / 2, y, len, 1.5 + 2 * d), 1, 1);
    }
}

// The ship, drawn with its keel at the waterline and its bow to the right.
void drawShip(QPainter &p)
{
    const double stern = 430;
    const double bow = 1420;
    const double deck = 610;

    QPainterPath hull;
    hull.moveTo(stern, deck - 6);
    hull.lineTo(bow - 40, deck);
    hull.lineTo(bow, deck - 18);           // raised bow
    hull.cubicTo(bow - 10, deck + 40, bow - 40, waterline + 8, bow - 90, waterline + 14);
    hull.lineTo(stern + 40, waterline + 14);
    hull.cubicTo(stern + 10, waterline, stern - 6, deck + 30, stern, deck - 6);
    hull.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x1E, 0x22, 0x38));
    p.drawPath(hull);

    // Red boot-topping just above the water and a lighter sheer line.
    p.save();
    p.setClipPath(hull);
    p.fillRect(QRectF(stern - 20, waterline - 12, bow - stern + 40, 30), brandRed.darker(130));
    p.fillRect(QRectF(stern - 20, deck + 4, bow - stern + 40, 3), QColor(0x4A, 0x50, 0x6E));
    p.restore();

    // Bridge and accommodation at the stern.
    const QRectF house(stern + 30, deck - 150, 90, 150);
    p.setBrush(QColor(0xD8, 0xD6, 0xDA));
    p.drawRect(house);
    p.setBrush(QColor(0xC4, 0xC2, 0xC8));
    p.drawRect(QRectF(house.left() - 14, house.top() - 16, house.width() + 28, 18)); // bridge wings
    p.setBrush(QColor(0x2A, 0x30, 0x48));
    for (int row = 0; row < 5; ++row)
        for (int col = 0; col < 4; ++col)
            p.drawRect(QRectF(house.left() + 10 + col * 20, house.top() + 14 + row * 26, 10, 8));
    p.setBrush(QColor(0xFF, 0xD2, 0x8A));
    p.drawRect(QRectF(house.left() - 8, house.top() - 12, house.width() + 16, 7)); // lit bridge windows
    // Funnel.
    p.setBrush(QColor(0x2A, 0x2E, 0x44));
    p.drawRect(QRectF(house.left() + 22, house.top() - 66, 34, 52));
    p.setBrush(brandRed);
    p.drawRect(QRectF(house.left() + 22, house.top() - 56, 34, 10));

    // Container bays from behind the bridge to the bow.
    std::mt19937 rng(23);
    std::uniform_int_distribution<int> tiers(2, 5);
    std::uniform_int_distribution<int> colour(0, int(containerColours.size()) - 1);
    const double boxW = 42;
    const double boxH = 24;
    const double gap = 2;
    int bay = 0;
    for (double x = house.right() + 24; x + boxW < bow - 70; x += boxW + gap, ++bay) {
        if (bay % 4 == 3) { // a lashing gap between groups of bays
            x += 8;
        }
        const int stack = std::min(tiers(rng), x > bow - 220 ? 3 : 5);
        for (int t = 0; t < stack; ++t) {
            const QRectF box(x, deck - (t + 1) * (boxH + gap), boxW, boxH);
            const QColor c = containerColours[std::size_t(colour(rng))];
            p.setBrush(c);
            p.drawRect(box);
            // Corrugation, darker at the top tiers that face the sky's glow.
            p.setBrush(c.darker(125));
            for (int r = 1; r < 6; ++r)
                p.drawRect(QRectF(box.left() + r * boxW / 6, box.top() + 2, 1.2, boxH - 4));
        }
    }

    // Forecastle mast with a lamp.
    p.setBrush(QColor(0x2A, 0x2E, 0x44));
    p.drawRect(QRectF(bow - 60, deck - 70, 4, 70));
    p.setBrush(QColor(0xFF, 0xE6, 0xB0));
    p.drawEllipse(QPointF(bow - 58, deck - 72), 4, 4);

    // A faint, broken reflection of the hull, fading with depth.
    std::uniform_real_distribution<double> wobble(-30, 30);
    std::uniform_real_distribution<double> piece(0.2, 0.45);
    for (int i = 0; i < 16; ++i) {
        const double y = waterline + 16 + i * 6;
        const double width = bow - stern - 130 - i * 14.0;
        p.setBrush(QColor(0x10, 0x14, 0x26, 120 - i * 6));
        double x = stern + 40 + i * 7.0 + wobble(rng);
        const double end = x + width;
        while (x < end) {
            const double len = std::min(width * piece(rng), end - x);
            p.drawRoundedRect(QRectF(x, y, len, 3), 1.5, 1.5);
            x += len + 10 + wobble(rng) / 2 + 20;
        }
    }
}

// A ship-to-shore gantry crane on a quay at the left, its boom over the ship.
void drawQuayAndCrane(QPainter &p)
{
    const QColor steel(0x2C, 0x2F, 0x46);
    p.setPen(Qt::NoPen);

    // Quay.
    p.setBrush(QColor(0x24, 0x27, 0x3C));
    p.drawRect(QRectF(0, waterline - 30, 330, 44));
    p.setBrush(QColor(0x34, 0x38, 0x52));
    p.drawRect(QRectF(0, waterline - 34, 330, 6));
    p.setBrush(QColor(0x12, 0x16, 0x28, 120));
    p.drawRect(QRectF(0, waterline + 14, 330, 30));

    // A short stack of containers waiting on the quay.
    const std::array<int, 6> quayBoxes{0, 2, 1, 3, 4, 1};
    for (std::size_t i = 0; i < quayBoxes.size(); ++i) {
        const double x = 20 + double(i % 3) * 46;
        const double y = waterline - 34 - 26 * double(i / 3 + 1);
        p.setBrush(containerColours[std::size_t(quayBoxes[i])].darker(115));
        p.drawRect(QRectF(x, y, 44, 24));
    }

    // Legs and portal beam.
    const double legTop = 330;
    const double legL = 170;
    const double legR = 290;
    QPen strut(steel, 7);
    strut.setCapStyle(Qt::FlatCap);
    p.setBrush(steel);
    p.drawRect(QRectF(legL, legTop, 12, waterline - 34 - legTop));
    p.drawRect(QRectF(legR, legTop, 12, waterline - 34 - legTop));
    p.drawRect(QRectF(legL - 10, legTop + 120, legR - legL + 32, 12));
    p.setPen(strut);
    p.drawLine(QPointF(legL + 6, legTop + 132), QPointF(legR + 6, waterline - 40));
    p.drawLine(QPointF(legR + 6, legTop + 132), QPointF(legL + 6, waterline - 40));
    p.setPen(Qt::NoPen);

    // Boom over the water, with its back reach and apex stays.
    const double boomY = legTop - 18;
    p.drawRect(QRectF(60, boomY, 760, 18));
    p.drawRect(QRectF(legL - 4, legTop - 110, 16, 110)); // apex
    p.drawRect(QRectF(legR - 4, legTop - 110, 16, 110));
    QPen stay(steel, 3);
    p.setPen(stay);
    p.drawLine(QPointF(legR + 4, legTop - 110), QPointF(800, boomY + 2));
    p.drawLine(QPointF(legR + 4, legTop - 110), QPointF(560, boomY + 2));
    p.drawLine(QPointF(legL + 4, legTop - 110), QPointF(70, boomY + 2));
    // Lattice of the boom.
    QPen lattice(steel.lighter(130), 2);
    p.setPen(lattice);
    for (double x = 70; x < 810; x += 30)
        p.drawLine(QPointF(x, boomY + 2), QPointF(x + 15, boomY + 16));
    p.setPen(Qt::NoPen);

    // Machinery house at the back and warning lamps.
    p.setBrush(QColor(0x3A, 0x3E, 0x58));
    p.drawRect(QRectF(70, boomY - 30, 80, 30));
    p.setBrush(brandRed);
    p.drawEllipse(QPointF(legL + 4, legTop - 114), 4, 4);
    p.drawEllipse(QPointF(815, boomY + 4), 4, 4);

    // Trolley, hoist ropes and a container on its way down to the ship.
    const double trolleyX = 640;
    p.setBrush(QColor(0xD8, 0xA0, 0x3A));
    p.drawRect(QRectF(trolleyX - 18, boomY + 18, 36, 14));
    p.setPen(QPen(QColor(0x1A, 0x1D, 0x2E), 1.5));
    const double boxTop = 480;
    p.drawLine(QPointF(trolleyX - 10, boomY + 32), QPointF(trolleyX - 16, boxTop - 6));
    p.drawLine(QPointF(trolleyX + 10, boomY + 32), QPointF(trolleyX + 16, boxTop - 6));
    p.setPen(Qt::NoPen);
    p.setBrush(steel);
    p.drawRect(QRectF(trolleyX - 26, boxTop - 6, 52, 6)); // spreader
    p.setBrush(containerColours[3]);
    p.drawRect(QRectF(trolleyX - 24, boxTop, 48, 26));
}

void drawVignette(QPainter &p)
{
    QRadialGradient v(QPointF(sceneWidth / 2.0, sceneHeight / 2.0), sceneWidth * 0.75);
    v.setColorAt(0.6, QColor(0, 0, 0, 0));
    v.setColorAt(1.0, QColor(0, 0, 0, 70));
    p.fillRect(QRect(0, 0, sceneWidth, sceneHeight), v);
}

QImage background()
{
    QImage image(sceneWidth, sceneHeight, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    drawSky(p);
    drawShore(p);
    drawSea(p);
    drawShip(p);
    drawQuayAndCrane(p);
    drawVignette(p);
    return image;
}

// A small container seen from the side: body, corrugation and door bars.
void drawContainerGlyph(QPainter &p, const QRectF &r)
{
    p.setPen(Qt::NoPen);
    p.setBrush(brandRed);
    p.drawRoundedRect(r, 3, 3);
    p.setBrush(brandRed.darker(130));
    p.drawRect(QRectF(r.left(), r.top(), r.width(), 3));
    p.drawRect(QRectF(r.left(), r.bottom() - 3, r.width(), 3));
    const double step = r.width() / 8;
    for (int i = 1; i < 8; ++i)
        p.drawRect(QRectF(r.left() + i * step - 1, r.top() + 6, 2, r.height() - 12));
}

QImage logo(const QString &family)
{
    QImage image(320, 80, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);

    drawContainerGlyph(p, QRectF(8, 24, 58, 34));

    QFont f(family);
    f.setPixelSize(50);
    f.setWeight(QFont::Bold);
    f.setLetterSpacing(QFont::AbsoluteSpacing, 0.5);
    p.setFont(f);
    p.setPen(brandNavy);
    p.drawText(QRectF(78, 0, 242, 80), Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("Calvoro"));
    return image;
}

} // namespace

int run(const QString &resourcesDir)
{
    QDir dir(resourcesDir);
    if (!dir.mkpath(QStringLiteral("images"))) {
        std::fprintf(stderr, "cannot create %s/images\n", qPrintable(resourcesDir));
        return 1;
    }
    QString family = QStringLiteral("sans-serif");
    const int id = QFontDatabase::addApplicationFont(
        dir.filePath(QStringLiteral("fonts/outfit/outfit-latin-700-normal.ttf")));
    if (id >= 0 && !QFontDatabase::applicationFontFamilies(id).isEmpty())
        family = QFontDatabase::applicationFontFamilies(id).first();
    else
        std::fprintf(stderr, "warning: the Outfit font was not found; the logo uses %s\n",
                     qPrintable(family));

    const QString bg = dir.filePath(QStringLiteral("images/background_ship.png"));
    // The same picture at the size of the window the program starts with,
    // under the sign-in screen's 10 % black veil (theme::veil): the first
    // sign-in screen shows it as it is, with nothing to scale or blend. Kept
    // as plain pixels (PPM), which the program reads several times faster
    // than it inflates a PNG; the resource compiler packs them.
    const QString bgStart = dir.filePath(QStringLiteral("images/background_ship_1280x800.ppm"));
    const QString lg = dir.filePath(QStringLiteral("images/logo.png"));
    const QImage full = background();
    QImage start = full.scaled(QSize(1280, 800), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                       .convertToFormat(QImage::Format_RGB32);
    {
        QPainter p(&start);
        p.fillRect(start.rect(), QColor(0, 0, 0, 26));
    }
    start = start.convertToFormat(QImage::Format_RGB888);
    if (!full.save(bg) || !start.save(bgStart, "ppm") || !logo(family).save(lg)) {
        std::fprintf(stderr, "cannot write the images into %s/images\n", qPrintable(resourcesDir));
        return 1;
    }
    std::printf("wrote %s, %s and %s\n", qPrintable(bg), qPrintable(bgStart), qPrintable(lg));
    return 0;
}

} // namespace yard::assets

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString resources = args.size() > 1 ? args.at(1) : QStringLiteral(YARD_RESOURCES_DIR);
    return yard::assets::run(resources);
}
