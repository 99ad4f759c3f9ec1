#!/usr/bin/env python3
"""Cuts the web build's fonts to the characters the program can show and writes them as WOFF2.

usage: web-fonts.py OUT_DIR --styles FORMS_CSS --source FOLDER... --font FILE=FAMILY...

Each font file stands for the family the windows and the page name (tahoma.ttf=Tahoma). The characters are
read from the program's own texts, in the source folders given (the program's, the layer's and the page's),
so that a new text brings its letters along. A family the page's styles name (FORMS_CSS: title bars,
buttons, the message box, the page's own messages) may show any text: it gets every string literal of the
C++ sources and the scripts in those folders (tests excluded), their pages' texts,
and the characters a user types into the fields, which show them: printable ASCII and the Russian
alphabet. A family only the windows' descriptions name gets the texts of those descriptions. A character
outside the cut falls back to a system font, as any missing glyph does. The line the page's styles set for a
family (ascent-override and its kin) is written into its file, for an engine that ignores those.
"""

import argparse
import pathlib
import re
import sys

from fontTools import subset

# C++: "..." with an optional u, u8, U or L prefix; JS: '...', "..." and `...`. Escapes are decoded.
CPP_LITERAL = re.compile(r'(?:u8|u|U|L)?"((?:[^"\\\n]|\\.)*)"')
JS_LITERAL = re.compile(r"""'((?:[^'\\\n]|\\.)*)'|"((?:[^"\\\n]|\\.)*)"|`((?:[^`\\]|\\.)*)`""")
CPP_COMMENT = re.compile(r"//[^\n]*|/\*.*?\*/", re.S)
JS_COMMENT = CPP_COMMENT
HTML_COMMENT = re.compile(r"<!--.*?-->", re.S)
TYPED = "".join(chr(c) for c in range(0x20, 0x7F)) + "АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯабвгдеёжзийклмнопрстуфхцчшщъыьэюя"


# \u takes four hex digits, as in C++ and JavaScript ("\u00b0C" is a degree and a C), \U eight (C++),
# \u{...} up to six (JavaScript).
ESCAPE = re.compile(r"\\u\{([0-9a-fA-F]{1,6})\}|\\u([0-9a-fA-F]{4})|\\U([0-9a-fA-F]{8})|\\x([0-9a-fA-F]{2})|\\(.)")


def unescape(text):
    def character(m):
        code = next((g for g in m.groups()[:4] if g), None)
        return chr(int(code, 16)) if code else {"n": "\n", "t": "\t"}.get(m.group(5), m.group(5))
    return ESCAPE.sub(character, text)


def literals(text, pattern, comment):
    chars = set()
    for match in pattern.finditer(comment.sub("", text)):
        chars.update(unescape("".join(g for g in match.groups() if g)))
    return chars


def source_files(folders, pattern="*"):
    """The files of the folders, tests excluded."""
    for folder in folders:
        for path in sorted(folder.rglob(pattern)):
            if path.is_file() and "tests" not in path.relative_to(folder).parts:
                yield path


def all_characters(folders):
    chars = set(TYPED)
    for path in source_files(folders):
        if path.suffix == ".html":
            # The page's own text: what lies between its tags, and its attributes' values.
            text = HTML_COMMENT.sub("", path.read_text(encoding="utf-8"))
            chars.update(re.sub(r"<[^>]*>", "", text))
            chars.update("".join(re.findall(r'"([^"]*)"', text)))
        elif path.suffix == ".js":
            chars |= literals(path.read_text(encoding="utf-8"), JS_LITERAL, JS_COMMENT)
        elif path.suffix in (".cpp", ".h"):
            chars |= literals(path.read_text(encoding="utf-8"), CPP_LITERAL, CPP_COMMENT)
    return chars


