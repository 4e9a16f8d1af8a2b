/*
 * Draws one picture type of an upload as a card of tiles and turns taps into changes on the shared
 * YardPictureUpload. The card does not alter its tiles directly: adding, removing or setting a
 * picture goes to the upload, whose slots notifier calls rebuild(), which makes the tiles anew.
 * Choosing a picture and decoding its preview are coroutines, so both check that the card still
 * exists once they resume. Decoded previews are kept by file name across rebuilds, so a redraw
 * need not decode them again.
 */
#include "widgets/yard/picture_type_card.h"

#include "controller/yard/yard_picture_upload.h"
#include "utils/launch.h"
#include "widgets/chrome/flow_layout.h"
#include "widgets/chrome/glyph_label.h"
#include "widgets/chrome/tappable_box.h"
#include "widgets/fields/check_widgets.h"
#include "widgets/fields/picture_preview.h"
#include "widgets/overlays/overlay_manager.h"
#include "widgets/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace yard {

namespace {

// Side of the round remove button. Half of it sticks out above and to the right of the tile, so
// each cell is 12 larger than its tile both ways: 100 + 24 / 2 = 112.
constexpr int kTypeCardRemoveSide = 24;

} // namespace

// `type` is an index into the upload's pictureTypes and must be in range. The upload is held by
// reference, so it has to outlive the card.
PictureTypeCard::PictureTypeCard(YardPictureUpload &work, int type, QWidget *parent)
    : QWidget(parent)
    , m_work(work)
    , m_type(type)
{
    setObjectName(QStringLiteral("pictureTypeCard"));
    const MultiplePictureTypeModel &model = m_work.pictureTypes[std::size_t(type)];
    setProperty("pictureType", model.type);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *card = new TappableBox(this);
    card->setObjectName(QStringLiteral("pictureTypeCardBox"));
    card->setFill(theme::white);
    card->setOutline(theme::cardBorder, 1);
    card->setRadius(12);
    outer->addWidget(card);
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(16, 14, 16, 16);
    column->setSpacing(12);

    auto *header = new QHBoxLayout;
    header->addWidget(theme::textLabel(model.type, theme::TextStyle::leadStrong, theme::textNearBlack,
                                       QStringLiteral("pictureTypeName"), card),
                      1);
    m_badge = new TappableBox(card);
    m_badge->setObjectName(QStringLiteral("pictureTypeBadge"));
    m_badge->setRadius(12);
    auto *badgeRow = new QHBoxLayout(m_badge);
    badgeRow->setContentsMargins(12, 4, 12, 4);
    m_badgeText = theme::textLabel(QString(), theme::TextStyle::detailStrong, theme::white,
                                   QStringLiteral("pictureTypeBadgeText"), m_badge);
    badgeRow->addWidget(m_badgeText);
    header->addWidget(m_badge);
    column->addLayout(header);

    m_tileHolder = new QWidget(card);
    m_flow = new FlowLayout(m_tileHolder, 12, 12);
    column->addWidget(m_tileHolder);

    // addNotifier reports later changes only, hence the direct rebuild() after it. The member
    // keeps the subscription alive for as long as the card lives.
    m_slots = m_work.pictureTypes[std::size_t(type)].slots.addNotifier([this] { rebuild(); });
    rebuild();
}

QString PictureTypeCard::badgeText() const
{
    return m_badgeText->text();
}

// The list holds the slot tiles in slot order, without the "Add More" tile; tiles already
// destroyed are skipped.
QList<TappableBox *> PictureTypeCard::tiles() const
{
    QList<TappableBox *> out;
    for (const QPointer<TappableBox> &tile : m_tiles)
        if (tile)
            out << tile;
    return out;
}

// Empty while the type has a single slot, since no remove button is made then.
QList<TappableBox *> PictureTypeCard::removeButtons() const
{
    QList<TappableBox *> out;
    for (const QPointer<TappableBox> &button : m_removes)
        if (button)
            out << button;
    return out;
}

