#!/usr/bin/env bash
# rtfconv --to pdf: the document's own paper and margins, or RTF's defaults;
# its text extractable, its fonts embedded; a file that is no text refused.
set -uo pipefail
rtfconv=$1 fixtures=$2
source "$(dirname "$0")/../e2e/lib.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen

"$rtfconv" --to pdf "$fixtures/paragraph-spacing-tabs.rtf" "$work/a.pdf" 2>/dev/null
check "A4 as the file says" grep -q "Page size: *595.* x 842" <(pdfinfo "$work/a.pdf")
text=$(pdftotext -layout "$work/a.pdf" -)
check "its text can be read" grep -q "Titre espacé" <<<"$text"
# The right stop at 8000 twips from the margin: "12" ends at 56.7 + 400 points, after its dots.
end=$(pdftotext -bbox "$work/a.pdf" - | grep -m1 '>12<' | sed 's/.*xMax="\([0-9.]*\)".*/\1/')
check "a right tab stop ends its text at the stop (at $end)" awk -v x="$end" 'BEGIN { exit !(x > 455 && x < 458) }'
check "its leader's dots are drawn" grep -Eq "Chapitre un( *\.){10}" <<<"$text"
check "every font embedded" test -z "$(pdffonts "$work/a.pdf" | awk 'NR > 2 && $(NF-4) != "yes"')"
# The left margin of 1134 twips is 56.7 points.
x=$(pdftotext -bbox "$work/a.pdf" - | grep -m1 '>Titre<' | sed 's/.*xMin="\([0-9.]*\)".*/\1/')
check "the file's left margin (56.7 pt, text at $x)" awk -v x="$x" 'BEGIN { exit !(x > 56 && x < 58) }'

# Stops stand from the margin (90 pt) whatever the indent, and a right stop
# past the right margin (at 522 pt) ends its text there, on its own line.
"$rtfconv" --to pdf "$fixtures/tab-stops-from-the-margin.rtf" "$work/t.pdf" 2>/dev/null
box() { pdftotext -bbox "$work/t.pdf" - | grep -m1 ">$1<" | sed 's/.*xMin="\([0-9.]*\)" yMin="\([0-9.]*\)" xMax="\([0-9.]*\)".*/\1 \2 \3/'; }
read -r _ y2 x2 <<<"$(box 2)"; read -r _ yl _ <<<"$(box Level1)"
check "an indented paragraph's right stop at 8000 twips (2 ends at $x2)" awk -v x="$x2" 'BEGIN { exit !(x > 488 && x < 491) }'
check "its number on its line" test "${y2%.*}" = "${yl%.*}"
read -r _ y3 x3 <<<"$(box 3)"; read -r _ yp _ <<<"$(box Past)"
check "a right stop past the margin ends the text at the margin (3 ends at $x3)" awk -v x="$x3" 'BEGIN { exit !(x > 520 && x < 523) }'
check "its number on its line" test "${y3%.*}" = "${yp%.*}"
read -r x4 _ _ <<<"$(box 4)"
check "an indented paragraph's left stop at 3000 twips (4 starts at $x4)" awk -v x="$x4" 'BEGIN { exit !(x > 239 && x < 241) }'
read -r _ y5 x5 <<<"$(box 5)"; read -r _ yh _ <<<"$(box Hanging)"
check "a hanging first line's right stop on the margin (5 ends at $x5)" awk -v x="$x5" 'BEGIN { exit !(x > 520 && x < 523) }'
check "its number on its line" test "${y5%.*}" = "${yh%.*}"
# Without stops of its own, a paragraph's text goes to the default stops
# from the margin (every 36 pt), a hanging first line to its indent first
# (at the margin for one that hangs into the margin).
defaults=""
for word in Un Deux Trois Cinq Marge; do read -r x _ _ <<<"$(box "$word")"; defaults+="$(printf '%.0f' "$x") "; done
check "the default stops and a hanging indent's ($defaults)" test "$defaults" = "126 126 126 162 90 "

