#pragma once

namespace scrivane {

/// Windows names a face for one character set by adding the set to its name
/// ("Times New Roman CYR", "Arial CE", "Courier New Greek"); documents of
/// older writers use those names. Each draws in the face the system draws the
/// plain name in (Liberation Serif for Times New Roman …), not in the system's
/// default face. Installed once for the process; safe to call again.
void installDocumentFaceSubstitutes();

} // namespace scrivane
