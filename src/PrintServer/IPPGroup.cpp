/*
 * Finds an attribute by linear search; the pointer is valid only while `attributes` stays
 * unchanged.
 */
#include "PrintServer/IPPGroup.h"

namespace quillop {

const IPPAttribute* IPPGroup::attribute(std::string_view name) const {
    for (const IPPAttribute& a : attributes) {
        if (a.name == name) return &a;
    }
    return nullptr;
}

} // namespace quillop