# An unbreakable space keeps its width in a justified line (3 pt at 12 pt),
# the other spaces taking the line's room: the gap before ";" stays narrow.
"$rtfconv" --to pdf "$fixtures/unbreakable-spaces-justified.rtf" "$work/u.pdf" 2>/dev/null
gaps=$(pdftotext -bbox "$work/u.pdf" - | sed -n 's/.*xMin="\([0-9.]*\)".*xMax="\([0-9.]*\)".*>\(.*\)<.*/\1 \2 \3/p' |
    awk '$3 == "extraordinairement" && !a { a = $2 } $3 == ";" && a && !b { b = $1; e = $2 } $3 == "incompréhensiblement" && e && !c { c = $1 }
         END { printf "%.1f %.1f", b - a, c - e }')
read -r before after <<<"$gaps"
check "an unbreakable space unstretched in a justified line (${before:-?} pt before ;, ${after:-?} after)" \
    awk -v b="${before:-0}" -v a="${after:-0}" 'BEGIN { exit !(b > 2.5 && b < 3.8 && a > 30) }'

# A picture floating in front of the text stands where its shape says and
# moves no text: the first line at the top margin (56.7 pt), the picture
# drawn at the page's right, 2 cm from the top.
"$rtfconv" --to pdf "$fixtures/picture-floating.rtf" "$work/f.pdf" 2>/dev/null
y=$(pdftotext -bbox "$work/f.pdf" - | grep -m1 '>Une<' | sed 's/.*yMin="\([0-9.]*\)".*/\1/')
check "the text under a floating picture not moved (first line at $y)" awk -v y="${y:-0}" 'BEGIN { exit !(y > 56 && y < 58.5) }'
check "both floating pictures drawn" test "$(pdfimages -list "$work/f.pdf" | tail -n +3 | wc -l)" = 2
# Its place: the page rendered, the picture's blue at (7371 + 100) twips
# across and 1500 down, none at the left margin's top.
pdftoppm -r 72 -f 1 -l 1 -x 370 -y 75 -W 1 -H 1 "$work/f.pdf" "$work/fp" 2>/dev/null
read -r red _ blue <<<"$(od -An -tu1 -j $(( $(wc -c <"$work/fp-1.ppm") - 3 )) "$work/fp-1.ppm")"
check "the page's picture at its place (colour $red … $blue there)" awk -v r="${red:-255}" -v b="${blue:-0}" 'BEGIN { exit !(r < 80 && b > 150) }'
# A metafile floats so too: its red square at (7371 + 200) twips across and
# 960 down, the text under it where it was.
"$rtfconv" --to pdf "$fixtures/picture-floating-metafile.rtf" "$work/fm.pdf" 2>/dev/null
y=$(pdftotext -bbox "$work/fm.pdf" - | grep -m1 '>Une<' | sed 's/.*yMin="\([0-9.]*\)".*/\1/')
check "the text under a floating metafile not moved (first line at $y)" awk -v y="${y:-0}" 'BEGIN { exit !(y > 56 && y < 58.5) }'
pdftoppm -r 72 -f 1 -l 1 -x 378 -y 48 -W 1 -H 1 "$work/fm.pdf" "$work/fmp" 2>/dev/null
read -r red green _ <<<"$(od -An -tu1 -j $(( $(wc -c <"$work/fmp-1.ppm") - 3 )) "$work/fmp-1.ppm")"
check "the metafile at its place (colour $red $green there)" awk -v r="${red:-0}" -v g="${green:-255}" 'BEGIN { exit !(r > 200 && g < 80) }'

# A table's first row kept on one page (\trkeep) goes whole to the next page
# rather than being split at the foot of the first.
"$rtfconv" --to pdf "$fixtures/table-row-kept.rtf" "$work/k.pdf" 2>/dev/null
check "a kept row starts the next page" grep -q "^Gardée" <(pdftotext -f 2 -l 2 "$work/k.pdf" - | head -1)
check "nothing of it on the first" test -z "$(pdftotext -f 1 -l 1 "$work/k.pdf" - | grep "de la cellule")"
# A later row goes there with the rest of its table, under the table's header row.
"$rtfconv" --to pdf "$fixtures/table-later-row-kept.rtf" "$work/l.pdf" 2>/dev/null
second=$(pdftotext -f 2 -l 2 -layout "$work/l.pdf" - | grep . | head -2)
check "a kept later row starts the next page under the header row" \
    test "$(sed -n 1p <<<"$second" | awk '{ print $1 }') $(sed -n 2p <<<"$second" | awk '{ print $1 }')" = "En-tête Gardée"
check "nothing of it on the first" test -z "$(pdftotext -f 1 -l 1 "$work/l.pdf" - | grep "rangée")"
check "the rows before it on the first" grep -q "Ligne courte 2" <(pdftotext -f 1 -l 1 "$work/l.pdf" -)
# The table cut in two on paper is not the document's: the pages printed
# after it, from pieces of the document further on, hold each paragraph once.
{ sed '$ s/}$//' "$fixtures/table-later-row-kept.rtf"
  for i in $(seq 1 4000); do printf '\\pard Paragraphe %d plus loin, une fois.\\par\n' "$i"; done
  echo '}'; } >"$work/long.rtf"
"$rtfconv" --to pdf "$work/long.rtf" "$work/long.pdf" 2>/dev/null
# A long table of kept rows of several lines, cut page after page, each row once.
{ printf '{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Liberation Serif;}}\\f0\\fs24\n'
  printf '\\trowd\\trhdr\\cellx3000\\cellx9000\\pard\\intbl T\\cell\\pard\\intbl En-tete\\cell\\row\n'
  for i in $(seq 1 300); do
    printf '\\trowd\\trkeep\\cellx3000\\cellx9000\\pard\\intbl Rang %d\\cell\\pard\\intbl a\\line b\\line c\\line d\\cell\\row\n' "$i"
  done
  echo '\\pard Fin.\\par}'; } >"$work/rows.rtf"
timeout 120 "$rtfconv" --to pdf "$work/rows.rtf" "$work/rows.pdf" 2>/dev/null
check "a long table of kept rows, each row printed once" \
    test "$(pdftotext "$work/rows.pdf" - | grep -o '^Rang [0-9]*' | sort -u | wc -l) $(pdftotext "$work/rows.pdf" - | grep -c '^Rang [0-9]*')" = "300 300"
check "each paragraph after the cut table printed once" \
    test "$(pdftotext "$work/long.pdf" - | grep -o 'Paragraphe [0-9]* plus' | sort -u | wc -l) $(pdftotext "$work/long.pdf" - | grep -c 'Paragraphe [0-9]* plus')" = "4000 4000"

"$rtfconv" --to pdf "$fixtures/character-formats.rtf" "$work/b.pdf" 2>/dev/null
check "US Letter by default" grep -q "Page size: *612 x 792" <(pdfinfo "$work/b.pdf")
x=$(pdftotext -bbox "$work/b.pdf" - | grep -m1 '<word' | sed 's/.*xMin="\([0-9.]*\)".*/\1/')
check "RTF's default left margin (90 pt, text at $x)" awk -v x="$x" 'BEGIN { exit !(x > 89 && x < 91) }'
# Small capitals: "petites" as capitals, the small ones at 0.8 of 12 pt (the
# word 40 pt wide, as LibreOffice sets it); a superscript at 7 pt.
width=$(pdftotext -bbox "$work/b.pdf" - | grep -m1 '>PETITES<' | sed 's/.*xMin="\([0-9.]*\)".*xMax="\([0-9.]*\)".*/\1 \2/' | awk '{ print $2 - $1 }')
check "small capitals at their size (PETITES ${width:-missing} pt wide)" awk -v w="${width:-0}" 'BEGIN { exit !(w > 38 && w < 42) }'
height=$(pdftotext -bbox "$work/b.pdf" - | grep -m1 '>2<' | sed 's/.*yMin="\([0-9.]*\)".*yMax="\([0-9.]*\)".*/\1 \2/' | awk '{ print $2 - $1 }')
check "a superscript at 58 % of its size (its box ${height:-missing} pt tall)" awk -v h="${height:-0}" 'BEGIN { exit !(h > 7.3 && h < 8.3) }'

"$rtfconv" --to pdf "$fixtures/headers-footers.rtf" "$work/h.pdf" 2>/dev/null
first=$(pdftotext -f 1 -l 1 -layout "$work/h.pdf" -) second=$(pdftotext -f 2 -l 2 -layout "$work/h.pdf" -)
check "the first page's own header" grep -q "Première page" <<<"$first"
check "only there" test -z "$(grep "Première page" <<<"$second")"
check "the header's page fields on page 2" grep -q "Rapport annuel – page 2 sur 2" <<<"$second"
check "no footer on a title page without one of its own" test -z "$(grep "Pied de page" <<<"$first")"
check "the footer's page number" grep -q "Pied de page 2" <<<"$second"
# The header at 720 twips from the top of the paper, the footer ending 720 twips from its bottom.
y=$(pdftotext -f 2 -l 2 -bbox "$work/h.pdf" - | grep -m1 '>Rapport<' | sed 's/.*yMin="\([0-9.]*\)".*/\1/')
check "the header 36 pt from the top (at $y)" awk -v y="$y" 'BEGIN { exit !(y > 35 && y < 38) }'
x=$(pdftotext -f 2 -l 2 -bbox "$work/h.pdf" - | grep -m1 '>Rapport<' | sed 's/.*xMin="\([0-9.]*\)".*/\1/')
check "the header at the left margin, nothing before it (at $x)" awk -v x="$x" 'BEGIN { exit !(x > 71.5 && x < 72.5) }'
y=$(pdftotext -f 2 -l 2 -bbox "$work/h.pdf" - | grep -m1 '>Pied<' | sed 's/.*yMax="\([0-9.]*\)".*/\1/')
check "the footer ending 36 pt from the bottom (at $y)" awk -v y="$y" 'BEGIN { exit !(y > 745 && y < 757) }'
# The first paragraph's space before (36 pt) below the top margin (72 pt).
y=$(pdftotext -f 1 -l 1 -bbox "$work/h.pdf" - | grep -m1 '>Un<' | sed 's/.*yMin="\([0-9.]*\)".*/\1/')
check "the first paragraph's space before (text at $y)" awk -v y="$y" 'BEGIN { exit !(y > 107 && y < 110) }'
check "ligatures read back as their letters" grep -q "efficace et difficile" <<<"$first"

# A first page's footer is the first page's only where the section has a
# title page (\titlepg): without one, the first page has the running footer.
"$rtfconv" --to pdf "$fixtures/first-page-footer-without-title-page.rtf" "$work/f.pdf" 2>/dev/null
check "without a title page, page 1 has the running footer" grep -q "Pied courant" <(pdftotext "$work/f.pdf" -)

# A footer's right stop on the right margin (8504 twips, 425.2 pt, of a text
# 425 points wide once in whole points) ends its text there, on its line:
# "10" went to a line of its own.
"$rtfconv" --to pdf "$fixtures/footer-right-stop-on-the-margin.rtf" "$work/r.pdf" 2>/dev/null
footer=$(pdftotext -f 1 -l 1 -layout "$work/r.pdf" - | grep "www.example.org")
check "the footer's page count on its line" grep -q "Page 1 of 10" <<<"$footer"

# Footnotes at the foot of the page of their mark, below its text, each
# page's text ending above them; an endnote (\ftnalt) after the text.
{
    printf '{\\rtf1\\ansi\\ftnbj '
    for i in $(seq 1 24); do
        before=$(printf 'des mots qui remplissent la ligne %.0s' $(seq 1 $((6 + i % 5))))
        printf '\\pard\\sa120 Paragraphe %d, %s Marque%d{\\super\\chftn}{\\footnote\\pard\\fs20{\\super\\chftn} Texte de la note%d, '"$(printf 'assez long pour prendre deux lignes %.0s' $(seq 1 5))"'.} %s\\par\n' "$i" "$before" "$i" "$i" "$before"
    done
    printf '\\pard La fin Marque99{\\super\\chftn}{\\footnote\\ftnalt\\pard Texte de la note99 de fin.}\\par}'
} >"$work/n.rtf"
"$rtfconv" --to pdf "$work/n.rtf" "$work/n.pdf" 2>/dev/null
pages=$(pdfinfo "$work/n.pdf" | awk '/^Pages/ { print $2 }')
pageOf() { for p in $(seq 1 "$pages"); do pdftotext -f "$p" -l "$p" "$work/n.pdf" - | grep -qw "$1" && { echo "$p"; return; }; done; }
misplaced="" below=""
for i in 1 5 9 13 17 21 24; do
    mark=$(pageOf "Marque$i") note=$(pageOf "note$i")
    [ -n "$mark" ] && [ "$mark" = "$note" ] || misplaced+=" $i($mark/$note)"
    # Below every line of the page's text.
    lowest=$(pdftotext -f "$mark" -l "$mark" -bbox "$work/n.pdf" - | grep -E '>(Paragraphe|Marque[0-9]+|remplissent)<' | sed 's/.*yMax="\([0-9.]*\)".*/\1/' | sort -n | tail -1)
    top=$(pdftotext -f "$mark" -l "$mark" -bbox "$work/n.pdf" - | grep -m1 ">note$i,<" | sed 's/.*yMin="\([0-9.]*\)".*/\1/')
    awk -v l="$lowest" -v t="$top" 'BEGIN { exit !(t > l) }' || below+=" $i($top<$lowest)"
done
check "each footnote on its mark's page (pages: $pages)" test -z "$misplaced"
check "below the page's text" test -z "$below"
check "the endnote after the text, on the last page" test "$(pageOf 'note99')" = "$pages"
check "each note printed once" test "$(pdftotext "$work/n.pdf" - | grep -c 'Texte de la note')" = 25
words=$(pdftotext "$work/n.pdf" - | grep -o remplissent | wc -l)
check "the text whole ($words of 388 words)" test "$words" = 388
# A running head's space after it and the line under it keep the text off
# them: head at 31.2 pt, its line 14 pt, the line under it 3 pt below, 10 pt
# after: the text from 58.8 pt down (it started right under the head's words).
"$rtfconv" --to pdf "$fixtures/header-space-below.rtf" "$work/hs.pdf" 2>/dev/null
y=$(pdftotext -bbox "$work/hs.pdf" - | grep -m1 '>Premier<' | sed 's/.*yMin="\([0-9.]*\)".*/\1/')
check "the text below the head's line and space (at ${y:-none} pt)" awk -v y="${y:-0}" 'BEGIN { exit !(y > 58 && y < 62) }'

# A row whose second cell is empty (its paragraph in 9 pt, as the other
# cells' text) is as tall as the rows around it: the empty paragraph took
# the default face's 12 pt.
"$rtfconv" --to pdf "$fixtures/table-empty-cell-height.rtf" "$work/ec.pdf" 2>/dev/null
rows=$(pdftotext -bbox "$work/ec.pdf" - | sed -n 's/.*yMin="\([0-9.]*\)".*>\(UN\|DEUX\|TROIS\)<.*/\1/p' | tr '\n' ' ')
check "a row with an empty cell as tall as the others (rows at $rows)" awk -v r="$rows" 'BEGIN { split(r, y, " "); d = (y[3] - y[2]) - (y[2] - y[1]); exit !(d < 0.5 && d > -0.5) }'

# An empty paragraph is as tall as its own mark (8 pt here), not as the
# 24 pt text before it: "Suite" 28 pt plus a line of 8 pt below "Grand".
printf '{\\rtf1\\ansi{\\fonttbl{\\f0\\froman Liberation Serif;}}\\f0\\fs48 Grand\\par\\fs16\\par\\fs48 Suite\\par}' >"$work/em.rtf"
"$rtfconv" --to pdf "$work/em.rtf" "$work/em.pdf" 2>/dev/null
gap=$(pdftotext -bbox "$work/em.pdf" - | sed -n 's/.*yMin="\([0-9.]*\)".*>\(Grand\|Suite\)<.*/\1/p' | tr '\n' ' ' | awk '{ printf "%.1f", $2 - $1 }')
check "an empty paragraph as tall as its mark (Suite $gap pt below Grand)" awk -v g="${gap:-0}" 'BEGIN { exit !(g > 34 && g < 40) }'

# Footnotes numbered anew on each page (\ftnrstpg): the marks in the text
# and before the notes at the foot count from 1 on the second page too.
marksAfter() { # pdf page pattern: the raised number set right after (or before) each word matching it
    pdftotext -f "$2" -l "$2" -bbox "$1" - | awk -F'"' -v pattern="$3" '/<word/ {
        w = $0; sub(/.*">/, "", w); sub(/<.*/, "", w)
        n++; x0[n] = $2; y0[n] = $4; x1[n] = $6; text[n] = w
    } END {
        for (i = 1; i <= n; i++) if (text[i] ~ pattern) {
            mark = "-"
            for (j = 1; j <= n; j++)
                if (text[j] ~ /^[0-9]+$/ && (x0[j] - x1[i])^2 < 0.25 && (y0[j] - y0[i])^2 < 64) mark = text[j]
                else if (text[j] ~ /^[0-9]+$/ && (x1[j] - x0[i])^2 < 30 && (y0[j] - y0[i])^2 < 4) mark = text[j]
            printf "%s ", mark
        }
    }'
}
"$rtfconv" --to pdf "$fixtures/footnotes-numbered-by-page.rtf" "$work/fp.pdf" 2>/dev/null
inText=$(marksAfter "$work/fp.pdf" 2 '^Appel[0-9]+$') atFoot=$(marksAfter "$work/fp.pdf" 2 '^Note[0-9]+$')
check "the second page's marks from 1 (${inText:-none})" test "$inText" = "1 2 3 4 5 "
check "and its notes' numbers (${atFoot:-none})" test "$atFoot" = "1 2 3 4 5 "
check "the first page's notes from 1" test "$(marksAfter "$work/fp.pdf" 1 '^Note[0-9]+$')" = "1 2 3 4 "

# Over many pieces of the page composer (some thirty pages each), a line
# after a note's mark moved to the next page: every paragraph printed.
{
    printf '{\\rtf1\\ansi '
    for i in $(seq 1 600); do
        printf '\\pard\\sa120 Suite%d '"$(printf 'une ligne de mots pour la page %.0s' $(seq 1 $((3 + i % 7))))"' fin{\\super\\chftn}{\\footnote\\pard\\fs20 Note %d.} '"$(printf 'encore des mots %.0s' $(seq 1 $((i % 11))))"'\\par\n' "$i" "$i"
    done
    printf '}'
} >"$work/m.rtf"
"$rtfconv" --to pdf "$work/m.rtf" "$work/m.pdf" 2>/dev/null
printed=$(pdftotext "$work/m.pdf" - | grep -o 'Suite[0-9]*' | sort -u | wc -l)
check "every paragraph of a long document with notes printed ($printed of 600)" test "$printed" = 600

# A section ended right before a table: the table starts the next page
# whole (its first cell alone went over, the rest of its row staying).
"$rtfconv" --to pdf "$fixtures/page-section-break-before-a-table.rtf" "$work/st.pdf" 2>/dev/null
first=$(pdftotext -f 1 -l 1 "$work/st.pdf" -) second=$(pdftotext -f 2 -l 2 "$work/st.pdf" -)
check "no cell of the table on the section's page" test -z "$(grep -E 'Un|Deux' <<<"$first")"
check "the row whole on the next page" test "$(grep -cE '^(Un|Deux)$' <<<"$second")" = 2

# Kerning kept where ligatures are not: ten capitals of 24 pt, A and V each
# 17.3 pt wide, drawn 173 pt wide without it and about 145 pt with it.
printf '{\\rtf1\\ansi{\\fonttbl{\\f0\\froman Liberation Serif;}}\\f0\\fs48 AVAVAVAVAV office\\par}' >"$work/k.rtf"
"$rtfconv" --to pdf "$work/k.rtf" "$work/k.pdf" 2>/dev/null
width=$(pdftotext -bbox "$work/k.pdf" - | grep -m1 '>AVAVAVAVAV<' | sed 's/.*xMin="\([0-9.]*\)".*xMax="\([0-9.]*\)".*/\1 \2/' | awk '{ print $2 - $1 }')
check "kerned pairs drawn closer (AVAVAVAVAV ${width:-missing} pt wide)" awk -v w="${width:-999}" 'BEGIN { exit !(w > 135 && w < 160) }'
check "and no ligature in their text" grep -q "office" <(pdftotext "$work/k.pdf" -)

# Paragraphs going on over pages, a long one over three, and some whose
# first line the layout moved to the next page: each word printed once.
{
    printf '{\\rtf1\\ansi\\qj '
    for i in $(seq 1 1500); do printf 'mot%d ' "$i"; done
    printf '\\par\\sb240 '
    for i in $(seq 1501 3000); do printf 'mot%d ' "$i"; ((i % 37 == 0)) && printf '\\par '; done
    printf '\\par}'
} >"$work/long.rtf"
"$rtfconv" --to pdf "$work/long.rtf" "$work/long.pdf" 2>/dev/null
check "a paragraph over several pages" awk '$2 >= 3 { ok = 1 } END { exit !ok }' <(pdfinfo "$work/long.pdf" | grep Pages)
repeated=$(pdftotext "$work/long.pdf" - | tr -s ' \n\f' '\n' | grep '^mot' | sort | uniq -d | head -3 | tr '\n' ' ')
words=$(pdftotext "$work/long.pdf" - | tr -s ' \n\f' '\n' | grep -c '^mot')
check "each word once (${words} of 3000, repeated: ${repeated:-none})" test "$words" = 3000 -a -z "$repeated"

# A list item's number at its first line's indent, its text at the left
# indent (\\li720\\fi-360: 18 and 36 points in from the margin of 90).
"$rtfconv" --to pdf "$fixtures/list-numbering.rtf" "$work/l.pdf" 2>/dev/null
boxes=$(pdftotext -bbox "$work/l.pdf" -)
at=()
for word in '1)' Premier '(a)'; do
    at+=("$(grep -m1 -F ">$word<" <<<"$boxes" | sed 's/.*xMin="\([0-9.]*\)".*/\1/')")
done
check "the number at the first line's indent (1) at ${at[0]:-none})" awk -v x="${at[0]:-0}" 'BEGIN { exit !(x > 107 && x < 109) }'
check "the text at the left indent (at ${at[1]:-none})" awk -v x="${at[1]:-0}" 'BEGIN { exit !(x > 125 && x < 127) }'
check "a second level's letter at its own (at ${at[2]:-none})" awk -v x="${at[2]:-0}" 'BEGIN { exit !(x > 143 && x < 145) }'

# A first line that hangs left of the text (\\li0\\fi-432) is printed in the margin, 21.6 points
# left of the 90 of the margin (the screen, without a margin, starts it at the text's edge).
printf '{\\rtf1\\pard\\li0\\fi-432 Suspendu au bord\\par}' >"$work/hang.rtf"
"$rtfconv" --to pdf "$work/hang.rtf" "$work/hang.pdf" 2>/dev/null
x=$(pdftotext -bbox "$work/hang.pdf" - | grep -m1 '>Suspendu<' | sed 's/.*xMin="\([0-9.]*\)".*/\1/')
check "a hanging first line in the margin (at ${x:-none})" awk -v x="${x:-0}" 'BEGIN { exit !(x > 68 && x < 69) }'

# A header of three lines from 708 twips reaches below the top margin of 567: the text starts under it.
"$rtfconv" --to pdf "$fixtures/header-taller-than-margin.rtf" "$work/t.pdf" 2>/dev/null
boxes=$(pdftotext -bbox "$work/t.pdf" -)
bottom=$(grep -m1 '>trois<' <<<"$boxes" | sed 's/.*yMax="\([0-9.]*\)".*/\1/')
y=$(grep -m1 '>Corps<' <<<"$boxes" | sed 's/.*yMin="\([0-9.]*\)".*/\1/')
check "the text pushed below a tall header (header ends at $bottom, text at $y)" \
    awk -v y="$y" -v b="$bottom" 'BEGIN { exit !(y >= b && y < b + 4) }'
y=$(grep '>trois<' <<<"$boxes" | tail -1 | sed 's/.*yMax="\([0-9.]*\)".*/\1/')
check "a tall footer still ending 708 twips from the bottom (at $y)" awk -v y="$y" 'BEGIN { exit !(y > 753 && y < 758) }'

# A section's header from the page its section starts on; a section without a break goes on there.
"$rtfconv" --to pdf "$fixtures/sections.rtf" "$work/s.pdf" 2>/dev/null
first=$(pdftotext -f 1 -l 1 "$work/s.pdf" -) second=$(pdftotext -f 2 -l 2 "$work/s.pdf" -)
check "a section starts a page" grep -q "Page.*2" <(pdfinfo "$work/s.pdf")
check "no header before the section that has one" test -z "$(grep "En-tête" <<<"$first")"
check "the section's header on its page" grep -q "En-tête de la partie deux" <<<"$second"
check "a section without a break on the same page" grep -q "Suite sans saut" <<<"$second"

# Lines of 12 pt in the faces that stand for Times and Helvetica are as far apart as word processors
# set them (13.8 pt in Liberation's, 14.4 in URW's; URW's Type 1 files, which carry no line, made 16.1).
printf '{\\rtf1\\ansi{\\fonttbl{\\f0 Times;}{\\f1 Helvetica;}}\\f0\\fs24 Un\\par Un\\par\\f1 Deux\\par Deux\\par}' > "$work/times.rtf"
"$rtfconv" --to pdf "$work/times.rtf" "$work/t.pdf" 2>/dev/null
for word in Un Deux; do
  gap=$(pdftotext -bbox "$work/t.pdf" - | grep ">$word<" | sed 's/.*yMin="\([0-9.]*\)".*/\1/' | awk 'NR == 1 { a = $1 } NR == 2 { print $1 - a }')
  check "lines of $word ${gap:-missing} pt apart" awk -v g="${gap:-0}" 'BEGIN { exit !(g > 13.5 && g < 14.6) }'
done

# Pages broken as word processors break them: 43 lines of exactly 15 pt fill a Letter page within
# margins of an inch; after 42, a heading kept with
# the paragraph after it, or a paragraph of two lines under widow control, goes over to the
# second page whole (without either, or when the paragraph after starts a page of its own, the
# heading ends the first page). Each word is printed once.
for kept in '\pard\keepn\sl-300 Titre\par\pard\sl-300 Suite\par' \
    '\pard\widctlpar\sl-300 Titre mot mot mot mot mot mot mot mot mot mot mot mot mot mot mot mot mot mot mot mot mot mot mot mot mot mot mot mot mot mot mot mot mot mot mot mot mot\par' \
    '\pard\sl-300 Titre\par\pard\sl-300 Suite\par' \
    '\pard\keepn\sl-300 Titre\par\pard\pagebb\sl-300 Suite\par'; do
  {
    printf '{\\rtf1\\ansi\\margt1440\\margb1440{\\fonttbl{\\f0 Times;}}\\f0\\fs24\\sl-300\\slmult0 '
    for i in $(seq 1 42); do printf 'ligne %d\\par ' "$i"; done
    printf '%s}' "$kept"
  } >"$work/keep.rtf"
  "$rtfconv" --to pdf "$work/keep.rtf" "$work/keep.pdf" 2>/dev/null
  page=2 what="${kept:5:6} at the foot of a page goes over"
  [[ $kept == *keepn* || $kept == *widctlpar* ]] || page=1 what="a plain heading stays"
  [[ $kept == *pagebb* ]] && page=1 what="a heading kept with a paragraph after a page break stays"
  check "$what" grep -q Titre <(pdftotext -f $page -l $page "$work/keep.pdf" -)
  check "printed once" test "$(pdftotext "$work/keep.pdf" - | grep -o Titre | wc -l)" = 1
  check "and the lines before it stay" grep -q "ligne 42" <(pdftotext -f 1 -l 1 "$work/keep.pdf" -)
done

# Sections in columns: two balanced columns between text across the page,
# then a page of three with a column break.
"$rtfconv" --to pdf "$fixtures/sections-columns.rtf" "$work/cols.pdf" 2>/dev/null
word() { pdftotext -f "$1" -l "$1" -bbox "$work/cols.pdf" - | grep -m1 ">$2<" |
  sed 's/.*xMin="\([0-9.]*\)" yMin="\([0-9.]*\)" xMax="[0-9.]*" yMax="\([0-9.]*\)".*/\1 \2 \3/'; }
read -r x1 y1 _ <<<"$(word 1 1.)"
read -r x7 y7 _ <<<"$(word 1 7.)"
read -r _ yi _ <<<"$(word 1 Introduction)"
read -r _ yc _ <<<"$(word 1 Conclusion)"
bottom=$(pdftotext -f 1 -l 1 -bbox "$work/cols.pdf" - | grep -B1 -A0 '>\(droite\|dans\|de\|Les\|section\|se\|lisent\)\.*<' |
  sed -n 's/.*yMax="\([0-9.]*\)".*/\1/p' | sort -n | tail -1)
check "two columns: paragraph 7 heads the second (at $x7 $y7, 1 at $x1 $y1)" \
  awk -v a="$x1" -v b="$x7" -v y="$y1" -v z="$y7" 'BEGIN { exit !(b - a > 240 && b - a < 270 && y == z) }'
check "below the text across the page ($yi, $y1)" awk -v a="$yi" -v b="$y1" 'BEGIN { exit !(b > a + 20) }'
check "the text after them below both ($yc, lowest line $bottom)" awk -v c="$yc" -v b="$bottom" 'BEGIN { exit !(c > b) }'
check "on one page, then the three columns on the next" test "$(pdfinfo "$work/cols.pdf" | awk '/^Pages/ { print $2 }')" = 2
read -r xs ys _ <<<"$(word 2 deuxième)"
read -r xf yf _ <<<"$(word 2 Paragraphe)"
check "a column break starts the next column ($xs $ys)" \
  awk -v x="$xs" -v y="$ys" -v f="$yf" 'BEGIN { exit !(x > 220 && x < 380 && y == f) }'
check "every paragraph printed once" test "$(pdftotext "$work/cols.pdf" - | grep -o 'Paragraphe [0-9]*' | sort -u | wc -l),$(
  pdftotext "$work/cols.pdf" - | grep -o 'Paragraphe [0-9]*' | wc -l)" = 16,16

