# SPDX-License-Identifier: MIT
"""Writes an OpenType font (CFF outlines) with fontTools' FontBuilder from the
glyph data glyphwell-cli prepares for "convert --to otf".

Usage: python3 glyphwell-otf.py DATA.json OUT.otf (glyphwell-cli runs it so)

DATA.json holds the font's names, metrics and bounds in the OpenType font's
units, its outlines as Type 2 charstrings without the advance (hexadecimal;
the tool encodes the lines, which is many times faster than building them
here; glyphs that draw alike share one, which becomes a subroutine), and its
glyphs, each as [advance, left side bearing, outline, [characters]]. The
first glyph is .notdef.

Exit status: 0 written; 3 fontTools is missing; 1 any other failure, with a
message on standard error.
"""
import json
import sys

try:
    from fontTools.fontBuilder import FontBuilder
    from fontTools.misc.psCharStrings import T2CharString, calcSubrBias, encodeIntT2
except ImportError:
    sys.stderr.write("the Python module fontTools is missing\n")
    sys.exit(3)


def setup_cid_cff(fb, ps_name, font_info, char_strings, subrs):
    """A CID-keyed CFF table (registry Adobe-Identity-0, one font dict): a
    name-keyed one could not name 65,535 glyphs, whose names need string
    ids above 65,535. The glyphs are CIDs 0, 1, 2, ... in glyph order."""
    from fontTools.cffLib import (CFFFontSet, CharStrings, FDArrayIndex, FDSelect,
                                  FontDict, GlobalSubrsIndex, PrivateDict, SubrsIndex,
                                  TopDict, TopDictIndex)
    from fontTools.ttLib import newTable

    fb.font.sfntVersion = "OTTO"
    font_set = CFFFontSet()
    font_set.major, font_set.minor = 1, 0
    font_set.otFont = fb.font
    font_set.fontNames = [ps_name]
    font_set.topDictIndex = TopDictIndex()
    global_subrs = GlobalSubrsIndex()
    font_set.GlobalSubrs = global_subrs
    private = PrivateDict()
    if subrs:
        private.Subrs = SubrsIndex()
        for cs in subrs:
            cs.private = private
            cs.globalSubrs = global_subrs
            private.Subrs.append(cs)
    fd_array = FDArrayIndex()
    font_dict = FontDict()
    font_dict.Private = private
    font_dict.FontName = ps_name
    fd_array.append(font_dict)
    fd_select = FDSelect(format=3)
    fd_select.gidArray = [0] * len(char_strings)

    top = TopDict()
    top.charset = fb.font.getGlyphOrder()
    top.ROS = ("Adobe", "Identity", 0)
    top.CIDCount = len(char_strings)
    top.FDArray = fd_array
    top.FDSelect = fd_select
    top.GlobalSubrs = global_subrs
    for key, value in font_info.items():
        setattr(top, key, value)
    scale = 1 / fb.font["head"].unitsPerEm
    top.FontMatrix = [scale, 0, 0, scale, 0, 0]
    strings = CharStrings(None, top.charset, global_subrs, private, fd_select, fd_array)
    for name, cs in zip(top.charset, char_strings):
        cs.private = private
        cs.globalSubrs = global_subrs
        strings[name] = cs
    top.CharStrings = strings
    font_set.topDictIndex.append(top)
    fb.font["CFF "] = newTable("CFF ")
    fb.font["CFF "].cff = font_set


def build(data, out):
    glyphs = data["glyphs"]
    # CID-keyed glyphs are named by their CIDs; the first is .notdef.
    order = [".notdef"] + ["cid%05d" % i for i in range(1, len(glyphs))]
    upm = data["unitsPerEm"]
    fb = FontBuilder(upm, isTTF=False)
    fb.setupGlyphOrder(order)
    cmap = {}
    for name, g in zip(order, glyphs):
        for u in g[3]:
            cmap.setdefault(u, name)
    fb.setupCharacterMap(cmap)

    metrics = {name: (g[0], g[1]) for name, g in zip(order, glyphs)}
    outlines = [bytes.fromhex(o) for o in data["outlines"]]
    # An outline that several glyphs draw is a local subroutine they call
    # (it ends with the glyph's endchar); the others are in the glyph itself.
    uses = [0] * len(outlines)
    for g in glyphs:
        uses[g[2]] += 1
    shared = [i for i, n in enumerate(uses) if n > 1]
    subr_of = {o: i for i, o in enumerate(shared)}
    subrs = [T2CharString(bytecode=outlines[o]) for o in shared]
    bias = calcSubrBias(subrs)
    numbers = {}

    def number(value):
        code = numbers.get(value)
        if code is None:
            code = numbers[value] = encodeIntT2(value)
        return code

    call = bytes(T2CharString.opcodes["callsubr"])

    def char_string(g):
        subr = subr_of.get(g[2])
        if subr is None:
            return T2CharString(bytecode=number(g[0]) + outlines[g[2]])
        return T2CharString(bytecode=number(g[0]) + number(subr - bias) + call)

    box = data["bounds"]

    family, style = data["familyName"], data["styleName"]
    ps_name = data["psName"]
    setup_cid_cff(fb, ps_name, {"FullName": family + " " + style, "FamilyName": family,
                                "Weight": style, "version": data["version"],
                                "Notice": data["description"], "FontBBox": list(box)},
                  [char_string(g) for g in glyphs], subrs)
    # The bounds are known here; fontTools need not draw every glyph again.
    fb.font.recalcBBoxes = False
    fb.updateHead(xMin=box[0], yMin=box[1], xMax=box[2], yMax=box[3],
                  fontRevision=data["revision"])
    fb.setupHorizontalMetrics(metrics)
    ascent, descent, gap = data["ascender"], data["descender"], data["lineGap"]
    fb.setupHorizontalHeader(ascent=ascent, descent=descent, lineGap=gap,
                             advanceWidthMax=max(m[0] for m in metrics.values()),
                             minLeftSideBearing=min(m[1] for m in metrics.values()),
                             xMaxExtent=box[2])
    fb.setupNameTable({
        "familyName": family,
        "styleName": style,
        "uniqueFontIdentifier": ps_name + ";" + data["version"],
        "fullName": family + " " + style,
        "psName": ps_name,
        "version": "Version " + data["version"],
        "description": data["description"],
        "typographicFamily": data["typographicFamily"],
        "typographicSubfamily": data["typographicSubfamily"],
    })
    fb.setupOS2(sTypoAscender=ascent, sTypoDescender=descent, sTypoLineGap=gap,
                usWinAscent=max(ascent, box[3], 0), usWinDescent=max(-descent, -box[1], 0),
                sCapHeight=data["capHeight"], sxHeight=data["xHeight"],
                version=4, achVendID="NONE", fsType=0, fsSelection=0x40 | 0x80)
    # The underline a tenth of the em below the baseline, or half the
    # descender where that is deeper.
    fb.setupPost(underlinePosition=min(-upm // 10, descent // 2),
                 underlineThickness=max(1, upm // 20))
    fb.save(out)


def main():
    if len(sys.argv) != 3:
        sys.stderr.write("usage: glyphwell-otf.py DATA.json OUT.otf\n")
        return 1
    try:
        with open(sys.argv[1], encoding="utf-8") as f:
            data = json.load(f)
        build(data, sys.argv[2])
    except Exception as e:  # reported to the tool, which names the font
        sys.stderr.write("%s: %s\n" % (type(e).__name__, e))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