// Remakes the badge and all tiles from the model. Slot indexes are baked into the tap handlers, so
// the tiles must be rebuilt after any change to the slots: once slot 0 is removed, the old slot 1
// has to answer as slot 0.
void PictureTypeCard::rebuild()
{
    const MultiplePictureTypeModel &model = m_work.pictureTypes[std::size_t(m_type)];
    const QList<PictureModel> slots = model.slots.value();
    const int filled = model.uploadedCount();
    // With two of three slots filled the badge reads "2/3" and is green; with none filled it reads
    // "0/3" and is orange.
    m_badgeText->setText(QString::number(filled) + QLatin1Char('/') + QString::number(slots.size()));
    m_badge->setFill(filled > 0 ? theme::buttonSuccess : theme::orange500);

    // Pictures no slot holds any more are dropped.
    QStringList files;
    for (const PictureModel &slot : slots)
        if (slot.hasPicture())
            files << *slot.pictureFile;
    // erase() returns the next entry, so the loop steps forward by itself only when it keeps one.
    // Dropping a file here also makes decodeTile() discard a preview that arrives after its slot
    // was emptied.
    for (auto it = m_pictures.begin(); it != m_pictures.end();)
        it = files.contains(it.key()) ? std::next(it) : m_pictures.erase(it);

    // A tile may be rebuilt from its own tap: the old ones go later.
    while (QLayoutItem *item = m_flow->takeAt(0)) {
        if (QWidget *old = item->widget()) {
            old->hide();
            old->deleteLater();
        }
        delete item;
    }
    m_tiles.clear();
    m_removes.clear();

    // The last remaining slot gets no remove button, so the card cannot bring a type down to no
    // slots.
    const bool removable = slots.size() > 1;
    for (int index = 0; index < slots.size(); ++index) {
        const PictureModel &slot = slots.at(index);
        auto *cell = new QWidget(m_tileHolder);
        cell->setFixedSize(kTileSide + kTypeCardRemoveSide / 2, kTileSide + kTypeCardRemoveSide / 2);
        auto *tile = new TappableBox(cell);
        tile->setObjectName(QStringLiteral("pictureSlotTile"));
        // The tile starts 12 down, leaving room in the cell for the upper half of the remove
        // button.
        tile->setGeometry(0, kTypeCardRemoveSide / 2, kTileSide, kTileSide);
        tile->setRadius(10);
        tile->setCursor(Qt::PointingHandCursor);
        tile->setProperty("filled", slot.hasPicture());
        auto *inside = new QVBoxLayout(tile);
        if (slot.hasPicture()) {
            tile->setFill(theme::pictureBoxFill);
            tile->setOutline(theme::buttonSuccess, 2);
            inside->setContentsMargins(2, 2, 2, 2);
            auto *picture = new QLabel(tile);
            picture->setObjectName(QStringLiteral("pictureSlotImage"));
            picture->setProperty("pictureFile", *slot.pictureFile);
            picture->setAlignment(Qt::AlignCenter);
            picture->setScaledContents(true);
            // The image covers the tile, so it lets mouse events through; otherwise a tap on the
            // picture would not reach the tile's handler.
            picture->setAttribute(Qt::WA_TransparentForMouseEvents);
            const auto known = m_pictures.constFind(*slot.pictureFile);
            if (known == m_pictures.constEnd()) {
                // The null entry goes in before the decode starts, so a rebuild in the meantime,
                // or a second slot with the same file, does not start another one. A failed decode
                // leaves the entry null too, and the file is not tried again while a slot holds
                // it.
                m_pictures.insert(*slot.pictureFile, QPixmap());
                launch(decodeTile(*slot.pictureFile), QStringLiteral("upload tile preview"));
            } else if (!known->isNull()) {
                picture->setPixmap(*known);
            }
            inside->addWidget(picture);
        } else {
            tile->setFill(theme::white);
            tile->setOutline(theme::pictureBoxBorder, 1);
            inside->setContentsMargins(4, 12, 4, 10);
            inside->setSpacing(4);
            inside->addStretch(1);
            inside->addWidget(new GlyphLabel(QStringLiteral("add_a_photo"), theme::pictureBoxIcon, 30, tile), 0,
                              Qt::AlignHCenter);
            auto *text = theme::textLabel(QStringLiteral("Add Photo"), theme::TextStyle::small, theme::textSecondary,
                                          QStringLiteral("pictureSlotText"), tile);
            text->setAlignment(Qt::AlignCenter);
            inside->addWidget(text);
            inside->addStretch(1);
        }
        tile->setOnTap([this, index] { openPicker(index); });
        m_tiles << tile;
        if (removable) {
            auto *remove = new TappableBox(cell);
            remove->setObjectName(QStringLiteral("pictureSlotRemove"));
            remove->setFill(theme::accentRed);
            remove->setRadius(kTypeCardRemoveSide / 2.0);
            // Centred on the tile's top right corner: x = 100 - 12 = 88 and y = 0 with a side of
            // 24 puts the centre at (100, 12), where the tile's corner lies.
            remove->setGeometry(kTileSide - kTypeCardRemoveSide / 2, 0, kTypeCardRemoveSide, kTypeCardRemoveSide);
            remove->setCursor(Qt::PointingHandCursor);
            auto *cross = new QHBoxLayout(remove);
            cross->setContentsMargins(0, 0, 0, 0);
            cross->addWidget(new GlyphLabel(QStringLiteral("close"), theme::white, 16, remove), 0, Qt::AlignCenter);
            remove->setOnTap([this, index] { m_work.removePictureAt(m_type, index); });
            remove->raise();
            m_removes << remove;
        }
        m_flow->addWidget(cell);
    }

    auto *addCell = new QWidget(m_tileHolder);
    // Same cell size and tile offset as a slot, so this tile lines up with the others although it
    // has no remove button.
    addCell->setFixedSize(kTileSide + kTypeCardRemoveSide / 2, kTileSide + kTypeCardRemoveSide / 2);
    m_addMore = new TappableBox(addCell);
    m_addMore->setObjectName(QStringLiteral("pictureAddMore"));
    m_addMore->setGeometry(0, kTypeCardRemoveSide / 2, kTileSide, kTileSide);
    m_addMore->setFill(theme::pictureBoxFill);
    m_addMore->setOutline(theme::pictureBoxBorder, 1);
    m_addMore->setRadius(10);
    m_addMore->setCursor(Qt::PointingHandCursor);
    auto *addColumn = new QVBoxLayout(m_addMore);
    addColumn->setContentsMargins(4, 12, 4, 10);
    addColumn->setSpacing(4);
    addColumn->addStretch(1);
    addColumn->addWidget(new GlyphLabel(QStringLiteral("add"), theme::textSecondary, 30, m_addMore), 0,
                         Qt::AlignHCenter);
    auto *addText = theme::textLabel(QStringLiteral("Add More"), theme::TextStyle::small, theme::textSecondary,
                                     QStringLiteral("pictureAddMoreText"), m_addMore);
    addText->setAlignment(Qt::AlignCenter);
    addColumn->addWidget(addText);
    addColumn->addStretch(1);
    // The new slot shows up through the slots notifier, which rebuilds the card.
    m_addMore->setOnTap([this] { m_work.addPictureSlot(m_type); });
    m_flow->addWidget(addCell);
}