# Sections on odd and even pages, numbers that start anew, and a section's
# own title page.
"$rtfconv" --to pdf "$fixtures/sections-page-numbers.rtf" "$work/numbers.pdf" 2>/dev/null
pages=""
for p in 1 2 3 4 5 6; do pages+="$(pdftotext -f $p -l $p "$work/numbers.pdf" - 2>/dev/null | grep -o '^[A-Z][a-z]*' | tr '\n' ' ')|"; done
check "an odd page's section after a blank page, a restart at 10 on a title page, an even page's after a blank one ($pages)" \
  test "$pages" = "Un Page |Page |Deux Page |Trois Titre |Page |Quatre Page |"
numbers=$(pdftotext "$work/numbers.pdf" - | grep -o 'Page [0-9]*' | tr '\n' ' ')
check "each page's number ($numbers)" test "$numbers" = "Page 1 Page 2 Page 3 Page 11 Page 12 "

# A landscape section with its own margins between two upright ones.
"$rtfconv" --to pdf "$fixtures/sections-landscape.rtf" "$work/land.pdf" 2>/dev/null
sizes=$(pdfinfo -f 1 -l 3 "$work/land.pdf" | awk '/^Page.*size/ { printf "%s", $4 "x" $6 " " }')
check "each section on its paper ($sizes)" test "$sizes" = "595x842 842x595 595x842 "
x=$(pdftotext -f 2 -l 2 -bbox "$work/land.pdf" - | grep -m1 '>Paysage' | sed 's/.*xMin="\([0-9.]*\)".*/\1/')
check "at its own left margin (113.4 pt, text at $x)" awk -v x="$x" 'BEGIN { exit !(x > 112.5 && x < 114.5) }'
x=$(pdftotext -f 2 -l 2 -bbox "$work/land.pdf" - | grep -m1 '>En-tête' | sed 's/.*xMax="\([0-9.]*\)".*/\1/')
check "its header against its right margin (785.3 pt, ends at $x)" awk -v x="$x" 'BEGIN { exit !(x > 784 && x < 786.5) }'

