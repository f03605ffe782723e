/*
 * Holds the plain-text manual that clients read at GET / and GET /api. Nothing in it is computed
 * from the code that reads the options: names, defaults, ranges and error codes are written out by
 * hand. A change to an option's default or to the status codes in errorAnswer therefore has to be
 * repeated here, or clients will be told something the server no longer does.
 */
#include "PrintServer/PrintAPI.h"

namespace quillop {

// The text is a raw string, so quotes, backslashes and line breaks reach the client exactly as
// typed, and indenting the literal to match the code would change the answer. It ends only at a
// closing parenthesis followed by help and a quote, a sequence the text itself must not contain.
const std::string& PrintAPI::helpText() {
    // Leading spaces are part of the text; every line ends in a line feed, the last one too.
    static const std::string text = R"help(Quillop: an MXW-W5 thermal printer, 48 mm (384 dots) wide.

GET  /api/status
     {"connected", "printer", "printing", "battery", "temperature", "intensity", "cooling",
      "paper", "problem", "simulating", "printers"}: the default printer, or the one
     ?printer=… names, and in "printers" each one the Mac keeps, with "default", and
     "virtual": true for a virtual printer, whose prints come out of the notch

POST /api/print/image        body: PNG (or JPEG, HEIC…) bytes
     ?method=threshold|floyd-steinberg|atkinson|bayer|halftone-dots|ascii
                             how grey becomes dots (default: threshold, black below 160
                             of 255, for line art; ?dither=true is floyd-steinberg)
     ?brightness=-100…100    ?contrast=-100…100   adjust before the method (default: 0)
     With method=ascii, the image is redrawn as characters:
     ?style=classic|detailed|blocks|braille   (default: classic, " .:-=+*#%@")
     ?chars=…                your own characters, any order, placed by their ink; spaces
                             as %20 or +, a plus as %2B
     ?columns=64|48|32|24    characters across (default: 48)
     ?edges=false            leave out the | - / \ outlines (default: true; not for braille)
     ?rotate=none|auto|right|left   a quarter turn first; auto turns images wider than
                             they are tall, so they print as large as they can (default: none)
     ?align=left|center|right  for images narrower than 384 dots (default: center)
     Wider images are scaled down to 384 dots.

POST /api/print/markdown     body: Markdown text, or JSON {"markdown", "size", "hideChecked"}
     ?size=small|medium|large|xlarge   (default: medium)
     ?hideChecked=true       leave out ticked [x] items

POST /ipp/print              AirPrint and IPP Everywhere (when turned on in Settings)

Both print endpoints take ?title=… to name the print in History (markdown defaults to its first
line), ?printer=… to print on one of the Mac's printers by its name in Settings › Printers
(default: the default printer), and ?dryRun=true to get the PNG of what would print, without
printing or saving it.
A print answers once the printer has finished: {"printed": true, "simulated": false, "rows",
"millimetres"}. With Simulate on in Settings, nothing prints: the print is saved to History
and the answer says {"printed": false, "simulated": true}.
Errors are {"error": "…"}: 400 bad input, 404 no printer by that name, 413 too long, 503 printer
not connected, 504 no reply.
)help";
    // The string is built on the first call and then shared, which is why a reference can be
    // returned. Its initialisation is thread-safe and it is const, so concurrent requests can read
    // it.
    return text;
}

} // namespace quillop
