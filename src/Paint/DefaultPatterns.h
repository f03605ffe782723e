#pragma once

#include "Paint/Pattern.h"

#include <vector>

namespace quillop {

// The 38 patterns a new document's palette starts with: 0 is solid ink, 19 plain paper. Built once.
const std::vector<Pattern>& defaultPatterns();

} // namespace quillop