# A header in a face of its own, not the text's.
"$rtfconv" --to pdf "$fixtures/header-own-face.rtf" "$work/face.pdf" 2>/dev/null
check "a header in its own face" grep -q DejaVuSansMono <(pdffonts "$work/face.pdf")

# Text in symbol faces: their signs drawn and in the PDF's text, a line of
# Symbol as tall as the face's own line (1 em, as LibreOffice sets it).
"$rtfconv" --to pdf "$fixtures/symbol-faces.rtf" "$work/sym.pdf" 2>/dev/null
sym=$(pdftotext "$work/sym.pdf" -)
check "Symbol's signs in the text" grep -q "α + β ≥ γ, ∑ ξ″, μ" <<<"$sym"
check "Wingdings' and Zapf Dingbats' signs in the text" grep -q "✔ ● ☺ →, Zapf Dingbats : ✓ ✔ ★" <<<"$sym"
check "drawn in the faces' twins" grep -q "Symbol .*yes" <(pdffonts "$work/sym.pdf")
tops=$(pdftotext -bbox "$work/sym.pdf" - | grep '>α<' | sed 's/.*yMin="\([0-9.]*\)".*/\1/' | tr '\n' ' ')
check "a line of Symbol 12 pt below the last (${tops})" awk -v t="$tops" 'BEGIN { split(t, y, " "); d = y[3] - y[2]; exit !(d > 11.8 && d < 12.2) }'

