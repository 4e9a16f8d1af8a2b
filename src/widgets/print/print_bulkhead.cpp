/*
 * Lets the user pick a loading instruction of one order, preview its front and back pictures and
 * print one or both. The list is loaded when the screen is first shown; the shared controller's
 * signals rebuild the row of cards, and a tap on a card stores a copy in m_selected and rebuilds
 * cards and preview. Each preview panel downloads and shrinks its own picture. A panel's print
 * button or the one for all pictures opens the options dialog, which closes itself and then hands
 * format and copies to a callback that starts the print through m_tagPrint.
 */
#include "widgets/print/print_bulkhead.h"

#include "controller/loading_instruction/loading_instruction_controller.h"
#include "controller/sidebar/sidebar_controller.h"
#include "controller/picture_loader.h"
#include "net/failure_report.h"
#include "utils/clock.h"
#include "utils/json_values.h"
#include "utils/launch.h"
#include "widgets/chrome/circular_progress.h"
#include "widgets/chrome/customized_app_bar.h"
#include "widgets/chrome/glyph_label.h"
#include "widgets/overlays/overlay_manager.h"
#include "widgets/theme.h"

#include <QCoroFuture>
#include <QDateTime>
#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

namespace yard {

namespace {

// The longest side a preview keeps in memory.
constexpr int kPreviewSide = 1200;

// Only a missing value becomes N/A; an empty text stays empty.
QString orNA(const std::optional<QString> &text)
{
    return text ? *text : QStringLiteral("N/A");
}

// A white card with a light border around a titled section.
QWidget *section(const QString &title, QWidget *content, const char *name)
{
    auto *card = new TappableBox;
    card->setObjectName(QString::fromLatin1(name));
    card->setFill(theme::white);
    card->setOutline(theme::grey300, 1);
    card->setRadius(12);
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(16, 14, 16, 16);
    column->setSpacing(12);
    column->addWidget(theme::textLabel(title, theme::TextStyle::subtitleStrong, theme::textNearBlack));
    column->addWidget(content);
    return card;
}

// Empties a row before it is rebuilt. That can happen from a tap on one of the row's own cards, so
// widgets are hidden at once but deleted later, when the handler has returned. takeAt hands over
// the item, which is deleted here. Widgets inside a nested layout would be missed; the rows
// cleared here hold widgets and stretches only.
void clearLayout(QLayout *layout)
{
    while (QLayoutItem *item = layout->takeAt(0)) {
        if (QWidget *w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
}

} // namespace

// --- BulkheadPicturePanel -----------------------------------------------------------

BulkheadPicturePanel::BulkheadPicturePanel(const QString &title, const QColor &color, QString address,
                                           std::function<void(QString)> onPrint, QWidget *parent)
    : QWidget(parent)
    , m_address(std::move(address))
{
    setObjectName(QStringLiteral("bulkheadPicturePanel"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    auto *header = new QHBoxLayout;
    header->addWidget(new GlyphLabel(QStringLiteral("image"), color, 20, this));
    QLabel *heading = theme::textLabel(title, theme::TextStyle::subtitleStrong, color, "picturePanelTitle");
    header->addWidget(heading, 1);
    column->addLayout(header);

    // The body holds only the texts. The panel itself paints the grey ground, the picture, the
    // ring or the error mark, inside the body's geometry and beneath its labels, so the body must
    // have no background of its own.
    m_body = new QWidget(this);
    m_body->setObjectName(QStringLiteral("picturePanelBody"));
    m_body->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *bodyColumn = new QVBoxLayout(m_body);
    bodyColumn->addStretch(1);
    m_status = theme::textLabel(QStringLiteral("Loading image..."), theme::TextStyle::bodyStrong, theme::grey600, "picturePanelStatus");
    m_status->setAlignment(Qt::AlignCenter);
    bodyColumn->addWidget(m_status);
    m_hint = theme::textLabel(QString(), theme::TextStyle::detail, theme::grey600, "picturePanelHint");
    m_hint->setAlignment(Qt::AlignCenter);
    bodyColumn->addWidget(m_hint);
    bodyColumn->addSpacing(24);
    bodyColumn->addStretch(1);
    column->addWidget(m_body, 1);

    // In no layout: paintEvent puts the button in the corner, over the other children.
    m_print = new TappableBox(this);
    m_print->setObjectName(QStringLiteral("picturePrintButton"));
    m_print->setFill(color);
    m_print->setRadius(20);
    m_print->setFixedSize(40, 40);
    m_print->setToolTip(QStringLiteral("Print separately"));
    m_print->setCursor(Qt::PointingHandCursor);
    auto *printIcon = new QHBoxLayout(m_print);
    printIcon->setContentsMargins(0, 0, 0, 0);
    printIcon->addWidget(new GlyphLabel(QStringLiteral("print"), theme::white, 20, m_print), 0, Qt::AlignCenter);
    const QString path = m_address;
    m_print->setOnTap([onPrint, path] { onPrint(path); });

    // Set before the launch: the coroutine runs at the call until its first wait, and a state it
    // sets must not be overwritten by this one.
    setState(State::Loading);
    launch(load(), QStringLiteral("bulkhead picture preview"));
}

// Shows the labels that go with the state and tells listeners. The state goes from Loading to
// Loaded or Failed and not back, so the loading text set in the constructor is not restored here.
void BulkheadPicturePanel::setState(State state)
{
    m_state = state;
    m_hint->setVisible(state == State::Failed);
    m_status->setVisible(state != State::Loaded);
    if (state == State::Failed) {
        m_status->setText(QStringLiteral("Failed to load image"));
        theme::setTextColor(m_status, theme::red600);
        m_hint->setText(QStringLiteral("Please check internet connection"));
    }
    update();
    Q_EMIT stateChanged(state);
}

// Fetches the picture, shrinks it on a worker thread and sets the final state. The panel is
// deleted when another instruction is chosen, perhaps in the middle of a download, so `self` is
// checked after each wait and in the progress callback before a member is used.
QCoro::Task<void> BulkheadPicturePanel::load()
{
    QPointer<BulkheadPicturePanel> self(this);
    try {
        auto fetching = pictures::fetch(QUrl(m_address), [self](qint64 received, qint64 total) {
            if (!self)
                return;
            // 300 of 1200 bytes gives 0.25. With a total of zero or less the size is taken as
            // unknown; no fraction is held then, and the ring falls back to its quarter arc.
            self->m_fraction = total > 0 ? std::optional<qreal>(qreal(received) / qreal(total)) : std::nullopt;
            self->update();
        });
        QImage image = co_await std::move(fetching);
        if (!self)
            co_return;
        // The image is captured by value, so the worker needs nothing of the panel. 4000 x 3000
        // becomes 1200 x 900; a picture within 1200 on both sides is returned as it is, not
        // enlarged.
        auto shrinking = QtConcurrent::run([image] {
            if (std::max(image.width(), image.height()) <= kPreviewSide)
                return image;
            return image.scaled(kPreviewSide, kPreviewSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        });
        QImage shown = co_await shrinking;
        if (!self)
            co_return;
        m_image = std::move(shown);
        setState(State::Loaded);
    } catch (...) {
        if (!self)
            co_return;
        logFailure(std::current_exception(), QStringLiteral("Preview picture not loaded"));
        setState(State::Failed);
    }
}

void BulkheadPicturePanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRect area = m_body->geometry();
    QPainterPath ground;
    ground.addRoundedRect(area, 10, 10);
    painter.fillPath(ground, theme::grey100);
    if (m_state == State::Loaded && !m_image.isNull()) {
        // The 16 leaves at least 8 free on each side. In a body of 616 x 560 a preview of 1200 x
        // 900 is drawn at 600 x 450, around the centre.
        const QSize size = m_image.size().scaled(area.size() - QSize(16, 16), Qt::KeepAspectRatio);
        const QRect target(area.center().x() - size.width() / 2, area.center().y() - size.height() / 2,
                           size.width(), size.height());
        painter.drawImage(target, m_image);
    } else if (m_state == State::Loading) {
        // The ring: the fraction loaded when the size is known, else a
        // quarter arc.
        const QRect ring(area.center().x() - 20, area.center().y() - 56, 40, 40);
        painter.setPen(QPen(theme::grey300, 4));
        painter.drawEllipse(ring);
        painter.setPen(QPen(theme::blue600, 4, Qt::SolidLine, Qt::RoundCap));
        // Qt counts arcs in sixteenths of a degree, anticlockwise from three o'clock. 90 * 16 is
        // therefore the top, and a negative span runs clockwise; a fraction of 0.25 gives -1440,
        // as long as the quarter arc.
        const int span = m_fraction ? int(-360 * 16 * *m_fraction) : -90 * 16;
        painter.drawArc(ring, 90 * 16, span);
    } else {
        const QRect icon(area.center().x() - 20, area.center().y() - 60, 40, 40);
        painter.setFont(theme::iconFont(40));
        painter.setPen(theme::red600);
        painter.drawText(icon, Qt::AlignCenter, QStringLiteral("error_outline"));
    }
    // The print button sits 8 from the top and the right of the panel.
    m_print->move(width() - m_print->width() - 8, 8);
    m_print->raise();
}

// --- BulkheadPrintOptions -----------------------------------------------------------

BulkheadPrintOptions::BulkheadPrintOptions(const QString &title, Chosen onPrint, QWidget *parent)
    : OverlayCard(parent)
    , m_onPrint(std::move(onPrint))
{
    setObjectName(QStringLiteral("bulkheadPrintOptions"));
    setFill(theme::white);
    setRadius(16);
    setFixedWidth(450);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 22, 24, 20);
    column->setSpacing(10);
    column->addWidget(theme::textLabel(title, theme::TextStyle::title, theme::textNearBlack, "printOptionsTitle"));
    column->addSpacing(4);
    column->addWidget(theme::textLabel(QStringLiteral("Select Print Format"), theme::TextStyle::leadStrong, theme::textNearBlack));
    // The order here has to match the list in redraw(), which pairs m_options[i] with types[i]; a
    // difference would mark another format than the one chosen.
    for (PrintType type : {PrintType::bag, PrintType::bulkhead, PrintType::fullPage}) {
        auto *option = new TappableBox(this);
        option->setObjectName(QStringLiteral("printOption_") + bulkhead_print::typeName(type));
        option->setRadius(10);
        option->setMinimumHeight(46);
        option->setCursor(Qt::PointingHandCursor);
        auto *row = new QHBoxLayout(option);
        row->setContentsMargins(12, 8, 12, 8);
        row->setSpacing(10);
        auto *mark = new GlyphLabel(QStringLiteral("radio_button_unchecked"), theme::grey600, 20, option);
        mark->setObjectName(QStringLiteral("printOptionMark"));
        row->addWidget(mark);
        QLabel *text = theme::textLabel(bulkhead_print::optionText(type), theme::TextStyle::body, theme::textNearBlack, "printOptionText");
        row->addWidget(text, 1);
        option->setOnTap([this, type] { choose(type); });
        m_options.append(option);
        column->addWidget(option);
    }
    column->addSpacing(6);
    column->addWidget(theme::textLabel(QStringLiteral("Number of Copies"), theme::TextStyle::leadStrong, theme::textNearBlack));
    // The 1 is set before textChanged is connected, so copiesChanged does not run for it. m_copies
    // and m_valid have to start with values that fit it.
    m_field = new QLineEdit(QStringLiteral("1"), this);
    m_field->setObjectName(QStringLiteral("copiesField"));
    m_field->setPlaceholderText(QStringLiteral("Copies"));
    // Keeps out everything but digits, signs included. Empty text passes, so that the field can be
    // cleared while typing; copiesChanged treats it as invalid.
    m_field->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), m_field));
    m_field->setMinimumHeight(40);
    connect(m_field, &QLineEdit::textChanged, this, &BulkheadPrintOptions::copiesChanged);
    column->addWidget(theme::textLabel(QStringLiteral("Copies"), theme::TextStyle::small, theme::grey600));
    column->addWidget(m_field);
    m_error = theme::textLabel(QStringLiteral("Please enter a positive number"), theme::TextStyle::small, theme::red600, "copiesError");
    column->addWidget(m_error);
    column->addSpacing(8);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto *cancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    cancelButton->setObjectName(QStringLiteral("printOptionsCancel"));
    connect(cancelButton, &QPushButton::clicked, this, &BulkheadPrintOptions::cancel);
    buttons->addWidget(cancelButton);
    m_printButton = new QPushButton(title, this);
    m_printButton->setObjectName(QStringLiteral("printOptionsPrint"));
    m_printButton->setMinimumHeight(40);
    connect(m_printButton, &QPushButton::clicked, this, &BulkheadPrintOptions::accept);
    buttons->addWidget(m_printButton);
    column->addLayout(buttons);
    redraw();
}

QPointer<OverlayDialog> BulkheadPrintOptions::open()
{
    m_handle = OverlayManager::instance().openDialog(this, true);
    return m_handle;
}

void BulkheadPrintOptions::choose(PrintType type)
{
    m_type = type;
    redraw();
}

// Turns the text into a count and a validity. 12 gives 12 copies and 007 gives 7. 0 and a number
// too large for int are invalid and leave m_copies at its last value, which goes unused because
// accept() stops while m_valid is false.
void BulkheadPrintOptions::copiesChanged(const QString &text)
{
    if (text.isEmpty()) {
        m_copies = 0;
        m_valid = false;
    } else {
        bool ok = false;
        const int value = text.toInt(&ok);
        if (!ok || value < 1) {
            m_valid = false;
        } else {
            m_copies = value;
            m_valid = true;
        }
    }
    redraw();
}

// Derives the whole look from m_type and m_valid, so choose() and copiesChanged() only set members
// and call it. Marks and texts are found by the object names given in the constructor; renaming
// one there would leave it unchanged here without an error.
void BulkheadPrintOptions::redraw()
{
    const QList<PrintType> types{PrintType::bag, PrintType::bulkhead, PrintType::fullPage};
    for (int i = 0; i < m_options.size(); ++i) {
        const bool selected = types[i] == m_type;
        TappableBox *option = m_options[i];
        option->setProperty("selected", selected);
        option->setOutline(selected ? theme::green600 : theme::grey300, selected ? 2 : 1);
        if (auto *mark = option->findChild<GlyphLabel *>(QStringLiteral("printOptionMark"))) {
            mark->setText(selected ? QStringLiteral("radio_button_checked") : QStringLiteral("radio_button_unchecked"));
            theme::setTextColor(mark, selected ? theme::green600 : theme::grey600);
        }
        if (auto *text = option->findChild<QLabel *>(QStringLiteral("printOptionText")))
            text->setFont(theme::font(selected ? theme::TextStyle::bodyStrong : theme::TextStyle::body));
    }
    m_error->setVisible(!m_valid);
    m_printButton->setEnabled(m_valid);
}

void BulkheadPrintOptions::accept()
{
    if (!m_valid)
        return;
    // Copied to locals first: closing the dialog may delete this object, so no member is read
    // after closeDialog. The callback runs last, after the dialog was told to close.
    const QPointer<OverlayDialog> handle = m_handle;
    const Chosen onPrint = m_onPrint;
    const PrintType type = m_type;
    const int copies = m_copies;
    OverlayManager::instance().closeDialog(handle);
    if (onPrint)
        onPrint(type, copies);
}

void BulkheadPrintOptions::cancel()
{
    OverlayManager::instance().closeDialog(m_handle);
}

// --- PrintBulkhead ------------------------------------------------------------------

std::optional<QString> PrintBulkhead::frontPicture(const LoadingInstructionDatum &instruction)
{
    // The service, its tagging part, the picture and its path can each be missing; a gap at any
    // step gives no picture.
    if (!instruction.additionalService || !instruction.additionalService->taggingService)
        return std::nullopt;
    const auto &picture = instruction.additionalService->taggingService->frontPicture;
    return picture ? picture->picturePath : std::nullopt;
}

std::optional<QString> PrintBulkhead::backPicture(const LoadingInstructionDatum &instruction)
{
    if (!instruction.additionalService || !instruction.additionalService->taggingService)
        return std::nullopt;
    const auto &picture = instruction.additionalService->taggingService->backPicture;
    return picture ? picture->picturePath : std::nullopt;
}

PrintBulkhead::PrintBulkhead(TransloadOrderCard order, QWidget *parent)
    : QWidget(parent)
    , m_order(std::move(order))
    , m_tagPrint(new TagPicturePrint(this))
{
    setObjectName(QStringLiteral("printBulkhead"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(new CustomizedAppBar(QStringLiteral("Print Bulkhead Pictures")));

    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("printBulkheadScroll"));
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("printBulkheadContent"));
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(16);

    // 1. The order.
    auto *info = new QWidget;
    auto *infoRow = new QHBoxLayout(info);
    infoRow->setContentsMargins(0, 0, 0, 0);
    infoRow->setSpacing(32);
    for (const auto &[caption, value, name] :
         {std::tuple{QStringLiteral("Order #"), orNA(m_order.transloadOrderNumber), "orderNumber"},
          std::tuple{QStringLiteral("Customer"), orNA(m_order.customer), "orderCustomer"}}) {
        auto *item = new QVBoxLayout;
        item->setSpacing(2);
        item->addWidget(theme::textLabel(caption, theme::TextStyle::small, theme::grey600));
        item->addWidget(theme::textLabel(value, theme::TextStyle::leadStrong, theme::textNearBlack, name));
        infoRow->addLayout(item);
    }
    infoRow->addStretch(1);
    column->addWidget(section(QStringLiteral("Transload Order Information"), info, "orderInfoCard"));

    // 2. The loading instructions.
    m_instructionBand = new QWidget;
    m_instructionBand->setObjectName(QStringLiteral("instructionBand"));
    m_instructionBand->setFixedHeight(140);
    auto *bandScroll = new QScrollArea;
    bandScroll->setFrameShape(QFrame::NoFrame);
    bandScroll->setWidgetResizable(true);
    bandScroll->setFixedHeight(146);
    bandScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_instructionRow = new QHBoxLayout(m_instructionBand);
    m_instructionRow->setContentsMargins(0, 0, 0, 0);
    m_instructionRow->setSpacing(12);
    // The band has its layout before it goes into the scroll area: QScrollArea does not show a
    // widget whose layout is added after setWidget.
    bandScroll->setWidget(m_instructionBand);
    bandScroll->viewport()->setAutoFillBackground(false);
    // setWidget turns on the background fill of the widget it is given, so this line has to come
    // after it for the white card to show through.
    m_instructionBand->setAutoFillBackground(false);
    column->addWidget(section(QStringLiteral("Select Loading Instruction"), bandScroll, "instructionCard"));

    // 3. The pictures.
    m_preview = new QWidget;
    m_preview->setObjectName(QStringLiteral("picturePreview"));
    m_preview->setFixedHeight(600);
    m_previewRow = new QHBoxLayout(m_preview);
    m_previewRow->setContentsMargins(0, 0, 0, 0);
    m_previewRow->setSpacing(16);
    column->addWidget(section(QStringLiteral("Picture Preview"), m_preview, "previewCard"));

    // 4. Print all.
    m_printAll = new QPushButton(QStringLiteral("Print All Available Pictures"));
    m_printAll->setObjectName(QStringLiteral("printAllPictures"));
    m_printAll->setMinimumHeight(48);
    connect(m_printAll, &QPushButton::clicked, this, [this] { _showPrintOptionsDialog(); });
    column->addWidget(m_printAll);
    column->addStretch(1);
    scroll->setWidget(content);
    layout->addWidget(scroll, 1);

    LoadingInstructionController &instructions = LoadingInstructionController::to();
    // Both signals lead to the same redraw, which reads the model afresh, so their order does not
    // matter. With `this` as receiver the connections end with the screen.
    m_instructionsChanged =
        connect(&instructions.loadingInstructionModel, &LoadState::changed, this, &PrintBulkhead::redrawInstructions);
    connect(&instructions.loadingInstructionModel, &LoadState::busyChanged, this, &PrintBulkhead::redrawInstructions);
    // The model belongs to a shared controller and may hold data already, so the first drawing
    // does not wait for a signal.
    redrawInstructions();
    redrawPreview();
}

void PrintBulkhead::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A widget gets a show event each time it is shown again; the flag lets only the first one
    // load. A missing order id is passed on as an empty text.
    if (m_loadStarted)
        return;
    m_loadStarted = true;
    launch(LoadingInstructionController::to().getLoadingInstructionByTransloadOrderId(
               m_order.transloadOrderId.value_or(QString())),
           QStringLiteral("bulkhead loading instructions"));
}

