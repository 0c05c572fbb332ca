/*
 * Builds the font box's list from the system's family names, stripped of their foundry.
 */
#include "FontList.h"

#include <algorithm>

namespace scrivane {

QString familyWithoutFoundry(const QString &family)
{
    // Qt names a family that two foundries ship "Family [Foundry]".
    if (!family.endsWith(QLatin1Char(']')))
        return family;
    // For "C059 [urw]" this is 4, leaving "C059"; -1 (no bracket) or 0 (nothing before it) keeps
    // the whole name.
    const qsizetype open = family.lastIndexOf(QLatin1String(" ["));
    return open > 0 ? family.left(open) : family;
}

QStringList buildFontList(const QStringList &systemFamilies)
{
    QStringList list{QStringLiteral("Default")};
    for (const QString &systemFamily : systemFamilies) {
        const QString family = familyWithoutFoundry(systemFamily);
        if (list.back().compare(family, Qt::CaseInsensitive) != 0)
            list << family;
    }
    // "Default" is sorted along with the rest, so "Arial" comes before it.
    std::stable_sort(list.begin(), list.end(),
                     [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    return list;
}

} // namespace scrivane
