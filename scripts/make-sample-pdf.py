#!/usr/bin/env python3
"""Makes samples/PDF/sample.pdf from samples/TIFF/sample.tif.

The sample page image is a bilevel TIFF compressed with CCITT Group 4 in one
strip. A PDF can carry that strip unchanged as an image with the
CCITTFaxDecode filter, so the PDF page shows exactly the pixels of the TIFF,
scaled to fill one A4 page. Only the standard library is used; run it from
the project folder:

    python3 scripts/make-sample-pdf.py [input.tif] [output.pdf]
"""

import struct
import sys

# A4 in PDF points (1/72 inch).
A4_WIDTH_PT = 595.28
A4_HEIGHT_PT = 841.89

TAG_WIDTH = 256
TAG_HEIGHT = 257
TAG_BITS = 258
TAG_COMPRESSION = 259
TAG_PHOTOMETRIC = 262
TAG_FILL_ORDER = 266
TAG_STRIP_OFFSETS = 273
TAG_STRIP_BYTES = 279

COMPRESSION_G4 = 4
PHOTOMETRIC_WHITE_IS_ZERO = 0

FIELD_SIZES = {1: 1, 2: 1, 3: 2, 4: 4, 5: 8}
FIELD_FORMATS = {1: "B", 2: "B", 3: "H", 4: "I"}


def read_tiff_tags(data):
    """The first directory's numeric tags of a TIFF file."""
    order = {b"II": "<", b"MM": ">"}.get(data[:2])
    if order is None or struct.unpack(order + "H", data[2:4])[0] != 42:
        raise SystemExit("not a TIFF file")
    offset = struct.unpack(order + "I", data[4:8])[0]
    count = struct.unpack(order + "H", data[offset:offset + 2])[0]
    tags = {}
    for index in range(count):
        entry = data[offset + 2 + 12 * index:offset + 14 + 12 * index]
        tag, kind, values = struct.unpack(order + "HHI", entry[:8])
        if kind not in FIELD_FORMATS:
            continue
        size = FIELD_SIZES[kind] * values
        if size <= 4:
            raw = entry[8:8 + size]
        else:
            start = struct.unpack(order + "I", entry[8:12])[0]
            raw = data[start:start + size]
        tags[tag] = struct.unpack(order + FIELD_FORMATS[kind] * values, raw)
    return tags


def single_g4_strip(data, tags):
    """The compressed strip, its width and height; refuses other kinds."""
    if tags.get(TAG_COMPRESSION, (1,))[0] != COMPRESSION_G4 or tags.get(TAG_BITS, (1,))[0] != 1:
        raise SystemExit("the TIFF must be bilevel and compressed with CCITT Group 4")
    if tags.get(TAG_PHOTOMETRIC, (PHOTOMETRIC_WHITE_IS_ZERO,))[0] != PHOTOMETRIC_WHITE_IS_ZERO:
        raise SystemExit("the TIFF must count 0 as white, as fax images do")
    if tags.get(TAG_FILL_ORDER, (1,))[0] != 1:
        raise SystemExit("the TIFF must keep its bits in the most significant bit first")
    offsets, sizes = tags[TAG_STRIP_OFFSETS], tags[TAG_STRIP_BYTES]
    if len(offsets) != 1:
        raise SystemExit("the TIFF must hold its page in one strip")
    strip = data[offsets[0]:offsets[0] + sizes[0]]
    if len(strip) != sizes[0]:
        raise SystemExit("the TIFF's strip runs past the end of the file")
    return strip, tags[TAG_WIDTH][0], tags[TAG_HEIGHT][0]


def build_pdf(strip, width, height):
    """One A4 page with the strip drawn over the whole page. The decoded
    white runs come out as 1 bits (BlackIs1 false), white in DeviceGray."""
    content = b"q %.2f 0 0 %.2f 0 0 cm /Page Do Q\n" % (A4_WIDTH_PT, A4_HEIGHT_PT)
    image_dict = (b"<< /Type /XObject /Subtype /Image /Width %d /Height %d /ColorSpace /DeviceGray "
                  b"/BitsPerComponent 1 /Filter /CCITTFaxDecode /DecodeParms << /K -1 /Columns %d "
                  b"/Rows %d /BlackIs1 false >> /Length %d >>"
                  % (width, height, width, height, len(strip)))
    objects = [
        b"<< /Type /Catalog /Pages 2 0 R >>",
        b"<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 %.2f %.2f] "
        b"/Resources << /XObject << /Page 4 0 R >> >> /Contents 5 0 R >>" % (A4_WIDTH_PT, A4_HEIGHT_PT),
        image_dict + b"\nstream\n" + strip + b"\nendstream",
        b"<< /Length %d >>\nstream\n" % len(content) + content + b"endstream",
    ]
    out = bytearray(b"%PDF-1.4\n%\xe2\xe3\xcf\xd3\n")
    positions = []
    for number, body in enumerate(objects, start=1):
        positions.append(len(out))
        out += b"%d 0 obj\n" % number + body + b"\nendobj\n"
    xref = len(out)
    out += b"xref\n0 %d\n0000000000 65535 f \n" % (len(objects) + 1)
    for position in positions:
        out += b"%010d 00000 n \n" % position
    out += b"trailer\n<< /Size %d /Root 1 0 R >>\nstartxref\n%d\n%%%%EOF\n" % (len(objects) + 1, xref)
    return bytes(out)


def main():
    source = sys.argv[1] if len(sys.argv) > 1 else "samples/TIFF/sample.tif"
    target = sys.argv[2] if len(sys.argv) > 2 else "samples/PDF/sample.pdf"
    with open(source, "rb") as f:
        data = f.read()
    tags = read_tiff_tags(data)
    strip, width, height = single_g4_strip(data, tags)
    with open(target, "wb") as f:
        f.write(build_pdf(strip, width, height))


if __name__ == "__main__":
    main()
