#pragma once

#include <QString>

#include <cstdint>
#include <string>
#include <vector>

namespace quillop {

// A file written only where nothing has its name yet, so that nothing is ever overwritten; written whole or not
// at all (writeFileAtomically).
struct NewFile {
    enum class Outcome { written, taken, failed };
    Outcome outcome = Outcome::failed;
    // Why it failed, in the system's words without a full stop.
    std::string failure;

    static NewFile write(const QString& path, const std::vector<std::uint8_t>& bytes);
};

} // namespace quillop
