/*
 * Shows picture slots as tiles and runs the picking of a picture for one of them. The slots are
 * the state everything follows: setSlots() first settles which files are held, then rebuilds the
 * tiles, because rebuild() drops decoded pictures whose files are no longer held. A tile without a
 * decoded picture starts decodeTile(), which later fills whatever labels carry that file by then.
 * A picked file goes out through the callback and counts as taken only if the slots contain it
 * when the callback returns.
 */
#include "widgets/fields/picture_picker_widget.h"

#include "controller/equipment_check/check_controller.h"
#include "controller/camera/camera_controller.h"
#include "utils/launch.h"
#include "widgets/chrome/glyph_label.h"
#include "widgets/chrome/layout_utils.h"
#include "widgets/overlays/overlay_manager.h"
#include "widgets/chrome/tappable_box.h"
#include "widgets/fields/check_widgets.h"
#include "widgets/fields/picture_preview.h"
#include "widgets/chrome/flow_layout.h"
#include "widgets/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace yard {

namespace {

// Asks the camera or the file picker for a picture, closes the dialog, then
// hands the picture on; a cancelled pick hands nothing on.
QCoro::Task<void> pickPicture(bool camera, QPointer<OverlayDialog> dialog,
                              PicturePickerWidget::PickedCallback onPicked, QPointer<PicturePickerWidget> owner,
                              int index, QString pictureType, std::shared_ptr<bool> busy)
{
    auto picking = pickPictureFile(camera);
    // The dialog and the panel may both be gone when the pick ends, so they are held as QPointers
    // and the rest is passed by value.
    const std::optional<QString> file = co_await std::move(picking);
    *busy = false;
    // A cancelled pick leaves the chooser open for another try.
    if (!file)
        co_return;
    OverlayManager::instance().closeDialog(dialog);
    // The callback has to put the file into the slots before it returns, through setSlots() for
    // instance: the check below reads them straight afterwards, and a file stored later would
    // already be discarded.
    if (owner && onPicked)
        onPicked(index, pictureType, *file);
    // A photo that no slot took (the panel went, or the slot changed while
    // it was taken) is deleted.
    const bool kept = owner && std::any_of(owner->pictureSlots().begin(), owner->pictureSlots().end(),
                                           [&file](const PictureModel &slot) { return slot.pictureFile == file; });
    if (!kept)
        CameraController::discardCapture(*file);
}

} // namespace

