#pragma once

#include "model/picture_model.h"

#include <QHash>
#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

#include <qcoro/qcorotask.h>

namespace yard {

class FlowLayout;
class OverlayDialog;
class TappableBox;

// The "Transaction Pictures" panel: one tile per slot (a grey box with a
// plus sign, or the picture) above the slot's type. A tap asks for a picture
// from the gallery or the camera; a picture reaches the owner through
// `onPicked` with the slot's place and type; a cancelled pick changes
// nothing. Tile pictures are decoded on a worker and show once ready. The
// camera captures in the slots are held while they are there: one replaced,
// removed or left when the panel goes is deleted.
class PicturePickerWidget : public QWidget
{
    Q_OBJECT
public:
    using PickedCallback = std::function<void(int index, const QString &pictureType, const QString &file)>;

    static constexpr int kTileSide = 80;

    PicturePickerWidget(QList<PictureModel> slots, PickedCallback onPicked, QWidget *parent = nullptr);
    ~PicturePickerWidget() override;

    void setSlots(const QList<PictureModel> &slots);
    const QList<PictureModel> &pictureSlots() const { return m_slots; }
    QList<TappableBox *> tiles() const;
    // Opens "Add Image" for the slot at `index`.
    QPointer<OverlayDialog> openPicker(int index);

Q_SIGNALS:
    // The tile picture of `file` has been decoded (or failed to).
    void tilePictureDecoded(const QString &file);

private:
    void rebuild();
    QCoro::Task<void> decodeTile(QString file);
    void holdCaptures(const QList<PictureModel> &slots);

    QList<PictureModel> m_slots;
    QStringList m_heldFiles;
    // Decoded tile pictures by file; decodes under way are marked null.
    QHash<QString, QPixmap> m_tilePictures;
    PickedCallback m_onPicked;
    QWidget *m_tileHolder = nullptr;
    FlowLayout *m_flow = nullptr;
    QList<QPointer<TappableBox>> m_tiles;
};

} // namespace yard
