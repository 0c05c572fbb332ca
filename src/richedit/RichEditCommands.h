#pragma once

class QWidget;

namespace scrivane {

class CommandList;

/// The rich-text format commands (bold, italic, underline, strike-out, the
/// three alignments, bullets) and the search commands' enabling rule. They
/// serve the focused rich-text editor only.
void registerRichEditCommands(CommandList &commands, QWidget *window);

} // namespace scrivane
