/*
 * Drives the overlay layer of the application on one shared window: stacked dialogs, the blurred
 * backdrop and shadows they paint, the queue of snackbars, and the API error dialog with its
 * copied report. The tests open overlays through the popup functions, look their parts up by
 * object name and read the state back from the single OverlayManager. Painting is checked by
 * comparing pictures, either with Qt's own drop shadow effect or with a plain reference written
 * out here, within a few steps per channel or exactly. Window, manager and snackbar duration are
 * shared by the tests, so cleanup() puts them back after each one. Geometry is compared once the
 * pop-in or slide-in has ended, which settled() and the retrying checks wait for.
 */
#include "net/api_error.h"
#include "widgets/overlays/api_error_dialog.h"
#include "widgets/overlays/backdrop_blur.h"
#include "widgets/overlays/error_popup.h"
#include "widgets/overlays/overlay_manager.h"
#include "widgets/overlays/popups.h"
#include "widgets/overlays/snackbar.h"
#include "widgets/box_shadow.h"
#include "widgets/chrome/symbol_view.h"
#include "widgets/lists/card_grid_view.h"
#include "widgets/lists/task_card_delegate.h"
#include "widgets/sign_in_backdrop_picture.h"
#include "widgets/theme.h"

#include <QApplication>
#include <QClipboard>
#include <QFontInfo>
#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QPainter>
#include <QPixmapCache>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>
#include <cstdlib>
#include <memory>

using namespace yard;

// The table of apiErrorDialogTexts carries whole errors in a column, and such a column holds its
// values in a QVariant.
Q_DECLARE_METATYPE(yard::ApiError)

namespace {

// Makes an error as from an answered request, with a status and a body. The default path matters
// to the texts: its last part is what the dialog words as "Get task list inbound equipment", while
// a path of "/" gives no operation.
ApiError makeError(int status, const QByteArray &body,
                   const QString &path = QStringLiteral("/Equipment/GetTaskListInboundEquipment"),
                   const QByteArray &method = "POST")
{
    HttpRequest request;
    request.method = method;
    request.path = path;
    return ApiError::fromResponse(request, HttpReply{status, body, {}});
}

// Makes an error for a request that got no answer, so there is no status to show. The text "timed
// out" is passed for each kind, and the texts expected of the dialog do not contain it.
ApiError makeFailure(FailureKind kind)
{
    HttpRequest request;
    request.method = "POST";
    request.path = QStringLiteral("/Equipment/GetTaskListInboundEquipment");
    return ApiError::fromRequestError(ServiceError::fromClient(kind, QStringLiteral("timed out"), request));
}

// Finds a part by type and object name at any depth. The result is null when the dialog is gone or
// has no such part, which apiErrorDialogTexts uses to tell that there is no trace box; callers
// that use the result at once rely on the part being there.
template <typename T>
T *part(const QPointer<OverlayDialog> &dialog, const char *name)
{
    return dialog ? dialog->findChild<T *>(QLatin1String(name)) : nullptr;
}

// Waits until the card has popped in and sits at its full size (on a loaded
// machine the last layout pass may come a turn after the pop-in ends).
bool settled(const QPointer<OverlayDialog> &dialog)
{
    // A dialog deleted during the wait ends it at once, and the last operand then turns the result
    // into false. Without the null test the condition would reach through a cleared handle.
    return QTest::qWaitFor(
               [&] {
                   return !dialog
                          || (!dialog->isPoppingIn() && dialog->card()->geometry() == dialog->cardRectAtFullSize());
               },
               30000)
        && dialog;
}

// A patch of colour that notes the scale of every painter it is drawn with.
class PaintProbe : public QWidget
{
public:
    using QWidget::QWidget;
    // One entry for each paint since the list was last cleared. An empty list therefore means that
    // the widget was not drawn at all.
    QList<qreal> scales;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        // The horizontal scale from the widget's coordinates to the device's. A paint into the
        // window gives 1 at a device ratio of 1; a paint into a picture of a quarter of the size
        // gives 0.25.
        scales.append(painter.deviceTransform().m11());
        painter.fillRect(rect(), theme::green800);
    }
};

// A panel that opens an error popup from inside its own paint, once asked.
class PopupFromPaint : public QWidget
{
public:
    using QWidget::QWidget;
    bool openOnPaint = false;
    QPointer<OverlayDialog> opened;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), theme::green800);
        if (openOnPaint && !opened) {
            // Cleared before the popup opens, since opening it may paint this panel again while
            // the call runs. At that moment `opened` is still null and could not stop a second
            // popup by itself.
            openOnPaint = false;
            opened = showErrorSnackBar(QStringLiteral("Opened while a panel paints"));
        }
    }
};

// A screen of panels, text and a button, over the whole window.
QWidget *busyScreen(QWidget *window)
{
    // The window owns the screen as its child, and the tests also hold it in a unique_ptr, so that
    // it is gone before the next test. Deleting a child widget takes it off its parent, so the two
    // owners do not clash.
    auto *screen = new QWidget(window);
    screen->setObjectName(QStringLiteral("busyScreen"));
    screen->setGeometry(window->rect());
    auto *layout = new QVBoxLayout(screen);
    const QList<QColor> fills{theme::white, theme::blue800, theme::amber600};
    for (int i = 0; i < 3; ++i) {
        auto *panel = new QLabel(QStringLiteral("Inbound rail car TTGX 98765%1, lot 4421, 38 bags").arg(i), screen);
        // Without this the label leaves its background unpainted, and the Window colour set below
        // would not show.
        panel->setAutoFillBackground(true);
        QPalette palette = panel->palette();
        palette.setColor(QPalette::Window, fills.at(i));
        // The middle panel has the dark blue fill, so its text is white; the other two are light
        // and take black.
        palette.setColor(QPalette::WindowText, i == 1 ? Qt::white : Qt::black);
        panel->setPalette(palette);
        panel->setFont(QFont(panel->font().family(), 18));
        layout->addWidget(panel, 1);
    }
    layout->addWidget(new QPushButton(QStringLiteral("Use Weight"), screen));
    screen->show();
    return screen;
}

// A screen of task cards in a grid, over the whole window: boxes with their
// shadows, icons and lines of text, as the Task List shows them.
QWidget *taskCardScreen(QWidget *window)
{
    // The model, the grid and the delegate are tied to the screen or its child, so deleting the
    // screen takes them along.
    auto *screen = new QWidget(window);
    screen->setObjectName(QStringLiteral("taskCardScreen"));
    screen->setGeometry(window->rect());
    screen->setAutoFillBackground(true);
    auto *model = new QStandardItemModel(12, 1, screen);
    for (int row = 0; row < model->rowCount(); ++row) {
        TaskCardContent content;
        content.icon = QStringLiteral("train");
        content.title = QStringLiteral("Inbound railcar TTGX 98765%1").arg(row);
        // Rows 0, 3, 6 and 9 are pending, so both looks of a card are in the picture.
        content.pending = row % 3 == 0;
        // Each line holds two places, an icon with its text in each. An empty pair of braces
        // leaves the second place of a line blank.
        content.lines = {{{QStringLiteral("business"), QStringLiteral("Acme Grain Cooperative")},
                          {QStringLiteral("scale"), QStringLiteral("38 bags")}},
                         {{QStringLiteral("event"), QStringLiteral("12/14/26 10:45")}, {}},
                         {{QStringLiteral("place"), QStringLiteral("Track 4, spot %1").arg(row)}, {}}};
        model->setData(model->index(row, 0), QVariant::fromValue(content), card_roles::Content);
    }
    auto *grid = new CardGridView(screen);
    grid->setCardDelegate(new TaskCardDelegate(grid));
    grid->setModel(model);
    auto *layout = new QVBoxLayout(screen);
    layout->addWidget(grid);
    screen->show();
    return screen;
}

// The dialog's barrier as it paints itself, without its card: the backdrop
// stretched over the window under the veil.
QImage barrier(OverlayDialog *dialog)
{
    // A new QImage holds undefined pixels, so it is cleared before the dialog renders into it.
    // Rendering with DrawWindowBackground and without DrawChildren is what leaves the card out.
    QImage image(dialog->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    dialog->render(&image, QPoint(), QRegion(), QWidget::DrawWindowBackground);
    return image;
}

// The barrier the dialog paints over `backdrop`.
QImage barrierOver(const QImage &backdrop, QSize size)
{
    // Builds the expected barrier in two steps: the small backdrop stretched smoothly over the
    // whole size, then the veil on top. The picture format is the one barrier() uses, so that
    // largestDifference() compares like with like.
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(image.rect(), QPixmap::fromImage(backdrop));
    painter.fillRect(image.rect(), theme::overlayVeil);
    return image;
}

// The largest difference of one channel between two pictures of one size.
int largestDifference(const QImage &a, const QImage &b)
{
    // Converting both to ARGB32 gives 32-bit pixels that may be read as QRgb and colours not
    // multiplied by alpha. The loops run over the first picture's size and read the second at the
    // same places, so the sizes must be equal.
    const QImage left = a.convertToFormat(QImage::Format_ARGB32);
    const QImage right = b.convertToFormat(QImage::Format_ARGB32);
    int largest = 0;
    for (int y = 0; y < left.height(); ++y) {
        const auto *l = reinterpret_cast<const QRgb *>(left.constScanLine(y));
        const auto *r = reinterpret_cast<const QRgb *>(right.constScanLine(y));
        for (int x = 0; x < left.width(); ++x) {
            largest = std::max({largest, std::abs(qRed(l[x]) - qRed(r[x])), std::abs(qGreen(l[x]) - qGreen(r[x])),
                                std::abs(qBlue(l[x]) - qBlue(r[x])), std::abs(qAlpha(l[x]) - qAlpha(r[x]))});
        }
    }
    return largest;
}

// A frame drawn off screen on a light tint, so that a shadow shows on it.
void paintOffScreenOnTint(QWidget &frame)
{
    // With this attribute show() lays the frame out and makes it visible to Qt without putting a
    // window on the screen. The red of the tint set below, 0xE0, is what
    // cardShadowLooksAsADropShadow measures darkening against.
    frame.setAttribute(Qt::WA_DontShowOnScreen);
    frame.setAutoFillBackground(true);
    QPalette palette = frame.palette();
    palette.setColor(QPalette::Window, QColor(0xE0, 0xE8, 0xF0));
    frame.setPalette(palette);
}

// How far two pictures of one size differ within `area`: the largest
// difference of a colour channel, where it is, and how many pixels of the
// expected picture `counts` picks out.
struct PictureDifference
{
    // The tests unpack the struct by position as worst, at and counted, so the order of the fields
    // matters. `at` stays at (0, 0) when the pictures do not differ.
    int worst = 0;
    QPoint at;
    int counted = 0;
};

// The area must lie inside both pictures. QRect's bottom() and right() are the last row and column
// within it, hence the <= in the loops. Alpha is left out, as the frames compared are opaque.
PictureDifference differenceWithin(const QImage &shown, const QImage &expected, const QRect &area,
                                   const std::function<bool(QPoint, QRgb)> &counts)
{
    PictureDifference d;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb a = shown.pixel(x, y);
            const QRgb b = expected.pixel(x, y);
            const int differs = std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                          std::abs(qBlue(a) - qBlue(b))});
            // A strict comparison keeps the first place, row by row from the top, at which the
            // largest difference occurs.
            if (differs > d.worst) {
                d.worst = differs;
                d.at = QPoint(x, y);
            }
            // The predicate sees the expected picture's pixel, so the count tells whether the
            // reference drew what is to be compared, whatever the shown picture holds.
            if (counts(QPoint(x, y), b))
                ++d.counted;
        }
    }
    return d;
}

} // namespace

