#pragma once

class QComboBox;

namespace scrivane {

/// Makes screen readers name the format boxes by their accessible name, read
/// their current choice as their value and text, and reach their list of
/// items. (On Linux, Qt names a combo box after its text and expects a
/// visible label beside it, which a tool bar box lacks.) Safe to call more
/// than once.
void installAccessibleBoxes();

/// Announces each new choice of the box to assistive tools.
void announceChoiceChanges(QComboBox *box);

} // namespace scrivane
