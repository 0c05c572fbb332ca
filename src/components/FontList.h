#pragma once

#include <QStringList>

namespace scrivane {

/// The font family box's list: "Default", then the families in the order the
/// system reports them less a name equal (ignoring case) to the one just before
/// it, sorted ascending ignoring case.
QStringList buildFontList(const QStringList &systemFamilies);

} // namespace scrivane
