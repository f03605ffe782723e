/*
 * Builds the preview's caption from a row count, leaving the length's wording to
 * AppModel::lengthText.
 */
#include "Quillop/MainWindow/PaperSummary.h"

#include "Quillop/Model/AppModel.h"

namespace quillop {

std::string paperSummary(std::size_t rows) {
    if (rows == 0) return "Nothing to print";
    return std::to_string(rows) + " rows, " + AppModel::lengthText(rows) + " of paper";
}

} // namespace quillop
