#!/usr/bin/env python3
"""How the program lays a document out, judged against LibreOffice.

Each RTF file is turned into a PDF twice: by `rtfconv --to pdf` (the program's
own layout and printing) and by LibreOffice (`soffice --headless --convert-to
pdf`). The words of both PDFs are read with their boxes (poppler's `pdftotext
-bbox-layout`) and their font sizes (`pdftohtml -xml`), the two word sequences
are aligned by their text, and for the words that match:

- text:        LibreOffice's characters found in ours, wherever they are: the
               words aligned, then the words left over found anywhere, then
               the characters of the words still left (a page's reading order
               may differ: notes at the end, header rows repeated, a column
               of bullets read before its lines)
- line breaks: LibreOffice's lines whose first word starts a line in ours too
- line starts: of those, the ones whose distance from the page's left margin
               (where its leftmost line starts) is within 4 pt of LibreOffice's
- in lines:    words whose distance from their line's first word is within 4 pt
               (on a line that starts with the same word in both)
- gaps:        consecutive lines (both starting alike, on one page) whose
               vertical distance is within 10 % of LibreOffice's
- sizes:       words whose font size agrees within 1 pt

    bench/judge-layout.py [--rtfconv build/bin/rtfconv] [--self] [--keep DIR] FILE_OR_FOLDER...

--self judges LibreOffice against itself (every measure must be 100 %).
--rtf-margins gives LibreOffice a copy of each file that leaves its margins
out with RTF's documented defaults written in (1800 twips left and right,
1440 top and bottom), which the program uses and LibreOffice does not (it
uses 1440 all round): both then lay the text out on the same width.
--spaces-apart gives LibreOffice a copy in which each run of spaces in the
text is written one group a space ("{ }{ }" for "  "): its RTF reader puts a
six-per-em space before each space of a run it reads in one piece (a file's
"word.  Word" is read as "word.\\u2006 \\u2006 Word", 4 pt wider at 12 pt,
where Word and the same spaces written apart read two plain spaces).
Needs `soffice` (Debian's libreoffice-writer-nogui) and poppler-utils. Prints
one line per file, then the totals.
"""

import argparse
import collections
import difflib
import html
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unicodedata

MEASURES = ["text", "breaks", "starts", "inline", "gaps", "sizes"]

WORD = re.compile(r'<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">(.*?)</word>')
LINE = re.compile(r'<line ')
PAGE = re.compile(r'<page width="([\d.]+)" height="([\d.]+)">')
FONTSPEC = re.compile(r'<fontspec id="(\d+)" size="(-?[\d.]+)"')
TEXT = re.compile(r'<text top="(-?[\d.]+)" left="(-?[\d.]+)" width="(-?[\d.]+)" height="(-?[\d.]+)" font="(\d+)"')
PAGE_NUMBER = re.compile(r'<page number="(\d+)"')


class Word:
    __slots__ = ("text", "page", "x0", "y0", "x1", "y1", "line", "first", "size")

    def __init__(self, text, page, box, line):
        self.text = text
        self.page = page
        self.x0, self.y0, self.x1, self.y1 = box
        self.line = line  # the index of its line in the whole document
        self.first = False  # it starts its line
        self.size = None


def read_words(pdf):
    """The words of a PDF in reading order, each knowing its line and size."""
    layout = subprocess.run(["pdftotext", "-bbox-layout", pdf, "-"], capture_output=True, text=True,
                            check=True).stdout
    words, page, line = [], -1, -1
    for row in layout.splitlines():
        if PAGE.search(row):
            page += 1
        elif LINE.search(row):
            line += 1
        else:
            m = WORD.search(row)
            if m:
                box = tuple(float(v) for v in m.groups()[:4])
                words.extend(Word(comparable(text), page, part, line)
                             for text, part in split_leaders(html.unescape(m.group(5)), box))
    words = with_markers_in_their_lines(words)
    previous = None
    for w in words:
        w.first = w.line != previous
        previous = w.line
    add_sizes(pdf, words)
    return words