// Qt Test runs the private slots in the order of their declaration, and calls cleanup() after each
// test and after each row of a table. The window is made once for the whole run, so a test may
// resize it or change the host, but relies on cleanup() to undo that.
class TestPopups : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();

    // Error popup
    void errorPopupShowsMessageAndBack();
    void errorPopupsStackAndBackClosesTopFirst();
    void errorPopupShowsTheStartOfAHugeMessage();
    void errorPopupMeasuresItsTextOncePerWidth();
    void errorPopupRepaintsWithoutWrappingAgain();
    void errorBadgeGlowLooksAsADropShadow();
    void barrierTapClosesTopOnly();
    void escapeClosesTopOnly();
    void barrierCanBeMadeNotDismissible();
    void fixedSizeCardStaysCentredWhilePoppingIn();
    void cardKeepsWithinWidth_data();
    void cardKeepsWithinWidth();
    void closingAGoneHandleDoesNothing();
    void overlaysStayAboveLaterWidgets();
    void tabStaysInsideTheDialog();
    void overlaysWithoutAWindow();
    void dialogsGoWithTheirWindow();
    void stackedDialogsGoWithTheirWindow();
    void backdropIsDrawnAtAQuarterOfTheWindow_data();
    void backdropIsDrawnAtAQuarterOfTheWindow();
    void backdropLooksAsTheWindowBlurred_data();
    void backdropLooksAsTheWindowBlurred();
    void backdropIsWhatLiesUnder_data();
    void backdropIsWhatLiesUnder();
    void backdropBlurIsThreeBoxPasses_data();
    void backdropBlurIsThreeBoxPasses();
    void cardShadowLooksAsADropShadow_data();
    void cardShadowLooksAsADropShadow();
    void prefetchedShadowIsTheOnePainted_data();
    void prefetchedShadowIsTheOnePainted();

    // Snackbars
    void snackbarsShowOneAfterAnother();
    void snackbarLooks_data();
    void snackbarLooks();
    void snackbarClosedByHandle();
    void snackbarKeepsClear_data();
    void snackbarKeepsClear();
    void snackbarStaysInsideTheWindow_data();
    void snackbarStaysInsideTheWindow();

    // API error dialog
    void apiErrorDialogTexts_data();
    void apiErrorDialogTexts();
    void apiErrorDialogScrollsInAShortWindow();
    void apiErrorDialogCloses();
    void copyDetailsPutsTheReportOnTheClipboard();
    void secondCopyRestartsCopied();
    void closingCancelsCopied();

private:
    // Outlives the single tests. It is the manager's host except where a test puts null or another
    // window in its place.
    std::unique_ptr<QWidget> m_window;
};

// The size is part of several expectations: a quarter of 1280 x 800 is the 320 x 200 of the
// backdrop tests, and a card of 600 x 400 is centred at (340, 200).
void TestPopups::initTestCase()
{
    m_window = std::make_unique<QWidget>();
    m_window->setObjectName(QStringLiteral("mainWindow"));
    m_window->resize(1280, 800);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    OverlayManager::instance().setHost(m_window.get());
    QCOMPARE(OverlayManager::instance().host(), m_window.get());
}

// Puts the shared state back in order. The host comes first, because a test may have left null or
// a deleted window there; the dialogs and bars are then cleared on the window that stays.
void TestPopups::cleanup()
{
    auto &manager = OverlayManager::instance();
    manager.setHost(m_window.get());
    m_window->resize(1280, 800);
    for (const auto &dialog : manager.openDialogs())
        manager.closeDialog(dialog);
    // The short duration lets bars that still wait in the queue pass quickly, while the one on
    // show is closed by its handle. The usual 5000 ms come back once nothing is showing or
    // waiting, so they do not slow the emptying.
    manager.setSnackbarDurationMs(1);
    if (manager.currentSnackbar())
        manager.closeSnackbar(manager.currentSnackbar());
    QTRY_VERIFY(!manager.currentSnackbar() && manager.queuedSnackbars() == 0);
    manager.setSnackbarDurationMs(5000);
    QCOMPARE(manager.openDialogs().size(), 0);
}

void TestPopups::errorPopupShowsMessageAndBack()
{
    // The message holds markup on purpose. The checks of text and format below make sure that the
    // tags appear as typed and are not taken for bold text.
    const QString message = QStringLiteral("Failed to load data <b>/Yard</b>");
    const QPointer<OverlayDialog> dialog = showErrorSnackBar(message);
    QVERIFY(dialog);
    QVERIFY(dialog->isVisible());
    QCOMPARE(dialog->parentWidget(), m_window.get());
    // The dialog is a child of the window and covers all of it, so the barrier takes the taps
    // beside the card.
    QCOMPARE(dialog->geometry(), m_window->rect());

    auto *card = part<ErrorPopup>(dialog, "errorPopup");
    QVERIFY(card);
    auto *text = part<QLabel>(dialog, "errorPopupMessage");
    QVERIFY(text);
    QCOMPARE(text->text(), message);
    QCOMPARE(text->textFormat(), Qt::PlainText);
    auto *back = part<QPushButton>(dialog, "errorPopupBack");
    QVERIFY(back);
    QCOMPARE(back->text(), QStringLiteral("Back"));

    // The card pops in from a smaller size and settles at full size.
    QVERIFY(settled(dialog));
    QVERIFY(card->isVisible());
    QVERIFY(back->isVisible());
}

// A refusal whose answer is a whole document (a megabyte) shows its start;
// laying all of it out would hold the window for minutes.
void TestPopups::errorPopupShowsTheStartOfAHugeMessage()
{
    const QString message = QStringLiteral("Failed to save data: ") + QString(1024 * 1024, QLatin1Char('x'));
    const QPointer<OverlayDialog> dialog = showErrorSnackBar(message);
    QVERIFY(dialog);
    auto *text = part<QLabel>(dialog, "errorPopupMessage");
    QVERIFY(text);
    // The message of 21 + 1048576 characters is cut to 2000, and the ellipsis makes it 2001.
    // U+2026 is a single QChar, so it counts as one.
    QCOMPARE(text->text().size(), 2001);
    QVERIFY(text->text().startsWith(QStringLiteral("Failed to save data: xxx")));
    QVERIFY(text->text().endsWith(QChar(0x2026)));
    QVERIFY(settled(dialog));
}

// Opening a popup asks for the message's height many times over; a long
// message is wrapped once per width, and again only once it or its font
// changed.
void TestPopups::errorPopupMeasuresItsTextOncePerWidth()
{
    // 46 characters forty times over make 1840, which is under the 2000 at which a message is cut,
    // so the whole text is measured.
    const QString message = QStringLiteral("Failed to save the pictures of the container. ").repeated(40);
    const QPointer<OverlayDialog> dialog = showErrorSnackBar(message);
    QVERIFY(dialog);
    auto *text = part<SpacedLabel>(dialog, "errorPopupMessage");
    QVERIFY(text);
    // layouts() counts how often the label wrapped its text. Opening may try a few widths, so up
    // to eight are allowed, but not one for each question about the height.
    const int opened = text->layouts();
    QVERIFY2(opened <= 8, qPrintable(QString::number(opened)));

    const int width = text->width();
    const int height = text->heightForWidth(width);
    QCOMPARE(text->heightForWidth(width), height);
    // A changed text must drop the remembered height; if the old one were kept, the shorter text
    // would still report the height of the long one. The font further down is changed for the same
    // reason.
    text->setText(message.left(200));
    const int shorter = text->heightForWidth(width);
    QVERIFY2(shorter < height, qPrintable(QStringLiteral("%1 after %2").arg(shorter).arg(height)));
    QFont larger = text->font();
    // QFontInfo gives the pixel size in use. QFont::pixelSize() is -1 for a font whose size was
    // set in points, and doubling that would give no valid size.
    larger.setPixelSize(2 * QFontInfo(larger).pixelSize());
    text->setFont(larger);
    QVERIFY(text->heightForWidth(width) > shorter);
    QVERIFY(settled(dialog));
}

// A popup at rest repaints its message (a hover over "Back", a window
// uncovered) from the text as wrapped for its width: a long message is not
// wrapped again on each paint.
void TestPopups::errorPopupRepaintsWithoutWrappingAgain()
{
    const QString message = QStringLiteral("Failed to save data: ") + QString(4000, QLatin1Char('E'));
    const QPointer<OverlayDialog> dialog = showErrorSnackBar(message);
    QVERIFY(dialog);
    QVERIFY(settled(dialog));
    auto *text = part<SpacedLabel>(dialog, "errorPopupMessage");
    QVERIFY(text);
    // Makes sure that the message runs over several lines, as a text of one line would say little
    // about wrapping.
    QVERIFY(text->height() > 100);
    // The first picture is taken before the count is read, so a wrap still due for the final width
    // is not charged to the repaints. repaint() paints at once, so the loop really paints three
    // times before the count is compared.
    const QImage first = text->grab().toImage();
    const int wrapped = text->layouts();
    for (int i = 0; i < 3; ++i)
        text->repaint();
    const QImage again = text->grab().toImage();
    QCOMPARE(text->layouts(), wrapped);
    // The same picture shows that the repaints did draw the text and did not save the wrapping by
    // leaving it out.
    QCOMPARE(again, first);
    // The cut text is the one shown.
    QCOMPARE(text->text().size(), 2001);
}

