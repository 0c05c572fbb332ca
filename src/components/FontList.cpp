#include "FontList.h"

#include <algorithm>

namespace scrivane {

QStringList buildFontList(const QStringList &systemFamilies)
{
    QStringList list{QStringLiteral("Default")};
    for (const QString &family : systemFamilies) {
        if (list.back().compare(family, Qt::CaseInsensitive) != 0)
            list << family;
    }
    std::stable_sort(list.begin(), list.end(),
                     [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    return list;
}

} // namespace scrivane
