/*
 * Counts wrapped lines by laying the text out in a throwaway QTextLayout until it yields no
 * further line.
 */
#include "typography/LineCount.h"

#include <QFont>
#include <QTextOption>
#include <algorithm>

namespace scrivane::typography {

int lineCount(const QString &text, const QFont &font, const QList<QTextLayout::FormatRange> &formats, double width,
              double firstIndent)
{
    if (text.isEmpty())
        return 1;
    QTextLayout layout(text, font);
    layout.setFormats(formats);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    int lines = 0;
    layout.beginLayout();
    // With width 300 and indent 20 the first line gets 280 and later ones 300; the floor of 1
    // keeps the width positive.
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine())
        line.setLineWidth(std::max(width - (lines++ == 0 ? firstIndent : 0), 1.0));
    layout.endLayout();
    return std::max(lines, 1);
}

} // namespace scrivane::typography
