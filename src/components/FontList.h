#pragma once

#include <QStringList>

namespace scrivane {

/// A family's name as users and documents know it: without the foundry that Qt
/// adds where two foundries ship one family ("C059 [urw]" is "C059").
QString familyWithoutFoundry(const QString &family);

/// The font family box's list: "Default", then the families in the order the
/// system reports them (by the names documents know them by) less a name equal
/// (ignoring case) to the one just before it, sorted ascending ignoring case.
QStringList buildFontList(const QStringList &systemFamilies);

} // namespace scrivane
