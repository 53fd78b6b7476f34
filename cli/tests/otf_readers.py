#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Loads what "glyphwell-cli convert --to otf" writes into the programs that
use OpenType fonts and compares it with the tool's own strokes and render:

- FreeType (ftdump) loads each font without an error and counts its glyphs;
  HarfBuzz shapes a text through FreeType (hb-shape --font-funcs=ft) with
  the glyphs' advances; fontTools' ttx dumps and compiles it back.
- single-line: each glyph's contours, read back, are the glyph's strokes,
  open (no closepath).
- outline: hb-view draws a text at 64 pixels that matches "render" of the
  same text within a pixel; fontconfig (fc-list, with a font folder of its
  own) lists the font.

Fonts: iso3098, kst32b, ltypeshp, and iso3098 with a small big font beside
it (one font holding both). Usage: otf_readers.py GLYPHWELL_CLI FONTS_DIR.
Exit 77 (skipped) when a reader is missing; scripts/install-deps.sh test
installs them.
"""
import json
import os
import shutil
import subprocess
import sys
import tempfile

CLI, FONTS = (sys.argv[1], sys.argv[2]) if __name__ == "__main__" else (None, None)
UPM = 1000
PIXELS = 64
FAILURES = []
SKIPPED = []
# A big font in GB2312 codes, Above 0 (its glyphs are 8 units tall): 中 a
# stroke up, 文 a stroke across.
BIG_FONT_SHP = ("*BIGFONT 4,1,0A1,0FE\n*0,4,gb\n0,64,2,0\n"
                "*0D6D0,9\n1,8,(0,8),2,8,(10,-8),0\n"
                "*0CEC4,9\n1,8,(8,0),2,8,(2,0),0\n")


def check(condition, message):
    if not condition:
        FAILURES.append(message)
    return condition


def run(*args, **kw):
    result = subprocess.run(list(args), capture_output=True, text=True, **kw)
    if result.returncode != 0:
        raise SystemExit("%s failed (%d): %s" % (" ".join(args), result.returncode,
                                                  result.stderr))
    return result


def glyph_list(font):
    doc = json.loads(run(CLI, "glyphs", "--json", "--paths", font).stdout)
    return doc, doc["glyphs"]


def ink_rows(png):
    """The dark pixels of a picture, as a set of (x, y), cropped to their
    extents."""
    from PIL import Image
    image = Image.open(png).convert("L")
    w, h = image.size
    data = image.load()
    ink = {(x, y) for y in range(h) for x in range(w) if data[x, y] < 128}
    if not ink:
        return ink
    x0 = min(p[0] for p in ink)
    y0 = min(p[1] for p in ink)
    return {(x - x0, y - y0) for x, y in ink}


def within_a_pixel(a, b):
    """Every dark pixel of a has one of b at most a pixel away."""
    return all(any((x + dx, y + dy) in b for dx in (-1, 0, 1) for dy in (-1, 0, 1))
               for x, y in a)


def check_loads(name, otf, glyph_count, advances, text):
    dump = run("ftdump", otf).stdout
    check("glyph count:         %d" % glyph_count in dump,
          "%s: FreeType counts %s glyphs, not %d" %
          (name, [l for l in dump.splitlines() if "glyph count" in l], glyph_count))
    shaped = json.loads(run("hb-shape", "--font-funcs=ft", "--font-size=%d" % UPM,
                            "--output-format=json", "--no-glyph-names", otf, text).stdout)
    got = [g["ax"] for g in shaped]
    check(got == advances, "%s: HarfBuzz's advances of %r are %s, not %s" %
          (name, text, got, advances))
    with tempfile.TemporaryDirectory() as tmp:
        ttx = os.path.join(tmp, "font.ttx")
        back = os.path.join(tmp, "back.otf")
        dump = subprocess.run([sys.executable, "-m", "fontTools.ttx", "-q", "-o", ttx, otf],
                              capture_output=True, text=True)
        again = subprocess.run([sys.executable, "-m", "fontTools.ttx", "-q", "-o", back, ttx],
                               capture_output=True, text=True)
        check(dump.returncode == 0 and again.returncode == 0 and not dump.stderr and
              not again.stderr, "%s: ttx round trip: %s %s" % (name, dump.stderr, again.stderr))


def check_single_line(name, otf, glyphs, scales):
    """Each glyph's contours are its strokes, open: moveTo and lineTos, no
    closePath, points within a unit of the strokes scaled to the em."""
    from fontTools.pens.recordingPen import RecordingPen
    from fontTools.ttLib import TTFont
    font = TTFont(otf)
    order = font.getGlyphOrder()
    glyph_set = font.getGlyphSet()
    wrong = []
    for i, (g, scale) in enumerate(zip(glyphs, scales)):
        pen = RecordingPen()
        glyph_set[order[i + 1]].draw(pen)
        contours = []
        for op, args in pen.value:
            if op == "moveTo":
                contours.append([args[0]])
            elif op == "lineTo":
                contours[-1].append(args[0])
            elif op not in ("endPath", "closePath"):  # CFF closes every contour
                contours.append(op)
        want = [[(x * scale, y * scale) for x, y in path] for path in g["paths"]]
        same = len(contours) == len(want) and all(
            isinstance(c, list) and len(c) == len(w) and
            all(abs(p[0] - q[0]) <= 1 and abs(p[1] - q[1]) <= 1 for p, q in zip(c, w))
            for c, w in zip(contours, want))
        if not same:
            wrong.append(g["number"])
    check(not wrong, "%s: single-line contours differ from the strokes in glyphs %s" %
          (name, wrong[:10]))


def hb_view_ink(otf, text, svg):
    """The dark pixels of hb-view's drawing of a text at 64 pixels a font
    size, cropped to their extents. hb-view's PNG clips each glyph where the
    em ends (HarfBuzz 6.0), cutting off a pen's half above a capital; its
    SVG holds the whole glyphs (polygons here), filled here even-odd, which
    is non-zero for outlines without overlaps."""
    import re
    import xml.etree.ElementTree as ET
    from PIL import Image, ImageChops, ImageDraw
    run("hb-view", "--font-size=%d" % PIXELS, "--output-format=svg", "-o", svg, otf, text)
    ns = {"s": "http://www.w3.org/2000/svg"}
    root = ET.parse(svg).getroot()
    symbols = {sym.get("id"): sym.find("s:path", ns) for sym in root.iter("{%s}symbol" % ns["s"])}
    glyphs = []
    for use in root.iter("{%s}use" % ns["s"]):
        path = symbols[use.get("{http://www.w3.org/1999/xlink}href")[1:]]
        if path is None:
            continue
        ox, oy = float(use.get("x")), float(use.get("y"))
        contours = []
        for part in re.findall(r"M[^M]*", path.get("d")):
            nums = [float(v) for v in re.findall(r"-?[0-9.]+", part)]
            points = [(ox + nums[i], oy + nums[i + 1]) for i in range(0, len(nums), 2)]
            if len(points) >= 3:
                contours.append(points)
        glyphs.append(contours)
    # Drawn 4 times as large and scaled down: a pixel is dark when the
    # outlines cover half of it, as in an antialiased picture. Glyphs that
    # overlap each other both show.
    w = int(max(x for g in glyphs for c in g for x, _ in c)) + 2
    h = int(max(y for g in glyphs for c in g for _, y in c)) + 2
    image = Image.new("1", (4 * w, 4 * h), 0)
    for contours in glyphs:
        glyph = Image.new("1", image.size, 0)
        for c in contours:
            mask = Image.new("1", image.size, 0)
            ImageDraw.Draw(mask).polygon([(4 * x, 4 * y) for x, y in c], fill=1)
            glyph = ImageChops.logical_xor(glyph, mask)
        image = ImageChops.logical_or(image, glyph)
    image = image.convert("L").resize((w, h), Image.BOX)
    ink = {(x, y) for y in range(h) for x in range(w) if image.getpixel((x, y)) >= 128}
    x0 = min(p[0] for p in ink)
    y0 = min(p[1] for p in ink)
    return {(x - x0, y - y0) for x, y in ink}


def check_outline(name, otf, font, text, extra, out_dir):
    """HarfBuzz's text at 64 pixels against render's at 64 pixels a capital
    (6.4 mm at 254 dpi), the pen as wide."""
    ours = os.path.join(out_dir, name + "-render.png")
    pen_mm = 6.4 / 10  # the default pen: a tenth of Above
    run(CLI, "render", font, "--text", text, "--height", "6.4", "--dpi", "254",
        "--line-weight", "%.4f" % pen_mm, "-o", ours, *extra)
    a, b = hb_view_ink(otf, text, os.path.join(out_dir, name + "-hb.svg")), ink_rows(ours)
    check(a and b and within_a_pixel(a, b) and within_a_pixel(b, a),
          "%s: hb-view's %r differs from render's by more than a pixel "
          "(%d and %d dark pixels; pictures in %s)" % (name, text, len(a), len(b), out_dir))


def check_fontconfig(name, otf, family):
    with tempfile.TemporaryDirectory() as tmp:
        fonts = os.path.join(tmp, "fonts")
        os.mkdir(fonts)
        shutil.copy(otf, fonts)
        conf = os.path.join(tmp, "fonts.conf")
        with open(conf, "w") as f:
            f.write("<?xml version=\"1.0\"?>\n<fontconfig><dir>%s</dir><cachedir>%s</cachedir>"
                    "</fontconfig>\n" % (fonts, os.path.join(tmp, "cache")))
        env = dict(os.environ, FONTCONFIG_FILE=conf)
        listed = run("fc-list", ":", "family", "file", env=env).stdout
        check(family in listed and os.path.basename(otf) in listed,
              "%s: fc-list does not list the font: %r" % (name, listed))


def main():
    for tool in ("ftdump", "hb-shape", "hb-view", "fc-list"):
        if not shutil.which(tool):
            SKIPPED.append(tool + " is not installed")
    try:
        import fontTools  # noqa: F401
        import PIL  # noqa: F401
    except ImportError as e:
        SKIPPED.append("a Python module is missing: %s" % e)
    if SKIPPED:
        print("skipped:", "; ".join(SKIPPED))
        return 77
    out_dir = tempfile.mkdtemp(prefix="otf-readers-")
    big = os.path.join(out_dir, "gb.shx")
    with open(os.path.join(out_dir, "gb.shp"), "w") as f:
        f.write(BIG_FONT_SHP)
    run(CLI, "compile", os.path.join(out_dir, "gb.shp"), "-o", big)
    iso = os.path.join(FONTS, "iso3098.shx")
    # name, font, extra options, text (None: no picture)
    cases = [("iso3098", iso, [], "Glyphwell-123"),
             ("kst32b", os.path.join(FONTS, "kst32b.shx"), [], "Ärger&Qß{7}"),
             ("ltypeshp", os.path.join(FONTS, "ltypeshp.shx"), [], None),
             ("pair", iso, ["--big-font", big], "AB中文12")]
    for name, font, extra, text in cases:
        doc, glyphs = glyph_list(font)
        above = doc["above"]
        scales = [UPM / above] * len(glyphs)
        if extra:
            big_doc, big_glyphs = glyph_list(big)
            glyphs += big_glyphs
            scales += [UPM / 8] * len(big_glyphs)  # the big font's tallest glyph
        sample = text or "".join(g["unicode"] for g in glyphs if g["unicode"])[:6]
        by_char = {}
        for g, s in zip(glyphs, scales):
            if g["unicode"]:
                by_char.setdefault(g["unicode"], round(g["advance"] * s))
        advances = [by_char[c] for c in sample]
        for style in ("single-line", "outline"):
            otf = os.path.join(out_dir, "%s-%s.otf" % (name, style))
            run(CLI, "convert", font, "--to", "otf", "--style", style, "-o", otf, *extra)
            label = "%s (%s)" % (name, style)
            if sample:
                check_loads(label, otf, len(glyphs) + 1, advances, sample)
            if style == "single-line":
                check_single_line(label, otf, glyphs, scales)
            else:
                if text:
                    check_outline(name, otf, font, text, extra, out_dir)
                check_fontconfig(label, otf, doc["font_name"])
    for f in FAILURES:
        print("FAIL:", f)
    if not FAILURES:
        shutil.rmtree(out_dir)
    return 1 if FAILURES else 0


if __name__ == "__main__":
    sys.exit(main())
