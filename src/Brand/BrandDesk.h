#pragma once

#include "Brand/PixelArt.h"

#include <vector>

// Further drawings in "#" and ".", kept with the brand art; nothing in the application shows them.
namespace quillop::Brand::Desk {

// Desk pictures, 32 × 32.
const PixelArt& mug();
const PixelArt& lamp();
const PixelArt& plant();
const PixelArt& notebook();
const PixelArt& clock();
const PixelArt& pencils();
const PixelArt& envelope();
const PixelArt& calendar();
const PixelArt& paperRoll();
// A printer, 16 × 12.
const PixelArt& printer();
// A warning triangle, 16 × 13.
const PixelArt& warning();
// Small symbols, 9 × 9.
const PixelArt& check();
const PixelArt& cross();
// Printers in their moods, 16 × 16.
const PixelArt& printerIdle();
const PixelArt& printerPrinting();
const PixelArt& printerLongPaper();
const PixelArt& printerError();
const PixelArt& printerLowBattery();
const PixelArt& printerSignal();

// The six printers of 16 × 16, in the order above.
const std::vector<PixelArt>& printers();
// The twenty drawing-tool symbols, 25 × 21.
const std::vector<PixelArt>& tools();
// All 39: the thirteen single drawings other than the six printers, then the printers, then the tools.
const std::vector<PixelArt>& all();

} // namespace quillop::Brand::Desk
