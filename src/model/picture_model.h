#pragma once

#include <QString>

#include <optional>

namespace yard {

// One picture slot: the picture type ("SEALED DOOR", "SCALE TICKET", the
// name of a packaging issue) and the file picked for it, none until the
// operator takes or picks a picture. The screen that needs the pictures owns
// its slots and puts a picked file into the slot in place; uploads use the
// type as the picture's type.
struct PictureModel
{
    QString pictureType;
    std::optional<QString> pictureFile;

    // Whether the slot holds a picture; a blank path counts as none.
    bool hasPicture() const { return pictureFile && !pictureFile->trimmed().isEmpty(); }

    friend bool operator==(const PictureModel &, const PictureModel &) = default;
};

} // namespace yard