// The glow under the error symbol is the shadow a drop shadow effect on the
// badge casts, to within two steps of rounding per channel, and the badge
// holds no effect of its own (which would blur on every paint and make the
// card draw itself off screen for its shadow).
void TestPopups::errorBadgeGlowLooksAsADropShadow()
{
    // Two frames are compared: one holds the popup, the other a badge of the same symbol, disc and
    // place under Qt's own effect. Only the surroundings of the disc are looked at, so the
    // reference needs no more of the card than its white fill.
    QWidget frame;
    paintOffScreenOnTint(frame);
    auto *popup = new ErrorPopup(QStringLiteral("The glow under the badge"), &frame);
    // Opaque, so that no shadow of the card shows through where the glow is.
    popup->setFill(Qt::white);
    popup->setGeometry(40, 40, 380, 260);
    // Nothing but the badge near its glow.
    popup->findChild<QWidget *>(QStringLiteral("errorPopupMessageArea"))->hide();
    frame.resize(460, 340);
    frame.show();
    auto *badge = popup->findChild<QWidget *>(QStringLiteral("errorPopupSymbol"));
    QVERIFY(badge);
    QCOMPARE(badge->graphicsEffect(), nullptr);
    QCOMPARE(badge->size(), QSize(70, 70));
    const QImage shown = frame.grab().toImage().convertToFormat(QImage::Format_ARGB32);

    // The same badge on the card's fill, with its glow cast by a drop
    // shadow effect; compared where the glow reaches, inside the card.
    QWidget referenceFrame;
    referenceFrame.setAttribute(Qt::WA_DontShowOnScreen);
    referenceFrame.resize(frame.size());
    auto *fill = new QWidget(&referenceFrame);
    fill->setAutoFillBackground(true);
    QPalette fillPalette = fill->palette();
    fillPalette.setColor(QPalette::Window, Qt::white);
    fill->setPalette(fillPalette);
    fill->setGeometry(popup->geometry());
    auto *referenceBadge = new SymbolView(Symbol::ErrorOutline, theme::white, 40, fill);
    referenceBadge->setDisc(theme::red, 70);
    referenceBadge->setGeometry(badge->geometry());
    auto *effect = new QGraphicsDropShadowEffect(referenceBadge);
    effect->setColor(theme::errorGlow);
    effect->setOffset(0, 6);
    effect->setBlurRadius(16);
    referenceBadge->setGraphicsEffect(effect);
    referenceFrame.show();
    const QImage expected = referenceFrame.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(shown.size(), expected.size());

    // The badge's geometry is relative to the popup, so adding the popup's position gives the
    // coordinates of the frame picture.
    const QRect discBox = badge->geometry().translated(popup->pos());
    // The glow has a blur radius of 16 and lies 6 px lower. It can reach 16 px to the sides, 10 up
    // and 22 down, and the margins of 18, 12 and 24 add 2 px to each. Another blur or offset needs
    // other margins.
    const QRect around = discBox.adjusted(-18, -12, 18, 24);
    // The compared area must stay on the card's fill, because the tint of the popup's frame is
    // missing from the reference.
    QVERIFY(popup->geometry().adjusted(0, 1, 0, 0).contains(around));
    const auto [worst, at, glowing] = differenceWithin(shown, expected, around, [&discBox](QPoint p, QRgb b) {
        return !discBox.contains(p) && b != qRgb(0xff, 0xff, 0xff);
    });
    // Counts pixels outside the disc's box that are not plain white in the reference. Without this
    // check two pictures with no glow at all would agree and pass.
    QVERIFY2(glowing > 200, qPrintable(QStringLiteral("only %1 pixels glow").arg(glowing)));
    QVERIFY2(worst <= 2, qPrintable(QStringLiteral("a channel differs by %1 at (%2, %3)")
                                        .arg(worst)
                                        .arg(at.x())
                                        .arg(at.y())));
}

void TestPopups::errorPopupsStackAndBackClosesTopFirst()
{
    auto &manager = OverlayManager::instance();
    // The spy reads the manager's signal, which comes as the dialog leaves the list. Its count can
    // therefore be compared right after a click.
    QSignalSpy closedSpy(&manager, &OverlayManager::dialogClosed);

    const QPointer<OverlayDialog> first = showErrorSnackBar(QStringLiteral("First failure"));
    const QPointer<OverlayDialog> second = showErrorSnackBar(QStringLiteral("Second failure"));
    QCOMPARE(manager.openDialogs(), (QList<QPointer<OverlayDialog>>{first, second}));
    // The later popup lies over the earlier one.
    QVERIFY(settled(second));
    // childAt() gives the deepest widget at the point. It must be the upper card or something
    // within the upper dialog, which shows that the earlier popup is covered.
    QVERIFY(second->isAncestorOf(m_window->childAt(second->card()->geometry().center())) ||
            m_window->childAt(second->card()->geometry().center()) == second->card());

    QTest::mouseClick(part<QPushButton>(second, "errorPopupBack"), Qt::LeftButton);
    QCOMPARE(manager.openDialogs(), (QList<QPointer<OverlayDialog>>{first}));
    QCOMPARE(closedSpy.count(), 1);
    // Closing takes the dialog off the list at once, but the widget is deleted later from the
    // event loop. The list is compared directly, while the cleared handle has to be awaited.
    QTRY_VERIFY(!second);
    QVERIFY(first->isVisible());
    QCOMPARE(part<QLabel>(first, "errorPopupMessage")->text(), QStringLiteral("First failure"));

    QTest::mouseClick(part<QPushButton>(first, "errorPopupBack"), Qt::LeftButton);
    QCOMPARE(manager.openDialogs().size(), 0);
    QCOMPARE(closedSpy.count(), 2);
    QTRY_VERIFY(!first);
}

// The clicks go to the dialog itself, at chosen points, so its own test of the position decides
// what is barrier and what is card. The popup is settled first, because the card's rectangle is
// read to aim at it.
void TestPopups::barrierTapClosesTopOnly()
{
    auto &manager = OverlayManager::instance();
    const QPointer<OverlayDialog> first = showErrorSnackBar(QStringLiteral("First"));
    const QPointer<OverlayDialog> second = showErrorSnackBar(QStringLiteral("Second"));
    QVERIFY(settled(second));

    // A tap on the card itself is not a tap on the barrier.
    QTest::mouseClick(second.data(), Qt::LeftButton, {}, second->card()->geometry().topLeft() + QPoint(30, 30));
    QCOMPARE(manager.openDialogs().size(), 2);

    // The corner of the window is clear of the centred card. A tap there closes the upper popup
    // and must not reach through to the lower one, which then takes its own tap in the opposite
    // corner.
    QTest::mouseClick(second.data(), Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(manager.openDialogs(), (QList<QPointer<OverlayDialog>>{first}));
    QTRY_VERIFY(!second);

    QVERIFY(settled(first));
    QTest::mouseClick(first.data(), Qt::LeftButton, {}, QPoint(m_window->width() - 5, m_window->height() - 5));
    QCOMPARE(manager.openDialogs().size(), 0);
    QTRY_VERIFY(!first);
}

// The key is sent without waiting for the pop-in, so Escape has to work while the card is still on
// its way in. The lower popup is left to cleanup().
void TestPopups::escapeClosesTopOnly()
{
    auto &manager = OverlayManager::instance();
    const QPointer<OverlayDialog> first = showErrorSnackBar(QStringLiteral("First"));
    const QPointer<OverlayDialog> second = showErrorSnackBar(QStringLiteral("Second"));
    QTest::keyClick(second.data(), Qt::Key_Escape);
    QCOMPARE(manager.openDialogs(), (QList<QPointer<OverlayDialog>>{first}));
}

void TestPopups::barrierCanBeMadeNotDismissible()
{
    auto &manager = OverlayManager::instance();
    // The card is made without a parent and handed over with openDialog(); the dialog then gives
    // back that same card.
    auto *card = new OverlayCard;
    card->setObjectName(QStringLiteral("plainCard"));
    card->setFixedSize(200, 120);
    const QPointer<OverlayDialog> dialog = manager.openDialog(card, false);
    QVERIFY(settled(dialog));
    QCOMPARE(dialog->card(), card);

    QTest::mouseClick(dialog.data(), Qt::LeftButton, {}, QPoint(5, 5));
    QTest::keyClick(dialog.data(), Qt::Key_Escape);
    QCOMPARE(manager.openDialogs(), (QList<QPointer<OverlayDialog>>{dialog}));

    // A dialog that ignores taps and Escape can still be closed by its handle. The signal comes
    // within closeDialog(), as its count is read straight after.
    QSignalSpy closed(dialog.data(), &OverlayDialog::closed);
    manager.closeDialog(dialog);
    QCOMPARE(closed.count(), 1);
    QCOMPARE(manager.openDialogs().size(), 0);
}

// A card of a fixed size cannot shrink as it pops in: it shows centred from
// its first frame, instead of sliding in from below and to the right.
void TestPopups::fixedSizeCardStaysCentredWhilePoppingIn()
{
    auto *card = new OverlayCard;
    card->setObjectName(QStringLiteral("fixedCard"));
    card->setFixedSize(600, 400);
    const QPointer<OverlayDialog> dialog = OverlayManager::instance().openDialog(card, true);
    QVERIFY(dialog && dialog->isPoppingIn());
    // In the 1280 x 800 window the left edge is (1280 - 600) / 2 = 340 and the top (800 - 400) / 2
    // = 200. The same rectangle is expected during the pop-in and after it.
    const QRect centred(QPoint(340, 200), QSize(600, 400));
    QCOMPARE(card->geometry(), centred);
    QVERIFY(settled(dialog));
    QCOMPARE(card->geometry(), centred);
}

void TestPopups::cardKeepsWithinWidth_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("windowWidth");
    QTest::addColumn<int>("windowHeight");

    // Twelve times 50 characters make 600, which takes several lines on a card of at most 420 px.
    // The short window gets six times that, 3600 characters, more than the 2000 shown of a
    // message.
    const QString longWords = QStringLiteral("Failed to save the transaction for the container. ").repeated(12);
    QTest::addRow("short") << QStringLiteral("Saved nothing") << 1280 << 800;
    QTest::addRow("long") << longWords << 1280 << 800;
    QTest::addRow("one unbroken word") << QString(600, QLatin1Char('W')) << 1280 << 800;
    // These ten lines are just 50 characters, so the test asks of them that the card is not lower
    // than the short one, not that it is higher. That stricter check begins above 100 characters.
    QTest::addRow("many lines") << QStringLiteral("line\n").repeated(10) << 1280 << 800;
    QTest::addRow("empty") << QString() << 1280 << 800;
    QTest::addRow("narrow window") << longWords << 420 << 800;
    QTest::addRow("short window") << longWords.repeated(6) << 1280 << 360;
}

// A popup with a short message is measured first, in a window of the same size, and closed again.
// Its height is the yardstick for the card under test, so no pixel height is written down here.
void TestPopups::cardKeepsWithinWidth()
{
    QFETCH(QString, message);
    QFETCH(int, windowWidth);
    QFETCH(int, windowHeight);

    m_window->resize(windowWidth, windowHeight);
    const QPointer<OverlayDialog> shortOne = showErrorSnackBar(QStringLiteral("Short"));
    QVERIFY(settled(shortOne));
    const int shortHeight = shortOne->card()->height();
    OverlayManager::instance().closeDialog(shortOne);

    const QPointer<OverlayDialog> dialog = showErrorSnackBar(message);
    QVERIFY(settled(dialog));
    const QRect card = dialog->card()->geometry();
    QVERIFY2(card.width() <= 420, qPrintable(QString::number(card.width())));
    QVERIFY(card.width() <= windowWidth);
    QVERIFY(m_window->rect().contains(card));
    QCOMPARE(card.center(), m_window->rect().center());

    // The card grows downwards with the message; "Back" always stays in view.
    QVERIFY(card.height() >= shortHeight);
    if (message.size() > 100)
        QVERIFY(card.height() > shortHeight);
    auto *back = part<QPushButton>(dialog, "errorPopupBack");
    QVERIFY(back->isVisible());
    // "Back" lies directly on the card, so its geometry can be held against the card's own
    // rectangle. With the height check after it, this catches a button pushed out or squeezed when
    // the message needs more room than the window has.
    QVERIFY(dialog->card()->rect().contains(back->geometry()));
    QVERIFY(back->height() >= back->sizeHint().height());
    auto *text = part<QLabel>(dialog, "errorPopupMessage");
    QVERIFY(text->height() > 0);
}