PicturePickerWidget::PicturePickerWidget(QList<PictureModel> slots, PickedCallback onPicked, QWidget *parent)
    : QWidget(parent)
    , m_slots(std::move(slots))
    , m_onPicked(std::move(onPicked))
{
    setObjectName(QStringLiteral("picturePickerWidget"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(12);
    auto *title = new QLabel(QStringLiteral("Transaction Pictures"), this);
    title->setObjectName(QStringLiteral("picturePickerTitle"));
    title->setTextFormat(Qt::PlainText);
    title->setFont(theme::font(theme::TextStyle::heading));
    theme::setTextColor(title, theme::navy);
    column->addWidget(title);
    m_tileHolder = new QWidget(this);
    m_flow = new FlowLayout(m_tileHolder, 10, 10);
    column->addWidget(m_tileHolder);
    holdCaptures(m_slots);
    rebuild();
}

PicturePickerWidget::~PicturePickerWidget()
{
    holdCaptures({});
}

void PicturePickerWidget::setSlots(const QList<PictureModel> &slots)
{
    // Equal slots leave the tiles, and any decode under way for them, as they are.
    if (slots == m_slots)
        return;
    m_slots = slots;
    holdCaptures(m_slots);
    rebuild();
}

void PicturePickerWidget::holdCaptures(const QList<PictureModel> &slots)
{
    // Empty slots add nothing; a file that sits in two slots is listed twice.
    QStringList files;
    for (const PictureModel &slot : slots) {
        if (slot.pictureFile)
            files << *slot.pictureFile;
    }
    CameraController::holdExactly(m_heldFiles, files);
}

QCoro::Task<void> PicturePickerWidget::decodeTile(QString file)
{
    // The panel may be destroyed during the wait, so no member is touched after it until this
    // pointer has been checked.
    QPointer<PicturePickerWidget> self(this);
    auto loading = loadCroppedPreview(file, QSize(kTileSide, kTileSide));
    const QImage image = co_await std::move(loading);
    if (!self)
        co_return;
    // A picture that left the slots meanwhile is not kept.
    if (!m_tilePictures.contains(file))
        co_return;
    const QPixmap picture = QPixmap::fromImage(image);
    // This replaces the null mark set by rebuild(). A failed decode stores a null picture again,
    // so the entry remains and the file is not tried anew while it stays in the slots.
    m_tilePictures.insert(file, picture);
    // The labels are looked up now, not remembered from before the wait, since the tiles may have
    // been rebuilt meanwhile. Two slots with the same file are both filled here.
    for (QLabel *label : m_tileHolder->findChildren<QLabel *>(QStringLiteral("pictureSlotImage"))) {
        if (label->property("pictureFile").toString() == file)
            label->setPixmap(picture);
    }
    Q_EMIT tilePictureDecoded(file);
}

QList<TappableBox *> PicturePickerWidget::tiles() const
{
    return livePointers(m_tiles);
}

void PicturePickerWidget::rebuild()
{
    // Pictures of files no slot holds any more are dropped.
    for (auto it = m_tilePictures.begin(); it != m_tilePictures.end();) {
        // Dropping the entry of a decode still under way is also what makes decodeTile() throw its
        // result away.
        if (m_heldFiles.contains(it.key()))
            ++it;
        else
            it = m_tilePictures.erase(it);
    }
    m_tiles.clear();
    clearLayoutLater(m_flow);
    for (int index = 0; index < m_slots.size(); ++index) {
        const PictureModel &slot = m_slots.at(index);
        auto *cell = new QWidget(m_tileHolder);
        cell->setObjectName(QStringLiteral("pictureSlot"));
        cell->setFixedWidth(100);
        auto *cellColumn = new QVBoxLayout(cell);
        cellColumn->setContentsMargins(0, 0, 0, 0);
        cellColumn->setSpacing(6);
        auto *tile = new TappableBox(cell);
        tile->setObjectName(QStringLiteral("pictureSlotTile"));
        tile->setFixedSize(kTileSide, kTileSide);
        tile->setRadius(8);
        tile->setCursor(Qt::PointingHandCursor);
        tile->setProperty("hasPicture", slot.pictureFile.has_value());
        auto *tileLayout = new QVBoxLayout(tile);
        tileLayout->setContentsMargins(0, 0, 0, 0);
        if (slot.pictureFile) {
            auto *picture = new QLabel(tile);
            picture->setObjectName(QStringLiteral("pictureSlotImage"));
            picture->setProperty("pictureFile", *slot.pictureFile);
            // Each file is decoded once; the tiles rebuilt meanwhile get it
            // when it is ready.
            const auto known = m_tilePictures.constFind(*slot.pictureFile);
            if (known != m_tilePictures.constEnd()) {
                picture->setPixmap(known.value());
            } else {
                // The null mark goes in before the decode starts: a second slot with the same file
                // finds it and starts no decode of its own, and decodeTile() stores its result
                // only where an entry exists.
                m_tilePictures.insert(*slot.pictureFile, QPixmap());
                launch(decodeTile(*slot.pictureFile), QStringLiteral("picture tile preview"));
            }
            picture->setFixedSize(kTileSide, kTileSide);
            // The picture covers the whole tile, so it lets the mouse through for the tile to
            // receive the tap.
            picture->setAttribute(Qt::WA_TransparentForMouseEvents);
            tileLayout->addWidget(picture);
        } else {
            tile->setFill(theme::transferSlotFill);
            tileLayout->addWidget(new GlyphLabel(QStringLiteral("add"), theme::textSecondary, 32, tile), 0,
                                  Qt::AlignCenter);
        }
        // The index stays right because changed slots always lead to new tiles with new handlers.
        tile->setOnTap([this, index] { openPicker(index); });
        cellColumn->addWidget(tile, 0, Qt::AlignHCenter);
        auto *type = new QLabel(slot.pictureType, cell);
        type->setObjectName(QStringLiteral("pictureSlotType"));
        type->setTextFormat(Qt::PlainText);
        type->setFont(theme::font(theme::TextStyle::small));
        type->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        type->setWordWrap(true);
        type->setFixedWidth(100);
        cellColumn->addWidget(type);
        m_flow->addWidget(cell);
        m_tiles.append(tile);
    }
    m_flow->invalidate();
    updateGeometry();
}

QPointer<OverlayDialog> PicturePickerWidget::openPicker(int index)
{
    if (index < 0 || index >= m_slots.size())
        return {};
    // Copied now, because the slots may be replaced while the chooser is open.
    const QString pictureType = m_slots.at(index).pictureType;
    const AddImageChooser chooser = openAddImageChooser();
    TappableBox *gallery = chooser.gallery;
    TappableBox *camera = chooser.camera;
    QPointer<OverlayDialog> handle = chooser.dialog;
    QPointer<PicturePickerWidget> self(this);
    // One pick at a time: a tap while one runs does nothing.
    auto busy = std::make_shared<bool>(false);
    // Both handlers hold a copy of this function, so the busy flag is shared between them and with
    // the running pick, which resets it when it ends. The panel is held weakly, since the chooser
    // may outlive it.
    auto start = [busy, handle, onPicked = m_onPicked, self, index, pictureType](bool useCamera) {
        if (*busy)
            return;
        *busy = true;
        launch(pickPicture(useCamera, handle, onPicked, self, index, pictureType, busy),
               QStringLiteral("picture pick"));
    };
    gallery->setOnTap([start] { start(false); });
    camera->setOnTap([start] { start(true); });
    return handle;
}

} // namespace yard
