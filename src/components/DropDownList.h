#pragma once

class QComboBox;

namespace scrivane {

/// Readies a box's drop-down list just before it opens: items at least
/// `itemHeight` pixels high in the box's own font, the list as wide as its
/// widest item with its picture (wider than the box where needed, never cut
/// short with "…"), and as many items shown at once as fit a short list
/// whole, without a scroll bar.
void prepareDropDownList(QComboBox *box, int itemHeight = 16);

} // namespace scrivane
