#pragma once

#include "rtf/Document.h"

#include <QTextFormat>
#include <optional>

namespace scrivane {

/// On a paragraph's block format: the section it begins (`rtf::SectionFormat`),
/// a column break before it, the text box it is in (`rtf::ShapeFrame`) and
/// the frame it stands in (`rtf::PositionedFrame`); on a picture's format,
/// the shape it floats in (`rtf::Picture::floating`).
/// The screen shows none of them (its text runs in one column at the
/// window's width, a text box's where it is anchored); printing lays the
/// section out in its columns and a text box where it stands, and saving
/// writes them back.
inline constexpr int SectionProperty = QTextFormat::UserProperty + 49;
inline constexpr int ColumnBreakProperty = QTextFormat::UserProperty + 50; // bool
inline constexpr int ShapeProperty = QTextFormat::UserProperty + 51;
inline constexpr int PositionedFrameProperty = QTextFormat::UserProperty + 52;

std::optional<rtf::SectionFormat> sectionOf(const QTextFormat &format);
void setSection(QTextFormat &format, const std::optional<rtf::SectionFormat> &section);
std::optional<rtf::ShapeFrame> shapeOf(const QTextFormat &format);
std::optional<rtf::PositionedFrame> positionedFrameOf(const QTextFormat &format);

} // namespace scrivane

Q_DECLARE_METATYPE(scrivane::rtf::SectionFormat)
Q_DECLARE_METATYPE(scrivane::rtf::ShapeFrame)
Q_DECLARE_METATYPE(scrivane::rtf::PositionedFrame)
