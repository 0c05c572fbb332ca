#pragma once

namespace scrivane::typography {

/// Leaves Type 1 faces out of the fonts the program finds: Ghostscript's
/// URW faces (Times, Helvetica and Palatino stand in for their metric
/// twins) come in both Type 1 and OpenType files, and Qt took the Type 1
/// ones, which carry no tables to measure a line from. Desktops' own text
/// engines stopped reading Type 1 years ago. To be called first in main,
/// before the font database is read.
void leaveOutType1Faces();

} // namespace scrivane::typography
