#!/usr/bin/env python3
"""What a save keeps of another word processor's RTF, judged by LibreOffice.

Each file is read and written back by `rtfconv --to rtf` (the program's own
read and save path), or with --through-editor as saving from the window does; LibreOffice converts the original and the result to flat
ODF, and the two are compared: each character of the body with its resolved
properties, and the counts of links, notes, document properties, page breaks,
pictures, list items (and numbered ones), table cells, merged cells, cell
borders (by width, style and colour), shaded cells (by colour) and bookmarks.

    bench/judge-roundtrip.py [--rtfconv build/bin/rtfconv] [--through-editor] [--keep DIR] FOLDER...

Needs `soffice` (Debian's libreoffice-writer-nogui). Prints one line per file
that lost something, then the table; exits 1 if any file lost text.
"""

import argparse
import collections
import difflib
import os
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

NS = {
    "office": "urn:oasis:names:tc:opendocument:xmlns:office:1.0",
    "style": "urn:oasis:names:tc:opendocument:xmlns:style:1.0",
    "text": "urn:oasis:names:tc:opendocument:xmlns:text:1.0",
    "table": "urn:oasis:names:tc:opendocument:xmlns:table:1.0",
    "draw": "urn:oasis:names:tc:opendocument:xmlns:drawing:1.0",
    "fo": "urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0",
    "svg": "urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0",
    "dc": "http://purl.org/dc/elements/1.1/",
    "meta": "urn:oasis:names:tc:opendocument:xmlns:meta:1.0",
}


def q(name):
    prefix, local = name.split(":")
    return "{%s}%s" % (NS[prefix], local)


# The character properties compared, each with the value that means "not set".
CHARACTER_PROPERTIES = {
    "fo:font-weight": "normal",
    "fo:font-style": "normal",
    "style:text-underline-style": "none",
    "style:text-underline-type": "single",
    "style:text-underline-width": "auto",
    "style:text-underline-mode": "continuous",
    "style:text-line-through-style": "none",
    "style:text-line-through-type": "single",
    "style:text-position": "0% 100%",
    "fo:font-variant": "normal",
    "fo:text-transform": "none",
    "text:display": "true",
    "fo:background-color": "transparent",
    "fo:color": None,
    "style:use-window-font-color": "false",
    "fo:font-size": None,
    "style:font-name": None,
    # Last, counted apart: the face and size of East Asian and complex scripts.
    "style:font-name-asian": None,
    "style:font-size-asian": None,
    "style:font-name-complex": None,
    "style:font-size-complex": None,
}
SCRIPT_PROPERTIES = 4
PROPERTY_KEYS = [q(k) for k in CHARACTER_PROPERTIES]
# The face and the size depend on each reader's defaults where a file names none;
# the other attributes are the ones a writer sets on purpose.
FACE_AND_SIZE = [PROPERTY_KEYS.index(q(k)) for k in ("style:font-name", "fo:font-size")]
UNSET = {q(k): v for k, v in CHARACTER_PROPERTIES.items()}

# Document properties a user writes, compared by value (the revision time may change).
META_FIELDS = ["dc:title", "dc:subject", "meta:initial-creator", "dc:creator", "meta:keyword",
               "dc:description", "meta:creation-date", "meta:user-defined"]

STRUCTURE = ["links", "notes", "properties", "page breaks", "pictures", "list items",
             "numbered items", "table cells", "merged cells", "cell borders", "shaded cells", "bookmarks"]
# Counted by value (a border's width, style and colour; a shading's colour):
# kept is what the written file has of the same values.
VALUED = ["cell borders", "shaded cells"]


