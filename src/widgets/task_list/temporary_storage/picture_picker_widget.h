#pragma once

#include "model/picture_model.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

namespace yard {

class FlowLayout;
class OverlayDialog;
class TappableBox;

// The "Transaction Pictures" panel: one tile per slot (a grey box with a
// plus sign, or the picture) above the slot's type. A tap asks for a picture
// from the gallery or the camera; a picture reaches the owner through
// `onPicked` with the slot's place and type; a cancelled pick changes
// nothing.
class PicturePickerWidget : public QWidget
{
    Q_OBJECT
public:
    using PickedCallback = std::function<void(int index, const QString &pictureType, const QString &file)>;

    PicturePickerWidget(QList<PictureModel> slots, PickedCallback onPicked, QWidget *parent = nullptr);

    void setSlots(const QList<PictureModel> &slots);
    const QList<PictureModel> &pictureSlots() const { return m_slots; }
    QList<TappableBox *> tiles() const;
    // Opens "Add Image" for the slot at `index`.
    QPointer<OverlayDialog> openPicker(int index);

private:
    void rebuild();

    QList<PictureModel> m_slots;
    PickedCallback m_onPicked;
    QWidget *m_tileHolder = nullptr;
    FlowLayout *m_flow = nullptr;
    QList<QPointer<TappableBox>> m_tiles;
};

} // namespace yard
