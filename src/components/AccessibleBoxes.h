#pragma once

namespace scrivane {

/// Makes screen readers name the format boxes by their accessible name and
/// read their text as the value. (On Linux, Qt names a combo box after its
/// text and expects a visible label beside it, which a tool bar box lacks.)
/// Safe to call more than once.
void installAccessibleBoxes();

} // namespace scrivane
