#!/usr/bin/env python3
"""Writes the document that docs/screenshot.png shows: a title, bold and
coloured words, a bulleted list, a table and a picture (the About box's robot)."""
import pathlib, sys

root = pathlib.Path(__file__).resolve().parent.parent
picture = (root / 'resources/pictures/about-robot.jpg').read_bytes()
hexdata = picture.hex()
hexlines = '\n'.join(hexdata[i:i + 128] for i in range(0, len(hexdata), 128))

def bullet(text):
    return ("{\\pntext\\f1\\'b7\\tab}{\\*\\pn\\pnlvlblt\\pnf1\\pnindent360{\\pntxtb\\'b7}}"
            "\\fi-360\\li720 " + text + "\\par\n")

rtf = ("{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Liberation Sans;}{\\f1\\fcharset2 Symbol;}"
       "{\\f2\\froman Liberation Serif;}}\n"
       "{\\colortbl;\\red31\\green78\\blue160;\\red192\\green32\\blue32;\\red24\\green128\\blue56;}\n"
       "\\pard\\qc\\f2\\fs44\\b\\cf1 Carnet de voyage\\b0\\cf0\\par\n"
       "\\pard\\f0\\fs22 Trois jours \\'e0 Lyon : des \\b traboules\\b0  du Vieux-Lyon aux quais du Rh\\'f4ne, "
       "avec un \\cf2\\b d\\'e9tour obligatoire\\b0\\cf0  par les bouchons et un \\i caf\\'e9\\i0  "
       "sur la \\cf3 place Bellecour\\cf0 .\\par\n"
       "\\pard\\f0 \\par\n"
       "\\pard" + bullet("Vendredi : Fourvi\\'e8re et le th\\'e9\\'e2tre antique")
       + bullet("Samedi : la Croix-Rousse et ses pentes")
       + bullet("Dimanche : le march\\'e9 Saint-Antoine") +
       "\\pard\\par\n"
       "\\trowd\\trgaph108\\cellx2600\\cellx4400\\cellx6200\n"
       "\\pard\\intbl\\b Jour\\b0\\cell\\b Trajet\\b0\\cell\\b Budget\\b0\\cell\\row\n"
       "\\trowd\\trgaph108\\cellx2600\\cellx4400\\cellx6200\n"
       "\\pard\\intbl Vendredi\\cell 6 km\\cell 45 \\'80\\cell\\row\n"
       "\\trowd\\trgaph108\\cellx2600\\cellx4400\\cellx6200\n"
       "\\pard\\intbl Samedi\\cell 9 km\\cell 60 \\'80\\cell\\row\n"
       "\\pard\\par\n"
       "\\pard\\qc{\\pict\\jpegblip\\picw387\\pich215\\picwgoal3870\\pichgoal2150\n" + hexlines + "\n}\\par\n"
       "}\n")
out = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else root / 'docs/screenshot-document.rtf'
out.write_text(rtf, encoding='ascii')