// Both handlers hold the card weakly, since the chooser may still be open when the card is gone; a
// tap then does nothing.
QPointer<OverlayDialog> PictureTypeCard::openPicker(int slot)
{
    const AddImageChooser chooser = openAddImageChooser(QSize(150, 120));
    const QPointer<OverlayDialog> dialog = chooser.dialog;
    QPointer<PictureTypeCard> self(this);
    chooser.gallery->setOnTap([self, slot, dialog] {
        if (self)
            launch(self->pick(slot, false, dialog), QStringLiteral("upload pick"));
    });
    chooser.camera->setOnTap([self, slot, dialog] {
        if (self)
            launch(self->pick(slot, true, dialog), QStringLiteral("upload capture"));
    });
    return dialog;
}

// Waits for the gallery or camera, closes the chooser, then stores the result in the upload.
QCoro::Task<void> PictureTypeCard::pick(int slot, bool camera, QPointer<OverlayDialog> chooser)
{
    QPointer<PictureTypeCard> self(this);
    auto picking = pickPictureFile(camera);
    const std::optional<QString> file = co_await std::move(picking);
    // Closed before the card is checked, so the chooser goes away even if the card was destroyed
    // during the pick, and also when the pick was cancelled.
    OverlayManager::instance().closeDialog(chooser);
    if (!self)
        co_return;
    // A cancelled pick keeps the picture the slot held.
    m_work.setPicture(m_type, slot, file);
}

// Takes the file name by value, because a reference into a slot might not survive the wait for the
// image.
QCoro::Task<void> PictureTypeCard::decodeTile(QString file)
{
    QPointer<PictureTypeCard> self(this);
    auto loading = loadCroppedPreview(file, QSize(kTileSide, kTileSide));
    const QImage image = co_await std::move(loading);
    // The result is dropped when the card is gone or no slot holds the file any more; the signal
    // is not sent in either case.
    if (!self || !m_pictures.contains(file))
        co_return;
    const QPixmap picture = QPixmap::fromImage(image);
    m_pictures.insert(file, picture);
    // Labels are looked up by their file property, not remembered from before the wait, because a
    // rebuild may have replaced them. Several slots with the same file are all filled by one
    // decode.
    for (QLabel *label : m_tileHolder->findChildren<QLabel *>(QStringLiteral("pictureSlotImage")))
        if (label->property("pictureFile").toString() == file)
            label->setPixmap(picture);
    // Sent after a failed decode as well: a null image gives a null pixmap and the code still
    // reaches this line.
    Q_EMIT tilePictureDecoded(file);
}

} // namespace yard
