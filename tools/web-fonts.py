#!/usr/bin/env python3
"""Cuts the web build's fonts to the characters the program can show and writes them as WOFF2.

usage: web-fonts.py OUT_DIR SOURCE_ROOT FONT...

The characters are read from the program's own texts: every string literal of the C++ sources and the
page's scripts that make up the program (tests excluded), so that a new text brings its letters along.
To those come the characters a user types into the fields, which show them: printable ASCII and the
Russian alphabet. A character outside the cut falls back to a system font, as any missing glyph does.
"""

import pathlib
import re
import sys

from fontTools import subset

# The folders whose sources hold what the windows, the error box and the page show.
TEXT_SOURCES = ["ui", "numerology", "platform", "app"]
# C++: "..." with an optional u, u8, U or L prefix; JS: '...', "..." and `...`. Escapes are decoded.
CPP_LITERAL = re.compile(r'(?:u8|u|U|L)?"((?:[^"\\\n]|\\.)*)"')
JS_LITERAL = re.compile(r"""'((?:[^'\\\n]|\\.)*)'|"((?:[^"\\\n]|\\.)*)"|`((?:[^`\\]|\\.)*)`""")
CPP_COMMENT = re.compile(r"//[^\n]*|/\*.*?\*/", re.S)
JS_COMMENT = CPP_COMMENT
HTML_COMMENT = re.compile(r"<!--.*?-->", re.S)
TYPED = "".join(chr(c) for c in range(0x20, 0x7F)) + "АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯабвгдеёжзийклмнопрстуфхцчшщъыьэюя"


def unescape(text):
    return re.sub(r"\\u\{?([0-9a-fA-F]{4,6})\}?|\\x([0-9a-fA-F]{2})|\\(.)",
                  lambda m: chr(int(m.group(1) or m.group(2), 16)) if (m.group(1) or m.group(2))
                  else {"n": "\n", "t": "\t"}.get(m.group(3), m.group(3)), text)


def shown_characters(root):
    chars = set(TYPED)
    for folder in TEXT_SOURCES:
        for path in sorted((root / folder).rglob("*")):
            if "tests" in path.relative_to(root).parts or not path.is_file():
                continue
            text = path.read_text(encoding="utf-8", errors="replace") if path.suffix in (
                ".cpp", ".h", ".js", ".html") else None
            if text is None:
                continue
            if path.suffix == ".html":
                # The page's own text: what lies between its tags, and its attributes' values.
                text = HTML_COMMENT.sub("", text)
                chars.update(re.sub(r"<[^>]*>", "", text))
                chars.update("".join(re.findall(r'"([^"]*)"', text)))
                continue
            pattern, comment = (JS_LITERAL, JS_COMMENT) if path.suffix == ".js" else (CPP_LITERAL, CPP_COMMENT)
            for match in pattern.finditer(comment.sub("", text)):
                chars.update(unescape("".join(g for g in match.groups() if g)))
    return "".join(sorted(c for c in chars if c.isprintable() or c == "\u00a0"))


def main():
    out, root, *fonts = sys.argv[1:]
    out, root = pathlib.Path(out), pathlib.Path(root)
    text = shown_characters(root)
    for font in fonts:
        target = out / (pathlib.Path(font).stem + ".woff2")
        # Layout tables kept for these letters (kerning, Cyrillic forms), every name kept (the licence
        # notices among them); hinting dropped, which a browser on this platform does not use and which is
        # most of the bytes, and so are the bitmap strikes and FontForge's time stamp.
        options = subset.Options(flavor="woff2", layout_features=["*"], hinting=False, desubroutinize=True,
                                 name_IDs=["*"], name_legacy=True, name_languages=["*"], notdef_outline=True)
        options.drop_tables += ["BDF", "FFTM"]
        face = subset.load_font(font, options)
        subsetter = subset.Subsetter(options)
        subsetter.populate(text=text)
        subsetter.subset(face)
        subset.save_font(face, target, options)
        print(target)

if __name__ == "__main__":
    main()
