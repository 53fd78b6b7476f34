#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Reads what "glyphwell-cli convert" writes back with readers that are not
ours and compares the strokes with the tool's own ("glyphs --json --paths"):

- svgfont: Inkscape's Hershey Text extension (hershey.py with its inkex
  module) sets a text in the converted font; its paths must be the glyphs'.
- dxf: ezdxf reads the DXF; a text's polylines must be the glyphs', laid
  out by their advances at the text height; a sheet has every stroke.
- lff: a small LibreCAD font reader (below) reads every glyph back, and
  reads LibreCAD's own fonts too, so the capital heights can be compared.
- LibreCAD itself ("librecad dxf2pdf") prints a text in the DXF and a text
  set in the LFF font; the printed ink must be as wide and as tall as
  "render" draws the same text.

Arcs come back as bulges from DXF and LFF; the readers here draw them with
the chords Glyphwell draws at arc smoothness 20, so they compare point for
point.

Usage: convert_readers.py GLYPHWELL_CLI FONTS_DIR. Exit 77 (skipped) when a
reader is missing; CI installs them all (scripts/install-deps.sh).
"""
import json
import math
import os
import re
import shutil
import subprocess
import sys
import tempfile

CLI, FONTS = (sys.argv[1], sys.argv[2]) if __name__ == "__main__" else (None, None)
FONT_FILES = ["iso3098.shx", "kst32b.shx", "ltypeshp.shx"]
HERSHEY_DIR = "/usr/share/inkscape/extensions"
LIBRECAD_FONTS = "/usr/share/librecad/fonts"
SKIPPED = []
FAILURES = []


def check(condition, message):
    if not condition:
        FAILURES.append(message)
    return condition


def run(*args):
    result = subprocess.run([CLI, *args], capture_output=True, text=True)
    if result.returncode != 0:
        raise SystemExit("glyphwell-cli %s failed (%d): %s" %
                         (" ".join(args), result.returncode, result.stderr))
    return result.stdout


def glyph_table(font):
    doc = json.loads(run("glyphs", "--json", "--paths", "--arc-smoothness", "20", font))
    return doc, {g["number"]: g for g in doc["glyphs"]}


def bulge_chords(p0, p1, bulge, smoothness=20):
    """The points after p0 of the arc to p1 that turns by 4 atan(bulge)
    (counter-clockwise when positive), as the font core draws its chords."""
    theta = 4 * math.atan(bulge)
    count = max(3, math.ceil(smoothness * abs(math.degrees(theta)) / 360 - 1e-9))
    dx, dy = p1[0] - p0[0], p1[1] - p0[1]
    c = math.hypot(dx, dy)
    h = c / 2 / math.tan(theta / 2)
    cx, cy = (p0[0] + p1[0]) / 2 - dy / c * h, (p0[1] + p1[1]) / 2 + dx / c * h
    r = math.hypot(p0[0] - cx, p0[1] - cy)
    a0 = math.atan2(p0[1] - cy, p0[0] - cx)
    points = [(cx + r * math.cos(a0 + theta * i / count), cy + r * math.sin(a0 + theta * i / count))
              for i in range(1, count)]
    return points + [p1]


def close(a, b, tolerance):
    return abs(a[0] - b[0]) <= tolerance and abs(a[1] - b[1]) <= tolerance


def same_polylines(got, want, tolerance):
    """The same strokes within the tolerance: compared as sets of segments
    (a dot is a segment of length zero), since a reader may join runs that
    meet or split them where a glyph ends."""
    def segments(lines):
        out = []
        for line in lines:
            for a, b in zip(line, line[1:]):
                out.append((a, b) if a <= b else (b, a))
        return sorted(out)

    g, w = segments(got), segments(want)
    if len(g) != len(w):
        return False
    free = list(range(len(g)))
    for a, b in w:
        match = next((i for i in free if close(g[i][0], a, tolerance) and
                      close(g[i][1], b, tolerance) or close(g[i][0], b, tolerance) and
                      close(g[i][1], a, tolerance)), None)
        if match is None:
            return False
        free.remove(match)
    return True


def text_layout(glyphs, text, scale, by_unicode=False):
    """A one-line text as laid out glyph after glyph by the advances, the
    missing ones skipped; polylines scaled by scale. A character stands for
    the glyph of its number (as Glyphwell draws texts) or, by_unicode, for
    the glyph whose character it is (as a converted font maps them)."""
    table = {g["unicode"]: g for g in glyphs.values()} if by_unicode else \
        {chr(n): g for n, g in glyphs.items()}
    lines, x, y = [], 0.0, 0.0
    for ch in text:
        g = table.get(ch)
        if g is None:
            continue
        for path in g.get("paths", []):
            lines.append([((x + px) * scale, (y + py) * scale) for px, py in path])
        # Glyphwell carries the whole end point; a font format's advance is
        # horizontal only.
        x += g["end"][0]
        y += 0 if by_unicode else g["end"][1]
    return lines


def sample_text(glyphs, by_unicode=False, count=12):
    """Up to count characters spread over the font's drawing glyphs."""
    chars = [g["unicode"] if by_unicode else chr(n) for n, g in sorted(glyphs.items())
             if g.get("paths") and g["unicode"] and 0x21 <= n < 0xD800]
    step = max(1, len(chars) // count)
    return "".join(chars[::step][:count])


# --- svgfont through Hershey Text -----------------------------------------

def parse_transform(text):
    """A transform attribute (translate, scale, matrix) as (a, b, c, d, e, f)."""
    m = (1.0, 0.0, 0.0, 1.0, 0.0, 0.0)
    for name, args in re.findall(r"(\w+)\s*\(([^)]*)\)", text or ""):
        v = [float(x) for x in re.split(r"[\s,]+", args.strip()) if x]
        if name == "translate":
            t = (1, 0, 0, 1, v[0], v[1] if len(v) > 1 else 0)
        elif name == "scale":
            t = (v[0], 0, 0, v[1] if len(v) > 1 else v[0], 0, 0)
        elif name == "matrix":
            t = tuple(v)
        else:
            raise ValueError(name)
        a, b, c, d, e, f = m
        a2, b2, c2, d2, e2, f2 = t
        m = (a * a2 + c * b2, b * a2 + d * b2, a * c2 + c * d2, b * c2 + d * d2,
             a * e2 + c * f2 + e, b * e2 + d * f2 + f)
    return m


def parse_transform_into(m, text):
    """m followed by the transform attribute text."""
    a, b, c, d, e, f = m
    a2, b2, c2, d2, e2, f2 = parse_transform(text)
    return (a * a2 + c * b2, b * a2 + d * b2, a * c2 + c * d2, b * c2 + d * d2,
            a * e2 + c * f2 + e, b * e2 + d * f2 + f)


def apply(m, p):
    a, b, c, d, e, f = m
    return (a * p[0] + c * p[1] + e, b * p[0] + d * p[1] + f)


def path_polylines(d):
    lines, current = [], None
    tokens = re.findall(r"[MLml]|-?[\d.]+(?:e-?\d+)?", d)
    i, command = 0, None
    while i < len(tokens):
        if tokens[i] in "MLml":
            command = tokens[i]
            i += 1
            continue
        p = (float(tokens[i]), float(tokens[i + 1]))
        i += 2
        if command in "Mm":
            current = [p]
            lines.append(current)
            command = "L"
        else:
            current.append(p)
    return lines


def check_svgfont(name, font, glyphs, out_dir):
    hershey = os.path.join(HERSHEY_DIR, "hershey.py")
    if not os.path.exists(hershey):
        SKIPPED.append("svgfont: Inkscape's hershey.py is not installed (package inkscape)")
        return
    svg_font = os.path.join(out_dir, name + ".svg")
    # A character the font lacks between two it has: Hershey Text draws the
    # missing-glyph box and moves on by the font's advance.
    sample = sample_text(glyphs, by_unicode=True)
    absent = next(c for c in "\u2603\U0010FFFD" if c not in
                  {g["unicode"] for g in glyphs.values()})
    text = sample[:1] + absent + sample[1:]
    size = 20.0
    page = os.path.join(out_dir, name + "-page.svg")
    with open(page, "w", encoding="utf-8") as f:
        f.write('<svg xmlns="http://www.w3.org/2000/svg" width="400mm" height="100mm" '
                'viewBox="0 0 400 100"><text x="0" y="50" style="font-size:%gpx;'
                'font-family:%s">%s</text></svg>' % (size, name, text.replace("&", "&amp;")
                                                     .replace("<", "&lt;")))
    result = subprocess.run(["/usr/bin/python3", hershey, "--tab=render", "--fontface=other",
                             "--otherfont=" + svg_font, page],
                            capture_output=True, text=True, cwd=HERSHEY_DIR)
    if not check(result.returncode == 0, "%s: hershey.py failed: %s" % (name, result.stderr)):
        return
    from lxml import etree
    root = etree.fromstring(result.stdout.encode("utf-8"))
    got = []

    def walk(node, m):
        m = parse_transform_into(m, node.get("transform"))
        if etree.QName(node).localname == "path":
            for line in path_polylines(node.get("d")):
                got.append([apply(m, p) for p in line])
        for child in node:
            walk(child, m)

    walk(root, (1, 0, 0, 1, 0, 0))
    doc = json.load(open(os.path.join(out_dir, name + ".json"), encoding="utf-8"))
    # The em is Above: a capital stands as tall as the font size (1:1).
    above = max(1, doc["above"])
    scale = size / above
    space = next((g["advance"] for g in glyphs.values() if g["number"] == 32 and "advance" in g),
                 above / 2)
    box_w = max(space, above / 2) * 0.8
    box = {"unicode": absent, "end": [space, 0],
           "paths": [[(0, 0), (0, above), (box_w, above), (box_w, 0), (0, 0)]]}
    table = dict(glyphs)
    table[-1] = box
    # Hershey Text draws y up from the text's baseline at (0, 50).
    want = [[(x, 50 - y) for x, y in line]
            for line in text_layout(table, text, scale, by_unicode=True)]
    check(same_polylines(got, want, 1e-3 * scale + 1e-6),
          "%s: Hershey Text's rendering of %r differs from the glyphs (%d against %d lines)" %
          (name, text, len(got), len(want)))


# --- dxf through ezdxf --------------------------------------------------

def check_dxf_document(name, path, ezdxf, units, layer="GLYPHS"):
    """What a CAD program meets on opening: nothing for audit() to fix, the
    units, the strokes on their layer (colour 7, default weight) and
    $HANDSEED above every handle of the file."""
    lines = open(path, encoding="utf-8").read().split("\n")
    handles = [int(lines[i + 1], 16) for i in range(0, len(lines) - 1, 2)
               if lines[i].strip() in ("5", "105") and lines[i - 1] != "$HANDSEED"]
    drawing = ezdxf.readfile(path)
    seed = int(drawing.header["$HANDSEED"], 16)
    check(seed > max(handles) and len(set(handles)) == len(handles),
          "%s: $HANDSEED %X, handles up to %X, %d repeated" %
          (path, seed, max(handles), len(handles) - len(set(handles))))
    auditor = drawing.audit()
    check(not auditor.fixes and not auditor.errors, "%s: audit() fixes %s, errors %s" %
          (path, [f.message for f in auditor.fixes[:3]], [e.message for e in auditor.errors[:3]]))
    check(drawing.header.get("$INSUNITS") == units, "%s: $INSUNITS %r, not %r" %
          (path, drawing.header.get("$INSUNITS"), units))
    record = drawing.layers.get(layer)
    check(record.dxf.color == 7 and record.dxf.lineweight == -3,
          "%s: layer %s has colour %d, line weight %d" %
          (path, layer, record.dxf.color, record.dxf.lineweight))
    polylines = drawing.modelspace().query("LWPOLYLINE")
    check(all(e.dxf.layer == layer for e in polylines), "%s: strokes off layer %s" % (path, layer))
    return drawing


def dxf_polyline(entity):
    """An LWPOLYLINE's points, its bulges drawn as chords."""
    points = list(entity.get_points("xyb"))
    line = [(points[0][0], points[0][1])]
    for (x0, y0, b), (x1, y1, _) in zip(points, points[1:]):
        line.extend(bulge_chords((x0, y0), (x1, y1), b) if b else [(x1, y1)])
    return line


def check_dxf_sheet(name, glyphs, out_dir, ezdxf):
    sheet = check_dxf_document(name, os.path.join(out_dir, name + ".dxf"), ezdxf, 4)
    polylines = [e for e in sheet.modelspace() if e.dxftype() in ("LWPOLYLINE", "POLYLINE")]
    strokes = sum(len(g.get("paths", [])) for g in glyphs.values())
    check(len(polylines) == strokes, "%s: the DXF sheet has %d polylines for %d strokes" %
          (name, len(polylines), strokes))
    # Every glyph numbered, on the labels' layer, in the standard style.
    labels = sheet.modelspace().query("TEXT")
    check(len(labels) == len(glyphs) and
          all(t.dxf.layer == "LABELS" and t.dxf.style == "Standard" for t in labels),
          "%s: the DXF sheet has %d labels for %d glyphs" % (name, len(labels), len(glyphs)))


def check_dxf(name, font, glyphs, doc, out_dir):
    try:
        import ezdxf
    except ImportError:
        SKIPPED.append("dxf: ezdxf is not installed (package python3-ezdxf)")
        return
    # The sheet: every stroke of every glyph, one polyline each (kst32b's
    # 60,000 take ezdxf half a minute; its text below is enough).
    if len(glyphs) < 1000:
        check_dxf_sheet(name, glyphs, out_dir, ezdxf)
    # A text at 10 mm: the glyphs by their advances, Above = 10 mm, in
    # millimetres or in inches.
    text = sample_text(glyphs)
    target = os.path.join(out_dir, name + "-text.dxf")
    for units, code, per_mm in (("mm", 4, 1.0), ("inch", 1, 1 / 25.4)):
        run("convert", font, "--to", "dxf", "--text", text, "--height", "10", "-o", target,
            "--force", "--units", units)
        drawing = check_dxf_document(name, target, ezdxf, code)
        got = []
        for e in drawing.modelspace():
            if e.dxftype() == "LWPOLYLINE":
                got.append(dxf_polyline(e))
        scale = 10.0 / max(1, doc["above"]) * per_mm
        want = text_layout(glyphs, text, scale)
        check(same_polylines(got, want, (2e-3 + 1e-3 * scale) * per_mm),
              "%s: the DXF text %r in %s read by ezdxf differs from the glyphs "
              "(%d against %d lines)" % (name, text, units, len(got), len(want)))


# --- lff through a small LibreCAD font reader ----------------------------

def read_lff(path, strict=True):
    """Header values and, per character, its polylines. Handles what
    LibreCAD's fonts use: [XXXX] blocks, x,y points separated by ';', an
    A<bulge> after a point (an arc to it, drawn as chords) and
    C<XXXX> lines that copy another character. Not strict, a line that
    does not read (LibreCAD's greek_ol.lff has one) is passed over."""
    header, glyphs, current = {}, {}, None
    for raw in open(path, encoding="utf-8"):
        line = raw.strip()
        if line.startswith("#"):
            m = re.match(r"#\s*(\w+):\s*(.*)", line)
            if m:
                header[m.group(1)] = m.group(2).strip()
            continue
        m = re.match(r"\[#?([0-9A-Fa-f]+)\]", line)
        if m:
            current = glyphs.setdefault(int(m.group(1), 16), [])
            continue
        if not line or current is None:
            continue
        if line.startswith("C"):
            current.extend(glyphs.get(int(line[1:], 16), []))
            continue
        try:
            points = []
            for item in line.split(";"):
                fields = item.split(",")
                point = (float(fields[0]), float(fields[1]))
                bulge = next((float(f[1:]) for f in fields[2:] if f.startswith("A")), 0)
                points.extend(bulge_chords(points[-1], point, bulge) if bulge and points
                              else [point])
        except (ValueError, IndexError):
            if strict:
                raise
            continue
        current.append(points)
    return header, glyphs


def cap_height(glyphs):
    # Strokes of length 0 (a fixed-width font's padding) draw no capital.
    ys = [p[1] for line in glyphs.get(ord("H"), []) if len(set(line)) > 1 for p in line]
    return max(ys) - min(ys) if ys else None


def fixed_advance(drawn):
    """The one advance of glyphs that all end at it on the baseline, or None."""
    ends = {(round(g["end"][0], 6), round(g["end"][1], 6)) for g in drawn}
    return next(iter(ends))[0] if len(ends) == 1 and next(iter(ends))[1] == 0 else None


def check_lff(name, font, doc, glyphs, out_dir):
    # By default the font's Above is LibreCAD's 9-unit letter height; with
    # --lff-scale cap the capital H (else Above) is. The baseline stays.
    h = next((g for g in glyphs.values() if g["unicode"] == "H" and g.get("paths")), None)
    ys = [p[1] for line in h["paths"] for p in line] if h else [0, doc["above"] or 1]
    cap_lff = os.path.join(out_dir, name + "-cap.lff")
    run("convert", font, "--to", "lff", "--lff-scale", "cap", "-o", cap_lff, "--force")
    for path, height in ((os.path.join(out_dir, name + ".lff"), max(1, doc["above"])),
                         (cap_lff, (max(ys) - min(ys)) or 1)):
        header, lff = read_lff(path)
        check(header.get("Format") == "LibreCAD Font 1" and "Author" in header and
              "License" in header, "%s: LFF header %r" % (path, header))
        scale = 9.0 / height
        drawn = [g for g in glyphs.values() if g.get("paths") and g["unicode"] not in (None, " ")]
        fixed = fixed_advance(drawn)
        if fixed is not None:
            # A fixed-width font's glyphs all reach the widest ink with a
            # stroke of length 0 on the baseline, and the letter spacing takes
            # LibreCAD back to the advance from there.
            widest = max(fixed, *(p[0] for g in drawn for line in g["paths"] for p in line))
            check(abs(float(header["LetterSpacing"]) - (fixed - widest) * scale) < 1e-3,
                  "%s: letter spacing %s in a font of fixed width %g, ink up to %g" %
                  (path, header["LetterSpacing"], fixed, widest))
        bad = []
        for g in drawn:
            lines = lff.get(ord(g["unicode"]), [])
            if fixed is not None:
                pad = [(widest * scale, 0.0)] * 2
                right = max(p[0] for line in lines for p in line) if lines else None
                if right is None or abs(right - widest * scale) > 1e-3:
                    bad.append(g["number"])
                lines = [line for line in lines if not same_polylines([line], [pad], 1e-4)]
            want = [[(x * scale, y * scale) for x, y in line] for line in g["paths"]]
            if not same_polylines(lines, want, 1e-4 + 1e-3 * scale):
                bad.append(g["number"])
        check(not bad, "%s: %d LFF glyphs differ from the font's, first %s" %
              (path, len(bad), bad[:5]))
    # LibreCAD's own fonts: the reader reads them all, and a converted
    # font's capital by --lff-scale cap stands as tall as theirs.
    if not os.path.isdir(LIBRECAD_FONTS):
        SKIPPED.append("lff: LibreCAD's fonts are not installed (package librecad-data)")
        return
    own = read_lff(os.path.join(LIBRECAD_FONTS, "standard.lff"), strict=False)[1]
    ours = cap_height(lff)
    if ours is not None:
        check(abs(ours - cap_height(own)) <= 0.05 * cap_height(own),
              "%s: capital H is %.3f tall, LibreCAD's standard font's %.3f" %
              (name, ours, cap_height(own)))


# --- dxf and lff through LibreCAD ----------------------------------------

def png_gray(path):
    """Width, height and grey rows of an 8-bit PNG (grey or indexed), as
    "render" writes it."""
    import struct
    import zlib
    data = open(path, "rb").read()
    pos, chunks = 8, {}
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        chunks.setdefault(kind, []).append(data[pos + 8:pos + 8 + length])
        pos += 12 + length
    width, height, depth, colour = struct.unpack(">IIBB", chunks[b"IHDR"][0][:10])
    assert depth == 8 and colour in (0, 3), (depth, colour)
    raw = zlib.decompress(b"".join(chunks[b"IDAT"]))
    palette = chunks.get(b"PLTE", [b""])[0]
    rows, prev = [], bytearray(width)
    for y in range(height):
        kind, line = raw[y * (width + 1)], bytearray(raw[y * (width + 1) + 1:(y + 1) * (width + 1)])
        for x in range(width):
            left = line[x - 1] if x else 0
            up, corner = prev[x], prev[x - 1] if x else 0
            if kind == 1:
                line[x] = (line[x] + left) & 255
            elif kind == 2:
                line[x] = (line[x] + up) & 255
            elif kind == 3:
                line[x] = (line[x] + (left + up) // 2) & 255
            elif kind == 4:
                pa, pb, pc = abs(up - corner), abs(left - corner), abs(left + up - 2 * corner)
                line[x] = (line[x] + (left if pa <= pb and pa <= pc else up if pb <= pc
                                      else corner)) & 255
        prev = line
        rows.append(bytes(palette[3 * v] for v in line) if colour == 3 else bytes(line))
    return width, height, rows


def pgm_gray(path):
    data = open(path, "rb").read()
    magic, width, height, top, pixels = data.split(maxsplit=4)
    width, height = int(width), int(height)
    pixels = pixels[-width * height:]
    return width, height, [pixels[y * width:(y + 1) * width] for y in range(height)]


def ink_box(picture):
    """The dark pixels' box: left, top, right, bottom (inclusive)."""
    width, height, rows = picture
    ys = [y for y in range(height) if min(rows[y]) < 128]
    xs = [x for x in range(width) if any(rows[y][x] < 128 for y in ys)]
    return (xs[0], ys[0], xs[-1], ys[-1]) if ys else None


def ink_size(picture, dpi):
    """Width and height in millimetres of the dark pixels' box."""
    box = ink_box(picture)
    return box and ((box[2] - box[0] + 1) * 25.4 / dpi, (box[3] - box[1] + 1) * 25.4 / dpi)


def style_text_dxf(path, style, text, height):
    """A DXF (R12) of one TEXT at height in the style named style, whose
    name picks LibreCAD's font; characters past ASCII as \\U+XXXX."""
    escaped = "".join(c if ord(c) < 128 else "\\U+%04X" % ord(c) for c in text)
    groups = [(0, "SECTION"), (2, "HEADER"), (9, "$ACADVER"), (1, "AC1009"), (0, "ENDSEC"),
              (0, "SECTION"), (2, "TABLES"), (0, "TABLE"), (2, "STYLE"), (70, 1),
              (0, "STYLE"), (2, style), (70, 0), (40, 0.0), (41, 1.0), (50, 0.0), (71, 0),
              (42, height), (3, style + ".lff"), (4, ""), (0, "ENDTAB"), (0, "ENDSEC"),
              (0, "SECTION"), (2, "ENTITIES"), (0, "TEXT"), (8, "0"), (10, 0.0), (20, 0.0),
              (30, 0.0), (40, height), (1, escaped), (7, style), (0, "ENDSEC"), (0, "EOF")]
    with open(path, "w", encoding="utf-8") as f:
        f.write("".join("%3d\n%s\n" % group for group in groups))


def librecad_print(dxf, home, dpi):
    """LibreCAD's print of dxf at 1:1, centred on the page, with home as the
    home folder (its .librecad/fonts holds the user's fonts), as a PDF and a
    grey picture at dpi; None when it fails."""
    pdf = os.path.splitext(dxf)[0] + ".pdf"
    env = dict(os.environ, HOME=home, QT_QPA_PLATFORM="offscreen")
    result = subprocess.run(["librecad", "dxf2pdf", "-c", "-s", "1", "-o", pdf, dxf],
                            capture_output=True, text=True, env=env, timeout=120)
    if not check(result.returncode == 0 and os.path.exists(pdf),
                 "librecad dxf2pdf %s failed: %s" % (dxf, result.stderr[-300:])):
        return None
    subprocess.run(["pdftoppm", "-r", str(dpi), "-gray", "-singlefile", pdf, pdf[:-4]],
                   check=True)
    return pdf, pgm_gray(pdf[:-4] + ".pgm")


def check_librecad(name, font, glyphs, out_dir):
    if not shutil.which("librecad") or not shutil.which("pdftoppm"):
        SKIPPED.append("librecad: LibreCAD or pdftoppm is not installed "
                       "(packages librecad, poppler-utils)")
        return
    dpi, height = 254, 10
    text = {"iso3098": "0123456789 HIJ", "kst32b": "Glyphwell 45"}.get(name)
    if text is None:
        return
    png = os.path.join(out_dir, name + "-render.png")
    run("render", font, "--text", text, "--height", str(height), "--dpi", str(dpi),
        "--margin", "0", "--line-weight", "0", "-o", png)
    want = ink_size(png_gray(png), dpi)
    home = os.path.join(out_dir, name + "-home")
    os.makedirs(os.path.join(home, ".librecad", "fonts"), exist_ok=True)
    # The DXF's strokes, and the text set by LibreCAD in the LFF font, which
    # it finds in ~/.librecad/fonts by the style's name.
    dxf = os.path.join(out_dir, name + "-librecad.dxf")
    run("convert", font, "--to", "dxf", "--text", text, "--height", str(height), "-o", dxf)
    run("convert", font, "--to", "lff", "-o",
        os.path.join(home, ".librecad", "fonts", name + ".lff"))
    lff_dxf = os.path.join(out_dir, name + "-lff.dxf")
    style_text_dxf(lff_dxf, name, text, height)
    # The LFF of a fixed-width font adds a dot on the baseline at each
    # glyph's widest ink; LibreCAD sets a proportional one by a letter spacing common
    # to all characters, so its width is near the font's only.
    table = {g["unicode"]: g for g in glyphs.values()}
    drawn = [table[c] for c in text if c in table and table[c].get("paths")]
    fixed = fixed_advance([g for g in glyphs.values() if g.get("paths") and
                           g["unicode"] not in (None, " ")])
    lff_want, lff_width = want, 0.5
    if fixed is not None:
        json_text = os.path.join(out_dir, name + "-text.json")
        run("convert", font, "--to", "json", "--text", text, "--height", str(height),
            "-o", json_text)
        ink = [p for line in json.load(open(json_text, encoding="utf-8"))["paths"] for p in line]
        mm = height / max(1, json.load(open(os.path.join(out_dir, name + ".json"),
                                            encoding="utf-8"))["above"])
        widest = max(fixed, *(p[0] for g in glyphs.values() if g.get("paths") and
                              g["unicode"] not in (None, " ") for line in g["paths"] for p in line))
        ink += [((k * fixed + widest) * mm, 0.0) for k in range(len(drawn))]
        xs, ys = [p[0] for p in ink], [p[1] for p in ink]
        lff_want = (max(xs) - min(xs) + want[0] - (max(xs[:-len(drawn)]) - min(xs[:-len(drawn)])),
                    max(ys) - min(ys) + want[1] - (max(ys[:-len(drawn)]) - min(ys[:-len(drawn)])))
    else:
        lff_width = 0.05 * want[0]
    for what, path, size, across in (("DXF", dxf, want, 0.5), ("LFF", lff_dxf, lff_want, lff_width)):
        printed = librecad_print(path, home, dpi)
        got = printed and ink_size(printed[1], dpi)
        # Pen widths and pixel rounding: a few tenths of a millimetre.
        check(got is not None and abs(got[0] - size[0]) <= across and abs(got[1] - size[1]) <= 0.5,
              "%s: LibreCAD prints %r in the %s as %s mm, render draws %.2f x %.2f mm" %
              (name, text, what, got and "%.2f x %.2f" % got, *size))


def main():
    with tempfile.TemporaryDirectory() as out_dir:
        for file in FONT_FILES:
            font = os.path.join(FONTS, file)
            name = os.path.splitext(file)[0]
            for fmt in ("svgfont", "lff", "dxf", "json"):
                run("convert", font, "--to", fmt, "--out-dir", out_dir)
            doc, glyphs = glyph_table(font)
            check_svgfont(name, font, glyphs, out_dir)
            check_dxf(name, font, glyphs, doc, out_dir)
            check_lff(name, font, doc, glyphs, out_dir)
            check_librecad(name, font, glyphs, out_dir)
        if os.path.isdir(LIBRECAD_FONTS):
            for f in sorted(os.listdir(LIBRECAD_FONTS)):
                if f.endswith(".lff"):
                    check(read_lff(os.path.join(LIBRECAD_FONTS, f), strict=False)[1],
                          "the LFF reader finds no glyphs in LibreCAD's " + f)
    for f in FAILURES:
        print("FAIL:", f)
    for s in sorted(set(SKIPPED)):
        print("skipped:", s)
    if FAILURES:
        return 1
    return 77 if SKIPPED else 0


if __name__ == "__main__":
    sys.exit(main())
