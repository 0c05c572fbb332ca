#!/usr/bin/env bash
# Draws the program's icon and the pictures of the About box and the banner
# window with ImageMagick. The results are committed; run again only after
# changing a drawing.
set -euo pipefail
out="$(cd "$(dirname "$0")/.." && pwd)/resources"
mkdir -p "$out/pictures"
font=$(fc-match -f '%{file}' 'Liberation Sans:bold')

# The icon: 32 x 32, black, crossed by a white band over rows 15 to 25.
convert -size 32x32 xc:black -fill white -draw "rectangle 0,15 31,25" \
  -colors 16 -type Palette PNG8:"$out/mainicon.png"

# Image1, 387 x 215: a robot with a welcome bubble, beside the title artwork.
convert -size 387x215 xc:'#eef4ff' \
  -fill '#9aa7b8' -stroke '#3a4450' -strokewidth 2 \
  -draw "roundrectangle 30,60 100,120 10,10" \
  -draw "roundrectangle 40,125 90,190 8,8" \
  -draw "line 65,60 65,45" -fill '#e04040' -draw "circle 65,42 65,36" \
  -fill '#40c0ff' -draw "circle 50,85 50,78" -draw "circle 80,85 80,78" \
  -fill '#3a4450' -draw "rectangle 52,103 78,108" \
  -fill '#9aa7b8' -draw "line 40,140 20,165" -draw "line 90,140 110,120" \
  -fill white -stroke '#3a4450' -draw "roundrectangle 8,8 128,38 10,10" \
  -stroke none -fill '#203060' -font "$font" -pointsize 15 -annotate +18+29 'Bienvenue !' \
  -fill '#1f5fbf' -pointsize 30 -annotate +160+95 'Scrivane' \
  -fill '#e08000' -pointsize 18 -annotate +165+125 'Edition 2006' \
  -quality 90 "$out/pictures/about-robot.jpg"

# Image2, 368 x 161: the maker's logo and slogan.
convert -size 368x161 xc:white \
  -fill '#1f5fbf' -draw "circle 60,70 60,25" -fill white -font "$font" -pointsize 40 -annotate +44+85 'K' \
  -fill '#203060' -pointsize 34 -annotate +125+75 ':: Karvelo ::' \
  -fill '#2a8a2a' -pointsize 15 -annotate +125+105 'Des logiciels simples pour tous' \
  -quality 90 "$out/pictures/about-logo.jpg"

# Banner, 468 x 60.
convert -size 468x60 gradient:'#1f5fbf'-'#102040' \
  -fill white -font "$font" -pointsize 22 -annotate +10+27 ':: Karvelo ::' \
  -fill '#ffd84a' -pointsize 12 -annotate +200+22 'www.karvelo.example.org' \
  -fill white -pointsize 11 -annotate +10+50 'Nos sites et nos logiciels pour vous simplifier la vie' \
  -quality 90 "$out/pictures/banner.jpg"