class Styles:
    def __init__(self, root):
        self.fonts = {}
        for face in root.iter(q("style:font-face")):
            self.fonts[face.get(q("style:name"))] = face.get(q("svg:font-family"), "").strip("'\"")
        self.styles = {}   # (family, name) -> element
        self.defaults = {}  # family -> element
        self.lists = {}    # list style name -> {level: "number" | "bullet"}
        for container in (root.find(q("office:styles")), root.find(q("office:automatic-styles"))):
            if container is None:
                continue
            for s in container.findall(q("style:style")):
                self.styles[(s.get(q("style:family")), s.get(q("style:name")))] = s
            for s in container.findall(q("style:default-style")):
                self.defaults[s.get(q("style:family"))] = s
            for s in container.findall(q("text:list-style")):
                levels = {}
                for level in s:
                    kind = "number" if level.tag == q("text:list-level-style-number") else "bullet"
                    if kind == "number" and not level.get(q("style:num-format")):
                        kind = "none"
                    levels[int(level.get(q("text:level"), "1"))] = kind
                self.lists[s.get(q("style:name"))] = levels
        self.cache = {}

    def chain(self, family, name):
        seen = []
        while name and (family, name) in self.styles and name not in seen:
            seen.append(name)
            yield self.styles[(family, name)]
            name = self.styles[(family, name)].get(q("style:parent-style-name"))

    def text_properties(self, family, name):
        key = (family, name)
        if key not in self.cache:
            props = {}
            for s in reversed(list(self.chain(family, name))):
                tp = s.find(q("style:text-properties"))
                if tp is not None:
                    props.update({k: v for k, v in tp.attrib.items() if k in UNSET})
            self.cache[key] = props
        return self.cache[key]

    def paragraph_property(self, name, attribute):
        for s in self.chain("paragraph", name):
            pp = s.find(q("style:paragraph-properties"))
            if pp is not None and pp.get(q(attribute)) is not None:
                return pp.get(q(attribute))
        return None

    def cell_properties(self, name):
        props = {}
        for s in reversed(list(self.chain("table-cell", name))):
            cp = s.find(q("style:table-cell-properties"))
            if cp is not None:
                props.update(cp.attrib)
        return props

    def defaults_of(self, family):
        d = self.defaults.get(family)
        tp = d.find(q("style:text-properties")) if d is not None else None
        return {k: v for k, v in tp.attrib.items() if k in UNSET} if tp is not None else {}


def resolved(props, fonts):
    out = []
    for k in PROPERTY_KEYS:
        v = props.get(k, UNSET[k])
        if k in (q("style:font-name"), q("style:font-name-asian"), q("style:font-name-complex")):
            v = fonts.get(v, v)
        if k == q("style:text-underline-style") and v == "none":
            v = "none"  # the type and width mean nothing then
        out.append(v)
    underline = out[PROPERTY_KEYS.index(q("style:text-underline-style"))]
    if underline in (None, "none"):
        for k in ("style:text-underline-type", "style:text-underline-width", "style:text-underline-mode"):
            out[PROPERTY_KEYS.index(q(k))] = None
    strike = out[PROPERTY_KEYS.index(q("style:text-line-through-style"))]
    if strike in (None, "none"):
        out[PROPERTY_KEYS.index(q("style:text-line-through-type"))] = None
    return tuple(out)


class Content:
    """The body as characters with properties, and the structure counted."""

    def __init__(self, path):
        root = ET.parse(path).getroot()
        self.styles = Styles(root)
        self.chars = []  # (character, properties)
        self.counts = dict.fromkeys(STRUCTURE, 0)
        self.values = {k: collections.Counter() for k in VALUED}
        self.meta = {}
        meta = root.find(q("office:meta"))
        if meta is not None:
            for field in META_FIELDS:
                for i, e in enumerate(meta.findall(q(field))):
                    value = (e.text or "").strip()
                    if value:
                        name = e.get(q("meta:name"), "")
                        self.meta[(field, name, i)] = value
        self.counts["properties"] = len(self.meta)
        body = root.find(q("office:body"))
        base = self.styles.defaults_of("paragraph")
        self.walk(body, base, None, 0)
        for k in VALUED:
            self.counts[k] = sum(self.values[k].values())

    def walk(self, element, props, list_style, list_level):
        for child in element:
            tag = child.tag
            if tag in (q("text:p"), q("text:h")):
                name = child.get(q("text:style-name"))
                if self.styles.paragraph_property(name, "fo:break-before") == "page":
                    self.counts["page breaks"] += 1
                p = dict(props)
                p.update(self.styles.text_properties("paragraph", name))
                self.inline(child, p)
                self.chars.append(("\n", None))
            elif tag == q("text:list"):
                style = child.get(q("text:style-name")) or list_style
                self.walk(child, props, style, list_level + 1)
            elif tag in (q("text:list-item"), q("text:list-header")):
                if tag == q("text:list-item") and any(c.tag in (q("text:p"), q("text:h")) for c in child):
                    self.counts["list items"] += 1
                    kind = self.styles.lists.get(list_style, {}).get(list_level, "bullet")
                    if kind == "number":
                        self.counts["numbered items"] += 1
                self.walk(child, props, list_style, list_level)
            elif tag == q("table:table-cell"):
                self.counts["table cells"] += 1
                if int(child.get(q("table:number-columns-spanned"), "1")) > 1 or \
                        int(child.get(q("table:number-rows-spanned"), "1")) > 1:
                    self.counts["merged cells"] += 1
                cell = self.styles.cell_properties(child.get(q("table:style-name")))
                for side in ("top", "left", "bottom", "right"):
                    line = cell.get(q("fo:border-" + side), cell.get(q("fo:border"), "none"))
                    if line and line != "none":
                        self.values["cell borders"][line] += 1
                background = cell.get(q("fo:background-color"), "transparent")
                if background not in ("transparent", "none"):
                    self.values["shaded cells"][background] += 1
                self.walk(child, props, None, 0)
            elif tag in (q("text:sequence-decls"), q("office:forms"), q("text:tracked-changes")):
                continue
            else:
                self.walk(child, props, list_style, list_level)

    def inline(self, element, props):
        if element.text:
            self.add(element.text, props)
        for child in element:
            tag = child.tag
            if tag in (q("text:span"), q("text:a")):
                if tag == q("text:a"):
                    self.counts["links"] += 1
                p = dict(props)
                p.update(self.styles.text_properties("text", child.get(q("text:style-name"))))
                self.inline(child, p)
            elif tag == q("text:note"):
                self.counts["notes"] += 1
            elif tag == q("text:s"):
                self.add(" " * int(child.get(q("text:c"), "1")), props)
            elif tag == q("text:tab"):
                self.add("\t", props)
            elif tag == q("text:line-break"):
                self.add("\n", props)
            elif tag in (q("text:bookmark"), q("text:bookmark-start")):
                self.counts["bookmarks"] += 1
            elif tag == q("draw:frame"):
                if child.find(q("draw:image")) is not None:
                    self.counts["pictures"] += 1
                box = child.find(q("draw:text-box"))
                if box is not None:
                    self.walk(box, props, None, 0)
            elif tag == q("office:annotation"):
                pass
            else:
                self.inline(child, props)
            if child.tail:
                self.add(child.tail, props)

    def add(self, text, props):
        r = resolved(props, self.styles.fonts)
        self.chars.extend((c, r) for c in text)