# Frames where they stand, as LibreOffice prints them: a letterhead placed
# on the page, a note beside its paragraph (which goes on at its side), a
# frame of its own height the text goes on below.
"$rtfconv" --to pdf "$fixtures/frames.rtf" "$work/frames.pdf" 2>/dev/null
at() { pdftotext -bbox "$work/frames.pdf" - | grep -m1 ">$1<" | sed 's/.*xMin="\([0-9.]*\)" yMin="\([0-9.]*\)".*/\1 \2/'; }
read -r hx hy <<<"$(at Société)"
check "a frame placed on the page at 360, 36 pt (at $hx, $hy)" awk -v x="$hx" -v y="$hy" 'BEGIN { exit !(x > 359 && x < 361 && y > 35 && y < 37) }'
read -r nx ny <<<"$(at Note)"; read -r lx ly <<<"$(at Le)"
check "a frame beside its paragraph, at the right margin less its distance (at $nx)" awk -v x="$nx" 'BEGIN { exit !(x > 426 && x < 428) }'
check "on its paragraph's first line" awk -v a="$ny" -v b="$ly" 'BEGIN { exit !(a - b < 1 && b - a < 1) }'
check "that paragraph narrowed beside it" grep -q "cadre$" <(pdftotext "$work/frames.pdf" - | grep "Le corps")
read -r px py <<<"$(at 1)"; read -r qx qy <<<"$(at Pied)"
check "a footer's page number in a frame at the right margin (at $px)" awk -v x="$px" 'BEGIN { exit !(x > 518 && x < 524.5) }'
check "beside the footer's line" awk -v a="$py" -v b="$qy" 'BEGIN { exit !(a - b < 1 && b - a < 1) }'
read -r fx fy <<<"$(at Fin)"
check "the text below a frame of its own height (at $fy)" awk -v y="$fy" 'BEGIN { exit !(y > 171 && y < 173.5) }'

