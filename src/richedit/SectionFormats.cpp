/*
 * Reads and stores the section, text box and frame values that travel as custom properties on Qt's
 * text formats.
 */
#include "SectionFormats.h"

namespace scrivane {

std::optional<rtf::SectionFormat> sectionOf(const QTextFormat &format)
{
    const QVariant value = format.property(SectionProperty);
    // An absent property gives an invalid variant, which converts to nothing, so this one test
    // covers both a missing value and one of another type.
    if (!value.canConvert<rtf::SectionFormat>())
        return std::nullopt;
    return value.value<rtf::SectionFormat>();
}

std::optional<rtf::ShapeFrame> shapeOf(const QTextFormat &format)
{
    const QVariant value = format.property(ShapeProperty);
    if (!value.canConvert<rtf::ShapeFrame>())
        return std::nullopt;
    return value.value<rtf::ShapeFrame>();
}

std::optional<rtf::PositionedFrame> positionedFrameOf(const QTextFormat &format)
{
    const QVariant value = format.property(PositionedFrameProperty);
    if (!value.canConvert<rtf::PositionedFrame>())
        return std::nullopt;
    return value.value<rtf::PositionedFrame>();
}

void setSection(QTextFormat &format, const std::optional<rtf::SectionFormat> &section)
{
    // Without a section the property is removed, so that sectionOf() returns none again.
    if (section)
        format.setProperty(SectionProperty, QVariant::fromValue(*section));
    else
        format.clearProperty(SectionProperty);
}

} // namespace scrivane
