#!/usr/bin/env python3
"""Draws Robby, the talking character, and writes resources/Robby.acs.

The file format is documented in docs/character-file.md. Run from anywhere:
tools/draw-character.py. The result is committed.
"""
import json
from pathlib import Path

OUT = Path(__file__).resolve().parent.parent / "resources" / "Robby.acs"
W, H = 128, 160


def robot(mouth="closed", eyes="open", book=None, arm="down"):
    parts = []
    # antenna and head
    parts.append('<line x1="64" y1="8" x2="64" y2="22" stroke="#3a4450" stroke-width="3"/>')
    parts.append('<circle cx="64" cy="8" r="5" fill="#e04040" stroke="#3a4450" stroke-width="2"/>')
    parts.append('<rect x="34" y="22" width="60" height="46" rx="10" fill="#a9b6c8" stroke="#3a4450" stroke-width="3"/>')
    if eyes == "open":
        parts.append('<circle cx="51" cy="42" r="6" fill="#40c0ff" stroke="#1a3a50" stroke-width="2"/>')
        parts.append('<circle cx="77" cy="42" r="6" fill="#40c0ff" stroke="#1a3a50" stroke-width="2"/>')
    else:
        parts.append('<path d="M45 42h12M71 42h12" stroke="#1a3a50" stroke-width="3"/>')
    if mouth == "open":
        parts.append('<ellipse cx="64" cy="57" rx="9" ry="5" fill="#3a1a1a" stroke="#3a4450" stroke-width="2"/>')
    else:
        parts.append('<path d="M54 57h20" stroke="#3a4450" stroke-width="3" stroke-linecap="round"/>')
    # body
    parts.append('<rect x="40" y="72" width="48" height="56" rx="8" fill="#8d9bb0" stroke="#3a4450" stroke-width="3"/>')
    parts.append('<circle cx="64" cy="92" r="6" fill="#ffd84a" stroke="#3a4450" stroke-width="2"/>')
    # legs
    parts.append('<rect x="46" y="128" width="12" height="24" rx="3" fill="#6b788c" stroke="#3a4450" stroke-width="2"/>')
    parts.append('<rect x="70" y="128" width="12" height="24" rx="3" fill="#6b788c" stroke="#3a4450" stroke-width="2"/>')
    # arms
    if book:
        parts.append('<path d="M40 82 L26 104 L44 110" fill="none" stroke="#3a4450" stroke-width="5" stroke-linecap="round"/>')
        parts.append('<path d="M88 82 L102 104 L84 110" fill="none" stroke="#3a4450" stroke-width="5" stroke-linecap="round"/>')
        # an open book
        parts.append('<path d="M64 102 Q48 96 30 100 L30 124 Q48 120 64 126 Z" fill="#ffffff" stroke="#5a3a10" stroke-width="2"/>')
        parts.append('<path d="M64 102 Q80 96 98 100 L98 124 Q80 120 64 126 Z" fill="#ffffff" stroke="#5a3a10" stroke-width="2"/>')
        lines = "".join(f'<path d="M36 {106 + 5 * i}h22M70 {106 + 5 * i}h22" stroke="#7a7a7a" stroke-width="1.5"/>' for i in range(3))
        parts.append(lines)
        if book == "turn":
            parts.append('<path d="M64 102 Q74 88 86 92 L86 116 Q74 112 64 126 Z" fill="#f4f0e0" stroke="#5a3a10" stroke-width="2"/>')
    elif arm == "wave":
        parts.append('<path d="M40 82 L26 112" stroke="#3a4450" stroke-width="5" stroke-linecap="round"/>')
        parts.append('<path d="M88 82 L108 60" stroke="#3a4450" stroke-width="5" stroke-linecap="round"/>')
        parts.append('<circle cx="110" cy="56" r="6" fill="#a9b6c8" stroke="#3a4450" stroke-width="2"/>')
    else:
        parts.append('<path d="M40 82 L28 112M88 82 L100 112" stroke="#3a4450" stroke-width="5" stroke-linecap="round"/>')
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{W}" height="{H}" viewBox="0 0 {W} {H}">'
            + "".join(parts) + "</svg>")


FRAMES = {
    "stand": robot(),
    "blink": robot(eyes="closed"),
    "wave": robot(arm="wave"),
    "speak-open": robot(mouth="open"),
    "read": robot(book="open"),
    "read-turn": robot(book="turn"),
    "read-blink": robot(book="open", eyes="closed"),
}

ANIMATIONS = {
    "show": {"loop": False, "steps": [{"frame": "wave", "ms": 400}, {"frame": "stand", "ms": 300},
                                      {"frame": "wave", "ms": 400}, {"frame": "stand", "ms": 200}]},
    "read": {"loop": True, "steps": [{"frame": "read", "ms": 1800}, {"frame": "read-blink", "ms": 150},
                                     {"frame": "read", "ms": 1200}, {"frame": "read-turn", "ms": 350}]},
    "speak": {"loop": True, "steps": [{"frame": "speak-open", "ms": 160}, {"frame": "stand", "ms": 140}]},
    "idle": {"loop": True, "steps": [{"frame": "stand", "ms": 2500}, {"frame": "blink", "ms": 150}]},
}

if __name__ == "__main__":
    document = {"format": "scrivane-character", "version": 1, "name": "Robby", "width": W, "height": H,
                "frames": FRAMES, "animations": ANIMATIONS}
    OUT.write_text(json.dumps(document, ensure_ascii=False, indent=1) + "\n")
