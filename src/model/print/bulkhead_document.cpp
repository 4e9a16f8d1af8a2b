/*
 * Counts a print's pages: front and back at count 3 make 6, or 3 as bag tags.
 */
#include "model/print/bulkhead_document.h"

#include <algorithm>

namespace yard {

int BulkheadDocument::pageCount() const
{
    const int pictures = int(front.has_value()) + int(back.has_value());
    if (pictures == 0)
        return 1;
    const int perSet = type == PrintType::bag ? 1 : pictures;
    return std::max(0, count) * perSet;
}

} // namespace yard