// Goes through the states a kept handle can be in: open, already closing, deleted, and never set.
// One signal in all shows that the repeated calls did not announce the dialog again.
void TestPopups::closingAGoneHandleDoesNothing()
{
    auto &manager = OverlayManager::instance();
    QSignalSpy closedSpy(&manager, &OverlayManager::dialogClosed);
    const QPointer<OverlayDialog> first = showErrorSnackBar(QStringLiteral("First"));
    const QPointer<OverlayDialog> second = showErrorSnackBar(QStringLiteral("Second"));

    manager.closeDialog(first);
    manager.closeDialog(first); // already closing
    QCOMPARE(manager.openDialogs(), (QList<QPointer<OverlayDialog>>{second}));
    QTRY_VERIFY(!first);
    manager.closeDialog(first); // gone
    manager.closeDialog(QPointer<OverlayDialog>());
    QCOMPARE(manager.openDialogs(), (QList<QPointer<OverlayDialog>>{second}));
    QCOMPARE(closedSpy.count(), 1);
    QVERIFY(second->isVisible());
}

void TestPopups::overlaysStayAboveLaterWidgets()
{
    const QPointer<OverlayDialog> dialog = showErrorSnackBar(QStringLiteral("Over everything"));
    QVERIFY(settled(dialog));

    // A screen put into the window after the popup opened must not cover it.
    auto *screen = new QWidget(m_window.get());
    screen->setObjectName(QStringLiteral("laterScreen"));
    screen->setGeometry(m_window->rect());
    screen->setAutoFillBackground(true);
    screen->show();
    QTRY_VERIFY(dialog->isAncestorOf(m_window->childAt(QPoint(5, 5))) || m_window->childAt(QPoint(5, 5)) == dialog);
    delete screen;
}

void TestPopups::tabStaysInsideTheDialog()
{
    // Gives the window a control of its own that can take the focus. It is where Tab would end up
    // if it left the dialog, and where the focus must return afterwards. Qt reports a focus widget
    // just for the active window, so the window is activated first.
    auto *field = new QPushButton(QStringLiteral("Underneath"), m_window.get());
    field->setObjectName(QStringLiteral("underneath"));
    field->show();
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    field->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), field);

    const QPointer<OverlayDialog> dialog = showApiErrorDialog(makeError(500, {}));
    QTRY_COMPARE(QApplication::focusWidget(), dialog.data());
    // The keys go to whichever widget has the focus at the time, as real ones do. Repeated presses
    // give the focus the chance to run past the last button, where it must turn back into the
    // dialog and not go on to the control underneath.
    for (int i = 0; i < 6; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QVERIFY2(dialog->isAncestorOf(QApplication::focusWidget()),
                 qPrintable(QApplication::focusWidget()->objectName()));
    }
    // Closing hands the focus back to what had it before.
    OverlayManager::instance().closeDialog(dialog);
    QCOMPARE(QApplication::focusWidget(), field);
    delete field;
}

void TestPopups::overlaysWithoutAWindow()
{
    auto &manager = OverlayManager::instance();
    // Without a host the manager provides a widget that stands in for it, so popups and bars asked
    // for before the main window exists still have a parent. Setting the real window later moves
    // both over and fits the dialog to its size.
    manager.setHost(nullptr);
    QWidget *standIn = manager.host();
    QVERIFY(standIn);
    QVERIFY(standIn != m_window.get());

    const QPointer<OverlayDialog> dialog = showErrorSnackBar(QStringLiteral("Before the window"));
    QVERIFY(dialog);
    QCOMPARE(dialog->parentWidget(), standIn);
    QCOMPARE(manager.openDialogs().size(), 1);
    const QPointer<Snackbar> bar = showWarningSnackBar(QStringLiteral("No window yet"));
    QVERIFY(bar);
    QCOMPARE(manager.currentSnackbar(), bar);

    // Once the window is there, what is open moves onto it.
    manager.setHost(m_window.get());
    QCOMPARE(dialog->parentWidget(), m_window.get());
    QCOMPARE(dialog->geometry(), m_window->rect());
    QVERIFY(dialog->isVisible());
    QCOMPARE(bar->parentWidget(), m_window.get());
    QVERIFY(bar->isVisible());

    manager.closeDialog(dialog);
    QCOMPARE(manager.openDialogs().size(), 0);
}

// Deleting the window deletes the dialog as its child, without a call of closeDialog(). The dialog
// and the manager must still announce the closing once each, so that whoever waits for it hears of
// it.
void TestPopups::dialogsGoWithTheirWindow()
{
    auto &manager = OverlayManager::instance();
    auto other = std::make_unique<QWidget>();
    other->resize(800, 600);
    other->show();
    manager.setHost(other.get());
    QSignalSpy closedSpy(&manager, &OverlayManager::dialogClosed);

    const QPointer<OverlayDialog> dialog = showErrorSnackBar(QStringLiteral("On a window that goes away"));
    // The spy keeps its own record of the signals, so the count can be read after the dialog it
    // watched is gone.
    QSignalSpy dialogClosed(dialog.data(), &OverlayDialog::closed);
    other.reset();
    QVERIFY(!dialog);
    QCOMPARE(dialogClosed.count(), 1);
    QCOMPARE(closedSpy.count(), 1);
    QCOMPARE(manager.openDialogs().size(), 0);
    manager.closeDialog(dialog);

    // Later overlays find a place again.
    const QPointer<OverlayDialog> next = showErrorSnackBar(QStringLiteral("Still works"));
    QVERIFY(next);
    QCOMPARE(manager.openDialogs(), (QList<QPointer<OverlayDialog>>{next}));
    manager.setHost(m_window.get());
    QCOMPARE(next->parentWidget(), m_window.get());
}

void TestPopups::stackedDialogsGoWithTheirWindow()
{
    auto &manager = OverlayManager::instance();
    auto other = std::make_unique<QWidget>();
    other->resize(800, 600);
    other->show();
    manager.setHost(other.get());

    const QPointer<OverlayDialog> bottom = showErrorSnackBar(QStringLiteral("Bottom"));
    const QPointer<OverlayDialog> middle = showErrorSnackBar(QStringLiteral("Middle"));
    const QPointer<OverlayDialog> top = showErrorSnackBar(QStringLiteral("Top"));
    // Closed, but not deleted yet when its window goes.
    manager.closeDialog(top);
    // The closed dialog is off the list but not yet deleted, so the window takes three dialogs
    // with it while just two of them count as open.
    QVERIFY(top);
    QCOMPARE(manager.openDialogs(), (QList<QPointer<OverlayDialog>>{bottom, middle}));

    // Whoever hears of a closed dialog reads the list while the others go.
    QList<qsizetype> openSeen;
    const auto listener = connect(&manager, &OverlayManager::dialogClosed, this,
                                  [&] { openSeen.append(manager.openDialogs().size()); });
    // The listener refers to a local list, so it is disconnected before the function ends; the
    // manager lives on and would call it in later tests.
    other.reset();
    disconnect(listener);
    QVERIFY(!bottom && !middle && !top);
    // Two signals come, for the bottom and the middle dialog; the top one was announced when it
    // was closed, before the listener was there. Each dialog leaves the list before its signal, so
    // the listener sees one open dialog and then none.
    QCOMPARE(openSeen, (QList<qsizetype>{1, 0}));
    QCOMPARE(manager.openDialogs().size(), 0);
}

void TestPopups::backdropIsDrawnAtAQuarterOfTheWindow_data()
{
    QTest::addColumn<bool>("barShowing");
    QTest::newRow("the window as drawn") << false;
    QTest::newRow("a bar over the window") << true;
}

// The window under a dialog is never drawn whole at full size for its
// blurred backdrop: that picture cost a large window tens of milliseconds
// each time a popup opened. Where the window shows only what lies under the
// dialog, the picture is shrunk from the window as drawn, and the window is
// not drawn for it at all; with a bar over it, what lies under is drawn
// again, at a quarter of its size.
void TestPopups::backdropIsDrawnAtAQuarterOfTheWindow()
{
    QFETCH(bool, barShowing);
    auto probe = std::make_unique<PaintProbe>(m_window.get());
    probe->setGeometry(100, 100, 400, 200);
    probe->show();
    // The first paint in the window has to be over before the list is cleared further down.
    // Otherwise its scale of 1 would be counted among the paints made for the popup.
    QTRY_VERIFY(!probe->scales.isEmpty());
    QPointer<Snackbar> bar;
    if (barShowing) {
        bar = showWarningSnackBar(QStringLiteral("Over the window"));
        QTRY_VERIFY(bar && bar->isVisible());
    }
    probe->scales.clear();

    const QPointer<OverlayDialog> dialog = showErrorSnackBar(QStringLiteral("Over the probe"));
    QVERIFY(dialog);
    if (barShowing) {
        // The loop that follows proves nothing on an empty list, so there must be a paint to look
        // at. The tiny allowance takes up rounding in the scale of 0.25.
        QVERIFY(!probe->scales.isEmpty());
        for (const qreal scale : std::as_const(probe->scales))
            QVERIFY2(scale <= 0.25 + 1e-9, qPrintable(QStringLiteral("drawn at %1 of its size").arg(scale)));
    } else {
        // Only a paint that was due in the window itself (on a slow machine,
        // what the last test's popup left), never a picture of it.
        for (const qreal scale : std::as_const(probe->scales))
            QVERIFY2(qFuzzyCompare(scale, 1.0), qPrintable(QStringLiteral("drawn at %1 of its size").arg(scale)));
    }
    // The probe shows through the blur where it was.
    const QColor middle = barrier(dialog).pixelColor(300, 200);
    // The point (300, 200) is the middle of the probe, from 100 + 400 / 2 and 100 + 200 / 2. Its
    // green still stands out by more than 30 after blur and veil, so the probe is really in the
    // backdrop and in its place.
    QVERIFY2(middle.green() > middle.red() + 30 && middle.green() > middle.blue() + 30, qPrintable(middle.name()));
}

// Drawn small, the backdrop looks as a picture of the window at full size,
// shrunk and blurred, within what the blur leaves of the difference; also over a popup
// that is already open.
void TestPopups::cardShadowLooksAsADropShadow_data()
{
    // The sizes cover the ways a shadow can be put together: cards large enough for its pieces,
    // and cards too small in one direction or in both. The black at alpha 200 is far stronger than
    // a usual shadow, so that a wrong pixel stands out more.
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<qreal>("offsetY");
    QTest::addColumn<qreal>("blur");
    QTest::addColumn<bool>("bordered");
    QTest::addColumn<bool>("childEffect");
    // As the popups draw it, and darker, so that a shadow astray shows.
    QTest::addRow("a popup's card, 400 x 300") << QSize(400, 300) << theme::shadow << 8.0 << 20.0 << true << false;
    QTest::addRow("dark, 400 x 300") << QSize(400, 300) << QColor(0, 0, 0, 200) << 8.0 << 20.0 << false << false;
    QTest::addRow("dark, odd sizes, 401 x 257") << QSize(401, 257) << QColor(0, 0, 0, 200) << 10.0 << 28.0 << false
                                                << false;
    QTest::addRow("dark, bordered, 400 x 300") << QSize(400, 300) << QColor(0, 0, 0, 200) << 8.0 << 20.0 << true
                                               << false;
    QTest::addRow("dark, wide and low, 700 x 130") << QSize(700, 130) << QColor(0, 0, 0, 200) << 8.0 << 24.0 << false
                                                   << false;
    QTest::addRow("dark, too small for the pieces, 90 x 60") << QSize(90, 60) << QColor(0, 0, 0, 200) << 8.0 << 20.0
                                                             << false << false;
    QTest::addRow("dark, long and too low for the pieces, 1100 x 50")
        << QSize(1100, 50) << QColor(0, 0, 0, 200) << 8.0 << 20.0 << false << false;
    QTest::addRow("dark, tall and too narrow for the pieces, 60 x 500")
        << QSize(60, 500) << QColor(0, 0, 0, 200) << 8.0 << 20.0 << false << false;
    // A card holding a widget with an effect of its own is drawn another way.
    QTest::addRow("a child with an effect, 400 x 300") << QSize(400, 300) << QColor(0, 0, 0, 200) << 8.0 << 20.0
                                                       << false << true;
}

