#pragma once

#include <QHashFunctions>
#include <QUuid>

#include <cstddef>

namespace quillop {

// Lets identifiers key the standard hashed containers (the history's picking, its load-time merge).
struct UuidHash {
    std::size_t operator()(const QUuid& id) const noexcept { return qHash(id); }
};

} // namespace quillop
