/*
 * Searches each group with the tag in turn, so a group lacking the name doesn't end the search.
 */
#include "PrintServer/IPPMessage.h"

namespace quillop {

const IPPAttribute* IPPMessage::attribute(std::string_view name, IPPGroup::Tag tag) const {
    for (const IPPGroup& group : groups) {
        if (group.tag != tag) continue;
        if (const IPPAttribute* found = group.attribute(name)) return found;
    }
    return nullptr;
}

} // namespace quillop
