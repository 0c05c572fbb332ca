#!/usr/bin/env python3
"""Writes an RTF file of French text with formatting, for benchmarks.

usage: bench/make-rtf.py OUTPUT TEXT_BYTES
The file holds about TEXT_BYTES of text; formatting roughly doubles its size.
"""
import sys

WORDS = ("le vif renard brun saute par-dessus le chien paresseux été comme hiver "
         "à l'école où l'élève étudie la leçon de français avec son maître").split()


def main():
    out, target = sys.argv[1], int(sys.argv[2])
    parts = ["{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fnil\\fcharset0 Arial;}"
             "{\\f1\\fnil\\fcharset0 Liberation Serif;}}\r\n{\\colortbl ;\\red255\\green0\\blue0;}\r\n"]
    text = 0
    i = 0
    while text < target:
        words = []
        for j in range(14):
            w = WORDS[(i * 7 + j) % len(WORDS)]
            enc = "".join(c if ord(c) < 128 else "\\'%02x" % c.encode("cp1252")[0] for c in w)
            style = (i + j) % 6
            if style == 0:
                enc = "{\\b " + enc + "}"
            elif style == 1:
                enc = "{\\i\\cf1 " + enc + "}"
            elif style == 2:
                enc = "{\\f1\\fs28 " + enc + "}"
            words.append(enc)
            text += len(w) + 1
        parts.append("\\pard\\ql\\plain\\f0\\fs20 " + " ".join(words) + "\\par\r\n")
        i += 1
    parts.append("}\r\n")
    with open(out, "w", encoding="ascii") as f:
        f.write("".join(parts))


if __name__ == "__main__":
    main()
