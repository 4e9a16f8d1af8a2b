/*
 * Decides which requirement tabs a loading instruction needs, turns each requirement into
 * label-and-value cells and draws them in a row that scrolls sideways. requirementContent does the
 * data work: it picks a cell builder by the tab's title, so titles and the labels from
 * requirementTabLabels have to agree. ConditionalTabContentWidgetInbound calls it with the
 * selected instruction and the two picture addresses held by the inbound controller, and builds
 * its row anew when either address changes. The picture cells of a tab share one
 * PictureThumbnails; a cell asks it for its picture, and asks again when the arrived signal names
 * its address.
 */
#include "widgets/transload/requirement_tabs.h"

#include "controller/transload/inbound_transload_controller.h"
#include "controller/loading_instruction/loading_instruction_controller.h"
#include "controller/picture_loader.h"
#include "utils/launch.h"
#include "widgets/overlays/zoomable_image_viewer.h"
#include "widgets/overlays/overlay_manager.h"
#include "widgets/theme.h"

#include <QDebug>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollArea>
#include <QVBoxLayout>

#include <array>
#include <exception>

namespace yard {

namespace {

QString orEmpty(const std::optional<QString> &value)
{
    return value.value_or(QString());
}

QString numberOrEmpty(const std::optional<JsonNumber> &value)
{
    return value ? value->toString() : QString();
}

// An absent flag reads "No", the same as a false one.
QString yesNo(const std::optional<bool> &flag)
{
    return flag.value_or(false) ? QStringLiteral("Yes") : QStringLiteral("No");
}

RequirementCell cell(const QString &label, const QString &value)
{
    return RequirementCell{label, value, false, QString(), false};
}

// The path decides the whole cell: without one, isImage stays false, so the widget gets no
// thumbnail label, no hand cursor and nothing to open on a tap.
RequirementCell pictureCell(const QString &label, const QString &path)
{
    return RequirementCell{label, path.isEmpty() ? QStringLiteral("No Picture") : QStringLiteral("Tap to view"),
                           !path.isEmpty(), path, false};
}

// A missing measure leaves its place empty but keeps the separators: width 10, no length, height 5
// and unit "in" give "10xx5 in".
QString dimension(const std::optional<JsonNumber> &width, const std::optional<JsonNumber> &length,
                  const std::optional<JsonNumber> &height, const std::optional<QString> &unit)
{
    return numberOrEmpty(width) + QLatin1Char('x') + numberOrEmpty(length) + QLatin1Char('x') + numberOrEmpty(height) + QLatin1Char(' ')
           + orEmpty(unit);
}

bool positive(const std::optional<JsonNumber> &value)
{
    return value && value->toDouble() > 0;
}

// Without packaging info the content stays empty and has no emptyText either, so the tab draws a
// blank row.
void packagingCells(RequirementContent &content, const LoadingInstructionDatum &d, const QString &picture)
{
    if (!d.packagingInfo)
        return;
    const PackagingInfo &p = *d.packagingInfo;
    content.cells << cell(QStringLiteral("Type"), orEmpty(p.packagingType))
                  << cell(QStringLiteral("Packaging Weight"), numberOrEmpty(p.packagingCapacity) + QLatin1Char(' ')
                                                                  + orEmpty(p.weightUnit))
                  << cell(QStringLiteral("From Inventory"), yesNo(p.isFromInventory));
    // Dimension, colour and picture are listed just for packaging from inventory; an absent flag
    // counts as not from inventory.
    if (!p.isFromInventory.value_or(false))
        return;
    content.cells << cell(QStringLiteral("Dimension"), dimension(p.width, p.length, p.height, p.sizeUnit))
                  << cell(QStringLiteral("Color"), orEmpty(p.packagingColor))
                  << pictureCell(QStringLiteral("Picture"), picture);
}

void palletCells(RequirementContent &content, const LoadingInstructionDatum &d, const QString &picture)
{
    if (!d.palletInfo)
        return;
    const PalletInfo &p = *d.palletInfo;
    // Each instruction adds an entry to both lists even when a quantity is absent, so the nth
    // pallet count and the nth bag count belong together. Counts of 4, none and 6 read "4, , 6".
    QStringList pallets;
    QStringList bags;
    for (const Instruction &i : p.instructions) {
        pallets << numberOrEmpty(i.palletQty);
        bags << numberOrEmpty(i.packagingQty);
    }
    content.cells << cell(QStringLiteral("Pallet Qty"), pallets.join(QStringLiteral(", ")))
                  << cell(QStringLiteral("Bags per Pallet"), bags.join(QStringLiteral(", ")))
                  << cell(QStringLiteral("From Inventory"), yesNo(p.isFromInventory));
    if (!p.isFromInventory.value_or(false))
        return;
    content.cells << cell(QStringLiteral("Material"), orEmpty(p.material))
                  << cell(QStringLiteral("Dimension"), dimension(p.width, p.length, p.height, p.sizeUnit))
                  << pictureCell(QStringLiteral("Picture"), picture);
}

// Gives two cells per service and three for "Sampling", so one sampling service and one of another
// type make five cells.
void qualityCells(RequirementContent &content, const LoadingInstructionDatum &d)
{
    if (d.qualityAssurance.empty()) {
        content.emptyText = QStringLiteral("No Quality Assurance data available");
        return;
    }
    for (const QualityAssurance &q : d.qualityAssurance) {
        content.cells << cell(QStringLiteral("Type"), orEmpty(q.serviceType))
                      << cell(QStringLiteral("Provider"), orEmpty(q.serviceProvider));
        // An absent service type compares unequal to the text, so it gets no Quantity cell and
        // needs no check of its own.
        if (q.serviceType == QStringLiteral("Sampling"))
            content.cells << cell(QStringLiteral("Quantity"), numberOrEmpty(q.samplingAmount));
        // Set after the optional Quantity cell so that the line follows the whole group. The cells
        // added above guarantee that last() has an element. The final group is marked too, so a
        // line also ends the row.
        content.cells.last().separatorAfter = true;
    }
}

// Either the picture or its path can be missing; both cases give an empty string, which
// pictureCell shows as "No Picture".
QString picturePath(const std::optional<StoredPicture> &picture)
{
    return picture ? orEmpty(picture->picturePath) : QString();
}

// Returns without adding cells when there is no tagging service; requirementContent takes the
// empty list as its cue for the "No Tag data available" line.
void tagCells(RequirementContent &content, const LoadingInstructionDatum &d)
{
    if (!d.additionalService || !d.additionalService->taggingService)
        return;
    const Tagging &t = *d.additionalService->taggingService;
    content.cells << cell(QStringLiteral("Type"), orEmpty(t.taggingType))
                  << pictureCell(QStringLiteral("Front Pic"), picturePath(t.frontPicture))
                  << pictureCell(QStringLiteral("Back Pic"), picturePath(t.backPicture));
}

// Lists just what is asked for: a silica gel count above zero, the flags that are true, and the
// extra pictures. When nothing is asked for, no emptyText is set, unlike for Tag and Dunnage.
void additionalCells(RequirementContent &content, const LoadingInstructionDatum &d)
{
    if (!d.additionalService)
        return;
    const AdditionalService &a = *d.additionalService;
    if (positive(a.silicaGelPackQty))
        content.cells << cell(QStringLiteral("Silica gel"), numberOrEmpty(a.silicaGelPackQty));
    if (a.rebag.value_or(false))
        content.cells << cell(QStringLiteral("Rebag"), QStringLiteral("Yes"));
    if (a.unitCount.value_or(false))
        content.cells << cell(QStringLiteral("Unit Count"), QStringLiteral("Yes"));
    if (a.sorting.value_or(false))
        content.cells << cell(QStringLiteral("Sorting"), QStringLiteral("Yes"));
    // Pictures are numbered from 1 in stored order. A first one with description "Door" and amount
    // 3 becomes "Extra Picture 1" with the value "Door - Amount: 3".
    int n = 0;
    for (const loading_instruction::Picture &p : a.pictures) {
        ++n;
        content.cells << cell(QStringLiteral("Extra Picture %1").arg(n),
                              orEmpty(p.pictureDescription) + QStringLiteral(" - Amount: ") + numberOrEmpty(p.pictureAmount));
    }
}

void dunnageCells(RequirementContent &content, const LoadingInstructionDatum &d)
{
    if (!d.dunnageService)
        return;
    // This table fixes the order and wording of the cells, whatever the order of the entries in
    // dunnageService. Keys are compared with the entry names letter for letter, so changing the
    // spelling of a key loses the entries it matched, and an entry whose name is not listed here
    // is not shown.
    static constexpr std::array<std::pair<const char *, const char *>, 10> kDunnage{{
        {"cardboardQty", "Cardboard Qty"},
        {"fullZipPolyPropelineLinerQty", "Full Zip Poly Propeline Liner"},
        {"steelBarQty", "Steel Bar"},
        {"polyLinerQty", "Poly Liner"},
        {"woodBulkHeadQty", "Wood Bulk Head"},
        {"airbagQty", "Airbag"},
        {"shrinkWrapQty", "Shrink Wrap"},
        {"clipsQty", "Clips"},
        {"plywoodSheetQty", "Plywood Sheet"},
        {"kraftPaperQty", "Kraft Paper"},
    }};
    for (const auto &[key, label] : kDunnage) {
        for (const auto &[name, quantity] : *d.dunnageService) {
            // Zero and negative quantities get no cell. The search stops at the first match, so a
            // key gives at most one cell: "airbagQty" with 0 and then with 4 shows 4 once.
            if (name == QLatin1String(key) && quantity > 0) {
                content.cells << cell(QString::fromLatin1(label), QString::number(quantity));
                break;
            }
        }
    }
}

} // namespace

QStringList requirementTabLabels(const LoadingInstructionDatum &d)
{
    QStringList labels;
    // The table points at the flags inside `d` rather than copying them, so it must not outlive
    // this call.
    const std::array<std::pair<const std::optional<bool> *, const char *>, 6> flags{{
        {&d.palletRequired, "Pallet"},
        {&d.tagRequired, "Tag"},
        {&d.qualityAssuranceRequired, "QA"},
        {&d.additionalServiceRequired, "Add. Service"},
        {&d.dunnageServiceRequired, "Dunnage"},
        {&d.packagingRequired, "Packaging"},
    }};
    for (const auto &[flag, label] : flags) {
        // An absent flag counts as false. With just tagRequired and dunnageServiceRequired true,
        // the result is "Tag", "Dunnage".
        if (flag->value_or(false))
            labels << QString::fromLatin1(label);
    }
    return labels;
}

// The title is compared as text with the labels of requirementTabLabels: a label renamed there
// must be renamed here too, or its tab falls through to unknownTitle. An emptyText is set only
// when there are no cells, so rebuild() does not have to arrange both.
RequirementContent requirementContent(const QString &title, const LoadingInstructionDatum &d,
                                      const QString &packagingPicturePath, const QString &palletPicturePath)
{
    RequirementContent content;
    if (title == QStringLiteral("Pallet"))
        palletCells(content, d, palletPicturePath);
    else if (title == QStringLiteral("QA"))
        qualityCells(content, d);
    else if (title == QStringLiteral("Tag")) {
        tagCells(content, d);
        if (content.cells.isEmpty())
            content.emptyText = QStringLiteral("No Tag data available");
    }
    else if (title == QStringLiteral("Add. Service"))
        additionalCells(content, d);
    else if (title == QStringLiteral("Dunnage")) {
        dunnageCells(content, d);
        if (content.cells.isEmpty())
            content.emptyText = QStringLiteral("No Dunnage data available");
    }
    else if (title == QStringLiteral("Packaging"))
        packagingCells(content, d, packagingPicturePath);
    else
        content.unknownTitle = true;
    return content;
}

// ---- PictureThumbnails ----

PictureThumbnails::PictureThumbnails(QObject *parent)
    : QObject(parent)
{
}

QImage PictureThumbnails::thumbnail(const QString &url)
{
    if (url.isEmpty())
        return {};
    // The address is marked before the fetch starts, because a QCoro task runs at once up to its
    // first wait and a listener of arrived may call back into this method. Nothing takes the mark
    // off again, so a failed fetch is not repeated during the life of this object.
    if (!m_requested.contains(url)) {
        m_requested.insert(url);
        launch(fetch(url), QStringLiteral("requirement picture"));
    }
    return m_pictures.value(url);
}

// Takes `url` by value because the coroutine can outlive the call that started it. A failure
// derived from std::exception is logged and leaves the picture null, then takes the same way out
// as a success.
QCoro::Task<void> PictureThumbnails::fetch(QString url)
{
    // Made before the wait: the object may be destroyed while the picture loads, and no member may
    // be touched afterwards until this pointer has been checked.
    QPointer<PictureThumbnails> self(this);
    QImage picture;
    try {
        // Decoded and scaled down off the UI thread: only the thumbnail's
        // height is kept.
        auto fetching = pictures::fetch(QUrl(url), {}, QSize(1, 100));
        picture = co_await std::move(fetching);
    } catch (const std::exception &e) {
        qDebug().noquote() << "Requirement picture not shown:" << e.what();
    }
    if (!self)
        co_return;
    // Stored before the signal below, since listeners read the cache from inside it. Height 100 is
    // twice what showThumbnail() draws; a 400 by 200 picture would be kept as 200 by 100.
    if (!picture.isNull())
        m_pictures.insert(url, picture.scaledToHeight(100, Qt::SmoothTransformation));
    // Sent after a failure as well, so a listener that asks for the picture must cope with a null
    // image.
    Q_EMIT arrived(url);
}

// ---- ColumnStyleSingleFieldDetail ----

ColumnStyleSingleFieldDetail::ColumnStyleSingleFieldDetail(RequirementCell cell, PictureThumbnails *thumbnails,
                                                           QWidget *parent)
    : QWidget(parent)
    , m_cell(std::move(cell))
    , m_thumbnails(thumbnails)
{
    setObjectName(QStringLiteral("requirementCell"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    auto *column = new QVBoxLayout;
    column->setSpacing(6);
    auto *label = new QLabel(m_cell.label, this);
    label->setObjectName(QStringLiteral("requirementCellLabel"));
    // QLabel would otherwise guess the format and could render markup found in the text; the value
    // label below is set the same way.
    label->setTextFormat(Qt::PlainText);
    label->setFont(theme::font(theme::TextStyle::detail));
    theme::setTextColor(label, theme::textSecondary);
    auto *value = new QLabel(m_cell.value, this);
    value->setObjectName(QStringLiteral("requirementCellValue"));
    value->setTextFormat(Qt::PlainText);
    value->setFont(theme::font(theme::TextStyle::bodyStrong));
    column->addWidget(label);
    column->addWidget(value, 0, Qt::AlignLeft);
    column->addStretch(1);
    row->addLayout(column);
    if (m_cell.isImage && !m_cell.imageUrl.isEmpty()) {
        setCursor(Qt::PointingHandCursor);
        m_picture = new QLabel(this);
        m_picture->setObjectName(QStringLiteral("requirementCellPicture"));
        m_picture->setFixedSize(50, 50);
        m_picture->setAlignment(Qt::AlignCenter);
        row->addWidget(m_picture);
        if (m_thumbnails) {
            // The signal goes out for all addresses of the shared cache, so the cell picks out its
            // own. Connecting before the first showThumbnail() keeps an arrival during that call
            // from being missed, and `this` as context ends the connection with the cell.
            connect(m_thumbnails, &PictureThumbnails::arrived, this, [this](const QString &url) {
                if (url == m_cell.imageUrl)
                    showThumbnail();
            });
        }
        showThumbnail();
    }
}

// Runs from the constructor, where asking for the picture may start the fetch, and again once the
// address has arrived. The label stays blank while the image is null, and also after a failed
// fetch.
void ColumnStyleSingleFieldDetail::showThumbnail()
{
    if (!m_picture || !m_thumbnails)
        return;
    const QImage picture = m_thumbnails->thumbnail(m_cell.imageUrl);
    // Scaling keeps the proportions, so a cached 200 by 100 picture becomes 100 by 50, wider than
    // the 50 by 50 label.
    if (!picture.isNull())
        m_picture->setPixmap(QPixmap::fromImage(picture.scaledToHeight(50, Qt::SmoothTransformation)));
}

// Hands the viewer the address rather than the small cached picture, with the cell's label as
// caption. True says that this is a picture cell, even if no viewer came back.
bool ColumnStyleSingleFieldDetail::activate()
{
    if (!m_cell.isImage || m_cell.imageUrl.isEmpty())
        return false;
    ZoomableImageWithCaptionsProvider provider;
    provider.imageUrls = {m_cell.imageUrl};
    provider.captions = {m_cell.label};
    QPointer<OverlayDialog> viewer = openZoomableImageViewer(std::move(provider));
    if (viewer)
        connect(viewer, &OverlayDialog::closed, this, [] { qDebug().noquote() << "dismissed"; });
    return true;
}

void ColumnStyleSingleFieldDetail::mouseReleaseEvent(QMouseEvent *event)
{
    // The release has to land inside the cell, so dragging off it before letting go cancels the
    // tap.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        activate();
    QWidget::mouseReleaseEvent(event);
}

// ---- ConditionalTabContentWidgetInbound ----

ConditionalTabContentWidgetInbound::ConditionalTabContentWidgetInbound(QString title, PictureThumbnails *thumbnails,
                                                                       QWidget *parent)
    : QWidget(parent)
    , m_title(std::move(title))
    , m_thumbnails(thumbnails)
{
    setObjectName(QStringLiteral("requirementTabContent"));
    // The layout must be in place before rebuild() runs, as that adds the row through layout().
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto &controller = InboundTransloadController::to();
    // The notifiers are members because a QPropertyNotifier ends its subscription when destroyed,
    // and the callbacks use `this`. Just the two picture addresses are watched; selecting another
    // loading instruction does not by itself redraw the tab.
    m_packaging = controller.packagingPicturePath.addNotifier([this] { rebuild(); });
    m_pallet = controller.palletPicturePath.addNotifier([this] { rebuild(); });
    rebuild();
}

// Builds the row from scratch rather than updating cells. Pictures already cached appear at once,
// because the new cells ask the same m_thumbnails.
void ConditionalTabContentWidgetInbound::rebuild()
{
    const auto &controller = InboundTransloadController::to();
    m_content = requirementContent(m_title, LoadingInstructionController::to().selectedLoadingInstruction.value(),
                                   controller.packagingPicturePath.value(), controller.palletPicturePath.value());
    // hide() takes the old row out of the layout straight away, while deleteLater() leaves its
    // destruction to the event loop, so no widget is deleted beneath a handler that is still
    // running.
    if (m_row) {
        m_row->hide();
        m_row->deleteLater();
    }
    auto *row = new QWidget;
    row->setObjectName(QStringLiteral("requirementRow"));
    auto *cells = new QHBoxLayout(row);
    cells->setContentsMargins(16, 12, 16, 12);
    cells->setSpacing(30);
    if (m_content.unknownTitle) {
        auto *box = new QFrame(row);
        box->setObjectName(QStringLiteral("requirementUnknown"));
        box->setFixedSize(20, 20);
        cells->addWidget(box);
    } else if (!m_content.emptyText.isEmpty()) {
        auto *line = new QLabel(m_content.emptyText, row);
        line->setObjectName(QStringLiteral("requirementEmpty"));
        line->setAlignment(Qt::AlignCenter);
        cells->addWidget(line, 1);
    }
    for (const RequirementCell &c : m_content.cells) {
        cells->addWidget(new ColumnStyleSingleFieldDetail(c, m_thumbnails, row));
        if (c.separatorAfter) {
            auto *line = new QFrame(row);
            line->setObjectName(QStringLiteral("requirementSeparator"));
            line->setFrameShape(QFrame::VLine);
            cells->addWidget(line);
        }
    }
    // The cells sit on the left; a "nothing here" line takes the whole row.
    if (m_content.emptyText.isEmpty())
        cells->addStretch(1);
    auto *scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("requirementScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(row);
    // Read after the cells have been added, because the hint depends on them. With the vertical
    // bar off, the height has to fit the row: a hint of 60 gives 64.
    scroll->setFixedHeight(row->sizeHint().height() + 4);
    // m_row is the scroll area, not `row`. The scroll area owns `row` since setWidget(), so
    // deleting it on the next rebuild takes the cells along.
    m_row = scroll;
    layout()->addWidget(scroll);
}

} // namespace yard