def with_markers_in_their_lines(words):
    """poppler reads a list's markers as a column of their own where the gap
    to the text is wide (how wide depends on the rest of the page, and on
    the PDF's fonts): each marker, a line of one short word, joins the line
    that goes on from it on the same baseline, as it does where poppler
    reads it so, and is read just before it."""
    lines = {}
    for w in words:
        lines.setdefault(w.line, []).append(w)
    heads = [ws[0] for ws in lines.values() if len(ws) > 1 or len(ws[0].text) > 4]
    moved = {}
    for line, ws in lines.items():
        if len(ws) != 1 or len(ws[0].text) > 4:
            continue
        marker = ws[0]
        after = [h for h in heads if h.page == marker.page and abs(h.y1 - marker.y1) < 1.5
                 and 0 < h.x0 - marker.x1 <= 48]
        if after:
            moved[id(min(after, key=lambda h: h.x0))] = marker
    if not moved:
        return words
    placed = set(id(m) for m in moved.values())
    out = []
    for w in words:
        if id(w) in placed:
            continue
        marker = moved.get(id(w))
        if marker is not None:
            marker.line = w.line
            out.append(marker)
        out.append(w)
    return out


BULLETS = set("\u2022\u25aa\u25e6\u25cf\u25a0\u25a1\u25cb\u00b7\u00a7\u2013\u27a2\u2713\u2756\u2666\u25c6")


def comparable(text):
    """A word as both PDFs can name it. A face's shaped forms (Arabic's
    initial, medial and final letters) may be named by their presentation
    codes, which Unicode's compatibility form folds back into letters. And a
    list's bullet is one sign, which the two PDFs may name differently:
    LibreOffice gives a Symbol or Wingdings bullet the private code of its
    glyph (U+F0B7) or, where it finds none, U+FFFD. A word of one such sign
    reads as a bullet in both, so that a line is matched by its sign as
    well as by its words."""
    text = unicodedata.normalize("NFKC", text)
    if len(text) == 1 and (text in BULLETS or 0xF000 <= ord(text) <= 0xF0FF or text == "\ufffd"):
        return "\u2022"
    return text


LEADER = re.compile(r"[.\-_=\u00b7\u2026]{3,}")


def split_leaders(text, box):
    """A tab's leader drawn as characters (as LibreOffice draws it) joins the
    words on either side into one: they are parted again, the word after the
    leader placed at the end of the box, at the width per character of the
    word before it (or of a typical face)."""
    parts = [p for p in LEADER.split(text)]
    if len(parts) == 1:
        return [(text, box)]
    x0, y0, x1, y1 = box
    letters = sum(len(p) for p in parts if p)
    per_char = (y1 - y0) * 0.45
    if parts[0] and letters:
        per_char = min(per_char, (x1 - x0) / max(len(text), 1) * 2)
    out = []
    if parts[0]:
        out.append((parts[0], (x0, y0, x0 + per_char * len(parts[0]), y1)))
    if parts[-1] and len(parts) > 1:
        out.append((parts[-1], (x1 - per_char * len(parts[-1]), y0, x1, y1)))
    return out


def add_sizes(pdf, words):
    """Each word takes the size of the piece of text its centre lies in."""
    # pdftohtml writes a face's name as the PDF holds it, which need not be UTF-8.
    xml = subprocess.run(["pdftohtml", "-xml", "-i", "-zoom", "1", "-stdout", "-q", pdf], capture_output=True,
                         text=True, errors="replace").stdout
    sizes, pieces, page = {}, {}, -1
    for row in xml.splitlines():
        m = PAGE_NUMBER.search(row)
        if m:
            page = int(m.group(1)) - 1
        for f in FONTSPEC.finditer(row):
            sizes[f.group(1)] = float(f.group(2))
        t = TEXT.search(row)
        if t:
            top, left, width, height = (float(v) for v in t.groups()[:4])
            pieces.setdefault(page, []).append((left, top, left + width, top + height, t.group(5)))
    for w in words:
        cx, cy = (w.x0 + w.x1) / 2, (w.y0 + w.y1) / 2
        for left, top, right, bottom, font in pieces.get(w.page, []):
            if left - 1 <= cx <= right + 1 and top - 1 <= cy <= bottom + 1:
                w.size = sizes.get(font)
                break


