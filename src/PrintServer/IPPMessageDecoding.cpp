/*
 * Reads a message in one forward pass over its bytes. Decoder keeps a position that moves only
 * through take(), which checks the bounds; message() reads the header and the groups, rawValue()
 * cuts out one value, decoded() gives it its type, and members() fills a collection. A fault in
 * the bytes throws Failed, which abandons the half-built message, and both decode() overloads
 * catch it and return its error.
 */
#include "PrintServer/IPPMessage.h"

#include "PrintServer/HTTPText.h"

#include <cstring>

namespace quillop {

namespace {

// Thrown inside the decoder only; decode() turns it into its result.
struct Failed {
    IPPDecodingError error;
};

// Text in IPP is UTF-8; invalid sequences read as U+FFFD.
std::string utf8(std::string_view bytes) {
    return http::repairedUTF8(bytes);
}

std::int32_t int32At(std::string_view bytes, std::size_t at) {
    // The bytes are read as unsigned, or a byte from 0x80 up would be sign-extended and spoil the
    // higher bits. FF FF FF FE gives -2.
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data()) + at;
    return std::int32_t(std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3]);
}

// One value as it stands in the message: its tag, its name and its value bytes.
struct RawValue {
    std::uint8_t tag = 0;
    // Views into the decoder's input: text or bytes that the message keeps are copied out in
    // decoded() or utf8().
    std::string_view name;
    std::string_view value;
};

class Decoder {
public:
    // `copyData` false leaves the data out of the message; dataAt() tells where it begins.
    explicit Decoder(std::string_view bytes, bool copyData = true) : bytes_(bytes), copyData_(copyData) {}

    // Meaningful once message() has returned: the position is then just past the end tag.
    std::size_t dataAt() const { return position_; }

    IPPMessage message() {
        IPPMessage m;
        m.majorVersion = byte();
        m.minorVersion = byte();
        m.code = std::uint16_t(unsigned16());
        m.requestID = std::uint32_t(int32At(take(4), 0));
        while (true) {
            // A message must end with its end-of-attributes tag.
            const std::uint8_t tag = byte();
            if (tag == 0x03) {
                if (copyData_) m.data = std::string(bytes_.substr(position_));
                return m;
            }
            if (tag < 0x10) {
                // Each delimiter opens a new group, even when its tag repeats, so two job groups
                // in a row stay apart.
                m.groups.push_back(IPPGroup{IPPGroup::Tag{tag}, {}});
                continue;
            }
            if (m.groups.empty()) throw Failed{IPPDecodingError::attributeBeforeGroup()};
            RawValue raw = rawValue(tag);
            IPPValue value = decoded(raw);
            counted();
            // The members follow their collection's value in the stream, so they must be read
            // before the next tag.
            if (auto* collection = value.as<IPPValue::Collection>()) members(*collection);
            std::vector<IPPAttribute>& attributes = m.groups.back().attributes;
            // An empty name means one more value for the attribute before it, within the same
            // group only.
            if (raw.name.empty()) {
                if (attributes.empty()) throw Failed{IPPDecodingError::extraValueWithoutAttribute()};
            } else {
                attributes.push_back(IPPAttribute{utf8(raw.name), {}});
            }
            attributes.back().values.push_back(std::move(value));
        }
    }

private:
    std::string_view take(std::size_t n) {
        // `position_` never passes the end, so this subtraction can't wrap.
        if (bytes_.size() - position_ < n) throw Failed{IPPDecodingError::endsEarly()};
        std::string_view out = bytes_.substr(position_, n);
        position_ += n;
        return out;
    }
    std::uint8_t byte() { return std::uint8_t(take(1)[0]); }
    unsigned unsigned16() {
        std::string_view two = take(2);
        return unsigned(std::uint8_t(two[0])) << 8 | std::uint8_t(two[1]);
    }
    RawValue rawValue(std::uint8_t tag) {
        RawValue raw;
        raw.tag = tag;
        raw.name = take(unsigned16());
        raw.value = take(unsigned16());
        return raw;
    }
    void counted() {
        // Member names count too, so a member with one value takes two from the limit. The
        // 65,536th passes and the next one fails.
        if (++count_ > IPPMessage::maxValues) throw Failed{IPPDecodingError::tooManyValues()};
    }