// Rebuilds the row from the model: placeholders while it is busy, else a notice or one card per
// instruction. Busy is tested first, so rows of an earlier load are not offered during a new one.
// m_instructionState records the case.
void PrintBulkhead::redrawInstructions()
{
    clearLayout(m_instructionRow);
    const auto &instructions = LoadingInstructionController::to().loadingInstructionModel;
    if (instructions.isBusy()) {
        m_instructionState = QStringLiteral("placeholders");
        for (int i = 0; i < 3; ++i) {
            auto *placeholder = new TappableBox;
            placeholder->setObjectName(QStringLiteral("instructionPlaceholder"));
            placeholder->setFill(theme::grey300);
            placeholder->setRadius(12);
            placeholder->setFixedSize(280, 120);
            auto *center = new QVBoxLayout(placeholder);
            center->addWidget(new CircularProgress(placeholder, 24), 0, Qt::AlignCenter);
            m_instructionRow->addWidget(placeholder);
        }
        m_instructionRow->addStretch(1);
        return;
    }
    const auto &rows = instructions.value().data;
    if (rows.empty()) {
        m_instructionState = QStringLiteral("empty");
        m_instructionRow->addWidget(theme::textLabel(QStringLiteral("No loading instructions found"), theme::TextStyle::lead, theme::grey600,
                                          "noInstructions"),
                                    1, Qt::AlignCenter);
        return;
    }
    m_instructionState = QStringLiteral("cards");
    for (const LoadingInstructionDatum &instruction : rows) {
        // isSelected() comes first because nothing is chosen at the start: without it, an
        // instruction whose id equals that of an empty m_selected would be drawn as chosen.
        const bool selected = m_selected.isSelected() && instruction.loadingInstructionId == m_selected.loadingInstructionId;
        auto *card = new TappableBox;
        card->setObjectName(QStringLiteral("instructionOption"));
        card->setProperty("selected", selected);
        card->setFill(theme::white);
        card->setOutline(selected ? theme::green600 : theme::grey300, selected ? 2 : 1);
        card->setRadius(12);
        card->setFixedSize(280, 128);
        card->setCursor(Qt::PointingHandCursor);
        auto *cardColumn = new QVBoxLayout(card);
        cardColumn->setContentsMargins(14, 10, 14, 10);
        cardColumn->setSpacing(4);
        auto *top = new QHBoxLayout;
        top->addWidget(theme::textLabel(instruction.commodity.value_or(QStringLiteral("Unknown Commodity")), theme::TextStyle::leadStrong,
                             theme::textNearBlack, "instructionCommodity"),
                       1);
        if (selected)
            top->addWidget(new GlyphLabel(QStringLiteral("check_circle"), theme::green600, 20, card));
        cardColumn->addLayout(top);
        // A missing amount reads 0, while a missing type or lot reads N/A.
        const QString amount = instruction.amountValue ? instruction.amountValue->toString()
                                                       : QStringLiteral("0");
        for (const QString &line : {QStringLiteral("Type: ") + orNA(instruction.transloadType),
                                    QStringLiteral("Lot: ") + orNA(instruction.lotNumber),
                                    QStringLiteral("Amount: ") + amount})
            cardColumn->addWidget(theme::textLabel(line, theme::TextStyle::detail, theme::grey600));
        cardColumn->addStretch(1);
        // The instruction is captured by value. The loop's reference points into the model, whose
        // rows may be replaced while the card is still there to be tapped.
        card->setOnTap([this, instruction] { selectInstruction(instruction); });
        m_instructionRow->addWidget(card);
    }
    m_instructionRow->addStretch(1);
}

