/*
 * Turns a list and an index into an icon drawn from an SVG resource, or a null icon when there is
 * none.
 */
#include "ImageList.h"

#include "InkedIconEngine.h"

#include <QFile>

namespace scrivane {

int imageCount(ImageListId list) { return list == ImageListId::List1 ? 30 : 8; }

QIcon imageListIcon(ImageListId list, int index)
{
    if (index < 0 || index >= imageCount(list))
        return {};
    // List 1, index 3 gives ":/images/list1/03.svg".
    const QString path =
        QStringLiteral(":/images/list%1/%2.svg").arg(static_cast<int>(list)).arg(index, 2, 10, QLatin1Char('0'));
    if (!QFile::exists(path))
        return {};
    return QIcon(new InkedIconEngine(path));
}

} // namespace scrivane