    // The members of a collection whose begCollection value has just been read, and those of every collection
    // nested in it, read with an explicit stack so that deep nesting costs no call depth.
    void members(IPPValue::Collection& outermost) {
        // The pointers stay valid because only the innermost open vector grows; an outer one gets
        // its next element after the inner one is popped.
        std::vector<std::vector<IPPAttribute>*> open{&outermost.members};
        while (!open.empty()) {
            std::vector<IPPAttribute>& current = *open.back();
            const std::uint8_t tag = byte();
            if (tag == 0x4A) {
                RawValue raw = rawValue(tag);
                counted();
                // A member's name travels in the value field; the values that follow belong to it
                // until the next name.
                current.push_back(IPPAttribute{utf8(raw.value), {}});
            } else if (tag == 0x37) {
                // The end marker has name and value fields as well, which must be consumed to
                // reach the next tag.
                rawValue(tag);
                open.pop_back();
            } else {
                if (current.empty()) throw Failed{IPPDecodingError::collectionValueBeforeMemberName()};
                RawValue raw = rawValue(tag);
                IPPValue value = decoded(raw);
                counted();
                std::vector<IPPValue>& values = current.back().values;
                // The value is stored first, so that `nested` points at the stored collection and
                // not at a local about to go.
                values.push_back(std::move(value));
                if (auto* nested = values.back().as<IPPValue::Collection>()) {
                    // The outermost collection counts as the first level: 32 levels pass, and a
                    // collection inside the 32nd fails.
                    if (open.size() >= std::size_t(IPPMessage::maxNesting))
                        throw Failed{IPPDecodingError::nestedTooDeeply()};
                    open.push_back(&nested->members);
                }
            }
        }
    }

    // Must come before int32At() and the direct indexing in decoded(), which check no bounds
    // themselves.
    static void fixedLength(const RawValue& raw, std::size_t length) {
        if (raw.value.size() != length) throw Failed{IPPDecodingError::wrongLength(utf8(raw.name))};
    }

    // The text of a textWithLanguage or nameWithLanguage value, its language dropped.
    static std::string withoutLanguage(std::string_view value) {
        // Returns where a length-prefixed part starts and how long it is. For 00 02 "en" 00 02
        // "Hi" the two calls give {2, 2} and {6, 2}.
        auto skip = [&](std::size_t at) -> std::pair<std::size_t, std::size_t> {
            if (value.size() - at < 2) throw Failed{IPPDecodingError::endsEarly()};
            const std::size_t length = std::size_t(std::uint8_t(value[at])) << 8 | std::uint8_t(value[at + 1]);
            if (value.size() - at - 2 < length) throw Failed{IPPDecodingError::endsEarly()};
            return {at + 2, length};
        };
        auto [languageAt, languageLength] = skip(0);
        auto [textAt, textLength] = skip(languageAt + languageLength);
        return utf8(value.substr(textAt, textLength));
    }

    static IPPValue decoded(const RawValue& raw) {
        switch (raw.tag) {
        case 0x10:
            return IPPValue::Unsupported{};
        case 0x12:
            return IPPValue::Unknown{};
        case 0x13:
            return IPPValue::NoValue{};
        case 0x21:
            fixedLength(raw, 4);
            return IPPValue::Integer{int32At(raw.value, 0)};
        case 0x22:
            fixedLength(raw, 1);
            return IPPValue::Boolean{raw.value[0] != 0};
        case 0x23:
            fixedLength(raw, 4);
            return IPPValue::Enumeration{int32At(raw.value, 0)};
        case 0x30:
            return IPPValue::OctetString{std::string(raw.value)};
        case 0x31:
            return IPPValue::DateTime{std::string(raw.value)};
        case 0x32:
            fixedLength(raw, 9);
            return IPPValue::Resolution{int32At(raw.value, 0), int32At(raw.value, 4), std::uint8_t(raw.value[8])};
        case 0x33:
            fixedLength(raw, 8);
            return IPPValue::Range{int32At(raw.value, 0), int32At(raw.value, 4)};
        case 0x34:
            return IPPValue::Collection{};
        case 0x35:
            return IPPValue::Text{withoutLanguage(raw.value)};
        case 0x36:
            return IPPValue::Name{withoutLanguage(raw.value)};
        case 0x41:
            return IPPValue::Text{utf8(raw.value)};
        case 0x42:
            return IPPValue::Name{utf8(raw.value)};
        case 0x44:
            return IPPValue::Keyword{utf8(raw.value)};
        case 0x45:
            return IPPValue::URI{utf8(raw.value)};
        case 0x46:
            return IPPValue::URIScheme{utf8(raw.value)};
        case 0x47:
            return IPPValue::Charset{utf8(raw.value)};
        case 0x48:
            return IPPValue::NaturalLanguage{utf8(raw.value)};
        case 0x49:
            return IPPValue::MimeMediaType{utf8(raw.value)};
        default:
            // An unlisted tag is no error: tag and bytes are kept as sent.
            return IPPValue::Other{raw.tag, std::string(raw.value)};
        }
    }

    std::string_view bytes_;
    bool copyData_;
    std::size_t position_ = 0;
    std::size_t count_ = 0;
};

} // namespace

IPPDecodeResult IPPMessage::decode(std::string_view bytes) {
    try {
        return Decoder(bytes).message();
    } catch (const Failed& failed) {
        return failed.error;
    }
}

IPPDecodeResult IPPMessage::decode(std::string&& bytes) {
    try {
        Decoder decoder(bytes, false);
        IPPMessage message = decoder.message();
        // The attributes own copies by now, so the front of the buffer can go. This happens after
        // decoding has succeeded, so a failed decode leaves the caller's string as it was.
        bytes.erase(0, decoder.dataAt());
        message.data = std::move(bytes);
        return message;
    } catch (const Failed& failed) {
        return failed.error;
    }
}

} // namespace quillop
