/*
 * Maps a stored picture to and from JSON, with the member names serving as the keys.
 */
#include "model/stored_picture.h"

#include "model/record_fields.h"

namespace yard {

namespace {

constexpr auto kStoredPictureFields = YARD_FIELDS(StoredPicture, pictureId, pictureType, pictureName, picturePath,
    uploadedBy, uploadDate);

} // namespace

YARD_RECORD_JSON(StoredPicture, "picture", kStoredPictureFields)

} // namespace yard
