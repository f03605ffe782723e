/*
 * Charges pages to a document's budget and ends the decoding by throwing.
 */
#include "PrintRendering/DocumentPageBudget.h"

#include "PrintRendering/DocumentError.h"
#include "PrintRendering/PageLayout.h"

#include <algorithm>

namespace quillop::DocumentPages {

void PageBudget::startPage(std::int64_t rows) {
    check();
    // Rounds up, so one row more than pageHeight costs 2; the maximum makes a page of 0 rows cost
    // 1.
    used_ += std::max<std::int64_t>(1, (rows + PageLayout::pageHeight - 1) / PageLayout::pageHeight);
    if (used_ > maxPages) throw DocumentError::tooManyPages();
}

} // namespace quillop::DocumentPages
