/*
 * Serialises IPP messages into the byte layout that IPP sends over HTTP. IPPMessage::encoded
 * writes the version, code and request ID, then each group's tag and attributes, the end tag and
 * the document data. Each attribute goes through IPPAttribute::encode, which appends to the
 * caller's string, so one attribute can also be encoded alone. The order of writes is the format:
 * nothing is patched afterwards, so every length goes out before its bytes.
 */
#include "PrintServer/IPPMessage.h"

#include <algorithm>

namespace quillop {

namespace {

// The largest number that the two-byte length fields can hold.
constexpr std::size_t maxLength = 65'535;

class Encoder {
public:
    explicit Encoder(std::string& out) : out(out) {}

    std::string& out;

    void byte(std::uint8_t b) { out += char(b); }
    void unsigned16(std::size_t n) {
        // High byte first: 300 is 0x012C and goes out as 01 2C. Bits above the low sixteen are
        // dropped, which is why counted limits the size first.
        byte(std::uint8_t(n >> 8));
        byte(std::uint8_t(n));
    }
    void int32(std::int32_t n) {
        // Shifted as unsigned, so a negative number keeps its two's complement bits: -2 goes out
        // as FF FF FF FE.
        const auto u = std::uint32_t(n);
        byte(std::uint8_t(u >> 24));
        byte(std::uint8_t(u >> 16));
        byte(std::uint8_t(u >> 8));
        byte(std::uint8_t(u));
    }
    // A length and its bytes; nothing longer than a length can say.
    void counted(std::string_view bytes) {
        bytes = bytes.substr(0, std::min(bytes.size(), maxLength));
        unsigned16(bytes.size());
        out += bytes;
    }

    void value(std::string_view name, const IPPValue& v) {
        byte(v.tag());
        counted(name);
        // The explicit this is needed because the lambda's parameter hides the method of the same
        // name.
        std::visit([this](const auto& payload) { this->payload(payload); }, v.variant());
    }

private:
    void payload(const IPPValue::Integer& v) { fixed(v.value); }
    void payload(const IPPValue::Enumeration& v) { fixed(v.value); }
    void payload(const IPPValue::Boolean& v) {
        unsigned16(1);
        byte(v.value ? 1 : 0);
    }
    void payload(const IPPValue::Resolution& v) {
        unsigned16(9);
        int32(v.x);
        int32(v.y);
        byte(v.units);
    }
    void payload(const IPPValue::Range& v) {
        unsigned16(8);
        int32(v.lower);
        int32(v.upper);
    }
    void payload(const IPPValue::OctetString& v) { counted(v.bytes); }
    void payload(const IPPValue::DateTime& v) { counted(v.bytes); }
    void payload(const IPPValue::Other& v) { counted(v.bytes); }
    template <std::uint8_t Tag> void payload(const IPPValue::TextOf<Tag>& v) { counted(v.text); }
    // The out-of-band values carry their meaning in the tag alone, so their length is zero.
    void payload(const IPPValue::Unsupported&) { unsigned16(0); }
    void payload(const IPPValue::Unknown&) { unsigned16(0); }
    void payload(const IPPValue::NoValue&) { unsigned16(0); }
    // RFC 8010 3.1.6: each member as a memberAttrName followed by its values without names, then
    // endCollection. Decoded messages nest at most IPPMessage::maxNesting deep, so the recursion is shallow.
    void payload(const IPPValue::Collection& v) {
        unsigned16(0);
        for (const IPPAttribute& member : v.members) {
            byte(0x4A);
            unsigned16(0);
            counted(member.name);
            // May come back to this method for a collection inside a collection; the empty name
            // attaches the value to the member named just before.
            for (const IPPValue& memberValue : member.values) value({}, memberValue);
        }
        byte(0x37);
        // Both the name and the value of the end marker are empty.
        unsigned16(0);
        unsigned16(0);
    }
    void fixed(std::int32_t n) {
        unsigned16(4);
        int32(n);
    }
};

} // namespace

void IPPAttribute::encode(std::string& out) const {
    Encoder e(out);
    // An attribute without values is left out: it has nothing to put in the value-tag position.
    for (std::size_t i = 0; i < values.size(); ++i)
        e.value(i == 0 ? std::string_view(name) : std::string_view(), values[i]);
}

std::string IPPMessage::encoded() const {
    std::string out;
    Encoder e(out);
    e.byte(majorVersion);
    e.byte(minorVersion);
    e.unsigned16(code);
    e.int32(std::int32_t(requestID));
    for (const IPPGroup& group : groups) {
        // Written even for a group without attributes; printerAttributes relies on that to append
        // its own.
        e.byte(group.tag.rawValue);
        for (const IPPAttribute& attribute : group.attributes) attribute.encode(out);
    }
    e.byte(0x03);
    out += data;
    return out;
}

} // namespace quillop
