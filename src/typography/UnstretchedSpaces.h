#pragma once

class QTextDocument;

namespace scrivane::typography {

/// Word processors keep an unbreakable space (U+00A0) at its own width in a
/// justified line, widening the other spaces instead: French sets one before
/// ";", ":", "?" and "!", and the gap before them stays narrow. Qt widens it
/// as any space. For `document`, laid out at its final width, the other
/// spaces of each justified line that has one are widened to fill the line
/// before Qt justifies it, its words staying where they broke; lines Qt does
/// not justify are left alone.
void keepUnbreakableSpacesUnstretched(QTextDocument &document);

} // namespace scrivane::typography