void PrintBulkhead::selectInstruction(const LoadingInstructionDatum &instruction)
{
    // Stored before the redraws, which read m_selected. `instruction` belongs to the tap handler
    // of a card that the first redraw discards, so it is not used afterwards. A later reload of
    // the list does not touch this copy.
    m_selected = instruction;
    redrawInstructions();
    redrawPreview();
}

QList<BulkheadPicturePanel *> PrintBulkhead::picturePanels() const
{
    return m_preview->findChildren<BulkheadPicturePanel *>();
}

// Rebuilds the preview for m_selected. The panels are new each time and ask for their pictures
// again, also when the same card is tapped twice. Both get the stretch factor 1, so two share the
// width equally and a single one takes all of it.
void PrintBulkhead::redrawPreview()
{
    clearLayout(m_previewRow);
    const auto front = frontPicture(m_selected);
    const auto back = backPicture(m_selected);
    // One picture of the two is enough for printing all.
    m_printAll->setEnabled(front || back);
    if (!front && !back) {
        auto *none = new QWidget;
        none->setObjectName(QStringLiteral("noPictures"));
        auto *column = new QVBoxLayout(none);
        // At the top of the tall panel, where it is seen without scrolling.
        column->addSpacing(24);
        column->addWidget(new GlyphLabel(QStringLiteral("image"), theme::grey300, 96, none), 0, Qt::AlignCenter);
        column->addWidget(theme::textLabel(QStringLiteral("No Pictures Available"), theme::TextStyle::heading, theme::grey600, "noPicturesText"), 0,
                          Qt::AlignCenter);
        column->addWidget(theme::textLabel(QStringLiteral("Select a loading instruction with pictures"), theme::TextStyle::body, theme::grey600),
                          0, Qt::AlignCenter);
        column->addStretch(1);
        m_previewRow->addWidget(none, 1);
        return;
    }
    // Plain `this` is enough here: the panels are children of the preview and do not outlive the
    // screen.
    const auto onPrint = [this](QString path) { _showPrintOptionsDialog(path); };
    if (front)
        m_previewRow->addWidget(new BulkheadPicturePanel(QStringLiteral("Front Picture"), theme::blue600, *front, onPrint),
                                1);
    if (back)
        m_previewRow->addWidget(new BulkheadPicturePanel(QStringLiteral("Back Picture"), theme::green600, *back, onPrint),
                                1);
}