// Around and through a card, at any size, is the shadow a drop shadow effect
// blurring the card draws, to within three steps of rounding per channel:
// the card's blur is our own and rounds apart from the effect's by a step
// more, in the darkest shadows.
void TestPopups::cardShadowLooksAsADropShadow()
{
    QFETCH(QSize, size);
    QFETCH(QColor, colour);
    QFETCH(qreal, offsetY);
    QFETCH(qreal, blur);
    QFETCH(bool, bordered);
    QFETCH(bool, childEffect);
    // Qt logs a warning when painters get in each other's way, for example while an effect draws
    // its widget off screen. The pictures could still look alike, so the warning itself fails the
    // test.
    QTest::failOnWarning(QRegularExpression(QStringLiteral("[Pp]ainter")));

    QWidget frame;
    paintOffScreenOnTint(frame);
    // The card sits at (60, 60) with 60 px around it. The widest shadow of the table, a blur of 28
    // with an offset of 10, reaches 38 px down, so no shadow is cut off at the frame.
    frame.resize(size + QSize(120, 120));
    auto *card = new OverlayCard(&frame);
    card->setGeometry(QRect(QPoint(60, 60), size));
    if (bordered)
        card->setBorder(theme::errorCardBorder, 1.0);
    if (childEffect) {
        auto *child = new QLabel(QStringLiteral("Inside"), card);
        child->setGeometry(40, 40, 120, 40);
        auto *glow = new QGraphicsDropShadowEffect(child);
        glow->setOffset(0, 4);
        glow->setBlurRadius(10);
        child->setGraphicsEffect(glow);
    }
    card->setShadow(colour, offsetY, blur);
    const QImage shown = frame.grab().toImage().convertToFormat(QImage::Format_ARGB32);

    // The second picture is of the same card in the same frame, now under Qt's effect with equal
    // colour, offset and blur. Fill, border and child are thus the same in both, and the
    // difference comes from the shadow.
    auto *effect = new QGraphicsDropShadowEffect(card);
    effect->setColor(colour);
    effect->setOffset(0, offsetY);
    effect->setBlurRadius(blur);
    card->setGraphicsEffect(effect);
    const QImage expected = frame.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(shown.size(), expected.size());

    const QRect cardBox = card->geometry();
    // `shaded`: pixels outside the card the shadow darkens.
    const auto [worst, at, shaded] = differenceWithin(shown, expected, shown.rect(), [&cardBox](QPoint p, QRgb b) {
        // The frame's tint has a red of 0xE0, so a lower red outside the card means that the
        // shadow darkened the pixel. The check below wants more of these than the card is wide,
        // 400 for the first row.
        return !cardBox.contains(p) && qRed(b) < 0xE0;
    });
    QVERIFY2(shaded > size.width(), "the drop shadow drew no shadow to compare with");
    QVERIFY2(worst <= 3, qPrintable(QStringLiteral("a channel differs by %1 at (%2, %3)")
                                        .arg(worst)
                                        .arg(at.x())
                                        .arg(at.y())));
}

void TestPopups::prefetchedShadowIsTheOnePainted_data()
{
    // The box is used for both the prefetch and the paint. The third row is the one where the
    // ratios differ, so there the prefetched shadow does not fit and the paint has to make its
    // own.
    QTest::addColumn<QSizeF>("prefetchedBox");
    QTest::addColumn<qreal>("prefetchedRatio");
    QTest::addColumn<qreal>("paintedRatio");
    QTest::addRow("the sign-in card's") << QSizeF(theme::signInCardSize) << 1.0 << 1.0;
    QTest::addRow("the card's, at twice the pixels") << QSizeF(theme::signInCardSize) << 2.0 << 2.0;
    QTest::addRow("another ratio than the one painted") << QSizeF(theme::signInCardSize) << 2.0 << 1.0;
    QTest::addRow("a box too small for the pieces") << QSizeF(90, 60) << 1.0 << 1.0;
    QTest::addRow("another box, of the same pieces") << QSizeF(600, 700) << 1.0 << 1.0;
}

// A shadow blurred on a worker ahead of the first paint is the one that
// paint would have blurred itself; one blurred for another ratio or another
// size of pieces is left alone.
void TestPopups::prefetchedShadowIsTheOnePainted()
{
    QFETCH(QSizeF, prefetchedBox);
    QFETCH(qreal, prefetchedRatio);
    QFETCH(qreal, paintedRatio);
    const BoxShadow shadow = theme::signInCardShadow();
    const QRectF card(QPointF(60, 60), prefetchedBox);
    // Paints the shadow on white with 60 units around the box. The pixel size is multiplied by the
    // ratio and the ratio set on the picture, so the same coordinates serve both ratios; the box
    // of 90 x 60 at ratio 1 gives 210 x 180 pixels.
    const auto paint = [&] {
        QImage picture((card.size() + QSizeF(120, 120)).toSize() * paintedRatio, QImage::Format_ARGB32_Premultiplied);
        picture.setDevicePixelRatio(paintedRatio);
        picture.fill(Qt::white);
        QPainter p(&picture);
        paintBoxShadow(p, card, shadow);
        return picture;
    };
    QPixmapCache::clear();
    const QImage expected = paint();
    // Without this second clearing the paint could take the shadow that the reference left in the
    // pixmap cache, and the prefetch would not be tested.
    QPixmapCache::clear();
    prefetchBoxShadow(prefetchedBox, shadow, prefetchedRatio);
    const QImage shown = paint();
    // In the row with two ratios the prefetched shadow stays unused, so what is left over is
    // dropped before the next row.
    dropBoxShadowPrefetches();
    QCOMPARE(shown, expected);
}

void TestPopups::backdropBlurIsThreeBoxPasses_data()
{
    // The odd sizes show a mix-up of width and height. At a sigma of 500 the radius reaches its
    // limit of 128, far beyond the 8 rows of that picture, and with one pixel each sample falls on
    // that same pixel.
    QTest::addColumn<QSize>("size");
    QTest::addColumn<qreal>("sigma");
    QTest::addRow("the backdrop of a window, 320 x 200") << QSize(320, 200) << qreal(theme::backdropBlurRadius) / 4;
    QTest::addRow("odd sizes, 37 x 251") << QSize(37, 251) << 3.0;
    QTest::addRow("a wide window of the largest box") << QSize(300, 8) << 500.0;
    QTest::addRow("one pixel") << QSize(1, 1) << 2.0;
}

// The blur is three horizontal and vertical box passes with clamped edges,
// each pixel the window's whole average rounded down: the same, to the
// last bit, as the passes written out plainly.
void TestPopups::backdropBlurIsThreeBoxPasses()
{
    QFETCH(QSize, size);
    QFETCH(qreal, sigma);
    QImage picture(size, QImage::Format_ARGB32_Premultiplied);
    // A fixed seed gives the same noise on each run, so a failure can be repeated. The unsigned
    // arithmetic wraps around by definition, and qPremultiply() keeps the colours valid for the
    // picture's format.
    quint32 seed = 12345;
    for (int y = 0; y < size.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(picture.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            seed = seed * 1103515245 + 12345;
            const int alpha = int(seed >> 24);
            line[x] = qPremultiply(qRgba(int(seed >> 8) & 0xff, int(seed >> 16) & 0xff, (x * 7 + y) & 0xff, alpha));
        }
    }
    // Three box passes of radius r spread a point with a variance of r(r + 1); setting this equal
    // to sigma squared and solving for r gives the formula. A sigma of 3 gives 2.54, rounded to a
    // radius of 3 and a box of 7 pixels. A sigma of 500 gives about 499.5, which is held at 128.
    const int radius = std::clamp(int(std::lround((std::sqrt(4.0 * sigma * sigma + 1.0) - 1.0) / 2.0)), 1, 128);
    QImage expected = picture;
    const int w = size.width();
    const int h = size.height();
    const auto pass = [&](bool across) {
        // The copy shares its pixels with `expected` until scanLine() below makes that one detach.
        // The pass thus reads the picture as it was before; reading its own output would smear the
        // values along the line.
        const QImage source = expected;
        const int length = across ? w : h;
        for (int line = 0; line < (across ? h : w); ++line) {
            for (int i = 0; i < length; ++i) {
                int sum[4] = {0, 0, 0, 0};
                for (int k = i - radius; k <= i + radius; ++k) {
                    // Places beyond an edge take the edge pixel. At i = 0 with a radius of 3 the
                    // samples are 0, 0, 0, 0, 1, 2 and 3, so there are 2 * radius + 1 of them
                    // everywhere and the divisor stays the same.
                    const int at = std::clamp(k, 0, length - 1);
                    const QRgb p = across ? source.pixel(at, line) : source.pixel(line, at);
                    sum[0] += qAlpha(p);
                    sum[1] += qRed(p);
                    sum[2] += qGreen(p);
                    sum[3] += qBlue(p);
                }
                const int window = 2 * radius + 1;
                const QRgb out = qRgba(sum[1] / window, sum[2] / window, sum[3] / window, sum[0] / window);
                auto *row = reinterpret_cast<QRgb *>(expected.scanLine(across ? line : i));
                row[across ? i : line] = out;
            }
        }
    };
    // Each round blurs along the rows and then along the columns. The results are rounded down
    // after each pass, so the order matters to a comparison that is exact.
    for (int round = 0; round < 3; ++round) {
        pass(true);
        pass(false);
    }
    QCOMPARE(blurred(picture, sigma), expected);
}

void TestPopups::backdropLooksAsTheWindowBlurred_data()
{
    // The second row puts an open popup into the picture, so its barrier and card have to appear
    // in the new popup's backdrop as well.
    QTest::addColumn<bool>("overAPopup");
    QTest::addColumn<bool>("taskCards");
    QTest::newRow("a screen of panels and text") << false << false;
    QTest::newRow("a popup over the screen") << true << false;
    // Cards drawn small from their kept texts and their box's pattern.
    QTest::newRow("a screen of task cards") << false << true;
}

