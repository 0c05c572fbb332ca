#pragma once

#include <QIcon>

namespace scrivane {

/// The two image lists of the main window, drawn as 16 × 16 pictures.
/// List 1 serves the menus, commands and the main tool bar; list 2 the format
/// tool bar. An index out of range gives a null icon.
enum class ImageListId { List1 = 1, List2 = 2 };

int imageCount(ImageListId list);
QIcon imageListIcon(ImageListId list, int index);

} // namespace scrivane