// Gives the dialog title for a path by comparing it with the selected instruction's pictures. A
// missing picture matches no path. If both sides have the same path the front wins, being tested
// first; a path of neither gets the neutral title.
QString PrintBulkhead::_getPictureTypeFromPath(const QString &picturePath) const
{
    if (picturePath == frontPicture(m_selected))
        return QStringLiteral("Print Front Picture");
    if (picturePath == backPicture(m_selected))
        return QStringLiteral("Print Back Picture");
    return QStringLiteral("Print Picture");
}

QPointer<BulkheadPrintOptions> PrintBulkhead::_showPrintOptionsDialog(std::optional<QString> picturePath)
{
    const QString title = picturePath ? _getPictureTypeFromPath(*picturePath) : QStringLiteral("Print All Pictures");
    // The dialog's card is made without the screen as its parent, so the screen may be gone when
    // the callback runs; `self` tells.
    QPointer<PrintBulkhead> self(this);
    auto *options = new BulkheadPrintOptions(title, [self, picturePath](PrintType type, int copies) {
        if (!self)
            return;
        // The screen has no use for the job printed: the print only runs.
        auto run = [](QCoro::Task<std::optional<BulkheadPrintJob>> printing) -> QCoro::Task<void> {
            // The task is a parameter, not a capture: a parameter is moved into the coroutine's
            // frame, while the lambda object is gone once the callback returns, possibly before
            // the print ends.
            co_await std::move(printing);
        };
        // The path was fixed when the dialog opened; printing all reads the selection only now,
        // when the options are accepted.
        if (picturePath)
            launch(run(self->_generateAndPrintSinglePicture(*picturePath, type, copies)),
                   QStringLiteral("print single picture"));
        else
            launch(run(self->_generateAndPrintPdf(type, copies)), QStringLiteral("print all pictures"));
    });
    options->open();
    return options;
}

QCoro::Task<std::optional<BulkheadPrintJob>> PrintBulkhead::_generateAndPrintPdf(PrintType printType, int copies)
{
    // A side without a picture is passed as an empty optional. The two lookups happen before the
    // first wait, so a selection made during the print does not change what is printed.
    auto printing = m_tagPrint->printAll(frontPicture(m_selected), backPicture(m_selected), printType, copies);
    co_return co_await std::move(printing);
}

QCoro::Task<std::optional<BulkheadPrintJob>> PrintBulkhead::_generateAndPrintSinglePicture(QString picturePath,
                                                                                          PrintType printType,
                                                                                          int copies)
{
    // The second argument says whether the path is that of the front picture. It is worked out
    // from the selection at this moment, so a path of the back, or of neither side, counts as not
    // front.
    auto printing = m_tagPrint->printOne(picturePath, picturePath == frontPicture(m_selected), printType, copies);
    co_return co_await std::move(printing);
}

} // namespace yard