void TestPopups::backdropLooksAsTheWindowBlurred()
{
    QFETCH(bool, overAPopup);
    QFETCH(bool, taskCards);
    std::unique_ptr<QWidget> screen(taskCards ? taskCardScreen(m_window.get()) : busyScreen(m_window.get()));
    QPointer<OverlayDialog> under;
    if (overAPopup) {
        under = showErrorSnackBar(QStringLiteral("The popup underneath"));
        QVERIFY(settled(under));
    }
    const QSize small(320, 200);
    // The reference is taken before the popup on top opens, from a grab of the whole window. It is
    // shrunk from 1280 x 800 to a quarter, and the blur radius is divided by 4 too, because one
    // small pixel stands for four in the window.
    const QImage expected = blurred(m_window->grab().toImage().scaled(small, Qt::IgnoreAspectRatio,
                                                                      Qt::SmoothTransformation),
                                    qreal(theme::backdropBlurRadius) / 4);

    const QPointer<OverlayDialog> dialog = showErrorSnackBar(QStringLiteral("On top"));
    QVERIFY(dialog);
    // Both pictures have been stretched to the window's size and lie under the veil, so they are
    // compared as the user would see them. Up to 20 steps are allowed, since text shrunk from a
    // grab and text drawn small do not give the same pixels.
    const int difference = largestDifference(barrier(dialog), barrierOver(expected, m_window->size()));
    QVERIFY2(difference <= 20, qPrintable(QString::number(difference)));
}

// One value for each situation in which the window at the moment of opening is not yet what the
// backdrop should show.
enum class BackdropCase { OpenedInsideAPaint, WindowResizedAfter, OverAPopupPoppingIn };
Q_DECLARE_METATYPE(BackdropCase)

void TestPopups::backdropIsWhatLiesUnder_data()
{
    QTest::addColumn<BackdropCase>("fixture");
    QTest::newRow("a popup opened while a panel paints") << BackdropCase::OpenedInsideAPaint;
    QTest::newRow("the window made smaller while the popup is open") << BackdropCase::WindowResizedAfter;
    QTest::newRow("a popup over one still popping in") << BackdropCase::OverAPopupPoppingIn;
}

// The blurred backdrop is a picture of what lies under the popup as it is
// shown: not one taken inside a paint (which paints nothing of what is being
// painted, and logs it), nor one of the window at its size before, stretched,
// nor one of the popup underneath at the size it had on its way in.
void TestPopups::backdropIsWhatLiesUnder()
{
    QFETCH(BackdropCase, fixture);
    // A picture taken inside a paint paints that widget again inside its own
    // paint, which Qt refuses ("one painter at a time", "recursive repaint").
    QTest::failOnWarning(QRegularExpression(QStringLiteral("[Pp]ainter|[Rr]epaint")));
    std::unique_ptr<QWidget> screen(busyScreen(m_window.get()));
    const QSize small(320, 200);
    const auto windowBlurred = [&] {
        return blurred(m_window->grab().toImage().scaled(small, Qt::IgnoreAspectRatio, Qt::SmoothTransformation),
                       qreal(theme::backdropBlurRadius) / 4);
    };
    // Uses the dialog's size at the time of the call, since one of the cases resizes the window,
    // and the same allowance of 20 steps as the test above.
    const auto looksAs = [](OverlayDialog *dialog, const QImage &expected) {
        return largestDifference(barrier(dialog), barrierOver(expected, dialog->size())) <= 20;
    };

    switch (fixture) {
    case BackdropCase::OpenedInsideAPaint: {
        auto *panel = new PopupFromPaint(screen.get());
        panel->setGeometry(200, 150, 500, 300);
        panel->show();
        // The reference already contains the panel, but is taken while openOnPaint is still false.
        // Otherwise the grab itself would paint the panel and open the popup.
        const QImage expected = windowBlurred();
        panel->openOnPaint = true;
        // Asks for a paint from the event loop, and the popup opens inside it. Its backdrop cannot
        // be taken there, so the right one may come a little later and both checks are retried.
        panel->update();
        QTRY_VERIFY(panel->opened);
        QTRY_VERIFY(looksAs(panel->opened, expected));
        break;
    }
    case BackdropCase::WindowResizedAfter: {
        const QSize smaller(1024, 700);
        // The window is brought to its later size for the reference and then back, so that the
        // popup opens at 1280 x 800 and lives through the change to 1024 x 700. The screen does
        // not follow the window by itself and is resized each time.
        m_window->resize(smaller);
        screen->setGeometry(m_window->rect());
        const QImage expected = windowBlurred();
        m_window->resize(1280, 800);
        screen->setGeometry(m_window->rect());
        const QPointer<OverlayDialog> dialog = showErrorSnackBar(QStringLiteral("Stays open"));
        QVERIFY(settled(dialog));
        m_window->resize(smaller);
        screen->setGeometry(m_window->rect());
        QTRY_COMPARE(dialog->size(), smaller);
        QTRY_VERIFY(looksAs(dialog, expected));
        break;
    }
    case BackdropCase::OverAPopupPoppingIn: {
        const QPointer<OverlayDialog> under = showErrorSnackBar(QStringLiteral("The popup underneath"));
        QVERIFY(under && under->isPoppingIn());
        const QPointer<OverlayDialog> top = showErrorSnackBar(QStringLiteral("On top"));
        QVERIFY(top);
        // What lies under the top popup: the one underneath, at full size.
        QVERIFY(settled(under));
        // The popup on top was opened while the other was still growing. Hiding it leaves the
        // window with the lower popup at full size, which is the picture its backdrop has to match
        // when it is shown again.
        top->hide();
        const QImage expected = windowBlurred();
        top->show();
        QVERIFY(looksAs(top, expected));
        break;
    }
    }
}

void TestPopups::snackbarsShowOneAfterAnother()
{
    auto &manager = OverlayManager::instance();
    manager.setSnackbarDurationMs(30);
    QStringList shown;
    QList<bool> earlierStillShowing;
    QPointer<Snackbar> previous;
    QSignalSpy shownSpy(&manager, &OverlayManager::snackbarShown);
    // Notes whether the bar before is still visible at the moment the next one is announced, and
    // then remembers the new one. The order matters: replaced first, `previous` would be the new
    // bar itself.
    const auto connection = connect(&manager, &OverlayManager::snackbarShown, this, [&](Snackbar *bar) {
        shown.append(bar->title() + QLatin1Char('|') + bar->message());
        earlierStillShowing.append(previous && previous->isVisible());
        previous = bar;
    });

    const QPointer<Snackbar> warning = showWarningSnackBar(QStringLiteral("Select a booking first"));
    const QPointer<Snackbar> success = showSuccessSnackbar(QStringLiteral("Saved"));
    const QPointer<Snackbar> loading = showLoadingSnackbar();
    // The first bar becomes the current one at once and does not count as queued, so of three bars
    // two are waiting.
    QCOMPARE(manager.currentSnackbar(), warning);
    QCOMPARE(manager.queuedSnackbars(), 2);
    QVERIFY(!success->isVisible());
    QVERIFY(!loading->isVisible());

    QTRY_COMPARE(shownSpy.count(), 3);
    QCOMPARE(shown, (QStringList{QStringLiteral("Warning|Select a booking first"), QStringLiteral("Success|Saved"),
                                 QStringLiteral("Please wait...|Processing logout request")}));
    QCOMPARE(earlierStillShowing, (QList<bool>{false, false, false}));
    QTRY_VERIFY(!manager.currentSnackbar());
    QTRY_VERIFY(!warning && !success && !loading);
    // The lambda refers to locals of this function, while the manager goes on showing bars in
    // later tests.
    disconnect(connection);
}

void TestPopups::snackbarLooks_data()
{
    // The expected width is 400 px where the window has room. In the window of 300 px it is 280,
    // which leaves 10 px on each side.
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("windowWidth");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("shownMessage");
    QTest::addColumn<int>("width");

    QTest::addRow("success") << int(Snackbar::Kind::Success) << "Saved" << 1280 << "Success" << "Saved" << 400;
    QTest::addRow("warning") << int(Snackbar::Kind::Warning) << "Select a booking first" << 1280 << "Warning"
                             << "Select a booking first" << 400;
    QTest::addRow("loading") << int(Snackbar::Kind::Loading) << QString() << 1280 << "Please wait..."
                             << "Processing logout request" << 400;
    QTest::addRow("error") << int(Snackbar::Kind::Error) << "Choose a pallet instruction" << 1280
                           << "Selection Required" << "Choose a pallet instruction" << 400;
    QTest::addRow("narrow window") << int(Snackbar::Kind::Success) << "Saved" << 300 << "Success" << "Saved" << 280;
    QTest::addRow("empty message") << int(Snackbar::Kind::Warning) << QString() << 1280 << "Warning" << QString()
                                   << 400;
    QTest::addRow("markup stays text") << int(Snackbar::Kind::Success) << "<i>3</i> pallets" << 1280 << "Success"
                                       << "<i>3</i> pallets" << 400;
}

void TestPopups::snackbarLooks()
{
    QFETCH(int, kind);
    QFETCH(QString, message);
    QFETCH(int, windowWidth);
    QFETCH(QString, title);
    QFETCH(QString, shownMessage);
    QFETCH(int, width);

    m_window->resize(windowWidth, 800);
    QPointer<Snackbar> bar;
    switch (Snackbar::Kind(kind)) {
    case Snackbar::Kind::Success:
        bar = showSuccessSnackbar(message);
        break;
    case Snackbar::Kind::Warning:
        bar = showWarningSnackBar(message);
        break;
    case Snackbar::Kind::Loading:
        bar = showLoadingSnackbar();
        break;
    case Snackbar::Kind::Error:
        // The error bar is built by hand with the title from the table and put into the queue
        // directly. The other kinds come from their popup functions, which set the titles
        // themselves; the loading one takes no message either.
        bar = new Snackbar(Snackbar::Kind::Error, title, message);
        OverlayManager::instance().enqueueSnackbar(bar);
        break;
    }
    QVERIFY(bar);
    QCOMPARE(bar->objectName(), QStringLiteral("snackbar"));
    auto *titleLabel = bar->findChild<QLabel *>(QStringLiteral("snackbarTitle"));
    auto *messageLabel = bar->findChild<QLabel *>(QStringLiteral("snackbarMessage"));
    QVERIFY(titleLabel && messageLabel);
    QCOMPARE(titleLabel->text(), title);
    QCOMPARE(messageLabel->text(), shownMessage);
    QCOMPARE(messageLabel->textFormat(), Qt::PlainText);
    QVERIFY(messageLabel->height() > 0);

    // Slides in to the top of the window, centred, 10 px from the edge.
    QTRY_COMPARE(bar->y(), 10);
    QCOMPARE(bar->width(), width);
    QCOMPARE(bar->x(), (windowWidth - width) / 2);
    QVERIFY(bar->isVisible());
    // The bar lies over an open dialog.
    const QPointer<OverlayDialog> dialog = showErrorSnackBar(QStringLiteral("Below the bar"));
    // The dialog opens after the bar and would lie above it as the newer child, so the bar must
    // have been raised again.
    QVERIFY(bar->isAncestorOf(m_window->childAt(bar->geometry().center())) ||
            m_window->childAt(bar->geometry().center()) == bar);
    OverlayManager::instance().closeDialog(dialog);
}