def script_of(c):
    """"asian" or "complex" for a character LibreOffice draws in its face for
    that kind of text, None for Latin (and other simple) text."""
    u = ord(c)
    if 0x0590 <= u <= 0x109F or 0x1780 <= u <= 0x17FF or 0xFB1D <= u <= 0xFDFF or 0xFE70 <= u <= 0xFEFE:
        return "complex"
    if (0x1100 <= u <= 0x11FF or 0x2E80 <= u <= 0xD7FF or 0xF900 <= u <= 0xFAFF or 0xFE30 <= u <= 0xFE4F
            or 0xFF00 <= u <= 0xFFEF or u >= 0x20000):
        return "asian"
    return None


def without_face_and_size(properties):
    return tuple(v for i, v in enumerate(properties) if i not in FACE_AND_SIZE)


def compare(original, written):
    """(characters, unchanged, unchanged but for face and size, lost, East
    Asian and complex script characters, those of them drawn in the same face
    and size): the original's characters, those that kept their formatting
    (all of it with the face and size of Latin text, and all but the face and
    size), those but blanks missing from the written file, and the characters
    LibreOffice draws in its face and size for Asian or for complex text."""
    a = [c for c, _ in original.chars]
    b = [c for c, _ in written.chars]
    characters = sum(1 for c, _ in original.chars if c != "\n")
    if a == b:
        blocks = [(0, 0, len(a))]
    else:
        blocks = difflib.SequenceMatcher(None, a, b, autojunk=False).get_matching_blocks()
    unchanged = attributes = matched = other_scripts = same_drawn = 0
    # Lost text is counted without blanks: readers differ on the blanks between groups.
    kept_positions = set()
    for i, j, n in blocks:
        kept_positions.update(range(i, i + n))
    lost = sum(1 for k, (c, _) in enumerate(original.chars) if k not in kept_positions and not c.isspace())
    for i, j, n in blocks:
        for k in range(n):
            c, pa = original.chars[i + k]
            if c == "\n":
                continue
            matched += 1
            pb = written.chars[j + k][1]
            latin_a, latin_b = pa[:-SCRIPT_PROPERTIES], pb[:-SCRIPT_PROPERTIES]
            if latin_a == latin_b:
                unchanged += 1
            if without_face_and_size(latin_a) == without_face_and_size(latin_b):
                attributes += 1
            script = script_of(c)
            if script is not None:
                other_scripts += 1
                drawn = slice(-4, -2) if script == "asian" else slice(-2, None)
                same_drawn += pa[drawn] == pb[drawn]
    return characters, unchanged, attributes, lost, other_scripts, same_drawn


