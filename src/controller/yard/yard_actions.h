#pragma once

#include "model/yard/yard_equipment.h"

#include <QList>

namespace yard {

// What the yard details' Actions card offers for a unit.
enum class YardAction {
    LoadedInspection,
    EmptyPicture,
    Samples,
    Hold,
    Release,
    Outgate,
    UploadInboundPhotos,
    ModifyUnit,
    EmptyInspection,
    SealedDoor,
    SealNumber,
    ScaleTicket,
    BulkHead,
    Partial,
    BulkHeadLabel,
    TagBefore,
    TagAfter,
    PackagingBefore,
    PackagingAfter,
    UploadOutboundPhotos,
    Scale,
};

// The actions of `record`, in the card's order. An inbound unit (INBOUND,
// or AVAILABLE and LOADED; both exact) offers its inspection, the empty
// picture, samples, Hold, Release, Outgate while its status says empty, and
// the photo upload. Any other offers Modify Unit, the empty inspection
// while empty, the sealed door and seal number while loaded, the scale
// ticket, the bulk head pictures for bulk cargo (BLK), the partial, tag and
// packaging pictures for bags (BAG) while empty or partial, and the photo
// upload. Scale ends every list. The status is read in any letter case, the
// cargo type of the first cargo exactly.
QList<YardAction> yardActionsFor(const YardEqDatum &record);

} // namespace yard
