#!/usr/bin/env bash
# Remakes the document fixtures of the rendering tests. The PDFs are written by hand (a few objects each);
# every raster and picture file comes from an independent producer: Ghostscript's pwgraster, appleraster
# (URF), jpeggray and pngalpha devices, and exiftool for the EXIF orientation.
set -euo pipefail
cd "$(dirname "$0")"

python3 - <<'PY'
def pdf(path, pages):
    objects = [None, "<< /Type /Catalog /Pages 2 0 R >>", None]
    kids = []
    for page in pages:
        content = page["content"].encode()
        objects.append(b"<< /Length %d >>\nstream\n" % len(content) + content + b"\nendstream")
        stream = len(objects) - 1
        extra = "".join(" /%s %s" % kv for kv in page.get("extra", {}).items())
        objects.append("<< /Type /Page /Parent 2 0 R /MediaBox %s /Contents %d 0 R%s >>"
                       % (page["media"], stream, extra))
        kids.append(len(objects) - 1)
    objects[2] = "<< /Type /Pages /Kids [%s] /Count %d >>" % (" ".join("%d 0 R" % k for k in kids), len(kids))
    out = bytearray(b"%PDF-1.4\n")
    offsets = []
    for number, body in enumerate(objects[1:], start=1):
        offsets.append(len(out))
        body = body if isinstance(body, bytes) else body.encode()
        out += b"%d 0 obj\n" % number + body + b"\nendobj\n"
    xref = len(out)
    out += b"xref\n0 %d\n0000000000 65535 f \n" % len(objects)
    for o in offsets:
        out += b"%010d 00000 n \n" % o
    out += b"trailer\n<< /Size %d /Root 1 0 R >>\nstartxref\n%d\n%%%%EOF\n" % (len(objects), xref)
    open(path, "wb").write(bytes(out))

# A 96 x 48 pt page with a black 24 x 12 pt square in its top-left corner, plainly and turned both ways,
# and the same square inside a crop box with black bars outside it that must not show.
square = "0 g 0 36 24 12 re f"
pdf("pages.pdf", [
    {"media": "[0 0 96 48]", "content": square},
    {"media": "[0 0 96 48]", "content": square, "extra": {"Rotate": "90"}},
    {"media": "[0 0 96 48]", "content": square, "extra": {"Rotate": "-90"}},
    {"media": "[0 0 200 100]", "content": "0 g 50 61 24 12 re f 0 0 40 100 re f 150 0 50 100 re f",
     "extra": {"CropBox": "[50 25 146 73]"}},
    {"media": "[0 0 96 48]", "content": ""},
])

# A page exactly 384 x 200 dots at 203 dpi, drawn in dots: a black bar across rows 40 to 59 and a red square
# at columns 300 to 339, rows 100 to 119; the rest is white paper.
dots = "%.6f 0 0 %.6f 0 0 cm " % (72 / 203, 72 / 203)
bar = {"media": "[0 0 %.4f %.4f]" % (384 * 72 / 203, 200 * 72 / 203),
       "content": dots + "0 g 0 140 384 20 re f 1 0 0 rg 300 80 40 20 re f"}
pdf("bar.pdf", [bar])
pdf("bar-2pages.pdf", [bar, bar])

# A page so long that it would need 76800 rows at 384 dots, followed by an ordinary page.
pdf("tall.pdf", [{"media": "[0 0 10 2000]", "content": "0 g 0 0 10 2000 re f"},
                 {"media": "[0 0 96 48]", "content": square}])
PY

# The bar page encrypted by Ghostscript: once with a user password (it cannot be opened without it), once
# with only an owner password (it opens with the empty password).
gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=pdfwrite -sOwnerPassword=owner -sUserPassword=user -o locked.pdf bar.pdf
gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=pdfwrite -sOwnerPassword=owner -o owner-only.pdf bar.pdf

gs_raster() { gs -q -dSAFER -dBATCH -dNOPAUSE -r203 "$@"; }
gs_raster -sDEVICE=pwgraster -dcupsColorSpace=18 -dcupsBitsPerColor=8 -o bar-gray.pwg bar.pdf
gs_raster -sDEVICE=pwgraster -dcupsColorSpace=19 -dcupsBitsPerColor=8 -o bar-rgb.pwg bar.pdf
gs_raster -sDEVICE=pwgraster -dcupsColorSpace=3 -dcupsBitsPerColor=8 -o bar-black.pwg bar.pdf
gs_raster -sDEVICE=pwgraster -dcupsColorSpace=18 -dcupsBitsPerColor=8 -o bar-2pages.pwg bar-2pages.pdf
gs_raster -sDEVICE=appleraster -dcupsColorSpace=18 -dcupsBitsPerColor=8 -o bar-gray.urf bar.pdf
gs_raster -sDEVICE=appleraster -dcupsColorSpace=19 -dcupsBitsPerColor=8 -o bar-rgb.urf bar.pdf

# The URF cut off in the middle of its page data, and a URF whose page header says 0 x 100 at 24 bits.
head -c 60 bar-gray.urf > truncated.urf
python3 - <<'PY'
import struct
header = bytes([24]) + bytes(11) + struct.pack(">II", 0, 100) + bytes(12)
open("bad-header.urf", "wb").write(b"UNIRAST\0" + struct.pack(">I", 1) + header + bytes(64))
PY

# A 64 x 32 grey JPEG with a black 16 x 16 square in its top-left corner, stored sideways: EXIF orientation 6
# says to turn it a quarter clockwise, which puts the square in the top-right corner of a 32 x 64 picture.
gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=jpeggray -r72 -g64x32 -dJPEGQ=95 -o turned.jpg \
   -c "0 setgray 0 16 16 16 rectfill showpage"
exiftool -q -overwrite_original -n -Orientation=6 turned.jpg

# A 40 x 20 RGBA PNG, written by hand with zlib: a fully transparent background whose colour is black (so a
# reader that ignores alpha sees black), an opaque black 20 x 10 rectangle at (10, 5) from the top, and a
# half-transparent (alpha 128) black strip in columns 0 to 3.
python3 - <<'PY'
import struct, zlib
def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
raw = bytearray()
for y in range(20):
    raw.append(0)
    for x in range(40):
        alpha = 255 if 10 <= x < 30 and 5 <= y < 15 else 128 if x < 4 else 0
        raw += bytes([0, 0, 0, alpha])
png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", 40, 20, 8, 6, 0, 0, 0))
png += chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b"")
open("alpha.png", "wb").write(png)
PY