void TestPopups::snackbarClosedByHandle()
{
    auto &manager = OverlayManager::instance();
    // An hour keeps the bars from running out during the test, so each change below comes from a
    // call of closeSnackbar().
    manager.setSnackbarDurationMs(60 * 60 * 1000);
    QSignalSpy shownSpy(&manager, &OverlayManager::snackbarShown);

    const QPointer<Snackbar> first = showSuccessSnackbar(QStringLiteral("First"));
    const QPointer<Snackbar> second = showWarningSnackBar(QStringLiteral("Never shown"));
    const QPointer<Snackbar> third = showSuccessSnackbar(QStringLiteral("Third"));

    // Closing a bar that is still waiting takes it out of the queue and deletes it without showing
    // it. The count of two shown bars at the end, the first and the third, confirms that.
    manager.closeSnackbar(second);
    QCOMPARE(manager.queuedSnackbars(), 1);
    QTRY_VERIFY(!second);
    manager.closeSnackbar(second); // gone: nothing

    manager.closeSnackbar(first);
    QTRY_COMPARE(manager.currentSnackbar(), third);
    QTRY_VERIFY(!first);
    QCOMPARE(shownSpy.count(), 2);
    QCOMPARE(shownSpy.at(1).at(0).value<Snackbar *>(), third.data());
    manager.closeSnackbar(third);
    QTRY_VERIFY(!manager.currentSnackbar());
}

void TestPopups::snackbarKeepsClear_data()
{
    QTest::addColumn<QRect>("marked");  // a widget marked to be kept clear of; none when empty
    QTest::addColumn<int>("cardHeight"); // a dialog's card; none when 0
    QTest::addColumn<int>("wrappers");   // frames around the dialog's content, each laying out only the next
    QTest::addColumn<bool>("dialogFirst"); // the dialog opens before the bar, or while it shows
    QTest::addColumn<bool>("moved");       // the bar leaves its place at the top centre

    // At the top centre the bar takes x from 440 to 840, starting at y = 10. The first marked
    // widget reaches from 300 to 1000 and is in its way; the second begins at 1000 and is not.
    QTest::addRow("an info bar under the top centre") << QRect(300, 20, 700, 40) << 0 << 0 << true << true;
    QTest::addRow("an info bar beside the bar") << QRect(1000, 20, 200, 40) << 0 << 0 << true << false;
    QTest::addRow("an unmarked window") << QRect() << 0 << 0 << true << false;
    // A card 740 px high starts (800 - 740) / 2 = 30 px below the window's top, where the bar
    // would cover its header. One of 200 px starts at 300, well under the bar.
    QTest::addRow("a tall dialog's header") << QRect() << 740 << 0 << true << true;
    QTest::addRow("a tall dialog opened while the bar shows") << QRect() << 740 << 0 << false << true;
    QTest::addRow("a short dialog in the middle") << QRect() << 200 << 0 << true << false;
    // The card lays out one widget (the dialog), which lays out one page,
    // which lays out the title row and the body: the title row is the
    // page's first row, not the whole card.
    QTest::addRow("a tall dialog wrapped in its content") << QRect() << 740 << 2 << true << true;
    QTest::addRow("a wrapped tall dialog opened while the bar shows") << QRect() << 740 << 2 << false << true;
}

// A bar does not cover the info bar or the title row of the open dialog: it
// shows just below them, wholly inside the window, and back at the top once
// the dialog is closed.
void TestPopups::snackbarKeepsClear()
{
    QFETCH(QRect, marked);
    QFETCH(int, cardHeight);
    QFETCH(int, wrappers);
    QFETCH(bool, dialogFirst);
    QFETCH(bool, moved);
    OverlayManager::instance().setSnackbarDurationMs(60000);

    std::unique_ptr<QWidget> info;
    if (!marked.isEmpty()) {
        info = std::make_unique<QWidget>(m_window.get());
        info->setProperty(kKeepClearOfSnackbars, true);
        info->setGeometry(marked);
        info->show();
    }
    QPointer<OverlayDialog> dialog;
    QLabel *header = nullptr;
    // Opens the dialog as the table describes it and returns whether it settled. It is a lambda
    // because it runs before or after the bar is shown, and because it leaves the dialog and its
    // header label for the checks.
    auto openDialog = [&] {
        auto *card = new OverlayCard;
        card->setFixedSize(600, cardHeight);
        QWidget *content = card;
        // Each round puts a widget without margins into the one before and goes on inside it. The
        // title row keeps its place on the screen, but lies that many layouts deeper to be found.
        for (int i = 0; i < wrappers; ++i) {
            auto *wrap = new QVBoxLayout(content);
            wrap->setContentsMargins(0, 0, 0, 0);
            auto *inner = new QWidget(content);
            wrap->addWidget(inner);
            content = inner;
        }
        auto *column = new QVBoxLayout(content);
        column->setContentsMargins(20, 16, 20, 16);
        auto *titleRow = new QHBoxLayout;
        header = new QLabel(QStringLiteral("Transload Information"), content);
        header->setFixedHeight(40);
        titleRow->addWidget(header);
        titleRow->addWidget(new QPushButton(QStringLiteral("Save"), content));
        column->addLayout(titleRow);
        column->addWidget(new QWidget(content), 1);
        dialog = OverlayManager::instance().openDialog(card, false);
        return settled(dialog);
    };
    if (cardHeight > 0 && dialogFirst)
        QVERIFY(openDialog());
    const QPointer<Snackbar> bar = showWarningSnackBar(QStringLiteral("Please acknowledge to proceed."));
    QVERIFY(bar);
    QTRY_VERIFY(bar->isPresented());
    if (cardHeight > 0 && !dialogFirst)
        QVERIFY(openDialog());
    // Tells whether the bar is at rest and covers neither the info bar nor the header. It reads
    // the label through a plain pointer, so it must not be called once the dialog is closed and
    // its card deleted.
    auto keptClear = [&] {
        if (!bar || bar->reveal() < 1.0)
            return false;
        const QRect at = bar->geometry();
        if (info && at.intersects(info->geometry()))
            return false;
        return !header || !at.intersects(QRect(header->mapTo(m_window.get(), QPoint(0, 0)), header->size()));
    };
    // Both conditions are retried together, because a bar already showing when the dialog opens
    // has to move first and may for a moment meet just one of them.
    QTRY_VERIFY(keptClear() && (moved ? bar->y() > 10 : bar->y() == 10));
    QVERIFY2(m_window->rect().contains(bar->geometry()), "the bar is wholly inside the window");
    QCOMPARE(bar->x(), (m_window->width() - bar->width()) / 2);
    // For the card that starts at 30 the bar must begin above 150. The label ends at about 30 + 16
    // + 40 = 86, so this leaves room for a gap but not for a bar somewhere down the body.
    if (dialog) {
        // Just below the title row: over the dialog's body, near its top.
        QVERIFY(bar->y() < dialog->card()->geometry().top() + 120);
        OverlayManager::instance().closeDialog(dialog);
        QTRY_COMPARE(bar->y(), 10);
    }
}

void TestPopups::snackbarStaysInsideTheWindow_data()
{
    QTest::addColumn<QSize>("window");
    QTest::addColumn<QRect>("marked"); // kept clear of, where the bar would go
    QTest::addColumn<QString>("message");

    // The marked areas leave 40, 0 and 10 px free under them, so a bar placed below them would run
    // out of the window. The long text makes the bar higher and the case harder.
    const QString shortText = QStringLiteral("Equipment number copied!");
    const QString longText = QStringLiteral("The equipment list changed. Please re-select the containers you want, "
                                            "then save again; the rows chosen before are no longer offered.");
    QTest::addRow("the top of a 1024x700 window kept clear") << QSize(1024, 700) << QRect(0, 0, 1024, 660) << shortText;
    QTest::addRow("the whole 1024x700 window kept clear") << QSize(1024, 700) << QRect(0, 0, 1024, 700) << longText;
    QTest::addRow("the top of a 1280x800 window kept clear") << QSize(1280, 800) << QRect(0, 0, 1280, 790) << longText;
}

// Where what a bar keeps clear of leaves no room under it, the bar still
// shows wholly inside the window, covering rather than leaving it.
void TestPopups::snackbarStaysInsideTheWindow()
{
    QFETCH(QSize, window);
    QFETCH(QRect, marked);
    QFETCH(QString, message);
    OverlayManager::instance().setSnackbarDurationMs(60000);
    m_window->resize(window);
    auto info = std::make_unique<QWidget>(m_window.get());
    info->setProperty(kKeepClearOfSnackbars, true);
    info->setGeometry(marked);
    info->show();
    const QPointer<Snackbar> bar = showSuccessSnackbar(message);
    QVERIFY(bar);
    // Waits for the end of the slide-in, since a bar on its way in may still be partly outside the
    // window.
    QTRY_VERIFY(bar && bar->isPresented() && bar->reveal() == 1.0);
    QVERIFY2(m_window->rect().contains(bar->geometry()),
             qPrintable(QStringLiteral("bar at %1,%2 %3x%4")
                            .arg(bar->x())
                            .arg(bar->y())
                            .arg(bar->width())
                            .arg(bar->height())));
    QCOMPARE(bar->message(), message);
    OverlayManager::instance().closeSnackbar(bar);
    QTRY_VERIFY(!OverlayManager::instance().currentSnackbar());
}

void TestPopups::apiErrorDialogTexts_data()
{
    QTest::addColumn<ApiError>("error");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("subLine"); // empty: no sub-line
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("traceId"); // null: no trace box
    QTest::addColumn<QString>("requestLine");

    // Derived from the last part of the request's path: GetTaskListInboundEquipment is split at
    // its capitals and written as a sentence.
    const QString operation = QStringLiteral("Get task list inbound equipment");
    const QString nothingSaved = operation + QStringLiteral(" \u00B7 Nothing was saved");
    // A save that failed once its request went out, or with 500 or more.
    const QString maySaved = operation + QStringLiteral(" \u00B7 May have been saved");
    const QString request = QStringLiteral("POST /Equipment/GetTaskListInboundEquipment");

    // The two time-outs differ in what is known of the save. Waiting for the answer means that the
    // request had gone out and may have been saved; failing to connect means that nothing was.
    // Neither has a status, so the request line ends with the path.
    QTest::addRow("time-out") << makeFailure(FailureKind::ReceiveTimeout) << "The server took too long"
                              << maySaved
                              << "The server did not answer: the get task list inbound equipment may have been "
                                 "saved. Check whether it was before you try again, and contact IT if it keeps "
                                 "happening."
                              << QString() << request;
    QTest::addRow("connection time-out") << makeFailure(FailureKind::ConnectionTimeout) << "The server took too long"
                                         << nothingSaved
                                         << "The server took too long to answer. Check the tablet is on the yard "
                                            "network, then try again."
                                         << QString() << request;
    QTest::addRow("500 with two errors")
        << makeError(500, R"({"errors":["Yard is locked","Try again later"]})") << "The server had a problem"
        << maySaved << "Yard is locked\nTry again later" << QString()
        << request + QStringLiteral("  \u00B7  500");
    // The 404 names the operation but says nothing about saving, and with an empty body the
    // message is the dialog's own text for that status.
    QTest::addRow("404 empty body") << makeError(404, {}) << "Not found" << operation
                                    << "That record could not be found. It may have been changed by someone else."
                                    << QString() << request + QStringLiteral("  \u00B7  404");
    // Title and detail of the body are joined by a dash, and the trace id comes from its own key.
    QTest::addRow("problem with trace key")
        << makeError(400, R"({"title":"Validation failed","detail":"Seal too long","traceId":"00-4bf92f-01"})")
        << "Some details need fixing" << nothingSaved << QStringLiteral("Validation failed \u2014 Seal too long")
        << "00-4bf92f-01" << request + QStringLiteral("  \u00B7  400");
    // Here the trace id is part of the sentence. It is taken out together with the comma before
    // it, so the message reads "Could not save booking" and ABC123 goes into the trace box.
    QTest::addRow("trace phrase in the text")
        << makeError(503, R"({"message":"Could not save booking, Trace Id: ABC123"})") << "The server had a problem"
        << maySaved << "Could not save booking" << "ABC123" << request + QStringLiteral("  \u00B7  503");
    // The path "/" has no last part to word an operation from, so the sub-line is empty and must
    // be hidden.
    QTest::addRow("no operation, nothing to say")
        << makeError(409, {}, QStringLiteral("/"), "PUT") << "Someone else changed this" << QString()
        << "Someone else changed this record first. Reload and try again." << QString()
        << QStringLiteral("PUT /  \u00B7  409");
    QTest::addRow("markup stays text")
        << makeError(500, R"({"message":"<b>bold</b> & <br> raw"})") << "The server had a problem" << maySaved
        << "<b>bold</b> & <br> raw" << QString() << request + QStringLiteral("  \u00B7  500");
}

