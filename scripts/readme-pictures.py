#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Makes the README's pictures of converted texts: one font converted to
each format by glyphwell-cli, read back by a reader that is not ours
(Inkscape's Hershey Text for svgfont, ezdxf for dxf, the LibreCAD font
reader of the tests for lff, Python's json for json), drawn as SVG and
turned into PNG by Inkscape; and the OpenType outline font set by HarfBuzz's
hb-view above Glyphwell's own render of the same text.

Beside them, one picture per consumer, drawn by the consumer itself
(LibreCAD's dxf2pdf for the DXF and the LFF, Inkscape for the text Hershey
Text sets in the SVG font) next to Glyphwell's own "render" of the text.

Usage: scripts/readme-pictures.py [build/cli/glyphwell-cli] [FONTS_DIR]
Writes docs/convert-<format>.png, docs/convert-otf.png and
docs/images/consumer-<format>.png.
"""
import json
import os
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "cli", "tests"))
import convert_readers as readers  # noqa: E402

CLI = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build", "cli", "glyphwell-cli")
FONTS = sys.argv[2] if len(sys.argv) > 2 else os.path.join(ROOT, "..", "shared", "fonts")
FONT = os.path.join(FONTS, "kst32b.shx")
TEXT = "Glyphwell 45° ±0.1 漢字"
CAD_TEXT = "Glyphwell 45%%d %%p0.1 %%u漢字%%u"


def cli(*args):
    subprocess.run([CLI, *args], check=True, stdout=subprocess.DEVNULL)


def write_svg(lines, path, y_down=False):
    """Polylines as an SVG drawing with a margin, y up unless y_down."""
    xs = [p[0] for line in lines for p in line]
    ys = [p[1] for line in lines for p in line]
    if not y_down:
        lines = [[(x, -y) for x, y in line] for line in lines]
        ys = [-y for y in ys]
    x0, x1, y0, y1 = min(xs), max(xs), min(ys), max(ys)
    pad = (y1 - y0) * 0.15
    width, height = x1 - x0 + 2 * pad, y1 - y0 + 2 * pad
    d = " ".join("M " + " L ".join("%g %g" % p for p in line) for line in lines)
    with open(path, "w", encoding="utf-8") as f:
        f.write('<svg xmlns="http://www.w3.org/2000/svg" viewBox="%g %g %g %g" width="%g" '
                'height="%g"><rect x="%g" y="%g" width="%g" height="%g" fill="white"/>'
                '<path d="%s" fill="none" stroke="black" stroke-width="%g" '
                'stroke-linecap="round" stroke-linejoin="round"/></svg>' %
                (x0 - pad, y0 - pad, width, height, width, height, x0 - pad, y0 - pad, width,
                 height, d, height / 60))


def to_png(svg, png):
    subprocess.run(["inkscape", svg, "--export-type=png", "--export-width=720",
                    "--export-filename=" + png], check=True, capture_output=True)


def png_size(path):
    import struct
    with open(path, "rb") as f:
        return struct.unpack(">II", f.read(24)[16:24])


def side_by_side(left, left_title, right, right_title, out, tmp):
    """Two pictures at one height, each under its title, as a PNG by Inkscape."""
    height, gap, top = 120, 40, 36
    parts, x = [], 0
    for path, title in ((left, left_title), (right, right_title)):
        w, h = png_size(path)
        width = w * height / h
        parts.append('<text x="%g" y="26" font-family="DejaVu Sans" font-size="20">%s</text>'
                     '<image x="%g" y="%d" width="%g" height="%d" xlink:href="%s"/>' %
                     (x, title, x, top, width, height, path))
        x += width + gap
    svg = os.path.join(tmp, os.path.basename(out) + ".svg")
    with open(svg, "w", encoding="utf-8") as f:
        f.write('<svg xmlns="http://www.w3.org/2000/svg" '
                'xmlns:xlink="http://www.w3.org/1999/xlink" width="%g" height="%d">'
                '<rect width="100%%" height="100%%" fill="white"/>%s</svg>' %
                (x - gap, top + height, "".join(parts)))
    subprocess.run(["inkscape", svg, "--export-type=png", "--export-width=800",
                    "--export-background=white", "--export-filename=" + out],
                   check=True, capture_output=True)


def librecad_png(dxf, home, out):
    """LibreCAD's print of dxf, cut to its ink with a margin."""
    dpi = 254
    pdf, picture = readers.librecad_print(dxf, home, dpi)
    x0, y0, x1, y1 = readers.ink_box(picture)
    m = 20
    subprocess.run(["pdftoppm", "-r", str(dpi), "-png", "-singlefile", "-x", str(x0 - m),
                    "-y", str(y0 - m), "-W", str(x1 - x0 + 2 * m), "-H", str(y1 - y0 + 2 * m),
                    pdf, out[:-4]], check=True)


def consumer_pictures(tmp, docs):
    images = os.path.join(docs, "images")
    os.makedirs(images, exist_ok=True)
    name, text = "kst32b", "Glyphwell 45° ±0.1"
    own = os.path.join(tmp, "own.png")
    cli("render", FONT, "--text", text, "--height", "10", "--dpi", "254", "--margin", "20",
        "--line-weight", "0.2", "-o", own)
    home = os.path.join(tmp, "home")
    os.makedirs(os.path.join(home, ".librecad", "fonts"), exist_ok=True)
    cli("convert", FONT, "--to", "lff", "-o", os.path.join(home, ".librecad", "fonts",
                                                            name + ".lff"))
    dxf = os.path.join(tmp, "consumer.dxf")
    cli("convert", FONT, "--to", "dxf", "--text", text, "--height", "10", "-o", dxf)
    lff_dxf = os.path.join(tmp, "consumer-lff.dxf")
    readers.style_text_dxf(lff_dxf, name, text, 10)
    for fmt, path in (("dxf", dxf), ("lff", lff_dxf)):
        printed = os.path.join(tmp, "librecad-%s.png" % fmt)
        librecad_png(path, home, printed)
        side_by_side(printed, "LibreCAD (dxf2pdf), %s" % fmt.upper(), own,
                     "Glyphwell render", os.path.join(images, "consumer-%s.png" % fmt), tmp)
    # The SVG font: Inkscape draws what Hershey Text set.
    cli("convert", FONT, "--to", "svgfont", "-o", os.path.join(tmp, "consumer.svg"))
    page = os.path.join(tmp, "consumer-page.svg")
    with open(page, "w", encoding="utf-8") as f:
        f.write('<svg xmlns="http://www.w3.org/2000/svg" width="160mm" height="20mm" '
                'viewBox="0 0 160 20"><text x="2" y="15" style="font-size:10px;'
                'font-family:%s">%s</text></svg>' % (name, text))
    set_svg = os.path.join(tmp, "consumer-set.svg")
    with open(set_svg, "w", encoding="utf-8") as f:
        f.write(subprocess.run(["/usr/bin/python3", "hershey.py", "--tab=render",
                                "--fontface=other",
                                "--otherfont=" + os.path.join(tmp, "consumer.svg"), page],
                               cwd=readers.HERSHEY_DIR, check=True, capture_output=True,
                               text=True).stdout)
    inkscape = os.path.join(tmp, "inkscape.png")
    subprocess.run(["inkscape", set_svg, "--export-type=png", "--export-area-drawing",
                    "--export-margin=2", "--export-dpi=254", "--export-background=white",
                    "--export-filename=" + inkscape], check=True, capture_output=True)
    side_by_side(inkscape, "Inkscape (Hershey Text), SVG font", own, "Glyphwell render",
                 os.path.join(images, "consumer-svgfont.png"), tmp)


def main():
    docs = os.path.join(ROOT, "docs")
    with tempfile.TemporaryDirectory() as tmp:
        name = "kst32b"
        for fmt in ("svgfont", "lff", "json"):
            cli("convert", FONT, "--to", fmt, "--out-dir", tmp)
        doc = json.load(open(os.path.join(tmp, name + ".json"), encoding="utf-8"))
        by_char = {g["unicode"]: g for g in doc["glyphs"] if g.get("unicode")}

        # svgfont: the text set by Hershey Text with the converted font.
        page = os.path.join(tmp, "page.svg")
        with open(page, "w", encoding="utf-8") as f:
            f.write('<svg xmlns="http://www.w3.org/2000/svg" width="300mm" height="40mm" '
                    'viewBox="0 0 300 40"><text x="5" y="30" style="font-size:20px;'
                    'font-family:%s">%s</text></svg>' % (name, TEXT))
        out = subprocess.run(["/usr/bin/python3", "hershey.py", "--tab=render",
                              "--fontface=other", "--otherfont=" + os.path.join(tmp, name + ".svg"),
                              page], cwd=readers.HERSHEY_DIR, check=True, capture_output=True,
                             text=True).stdout
        from lxml import etree
        lines = []

        def walk(node, m):
            m = readers.parse_transform_into(m, node.get("transform"))
            if etree.QName(node).localname == "path":
                for line in readers.path_polylines(node.get("d")):
                    lines.append([readers.apply(m, p) for p in line])
            for child in node:
                walk(child, m)

        walk(etree.fromstring(out.encode("utf-8")), (1, 0, 0, 1, 0, 0))
        svg = os.path.join(tmp, "svgfont.svg")
        write_svg(lines, svg, y_down=True)
        to_png(svg, os.path.join(docs, "convert-svgfont.png"))

        # dxf: the text with its CAD codes, read by ezdxf.
        import ezdxf
        dxf = os.path.join(tmp, "text.dxf")
        cli("convert", FONT, "--to", "dxf", "--text", CAD_TEXT, "--height", "10", "-o", dxf)
        lines = [readers.dxf_polyline(e)
                 for e in ezdxf.readfile(dxf).modelspace() if e.dxftype() == "LWPOLYLINE"]
        svg = os.path.join(tmp, "dxf.svg")
        write_svg(lines, svg)
        to_png(svg, os.path.join(docs, "convert-dxf.png"))

        # lff: the text laid out as LibreCAD lays it out (each character after
        # the previous one's right edge plus the letter spacing).
        header, lff = readers.read_lff(os.path.join(tmp, name + ".lff"))
        spacing = float(header["LetterSpacing"])
        word = float(header["WordSpacing"])
        lines, x = [], 0.0
        for ch in TEXT:
            if ch == " ":
                x += word
                continue
            glyph = lff.get(ord(ch), [])
            right = max((p[0] for line in glyph for p in line), default=0.0)
            lines += [[(x + px, py) for px, py in line] for line in glyph]
            x += right + spacing
        svg = os.path.join(tmp, "lff.svg")
        write_svg(lines, svg)
        to_png(svg, os.path.join(docs, "convert-lff.png"))

        # json: the text laid out from each glyph's paths and advance.
        lines, x = [], 0.0
        for ch in TEXT:
            g = by_char.get(ch)
            if g is None:
                continue
            lines += [[(x + px, py) for px, py in path] for path in g.get("paths", [])]
            x += g["advance"]
        svg = os.path.join(tmp, "json.svg")
        write_svg(lines, svg)
        to_png(svg, os.path.join(docs, "convert-json.png"))

        consumer_pictures(tmp, docs)
        otf_picture(tmp, docs)


def otf_picture(tmp, docs):
    """hb-view's text with the outline OTF over render's, both 64 pixels a
    capital with the OTF's default pen (a tenth of the capital)."""
    from PIL import Image, ImageDraw
    otf = os.path.join(tmp, "kst32b.otf")
    cli("convert", FONT, "--to", "otf", "--style", "outline", "-o", otf)
    hb = os.path.join(tmp, "hb.png")
    ours = os.path.join(tmp, "render.png")
    subprocess.run(["hb-view", "--font-size=64", "--margin=12", "-o", hb, otf, TEXT], check=True)
    cli("render", FONT, "--text", TEXT, "--height", "6.4", "--dpi", "254", "--line-weight",
        "0.64", "--margin", "12", "-o", ours)
    rows = [("HarfBuzz (hb-view) with kst32b.otf", Image.open(hb).convert("L")),
            ("glyphwell-cli render kst32b.shx", Image.open(ours).convert("L"))]
    width = max(image.width for _, image in rows)
    sheet = Image.new("L", (width, sum(image.height + 16 for _, image in rows)), 255)
    draw = ImageDraw.Draw(sheet)
    y = 0
    for label, image in rows:
        draw.text((12, y + 2), label, fill=96)
        sheet.paste(image, (0, y + 16))
        y += image.height + 16
    sheet.convert("P", palette=Image.ADAPTIVE, colors=16).save(
        os.path.join(docs, "convert-otf.png"), optimize=True)


if __name__ == "__main__":
    main()