# A list item whose number the file hangs into the margin (\li0\fi-360):
# its text at the margin, its number 18 pt left of it, as LibreOffice prints it.
"$rtfconv" --to pdf "$fixtures/list-numbers-in-the-margin.rtf" "$work/lm.pdf" 2>/dev/null
lx() { pdftotext -bbox "$work/lm.pdf" - | grep -m1 ">$1<" | sed 's/.*xMin="\([0-9.]*\)".*/\1/'; }
nx=$(lx 1.); tx=$(lx Premier)
check "a list's number in the margin (at $nx), its text at the margin (at $tx)" \
  awk -v n="$nx" -v t="$tx" 'BEGIN { exit !(n > 53.5 && n < 54.5 && t > 71.5 && t < 72.5) }'

# A landscape section that begins with a table: the table on the section's
# paper, the text before it on its own.
"$rtfconv" --to pdf "$fixtures/sections-landscape-table-first.rtf" "$work/stf.pdf" 2>/dev/null
check "three pages, as LibreOffice prints it" grep -q "Pages: *3" <(pdfinfo "$work/stf.pdf")
check "the table on the landscape page" grep -q "Tableau en paysage" <(pdftotext -f 2 -l 2 "$work/stf.pdf" -)
check "that page landscape" grep -Eq "Page +2 size: +84[12].* x 59[45]" <(pdfinfo -f 2 -l 2 "$work/stf.pdf")

