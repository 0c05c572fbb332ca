#pragma once

class QWidget;

namespace scrivane {

/// Menus lend the keyboard focus: while one is open, or while the menu bar
/// is driven by the keyboard, the commands act on the control that had the
/// focus before, as they do on Windows, where menus never take it. Tracking
/// starts with the first call of either function.

/// Whether the widget has the focus, or had it when a menu took it.
bool hasFocusBesideMenus(const QWidget *widget);

/// The window's focused control, or the one that had the focus when a menu
/// took it.
QWidget *focusWidgetBesideMenus(const QWidget *window);

} // namespace scrivane
