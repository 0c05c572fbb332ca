#pragma once

class QWidget;

namespace scrivane {

class CommandList;

/// The rich-text format commands (bold, italic, underline, strike-out, the
/// three alignments, bullets). They
/// serve the focused rich-text editor only.
void registerRichEditCommands(CommandList &commands);

} // namespace scrivane