def judge(ours, theirs):
    """Counts (agreeing, compared) for each measure; LibreOffice is `theirs`."""
    counts = {m: [0, 0] for m in MEASURES}
    matcher = difflib.SequenceMatcher(None, [w.text for w in theirs], [w.text for w in ours], autojunk=False)
    pair = {}
    for block in matcher.get_matching_blocks():
        for k in range(block.size):
            pair[block.a + k] = block.b + k
    # Text by characters: two writers may cut a run of text without spaces
    # (Chinese, Japanese, words in two faces) into words differently.
    same_characters = sum(sum(len(w.text) for w in theirs[a0:a1])
                          for op, a0, a1, _, _ in matcher.get_opcodes() if op == "equal")
    paired_ours = set(pair.values())
    left_theirs = collections.Counter(w.text for i, w in enumerate(theirs) if i not in pair)
    left_ours = collections.Counter(w.text for k, w in enumerate(ours) if k not in paired_ours)
    found = left_theirs & left_ours
    same_characters += sum(len(text) * n for text, n in found.items())
    left_theirs -= found
    left_ours -= found
    characters_theirs = collections.Counter("".join(t * n for t, n in left_theirs.items()))
    characters_ours = collections.Counter("".join(t * n for t, n in left_ours.items()))
    same_characters += sum((characters_theirs & characters_ours).values())
    counts["text"] = [same_characters, sum(len(w.text) for w in theirs)]

    # Each of their lines by its first word.
    line_first = {}
    for i, w in enumerate(theirs):
        if w.first:
            line_first[w.line] = i
    # Each PDF's left margin: where its leftmost line starts.
    margin_theirs = min((theirs[i].x0 for i in line_first.values()), default=0)
    margin_ours = min((w.x0 for w in ours if w.first), default=0)
    starts_alike = {}
    for line, i in line_first.items():
        if i not in pair:
            continue
        counts["breaks"][1] += 1
        o = ours[pair[i]]
        if o.first:
            counts["breaks"][0] += 1
            starts_alike[line] = i
            counts["starts"][1] += 1
            if abs((o.x0 - margin_ours) - (theirs[i].x0 - margin_theirs)) <= 4:
                counts["starts"][0] += 1

    for i, w in enumerate(theirs):
        if i not in pair:
            continue
        o = ours[pair[i]]
        if w.size is not None and o.size is not None:
            counts["sizes"][1] += 1
            counts["sizes"][0] += abs(w.size - o.size) <= 1
        if w.first:
            continue
        counts["inline"][1] += 1
        head = line_first[w.line]
        if w.line in starts_alike and ours[pair[head]].line == o.line:
            if abs((o.x0 - ours[pair[head]].x0) - (w.x0 - theirs[head].x0)) <= 4:
                counts["inline"][0] += 1

    lines = sorted(starts_alike)
    for a, b in zip(lines, lines[1:]):
        if b != a + 1:
            continue
        ta, tb = theirs[starts_alike[a]], theirs[starts_alike[b]]
        oa, ob = ours[pair[starts_alike[a]]], ours[pair[starts_alike[b]]]
        if ta.page != tb.page or oa.page != ob.page:
            continue
        gap_theirs, gap_ours = tb.y1 - ta.y1, ob.y1 - oa.y1
        if gap_theirs <= 0:
            continue
        counts["gaps"][1] += 1
        counts["gaps"][0] += abs(gap_ours - gap_theirs) <= 0.1 * gap_theirs
    return counts


def libreoffice_pdf(path, out_dir, profile):
    subprocess.run(["soffice", "-env:UserInstallation=file://" + profile, "--headless", "--convert-to", "pdf",
                    "--outdir", out_dir, path], capture_output=True, timeout=300, check=False)
    pdf = os.path.join(out_dir, os.path.splitext(os.path.basename(path))[0] + ".pdf")
    return pdf if os.path.exists(pdf) else None


MARGIN_WORDS = re.compile(rb"\\marg[lrtb](sxn)?-?\d")
RTF_DEFAULT_MARGINS = b"\\margl1800\\margr1800\\margt1440\\margb1440 "


# Destinations whose text is no text of the document (names, picture data).
NOT_TEXT = {b"pict", b"fonttbl", b"colortbl", b"stylesheet", b"info", b"listtable", b"listoverridetable",
            b"themedata", b"colorschememapping", b"datastore", b"objdata"}


def spaces_apart(data):
    """The RTF with each run of two spaces or more in the document's text
    written as one group a space."""
    out, i, depth, skipping = bytearray(), 0, 0, None
    n = len(data)
    while i < n:
        c = data[i:i + 1]
        if c == b"{":
            depth += 1
        elif c == b"}":
            if skipping is not None and depth == skipping:
                skipping = None
            depth -= 1
        elif c == b"\\":
            m = re.match(rb"\\([a-zA-Z]+)(-?\d+)? ?", data[i:i + 64])
            if m:
                if m.group(1) == b"bin" and m.group(2):
                    length = m.end() + max(0, int(m.group(2)))
                    out += data[i:i + length]
                    i += length
                    continue
                if m.group(1) in NOT_TEXT and skipping is None:
                    skipping = depth
                out += m.group(0)
                i += m.end()
                continue
            out += data[i:i + 2]
            i += 2
            continue
        elif c == b" " and skipping is None:
            j = i
            while j < n and data[j:j + 1] == b" ":
                j += 1
            if j - i >= 2:
                out += b"{ }" * (j - i)
                i = j
                continue
        out += c
        i += 1
    return bytes(out)