# Widow control in columns: no paragraph's last line alone at the head of a
# column, nor its first alone at a column's foot.
"$rtfconv" --to pdf "$fixtures/sections-columns-widows.rtf" "$work/widows.pdf" 2>/dev/null
read -r wx wy <<<"$(pdftotext -bbox "$work/widows.pdf" - | grep -m1 '>fin2.<' | sed 's/.*xMin="\([0-9.]*\)" yMin="\([0-9.]*\)".*/\1 \2/')"
check "a last line goes on with the line before it (at $wx, $wy)" awk -v x="$wx" -v y="$wy" 'BEGIN { exit !(x > 300 && y > 45) }'
"$rtfconv" --to pdf "$fixtures/sections-columns-full-page.rtf" "$work/fullcols.pdf" 2>/dev/null
check "two columns just full: one page, no page for the empty end" grep -q "Pages: *1$" <(pdfinfo "$work/fullcols.pdf")
check "a paragraph of four lines not parted three and one" test "$(pdftotext -f 2 -l 2 "$work/widows.pdf" - | grep -c "P5\|fin5")" = 2

# A table as Word writes it (its rows' edge half a gap left of the margin):
# its first cell's text at that edge, as LibreOffice prints it.
printf '%s' '{\rtf1\ansi\margl1440{\fonttbl{\f0 Times;}}\f0 Texte\par\trowd\trgaph108\trleft-108\cellx3000\cellx6000' \
  '\pard\intbl Cellule\cell Deux\cell\row\pard\trowd\trgaph108\trleft500\trqc\cellx3000\pard\intbl Milieu\cell\row\pard Fin\par}' >"$work/tbl.rtf"
