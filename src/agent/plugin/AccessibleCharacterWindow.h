#pragma once

namespace scrivane::agent {

/// Lets assistive tools reach the character's menu while it is open: Qt
/// leaves a pop-up menu out of the tree unless a menu bar or another menu
/// holds it, so the character's window shows it as a child of its own.
/// Installed once; safe to call again.
void installAccessibleCharacterWindow();

class CharacterWindow;
/// Tells assistive tools when the window's menu opens and closes.
void announceMenuOf(CharacterWindow *window);

} // namespace scrivane::agent