def given_to_libreoffice(path, out_dir, rtf_margins, apart):
    """The file as LibreOffice is given it: as it is, or a copy with RTF's
    default margins written in or its runs of spaces written apart."""
    if not (rtf_margins or apart):
        return path
    with open(path, "rb") as f:
        data = f.read()
    if rtf_margins and not MARGIN_WORDS.search(data):
        header = re.match(rb"\{\\rtf\d*\s?", data)
        if header is not None:
            data = data[:header.end()] + RTF_DEFAULT_MARGINS + data[header.end():]
    if apart:
        data = spaces_apart(data)
    copy = os.path.join(out_dir, os.path.basename(path))
    with open(copy, "wb") as f:
        f.write(data)
    return copy


def rtf_files(arguments):
    for arg in arguments:
        paths = [arg] if os.path.isfile(arg) else sorted(os.path.join(arg, n) for n in os.listdir(arg))
        for path in paths:
            if os.path.isfile(path):
                with open(path, "rb") as f:
                    if f.read(5) == b"{\\rtf":
                        yield path


def percent(agreeing, compared):
    return "%6.1f %%" % (100.0 * agreeing / compared) if compared else "     - "


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--rtfconv", default=os.path.join(os.path.dirname(__file__), "..", "build", "bin", "rtfconv"))
    parser.add_argument("--self", action="store_true", help="judge LibreOffice against itself")
    parser.add_argument("--keep", help="keep the PDFs in this folder")
    parser.add_argument("--reuse", action="store_true",
                        help="use LibreOffice's PDFs already kept in the --keep folder")
    parser.add_argument("--rtf-margins", action="store_true",
                        help="give LibreOffice RTF's default margins where a file gives none")
    parser.add_argument("--spaces-apart", action="store_true",
                        help="give LibreOffice each run of spaces written one group a space")
    parser.add_argument("--missed", action="store_true", help="print what each file misses, not percentages")
    parser.add_argument("paths", nargs="+")
    args = parser.parse_args()

    work = args.keep or tempfile.mkdtemp(prefix="judge-layout-")
    profile = tempfile.mkdtemp(prefix="judge-layout-profile-")
    os.makedirs(work, exist_ok=True)
    totals = {m: [0, 0] for m in MEASURES}
    print("%-48s" % "file" + "".join("%9s" % m for m in MEASURES))
    try:
        for path in rtf_files(args.paths):
            name = os.path.splitext(os.path.basename(path))[0]
            theirs_dir = os.path.join(work, "libreoffice" + ("-rtf-margins" if args.rtf_margins else "") +
                                      ("-spaces-apart" if args.spaces_apart else ""))
            os.makedirs(theirs_dir, exist_ok=True)
            kept = os.path.join(theirs_dir, name + ".pdf")
            if args.reuse and os.path.exists(kept):
                theirs_pdf = kept
            else:
                given = given_to_libreoffice(path, profile, args.rtf_margins, args.spaces_apart)
                theirs_pdf = libreoffice_pdf(given, theirs_dir, profile)
            if theirs_pdf is None:
                print("%-48s LibreOffice made no PDF" % name[:48])
                continue
            if args.self:
                ours_pdf = theirs_pdf
            else:
                ours_pdf = os.path.join(work, name + ".pdf")
                done = subprocess.run([args.rtfconv, "--to", "pdf", path, ours_pdf], capture_output=True,
                                      timeout=300, check=False)
                if done.returncode != 0:
                    print("%-48s rtfconv failed: %s" % (name[:48], done.stderr.decode(errors="replace").strip()))
                    totals["text"][1] += len(read_words(theirs_pdf))
                    continue
            counts = judge(read_words(ours_pdf), read_words(theirs_pdf))
            for m in MEASURES:
                totals[m][0] += counts[m][0]
                totals[m][1] += counts[m][1]
            if args.missed:
                print("%-48s" % name[:48] + "".join("%9d" % (counts[m][1] - counts[m][0]) for m in MEASURES))
            else:
                print("%-48s" % name[:48] + "".join("%9s" % percent(*counts[m]).strip() for m in MEASURES))
    finally:
        shutil.rmtree(profile, ignore_errors=True)
        if not args.keep:
            shutil.rmtree(work, ignore_errors=True)
    print("%-48s" % "all" + "".join("%9s" % percent(*totals[m]).strip() for m in MEASURES))
    print("compared:" + " ".join("%s %d" % (m, totals[m][1]) for m in MEASURES))


if __name__ == "__main__":
    sys.exit(main())
