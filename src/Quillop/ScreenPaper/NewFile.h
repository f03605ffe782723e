#pragma once

#include <QString>

#include <cstdint>
#include <string>
#include <vector>

namespace quillop {

// A file written only where nothing has its name yet, so that nothing is ever overwritten; a file that could
// not be written whole is removed again.
struct NewFile {
    enum class Outcome { written, taken, failed };
    Outcome outcome = Outcome::failed;
    // Why it failed.
    std::string failure;

    static NewFile write(const QString& path, const std::vector<std::uint8_t>& bytes);
};

} // namespace quillop