void TestPopups::apiErrorDialogTexts()
{
    QFETCH(ApiError, error);
    QFETCH(QString, title);
    QFETCH(QString, subLine);
    QFETCH(QString, message);
    QFETCH(QString, traceId);
    QFETCH(QString, requestLine);

    const QPointer<OverlayDialog> dialog = showApiErrorDialog(error);
    QVERIFY(dialog);
    QVERIFY(part<ApiErrorDialog>(dialog, "apiErrorDialog"));
    QCOMPARE(part<QLabel>(dialog, "apiErrorTitle")->text(), title);
    // The sub-line exists even when there is nothing to say, and is then hidden. The trace label
    // is different: without a trace id it is not made at all, so there the test is for null.
    auto *sub = part<QLabel>(dialog, "apiErrorSubLine");
    QCOMPARE(sub->isVisible(), !subLine.isEmpty());
    if (!subLine.isEmpty())
        QCOMPARE(sub->text(), subLine);
    auto *messageLabel = part<QLabel>(dialog, "apiErrorMessage");
    QCOMPARE(messageLabel->text(), message);
    QCOMPARE(messageLabel->textFormat(), Qt::PlainText);
    QVERIFY(messageLabel->textInteractionFlags() & Qt::TextSelectableByMouse);

    auto *trace = part<QLabel>(dialog, "apiErrorTraceId");
    if (traceId.isNull()) {
        QVERIFY(!trace);
    } else {
        QVERIFY(trace);
        QCOMPARE(trace->text(), traceId);
        QVERIFY(trace->textInteractionFlags() & Qt::TextSelectableByMouse);
        QCOMPARE(part<QLabel>(dialog, "apiErrorTraceCaption")->text(),
                 QStringLiteral("TRACE ID \u2014 quote this to IT"));
    }
    QCOMPARE(part<QLabel>(dialog, "apiErrorRequestLine")->text(), requestLine);
    QCOMPARE(part<QPushButton>(dialog, "apiErrorCopy")->text(), QStringLiteral("Copy details"));
    QCOMPARE(part<QPushButton>(dialog, "apiErrorClose")->text(), QStringLiteral("Close"));

    QVERIFY(settled(dialog));
    QVERIFY(dialog->card()->width() <= 520);
}

void TestPopups::apiErrorDialogScrollsInAShortWindow()
{
    m_window->resize(900, 380);
    QByteArray errors = "[";
    for (int i = 0; i < 40; ++i)
        errors += (i ? ",\"" : "\"") + QByteArray("Row ") + QByteArray::number(i) + " has no gate-in date\"";
    // The pieces form one JSON list. The first entry comes without a comma, so the text begins
    // with "Row 0 and goes on with ,"Row 1 up to row 39.
    errors += "]";
    const QPointer<OverlayDialog> dialog =
        showApiErrorDialog(makeError(500, "{\"errors\":" + errors + ",\"traceId\":\"T1\"}"));
    QVERIFY(settled(dialog));

    const QRect card = dialog->card()->geometry();
    QVERIFY(m_window->rect().contains(card));
    // The header and the buttons keep their size; the body scrolls.
    for (const char *name : {"apiErrorCopy", "apiErrorClose", "apiErrorTitle"}) {
        // A part's geometry is relative to its parent, which need not be the card. Adding the
        // parent's offset within the card makes it comparable with the card's rectangle.
        auto *widget = part<QWidget>(dialog, name);
        QVERIFY2(dialog->card()->rect().contains(widget->geometry().translated(
                     widget->parentWidget()->mapTo(dialog->card(), QPoint(0, 0)))),
                 name);
        QVERIFY2(widget->height() >= widget->sizeHint().height(), name);
    }
    auto *body = part<QScrollArea>(dialog, "apiErrorBodyArea");
    // A maximum above 0 means that the content is higher than the visible part, so the forty rows
    // can be reached by scrolling.
    QVERIFY(body->verticalScrollBar()->maximum() > 0);
}

// The dialogs are closed out of order on purpose: the middle one by its button, then the top one
// by a tap on the barrier. Each time the rest of the list must stay as it was.
void TestPopups::apiErrorDialogCloses()
{
    auto &manager = OverlayManager::instance();
    const QPointer<OverlayDialog> errorPopup = showErrorSnackBar(QStringLiteral("Underneath"));
    const QPointer<OverlayDialog> first = showApiErrorDialog(makeError(500, {}));
    const QPointer<OverlayDialog> second = showApiErrorDialog(makeError(502, {}));
    QCOMPARE(manager.openDialogs(), (QList<QPointer<OverlayDialog>>{errorPopup, first, second}));

    // "Close" closes its own dialog, whichever is on top.
    QTest::mouseClick(part<QPushButton>(first, "apiErrorClose"), Qt::LeftButton);
    QCOMPARE(manager.openDialogs(), (QList<QPointer<OverlayDialog>>{errorPopup, second}));

    QVERIFY(settled(second));
    QTest::mouseClick(second.data(), Qt::LeftButton, {}, QPoint(3, 3));
    QCOMPARE(manager.openDialogs(), (QList<QPointer<OverlayDialog>>{errorPopup}));
}

void TestPopups::copyDetailsPutsTheReportOnTheClipboard()
{
    const ApiError error = makeError(500, R"({"message":"Could not save booking, trace id: ABC123"})");
    const QPointer<OverlayDialog> dialog = showApiErrorDialog(error);
    auto *card = part<ApiErrorDialog>(dialog, "apiErrorDialog");
    card->setCopiedDurationMs(40);
    auto *copy = part<QPushButton>(dialog, "apiErrorCopy");
    // Emptied first, so that text left by something else cannot pass for the report.
    QGuiApplication::clipboard()->clear();

    // The report carries the time of the click, which is not known exactly, so it is held between
    // the times just before and after. A millisecond more on each side takes up the rounding to
    // whole milliseconds.
    const QDateTime before = QDateTime::currentDateTime();
    QTest::mouseClick(copy, Qt::LeftButton);
    const QDateTime after = QDateTime::currentDateTime();

    const QStringList lines = QGuiApplication::clipboard()->text().split(QLatin1Char('\n'));
    // Title, message, trace id, request and time, one line for each. A report without a trace id
    // has one line fewer.
    QCOMPARE(lines.size(), 5);
    QCOMPARE(lines.at(0), QStringLiteral("The server had a problem"));
    QCOMPARE(lines.at(1), QStringLiteral("Could not save booking"));
    QCOMPARE(lines.at(2), QStringLiteral("Trace Id: ABC123"));
    QCOMPARE(lines.at(3), QStringLiteral("Request: POST /Equipment/GetTaskListInboundEquipment (500)"));
    const QRegularExpression timeLine(QStringLiteral(R"(^Time: (\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3})$)"));
    const auto match = timeLine.match(lines.at(4));
    QVERIFY2(match.hasMatch(), qPrintable(lines.at(4)));
    const QDateTime stamped = QDateTime::fromString(match.captured(1), QStringLiteral("yyyy-MM-dd'T'HH:mm:ss.zzz"));
    QVERIFY(stamped >= before.addMSecs(-1) && stamped <= after.addMSecs(1));

    QCOMPARE(copy->text(), QStringLiteral("Copied"));
    QVERIFY(card->isShowingCopied());
    // The short duration set above makes the caption fall back within the wait.
    QTRY_COMPARE(copy->text(), QStringLiteral("Copy details"));
    QVERIFY(!card->isShowingCopied());
}

void TestPopups::secondCopyRestartsCopied()
{
    const ApiError error = makeFailure(FailureKind::ConnectionError);
    const QPointer<OverlayDialog> dialog = showApiErrorDialog(error);
    auto *card = part<ApiErrorDialog>(dialog, "apiErrorDialog");
    card->setCopiedDurationMs(10000);
    auto *copy = part<QPushButton>(dialog, "apiErrorCopy");
    auto *timer = card->findChild<QTimer *>(QStringLiteral("apiErrorCopiedTimer"));
    QVERIFY(timer);

    QTest::mouseClick(copy, Qt::LeftButton);
    // Without a status or trace id, the report has no status and no trace line.
    QCOMPARE(QGuiApplication::clipboard()->text().section(QLatin1Char('\n'), 0, 2),
             QStringLiteral("The server could not be reached\n"
                            "Couldn't reach the server. Check the tablet's connection, then try again.\n"
                            "Request: POST /Equipment/GetTaskListInboundEquipment"));
    // Lets at least 100 ms of the 10 seconds pass. After the second click more than 9900 ms must
    // remain, which is possible just if the timer started anew and did not run on.
    QTRY_VERIFY(timer->remainingTime() < 9900);
    QTest::mouseClick(copy, Qt::LeftButton);
    QVERIFY(timer->remainingTime() > 9900);
    QCOMPARE(copy->text(), QStringLiteral("Copied"));
}

void TestPopups::closingCancelsCopied()
{
    const QPointer<OverlayDialog> dialog = showApiErrorDialog(makeError(500, {}));
    auto *card = part<ApiErrorDialog>(dialog, "apiErrorDialog");
    card->setCopiedDurationMs(10000);
    // The timer belongs to the card and may be deleted with it, so it is held in a QPointer. After
    // closing, a timer that is gone is as good as one that has stopped.
    QPointer<QTimer> timer = card->findChild<QTimer *>(QStringLiteral("apiErrorCopiedTimer"));
    QTest::mouseClick(part<QPushButton>(dialog, "apiErrorCopy"), Qt::LeftButton);
    QVERIFY(timer->isActive());

    OverlayManager::instance().closeDialog(dialog);
    QVERIFY(!timer || !timer->isActive());
    QTRY_VERIFY(!dialog);
}

// The main function made here sets up the QApplication that the widgets need. The test class is
// declared in a source file, so the output of moc for it is included below, after the class.
QTEST_MAIN(TestPopups)
#include "tst_popups.moc"
