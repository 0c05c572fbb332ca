#pragma once

#include "rtf/Document.h"

#include <QTextFormat>
#include <optional>

namespace scrivane {

/// On a paragraph's block format: the section it begins (`rtf::SectionFormat`)
/// and a column break before it. The screen shows neither (its text runs in
/// one column at the window's width); printing lays the section out in its
/// columns, and saving writes them back.
inline constexpr int SectionProperty = QTextFormat::UserProperty + 49;
inline constexpr int ColumnBreakProperty = QTextFormat::UserProperty + 50; // bool

std::optional<rtf::SectionFormat> sectionOf(const QTextFormat &format);
void setSection(QTextFormat &format, const std::optional<rtf::SectionFormat> &section);

} // namespace scrivane

Q_DECLARE_METATYPE(scrivane::rtf::SectionFormat)
