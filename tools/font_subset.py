#!/usr/bin/python3
"""Cuts the faces that draw what the UI font lacks, each to the characters the
translations use, so the game ships a few hundred glyphs instead of a CJK font's
sixty thousand.

  font_subset.py --main ui.ttf --collection NotoSansCJK-Bold.ttc --po-dir po
                 --face ja=0 --face ko=1 --face zh_CN=2 [--extra zh_CN=简体中文 ...]
                 --out-dir assets/fonts --stamp fonts.stamp

Each --face LANG=INDEX takes the collection's face INDEX for po/LANG.po and writes
OUT/ui-LANG.otf with the characters of that file's translations the main font lacks
(and --extra's). What other tables use and the main font lacks goes into the first
face. A language with no table gets no face, and an old face of it is removed.
"""
import argparse
import os
import re
import sys


def po_texts(path):
    """Every msgstr's text of a PO file (the translations, not the originals)."""
    texts, current, inside = [], [], False
    with open(path, encoding="utf-8") as f:
        for raw in f:
            line = raw.strip()
            if line.startswith("msgstr"):
                if inside:
                    texts.append("".join(current))
                inside, current = True, []
                line = line[line.index(" ") + 1:] if " " in line else '""'
            elif line.startswith(("msgid", "msgctxt", "#")) or not line:
                if inside:
                    texts.append("".join(current))
                inside, current = False, []
                continue
            if inside and line.startswith('"') and line.endswith('"'):
                current.append(bytes(line[1:-1], "utf-8").decode("unicode_escape").encode("latin-1").decode("utf-8"))
    if inside:
        texts.append("".join(current))
    return texts


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--main", required=True)
    ap.add_argument("--collection", required=True)
    ap.add_argument("--po-dir", required=True)
    ap.add_argument("--face", action="append", default=[])
    ap.add_argument("--extra", action="append", default=[])
    ap.add_argument("--out-dir", required=True)
    ap.add_argument("--stamp", required=True)
    args = ap.parse_args()
    try:
        from fontTools import subset
        from fontTools.ttLib import TTFont
    except ImportError:
        sys.exit("font_subset.py: fontTools is missing (Debian's python3-fonttools; scripts/setup installs it)")
    if not os.path.isfile(args.collection):
        sys.exit(f"font_subset.py: the font collection {args.collection} is missing "
                 "(Debian's fonts-noto-cjk; scripts/setup installs it)")

    covered = set(TTFont(args.main).getBestCmap())
    faces = []
    for choice in args.face:
        lang, index = choice.split("=", 1)
        faces.append((lang, int(index)))
    extras = {}
    for choice in args.extra:
        lang, text = choice.split("=", 1)
        extras[lang] = extras.get(lang, "") + text

    def lacking(text):
        return {ord(c) for c in text if ord(c) not in covered and c not in "\n\r\t"}

    wanted = {lang: set() for lang, _ in faces}
    leftover = set()
    names = sorted(os.listdir(args.po_dir)) if os.path.isdir(args.po_dir) else []
    for name in names:
        if not name.endswith(".po"):
            continue
        lang = name[:-3]
        chars = set()
        for t in po_texts(os.path.join(args.po_dir, name)):
            chars |= lacking(t)
        if lang in wanted:
            wanted[lang] |= chars
        else:
            leftover |= chars
    for lang, text in extras.items():
        if lang in wanted:
            wanted[lang] |= lacking(text)
    present = [lang for lang, _ in faces if lang + ".po" in names]
    if present:
        wanted[present[0]] |= leftover

    os.makedirs(args.out_dir, exist_ok=True)
    for lang, index in faces:
        out = os.path.join(args.out_dir, f"ui-{lang}.otf")
        if lang not in present:
            if os.path.exists(out):
                os.remove(out)
            continue
        options = subset.Options()
        options.font_number = index
        options.hinting = False  # drawn at many sizes; FreeType's autohinting is enough
        options.name_IDs = ["*"]  # the copyright and licence travel in the file
        options.name_languages = ["*"]
        options.notdef_outline = True
        font = subset.load_font(args.collection, options)
        sub = subset.Subsetter(options)
        sub.populate(unicodes=sorted(wanted[lang]))
        sub.subset(font)
        tmp = out + ".tmp"
        subset.save_font(font, tmp, options)
        os.replace(tmp, out)
        print(f"ui-{lang}.otf: {len(wanted[lang])} characters, {os.path.getsize(out)} bytes")
    with open(args.stamp, "w") as f:
        f.write("\n".join(present) + "\n")


if __name__ == "__main__":
    main()
