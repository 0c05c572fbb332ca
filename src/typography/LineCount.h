#pragma once

#include <QList>
#include <QTextLayout>

class QFont;
class QString;

namespace scrivane::typography {

/// The lines `text` takes when broken as Qt breaks a paragraph's words into
/// lines of `width` pixels, in `font` and the formats over its parts; 1 for
/// text that is empty. The first line may start `firstIndent` further in.
int lineCount(const QString &text, const QFont &font, const QList<QTextLayout::FormatRange> &formats, double width,
              double firstIndent = 0);

} // namespace scrivane::typography
