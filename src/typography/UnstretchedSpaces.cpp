#include "typography/UnstretchedSpaces.h"

#include <QAbstractTextDocumentLayout>
#include <QPaintDevice>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

#include <cmath>
#include <vector>

namespace scrivane::typography {

namespace {

constexpr char16_t Unbreakable = 0x00A0;

struct Widening {
    int position; // in the document
    double spacing;
};

std::vector<int> lineStarts(const QTextBlock &block)
{
    std::vector<int> starts;
    const QTextLayout *layout = block.layout();
    for (int i = 0; layout != nullptr && i < layout->lineCount(); ++i)
        starts.push_back(layout->lineAt(i).textStart());
    return starts;
}

// What each other space of the block's justified lines with an unbreakable
// one is widened by, in the letter spacing's units: the
// line's room shared out among them, so that the line is full before Qt
// justifies it and the unbreakable spaces keep their width. Its words stay
// on it (it is as long as it was), and none comes up from the next.
void wideningsOf(const QTextBlock &block, double dotsPerInch, double dotsPerSpacing, std::vector<Widening> &out)
{
    const QTextLayout *layout = block.layout();
    const QString text = block.text();
    // Qt leaves a paragraph's last line and a line ended by a line break as
    // they are; tabs and objects are left to Qt too.
    for (int i = 0; i + 1 < layout->lineCount(); ++i) {
        const QTextLine line = layout->lineAt(i);
        const int from = line.textStart();
        int end = from + line.textLength();
        if (end > from && text.at(end - 1) == QChar::LineSeparator)
            continue;
        while (end > from && text.at(end - 1).isSpace())
            --end;
        int points = 0;
        int unbreakable = 0;
        bool leftToQt = false;
        for (int p = from; p < end; ++p) {
            const QChar c = text.at(p);
            leftToQt = leftToQt || c == QLatin1Char('\t') || c == QChar::ObjectReplacementCharacter;
            points += c.isSpace() ? 1 : 0;
            unbreakable += c == QChar(Unbreakable) ? 1 : 0;
        }
        if (unbreakable == 0 || unbreakable == points || leftToQt)
            continue;
        // A quarter of a point a space short of full, so that the line still
        // fits once its spaces are set apart from the letters around them
        // (a face may kern a letter against a space).
        const int widened = points - unbreakable;
        const double room = line.width() - line.naturalTextWidth() - widened * 0.25 / 72 * dotsPerInch;
        if (room <= 0)
            continue;
        const double widening = room / widened / dotsPerSpacing;
        for (int p = from; p < end; ++p)
            if (text.at(p).isSpace() && text.at(p) != QChar(Unbreakable))
                out.push_back({block.position() + p, widening});
    }
}

// How many of the device's dots a unit of absolute letter spacing adds (Qt's
// own measure, which is not the screen's pixel: a hundredth of an inch in Qt 6.4).
double dotsPerSpacing(const QTextDocument &document, QPaintDevice *device)
{
    const auto width = [device](const QFont &font) {
        QTextLayout layout(QStringLiteral("x"), font, device);
        layout.beginLayout();
        const QTextLine line = layout.createLine();
        layout.endLayout();
        return line.naturalTextWidth();
    };
    const QFont plain(document.defaultFont(), device);
    QFont spaced = plain;
    constexpr double Units = 100;
    spaced.setLetterSpacing(QFont::AbsoluteSpacing, Units);
    return (width(spaced) - width(plain)) / Units;
}

void setSpacing(QTextCursor &cursor, int position, double spacing)
{
    cursor.setPosition(position);
    cursor.setPosition(position + 1, QTextCursor::KeepAnchor);
    QTextCharFormat format;
    format.setFontLetterSpacingType(QFont::AbsoluteSpacing);
    format.setFontLetterSpacing(spacing);
    cursor.mergeCharFormat(format);
}

} // namespace

void keepUnbreakableSpacesUnstretched(QTextDocument &document)
{
    QAbstractTextDocumentLayout *layout = document.documentLayout();
    QPaintDevice *device = layout->paintDevice();
    const double dotsPerInch = device != nullptr ? device->logicalDpiX() : 96.0;
    std::vector<QTextBlock> blocks;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        if (block.blockFormat().alignment() == Qt::AlignJustify && block.text().contains(QChar(Unbreakable)))
            blocks.push_back(block);
    if (blocks.empty())
        return;
    layout->documentSize(); // the whole document laid out
    const double spacingDots = dotsPerSpacing(document, device);
    if (spacingDots <= 0)
        return;
    std::vector<Widening> widenings;
    std::vector<std::vector<int>> starts;
    for (const QTextBlock &block : blocks) {
        wideningsOf(block, dotsPerInch, spacingDots, widenings);
        starts.push_back(lineStarts(block));
    }
    if (widenings.empty())
        return;
    // Each space's own spacing, to be added to; NAN where it is a
    // proportion of the face's other than all of it, left as it is.
    std::vector<double> spacings;
    QTextCursor cursor(&document);
    cursor.beginEditBlock();
    for (const Widening &w : widenings) {
        cursor.setPosition(w.position + 1);
        const QTextCharFormat format = cursor.charFormat();
        const double given = format.hasProperty(QTextFormat::FontLetterSpacing) ? format.fontLetterSpacing() : 0;
        const bool absolute = format.fontLetterSpacingType() == QFont::AbsoluteSpacing;
        // (A proportion a hair over the face's own only keeps Latin letters
        // from being ligated on paper: none to a space.)
        const bool none = absolute ? given == 0 : given == 0 || std::abs(given - 100) < 0.01;
        spacings.push_back(none ? 0 : absolute ? given : std::nan(""));
        if (!std::isnan(spacings.back()))
            setSpacing(cursor, w.position, spacings.back() + w.spacing);
    }
    cursor.endEditBlock();
    layout->documentSize();
    // Should a line break elsewhere all the same, its paragraph is given
    // back its spaces as they were.
    cursor.beginEditBlock();
    size_t next = 0;
    for (size_t b = 0; b < blocks.size(); ++b) {
        const int end = blocks[b].position() + blocks[b].length();
        const size_t first = next;
        while (next < widenings.size() && widenings[next].position < end)
            ++next;
        if (first != next && lineStarts(blocks[b]) != starts[b])
            for (size_t i = first; i < next; ++i)
                if (!std::isnan(spacings[i]))
                    setSpacing(cursor, widenings[i].position, spacings[i]);
    }
    cursor.endEditBlock();
}

} // namespace scrivane::typography