"$rtfconv" --to pdf "$work/tbl.rtf" "$work/tbl.pdf" 2>/dev/null
x=$(pdftotext -bbox "$work/tbl.pdf" - | grep -m1 '>Cellule<' | sed 's/.*xMin="\([0-9.]*\)".*/\1/')
check "a table's first cell's text at its rows' edge (66.6 pt, at $x)" awk -v x="$x" 'BEGIN { exit !(x > 66 && x < 67.5) }'

# The space below a paragraph and the space above the next, both laid out.
printf '%s' '{\rtf1\ansi{\fonttbl{\f0 Times;}}\f0\fs24\pard\sa360 Avant\par\pard\sb240 Apres\par}' >"$work/sp.rtf"
"$rtfconv" --to pdf "$work/sp.rtf" "$work/sp.pdf" 2>/dev/null
gap=$(pdftotext -bbox "$work/sp.pdf" - | grep -E '>(Avant|Apres)<' | sed 's/.*yMin="\([0-9.]*\)".*/\1/' | awk 'NR == 1 { a = $1 } NR == 2 { print $1 - a }')
check "18 pt below and 12 pt above make 30 pt between the lines' spaces (lines $gap pt apart)" \
  awk -v g="$gap" 'BEGIN { exit !(g > 43 && g < 45) }'

# Text boxes where they stand: one in front of the text, which it does not
# move; one the text goes above and below.
"$rtfconv" --to pdf "$fixtures/text-boxes.rtf" "$work/boxes.pdf" 2>/dev/null
boxes=$(pdftotext -bbox "$work/boxes.pdf" - | grep -E '>(Premier|Boîte|Deuxième|Troisième)<' |
  sed 's/.*xMin="\([0-9.]*\)" yMin="\([0-9.]*\)".*>\(.*\)<.*/\3 \1 \2/' | tr '\n' ' ')
read -r _ _ y1 _ _ y2 _ bx by _ cx cy _ _ y3 <<<"$boxes"
check "a box in front of the text at its place (250 pt and 10 pt from its anchor, inside its margins: $boxes)" \
  awk -v x="$bx" -v y="$by" -v a="$y2" 'BEGIN { exit !(x > 313 && x < 315.5 && y - a > 12.6 && y - a < 14.6) }'
check "the text after it where it would be without it" awk -v a="$y1" -v b="$y2" 'BEGIN { exit !(b - a > 15 && b - a < 25) }'
check "the text after a box it goes above and below, below the box" \
  awk -v b="$cy" -v c="$y3" -v x="$cx" 'BEGIN { exit !(c >= b - 3.6 + 72 - 1 && x > 63 && x < 65) }'

# A box the text goes around, beside its paragraph: the paragraph goes on at
# its side, as LibreOffice prints it.
"$rtfconv" --to pdf "$fixtures/text-box-beside.rtf" "$work/beside.pdf" 2>/dev/null
bx=$(pdftotext -bbox "$work/beside.pdf" - | grep -m1 '>Boîte<' | sed 's/.*xMin="\([0-9.]*\)".*/\1/')
check "a box the text goes around where it stands (at $bx)" awk -v x="$bx" 'BEGIN { exit !(x > 362 && x < 366) }'
check "its paragraph narrowed beside it" grep -q "aller sur plusieurs$" <(pdftotext "$work/beside.pdf" -)

# Pages that once crashed or took minutes: each laid out (a bound of 20 s
# tells a hang from a slow machine; the cost per page is bench_rtf's).
for name in page-empty-list-item page-shorter-than-its-margins page-tables-nested-sixteen-deep page-indented-paragraphs \
  page-table-header-taller-than-a-page; do
  timeout 20 "$rtfconv" --to pdf "$fixtures/$name.rtf" "$work/$name.pdf" 2>/dev/null
  check "$name laid out (exit $?)" test -s "$work/$name.pdf"
done
check "a page shorter than its margins still holds its text" grep -q x <(pdftotext "$work/page-shorter-than-its-margins.pdf" -)
# A picture forty pages tall on a small page is printed on one page, made
# as large as the page holds: it went on over hundreds of empty pages.
png=89504e470d0a1a0a0000000d4948445200000001000000010802000000907753de0000000c49444154789c636868680000030401814bd3d2100000000049454e44ae426082
printf '{\\rtf1\\ansi\\paperw4000\\paperh4000\\margl400\\margr400\\margt400\\margb400 Avant\\par {\\pict\\pngblip\\picw1\\pich1\\picwgoal2000\\pichgoal160000 %s}\\par Apr\\u232 ?s\\par}' "$png" >"$work/tall.rtf"
"$rtfconv" --to pdf "$work/tall.rtf" "$work/tall.pdf" 2>/dev/null
tall=$(pdfinfo "$work/tall.pdf" 2>/dev/null | awk '/^Pages/ { print $2 }')
check "a picture taller than the page on a page of its own (${tall:-no} pages)" test "${tall:-0}" -ge 2 -a "${tall:-99}" -le 3
check "and the text after it printed" grep -q "Après" <(pdftotext "$work/tall.pdf" -)
check "the letters nested sixteen deep all printed" \
  test "$(pdftotext "$work/page-tables-nested-sixteen-deep.pdf" - | tr -cd x | wc -c)" = 2000
check "a header row taller than a page printed once, whole" \
  test "$(pdftotext "$work/page-table-header-taller-than-a-page.pdf" - | tr -cd f | wc -c)" = 12000
check "4,000 indented paragraphs on their pages" test "$(pdftotext "$work/page-indented-paragraphs.pdf" - | grep -c x)" = 4000

printf '\x89PNG\r\n\x1a\n\0\0\0\rIHDR' > "$work/photo.rtf"
"$rtfconv" --to pdf "$work/photo.rtf" "$work/c.pdf" 2>/dev/null
check "a picture is refused" test $? -ne 0 -a ! -e "$work/c.pdf"
exit $fail
