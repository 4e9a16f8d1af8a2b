/*
 * Keeps the picture slots of one type in an observable list. A change copies the list, edits the
 * copy and assigns it back whole, so observers of `slots` see one finished change.
 */
#include "model/equipment_check/multiple_picture_type_model.h"

#include <algorithm>

namespace yard {

MultiplePictureTypeModel::MultiplePictureTypeModel(QString type)
    : type(std::move(type))
{
    // The parameter hides the member and has already been moved from, so the text must come from
    // `this->type`.
    slots = QList<PictureModel>{PictureModel{this->type, std::nullopt}};
}

MultiplePictureTypeModel::MultiplePictureTypeModel(QString type, QList<PictureModel> pictureSlots)
    : type(std::move(type))
    , slots(std::move(pictureSlots))
{
}

// Written by hand because `QProperty` can't be copied; only its current value is taken.
MultiplePictureTypeModel::MultiplePictureTypeModel(const MultiplePictureTypeModel &other)
    : type(other.type)
    , slots(other.slots.value())
{
}

MultiplePictureTypeModel &MultiplePictureTypeModel::operator=(const MultiplePictureTypeModel &other)
{
    if (this != &other) {
        type = other.type;
        // Setting a plain value also drops a binding this object's `slots` had.
        slots = other.slots.value();
    }
    return *this;
}

void MultiplePictureTypeModel::addPictureSlot()
{
    QList<PictureModel> list = slots.value();
    list.append(PictureModel{type, std::nullopt});
    slots = list;
}

void MultiplePictureTypeModel::removePictureAt(int index)
{
    QList<PictureModel> list = slots.value();
    // With two slots, index 0 or 1 can go; with one left, index 0 is ignored.
    if (index < 0 || index >= list.size() || list.size() <= 1)
        return;
    list.removeAt(index);
    slots = list;
}

int MultiplePictureTypeModel::uploadedCount() const
{
    const QList<PictureModel> list = slots.value();
    return int(std::count_if(list.begin(), list.end(), [](const PictureModel &slot) { return slot.hasPicture(); }));
}

} // namespace yard
