#include "model/stored_picture.h"

#include "model/record_fields.h"

namespace yard {

namespace {

using records::field;

constexpr auto kStoredPictureFields = records::table(field("pictureId", &StoredPicture::pictureId),
                                                     field("pictureType", &StoredPicture::pictureType),
                                                     field("pictureName", &StoredPicture::pictureName),
                                                     field("picturePath", &StoredPicture::picturePath),
                                                     field("uploadedBy", &StoredPicture::uploadedBy),
                                                     field("uploadDate", &StoredPicture::uploadDate));

} // namespace

YARD_RECORD_JSON(StoredPicture, "picture", kStoredPictureFields)

} // namespace yard
