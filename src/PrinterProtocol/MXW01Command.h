#pragma once

#include "PrinterProtocol/Packet.h"

#include <cstdint>
#include <optional>

namespace quillop {

// The commands this program sends to the printer, each turned into its frame by packet().
class MXW01Command {
public:
    enum class PrintMode : std::uint8_t { monochrome = 0, grayscale = 2 };
    // Only 0 and 2 are modes.
    static std::optional<PrintMode> printModeFromRaw(std::uint8_t raw);

    // The protocol's command bytes, for building frames and for telling replies and notices apart.
    struct ID {
        static constexpr std::uint8_t getStatus = 0xA1;
        static constexpr std::uint8_t printIntensity = 0xA2;
        static constexpr std::uint8_t ejectPaper = 0xA3;
        // The printer answers with the same byte; a first payload byte 0x00 accepts the print.
        static constexpr std::uint8_t print = 0xA9;
        // Notice from the printer that a print ended.
        static constexpr std::uint8_t printEnd = 0xAA;
        static constexpr std::uint8_t cancel = 0xAC;
        // Sent after the last row of a print.
        static constexpr std::uint8_t flush = 0xAD;
        // Notice from the printer about its row buffer.
        static constexpr std::uint8_t flowControl = 0xAE;
        static constexpr std::uint8_t getVersion = 0xB1;
    };

    enum class Kind { getStatus, printIntensity, ejectPaper, print, flush, cancel, getVersion };

    static MXW01Command getStatus() { return MXW01Command(Kind::getStatus); }
    // Intensities above 100 are sent as 100.
    static MXW01Command printIntensity(std::uint8_t intensity) { return MXW01Command(Kind::printIntensity, intensity); }
    // Feeds the paper by `lines` rows.
    static MXW01Command ejectPaper(std::uint16_t lines) { return MXW01Command(Kind::ejectPaper, lines); }
    // Announces a print of `lines` rows.
    static MXW01Command print(std::uint16_t lines, PrintMode mode) { return MXW01Command(Kind::print, lines, mode); }
    static MXW01Command flush() { return MXW01Command(Kind::flush); }
    static MXW01Command cancel() { return MXW01Command(Kind::cancel); }
    static MXW01Command getVersion() { return MXW01Command(Kind::getVersion); }

    Kind kind() const { return kind_; }
    Packet packet() const;

    bool operator==(const MXW01Command&) const = default;

private:
    explicit MXW01Command(Kind kind, std::uint16_t value = 0, PrintMode mode = PrintMode::monochrome)
        : kind_(kind), value_(value), mode_(mode) {}

    Kind kind_;
    // The intensity or the number of lines.
    std::uint16_t value_;
    PrintMode mode_;
};

} // namespace quillop
