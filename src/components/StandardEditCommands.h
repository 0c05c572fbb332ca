#pragma once

namespace scrivane {

class CommandList;

/// The class library's edit commands (cut, copy, paste, undo, select all).
/// They serve the focused text editor only: with the focus in a box they grey.
void registerStandardEditCommands(CommandList &commands);

} // namespace scrivane