def described_characters(folders, family):
    """The texts of the windows' descriptions whose font is `family`, directly or by a named TFont."""
    chars = set()
    name = re.compile(r'\.Name\s*=\s*u"' + re.escape(family) + '"')
    for path in source_files(folders, "*.cpp"):
        text = CPP_COMMENT.sub("", path.read_text(encoding="utf-8"))
        fonts = [m.group(1) for m in re.finditer(r"TFont\s+(\w+)\s*\{([^}]*)\}", text) if name.search(m.group(2))]
        for block in re.finditer(r"\w+Description\s+\w+\s*\{(.*?)\n\};", text, re.S):
            body = block.group(1)
            if name.search(body) or any(re.search(rf"\b{f}\b", body) for f in fonts):
                # The font's own name and what only a screen reader reads are not drawn.
                drawn = re.sub(r'\.AccessibleName\s*=\s*u"(?:[^"\\]|\\.)*"', "", name.sub("", body))
                chars |= literals(drawn, CPP_LITERAL, CPP_COMMENT)
    return chars


def shown_characters(styles, folders, family):
    # The page's rules that set a font, the font files' own declarations left out.
    styles = re.sub(r"@font-face\s*\{[^}]*\}", "", CPP_COMMENT.sub("", styles.read_text(encoding="utf-8")))
    page_font = re.search(r'font(-family)?:[^;}]*"' + re.escape(family) + '"', styles)
    chars = all_characters(folders) if page_font else described_characters(folders, family)
    return "".join(sorted(c for c in chars if c.isprintable() or c == "\u00a0"))


def line_overrides(styles, family):
    """The ascent, descent and line gap (fractions of the em) the page's styles set for `family`, if any."""
    styles = CPP_COMMENT.sub("", styles.read_text(encoding="utf-8"))
    for block in re.findall(r"@font-face\s*\{([^}]*)\}", styles):
        if not re.search(r'font-family:\s*"' + re.escape(family) + '"', block):
            continue
        values = dict(re.findall(r"(ascent|descent|line-gap)-override:\s*([\d.]+)%", block))
        if values:
            return tuple(float(values.get(name, 0)) / 100 for name in ("ascent", "descent", "line-gap"))
    return None


def set_line(face, ascent, descent, gap):
    """Writes the line into every set of vertical metrics an engine may take (hhea, the typographic and the
    Windows ones): an engine that ignores the styles' overrides lays out the same line."""
    units = face["head"].unitsPerEm
    up, down, gap = round(ascent * units), round(descent * units), round(gap * units)
    hhea, os2 = face["hhea"], face["OS/2"]
    hhea.ascent, hhea.descent, hhea.lineGap = up, -down, gap
    os2.sTypoAscender, os2.sTypoDescender, os2.sTypoLineGap = up, -down, gap
    os2.usWinAscent, os2.usWinDescent = up, down


def main():
    parser = argparse.ArgumentParser(description="Cuts the web build's fonts to the characters shown.")
    parser.add_argument("out", type=pathlib.Path)
    parser.add_argument("--styles", type=pathlib.Path, required=True)
    parser.add_argument("--source", type=pathlib.Path, action="append", required=True)
    parser.add_argument("--font", action="append", required=True)
    args = parser.parse_args()
    out = args.out
    for font in args.font:
        file, family = font.split("=", 1)
        text = shown_characters(args.styles, args.source, family)
        if not text.strip():
            sys.exit(f"no text of the program is shown in {family}")
        target = out / (pathlib.Path(file).stem + ".woff2")
        # Layout tables kept for these letters (kerning, Cyrillic forms), every name kept (the licence
        # notices among them); hinting dropped, which a browser on this platform does not use and which is
        # most of the bytes, and so are the bitmap strikes and FontForge's time stamp.
        options = subset.Options(flavor="woff2", layout_features=["*"], hinting=False, desubroutinize=True,
                                 name_IDs=["*"], name_legacy=True, name_languages=["*"], notdef_outline=True)
        options.drop_tables += ["BDF", "FFTM"]
        face = subset.load_font(file, options)
        subsetter = subset.Subsetter(options)
        subsetter.populate(text=text)
        subsetter.subset(face)
        line = line_overrides(args.styles, family)
        if line:
            set_line(face, *line)
        subset.save_font(face, target, options)
        print(target)

if __name__ == "__main__":
    main()
