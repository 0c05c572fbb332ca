#pragma once

#include <QTextFormat>

namespace scrivane {

/// On a paragraph's block format: what keeps it on a page with others, which
/// printing honours when it breaks the text into pages. Keeping its lines
/// together is Qt's own `nonBreakableLines`.
/// It is printed on the page of the paragraph after it (a heading).
inline constexpr int KeepWithNextProperty = QTextFormat::UserProperty + 33;
/// Neither its first line is printed alone at the foot of a page nor its
/// last alone at the head of one.
inline constexpr int WidowControlProperty = QTextFormat::UserProperty + 34;

} // namespace scrivane
