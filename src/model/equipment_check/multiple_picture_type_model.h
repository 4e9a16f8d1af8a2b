#pragma once

#include "model/picture_model.h"

#include <QList>
#include <QProperty>
#include <QString>

namespace yard {

// One picture type of the multi-picture upload with its slots. Every slot of
// a type carries the type's text. A copy takes the slots as they are now
// (observers and bindings stay with the original), so a list of types can be
// handed to an upload as a snapshot.
class MultiplePictureTypeModel
{
public:
    // The type with one empty slot.
    explicit MultiplePictureTypeModel(QString type);
    MultiplePictureTypeModel(QString type, QList<PictureModel> pictureSlots);
    MultiplePictureTypeModel(const MultiplePictureTypeModel &other);
    MultiplePictureTypeModel &operator=(const MultiplePictureTypeModel &other);

    QString type;
    QProperty<QList<PictureModel>> slots;

    // Appends an empty slot of the type; there is no upper limit.
    void addPictureSlot();
    // Removes the slot at `index` when there is one and the type keeps at
    // least one slot; otherwise nothing changes.
    void removePictureAt(int index);
    int totalSlots() const { return int(slots.value().size()); }
    // The slots that hold a picture.
    int uploadedCount() const;
};

} // namespace yard