def convert(files, outdir):
    os.makedirs(outdir, exist_ok=True)
    profile = tempfile.mkdtemp(prefix="judge-lo-")
    for start in range(0, len(files), 40):
        subprocess.run(["soffice", "-env:UserInstallation=file://" + profile, "--headless", "--convert-to",
                        "fodt", "--outdir", outdir] + files[start:start + 40],
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False, timeout=1800)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--rtfconv", default="build/bin/rtfconv")
    parser.add_argument("--keep", help="folder for the written files and conversions")
    parser.add_argument("--through-editor", action="store_true",
                        help="write as saving from the window does (rtfconv --to saved-rtf)")
    parser.add_argument("folders", nargs="+")
    args = parser.parse_args()

    work = args.keep or tempfile.mkdtemp(prefix="judge-")
    originals, written = [], []
    for folder in args.folders:
        for name in sorted(os.listdir(folder)):
            path = os.path.join(folder, name)
            if not name.endswith(".rtf") or not open(path, "rb").read(5) == b"{\\rtf":
                continue
            label = os.path.basename(os.path.normpath(folder)) + "-" + name
            os.makedirs(os.path.join(work, "orig"), exist_ok=True)
            os.makedirs(os.path.join(work, "written"), exist_ok=True)
            orig = os.path.join(work, "orig", label)
            with open(path, "rb") as src, open(orig, "wb") as dst:
                dst.write(src.read())
            out = os.path.join(work, "written", label)
            if args.through_editor:
                subprocess.run([args.rtfconv, "--to", "saved-rtf", path, out], capture_output=True, check=False)
            else:
                r = subprocess.run([args.rtfconv, "--to", "rtf", path], capture_output=True, check=False)
                with open(out, "wb") as f:
                    f.write(r.stdout)
            originals.append(orig)
            written.append(out)
    convert(originals, os.path.join(work, "orig-odf"))
    convert(written, os.path.join(work, "written-odf"))

    total = dict.fromkeys(STRUCTURE, 0)
    kept = dict.fromkeys(STRUCTURE, 0)
    characters = unchanged = attributes = other_scripts = same_drawn = 0
    lost_text = []
    for orig in originals:
        label = os.path.basename(orig)[:-4] + ".fodt"
        a_path = os.path.join(work, "orig-odf", label)
        b_path = os.path.join(work, "written-odf", label)
        if not os.path.exists(a_path):
            print(f"{label}: LibreOffice does not read the original; left out")
            continue
        a = Content(a_path)
        if not os.path.exists(b_path):
            print(f"{label}: LibreOffice does not read the written file")
            lost_text.append(label)
            characters += sum(1 for c, _ in a.chars if c != "\n")
            continue
        b = Content(b_path)
        n, same, same_attributes, lost, asian, same_asian = compare(a, b)
        other_scripts += asian
        same_drawn += same_asian
        characters += n
        unchanged += same
        attributes += same_attributes
        losses = []
        if lost:
            lost_text.append(label)
            losses.append(f"{lost} characters lost")
        if same < n:
            losses.append(f"{n - same} of {n} characters changed")
        if same_asian < asian:
            losses.append(f"{asian - same_asian} of {asian} East Asian or complex script characters in another face or size")
        for k in STRUCTURE:
            total[k] += a.counts[k]
            if k == "properties":
                got = sum(1 for key, v in a.meta.items() if b.meta.get(key) == v)
            else:
                got = sum((a.values[k] & b.values[k]).values()) if k in VALUED else min(a.counts[k], b.counts[k])
            kept[k] += got
            if got < a.counts[k]:
                losses.append(f"{k} {got}/{a.counts[k]}")
        if losses:
            print(f"{label}: " + ", ".join(losses))

    print()
    print(f"| kept after one round trip ({len(originals)} files) | this program |")
    print("|---|---|")
    print(f"| characters whose formatting is unchanged | {100.0 * unchanged / max(characters, 1):.1f} % |")
    print(f"| … all but the face and size | {100.0 * attributes / max(characters, 1):.1f} % |")
    print(f"| characters | {characters} |")
    print(f"| East Asian and complex script characters drawn in the same face and size | {same_drawn} of {other_scripts} |")
    for k in STRUCTURE:
        print(f"| {k} | {kept[k]} of {total[k]} |")
    all_total = sum(total[k] for k in STRUCTURE if k != "numbered items")
    all_kept = sum(kept[k] for k in STRUCTURE if k != "numbered items")
    print(f"| all structure above | {100.0 * all_kept / max(all_total, 1):.1f} % |")
    print(f"| files that lost text | {len(lost_text)} |")
    return 1 if lost_text else 0


if __name__ == "__main__":
    sys.exit(main())
