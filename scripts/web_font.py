#!/usr/bin/python3
"""Cuts the game's font down to the glyphs its texts use, for the browser build.

    scripts/web_font.py OUT.ttf [--font FILE] [--report]

Keeps every character of every text in assets/locale/*.json, of every string
literal in src/, and all of printable ASCII (numbers, names, the diagnostic
overlay). Fails, naming them, when a kept character is not in the font or
not in the cut. Needs Debian's fonttools.
"""
import argparse
import json
import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
DEFAULT_FONT = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"


def texts_of(value):
    if isinstance(value, str):
        yield value
    elif isinstance(value, dict):
        for v in value.values():
            yield from texts_of(v)
    elif isinstance(value, list):
        for v in value:
            yield from texts_of(v)


def game_characters(root=ROOT):
    chars = {chr(c) for c in range(0x20, 0x7F)}
    for f in sorted((root / "assets" / "locale").glob("*.json")):
        for text in texts_of(json.loads(f.read_text(encoding="utf-8"))):
            chars.update(text)
    literal = re.compile(r'"((?:[^"\\\n]|\\.)*)"')
    for f in sorted((root / "src").rglob("*")):
        if f.suffix in (".cpp", ".h"):
            for m in literal.finditer(f.read_text(encoding="utf-8", errors="replace")):
                chars.update(c for c in m.group(1) if ord(c) > 0x7F)
    chars.discard("\n")
    chars.discard("\t")
    return chars


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("out")
    ap.add_argument("--font", default=DEFAULT_FONT)
    ap.add_argument("--report", action="store_true")
    args = ap.parse_args()

    from fontTools import subset
    from fontTools.ttLib import TTFont

    chars = game_characters()
    font = TTFont(args.font, fontNumber=0, lazy=False)
    cmap = font.getBestCmap()
    missing = sorted(c for c in chars if ord(c) not in cmap and c not in "\r")
    if missing:
        print("web_font: the font lacks " + " ".join("U+%04X" % ord(c) for c in missing), file=sys.stderr)
        return 1
    options = subset.Options()
    options.layout_features = ["*"]
    options.name_IDs = ["*"]
    options.notdef_outline = True
    options.hinting = False  # the browser build draws without hinting instructions
    options.desubroutinize = True
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=[ord(c) for c in chars])
    subsetter.subset(font)
    font.save(args.out)

    cut = TTFont(args.out).getBestCmap()
    lost = sorted(c for c in chars if ord(c) not in cut)
    if lost:
        print("web_font: the cut lost " + " ".join("U+%04X" % ord(c) for c in lost), file=sys.stderr)
        return 1
    if args.report:
        print("web_font: %d characters, %d bytes" % (len(chars), pathlib.Path(args.out).stat().st_size))
    return 0


if __name__ == "__main__":
    sys.exit(main())
