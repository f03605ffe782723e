#pragma once

#include <cstddef>
#include <string>

namespace quillop {

// The caption under the paper preview: "Nothing to print", or the rows and the paper they take, as in
// "100 rows, 13 mm of paper" ("rows" also for one).
std::string paperSummary(std::size_t rows);

} // namespace quillop
