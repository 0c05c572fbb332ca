#include "HeadersFooters.h"

#include "DocumentCopy.h"
#include "EditorDocumentSink.h"
#include "ParagraphDecorations.h"
#include "ParagraphSpacing.h"
#include "TextObjects.h"
#include "rtf/Reader.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QVariant>
#include <array>

namespace scrivane {

namespace {

enum Part { Header, Footer };
enum Pages { AllPages, FirstPage, LeftPages };

bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Which part, for which pages, a document group is; none when it is neither.
std::optional<std::pair<Part, Pages>> partOf(const QByteArray &group)
{
    for (const auto &[name, part] : {std::pair{QByteArrayView("{\\header"), Header}, {"{\\footer", Footer}}) {
        if (!group.startsWith(name) || group.size() <= name.size())
            continue;
        const char which = group.at(name.size());
        if (!isLetter(which))
            return std::pair{part, AllPages};
        if (name.size() + 1 < group.size() && isLetter(group.at(name.size() + 1)))
            return std::nullopt;
        switch (which) {
        case 'r': return std::pair{part, AllPages};
        case 'f': return std::pair{part, FirstPage};
        case 'l': return std::pair{part, LeftPages};
        default: return std::nullopt;
        }
    }
    return std::nullopt;
}

// The face a header is set in: a kept group names no face of the file (a new
// file numbers its faces anew), so its text takes that of the document's
// first words, which is the file's default face more often than not.
QFont baseFont(const QTextDocument &document)
{
    QFont base = document.defaultFont();
    int blocks = 0;
    for (QTextBlock block = document.begin(); block.isValid() && blocks < 100; block = block.next(), ++blocks)
        for (auto it = block.begin(); !it.atEnd(); ++it)
            if (it.fragment().text().trimmed().size() > 0 && it.fragment().charFormat().objectType() == 0) {
                base.setFamilies(it.fragment().charFormat().font().families());
                return base;
            }
    return base;
}

// A header's or footer's group ({\header …}) as a document of its own, its
// page number fields read as the characters that stand for them.
std::unique_ptr<QTextDocument> readGroup(const QByteArray &group, const QTextDocument &document, const QFont &base)
{
    // The group's words after its destination, read as a document of their own.
    if (group.size() < 2 || group.at(0) != '{' || group.at(1) != '\\')
        return nullptr;
    qsizetype start = 2;
    while (start < group.size() && isLetter(group.at(start)))
        ++start;
    if (start < group.size() && group.at(start) == ' ')
        ++start; // the space that ends the word is no text
    const qsizetype end = group.lastIndexOf('}');
    if (end < start)
        return nullptr;
    auto part = std::make_unique<QTextDocument>();
    {
        EditorDocumentSink sink(*part, base);
        const QByteArray rtf = "{\\rtf1\\ansi " + group.mid(start, end - start) + "}";
        if (rtf::readRtf(rtf, sink, rtf::ReadOptions{.pageFields = true}) != rtf::ReadError::None)
            return nullptr;
    }
    part->setDefaultFont(base);
    setPageFormat(*part, pageFormatOf(document));
    // A last empty paragraph ends each part, as it ends each cell: it takes no room.
    if (part->lastBlock().length() <= 1 && part->blockCount() > 1) {
        QTextCursor cursor(part.get());
        cursor.movePosition(QTextCursor::End);
        cursor.deletePreviousChar();
    }
    return part;
}

} // namespace

struct HeadersFooters::Parts {
    // [part][pages]
    std::array<std::array<std::unique_ptr<QTextDocument>, 3>, 2> documents;
    rtf::PageFormat page;

    // A document with a first page's header or footer has a title page
    // (its writers write them for no other): that page has its own, or none.
    bool titlePage() const { return documents.at(Header).at(FirstPage) || documents.at(Footer).at(FirstPage); }

    const QTextDocument *forPage(Part part, int page) const
    {
        const auto &of = documents.at(part);
        if (page == 0 && titlePage())
            return of.at(FirstPage).get();
        if (page % 2 == 1 && of.at(LeftPages))
            return of.at(LeftPages).get();
        return of.at(AllPages).get();
    }
};

HeadersFooters::HeadersFooters(const QTextDocument &document) : m_parts(std::make_unique<Parts>())
{
    m_parts->page = pageFormatOf(document);
    const QFont base = baseFont(document);
    for (const QByteArray &group : document.property(DocumentGroupsProperty).value<QByteArrayList>()) {
        const auto part = partOf(group);
        if (!part)
            continue;
        // A later section's header does not replace the first's.
        std::unique_ptr<QTextDocument> &slot = m_parts->documents.at(part->first).at(part->second);
        if (!slot)
            slot = readGroup(group, document, base);
    }
}

HeadersFooters::~HeadersFooters() = default;

void HeadersFooters::draw(QPainter &painter, const QRectF &area, int page, int pages) const
{
    const rtf::PageFormat &format = m_parts->page;
    for (const Part part : {Header, Footer}) {
        const QTextDocument *source = m_parts->forPage(part, page);
        if (source == nullptr || source->isEmpty())
            continue;
        std::unique_ptr<QTextDocument> shown = copyOf(*source);
        withoutMargins(*shown);
        for (const auto &[character, number] :
             {std::pair{rtf::PageNumberCharacter, page + 1}, {rtf::PageCountCharacter, pages}}) {
            for (QTextCursor found = shown->find(QString(QChar(character))); !found.isNull();
                 found = shown->find(QString(QChar(character)), found)) {
                found.insertText(QString::number(number));
            }
        }
        installTextObjects(*shown);
        // Laid out for the device the page is, as the page's text was.
        layOutFor(*shown, painter.device());
        const double twips = layoutScale(*shown) / TwipsPerPixel;
        shown->setTextWidth(area.width());
        const double height = shown->size().height();
        const double top = part == Header
                               ? area.top() - (format.marginTop - format.headerDistance) * twips
                               : area.bottom() + (format.marginBottom - format.footerDistance) * twips - height;
        painter.save();
        painter.setClipping(false);
        painter.translate(area.left(), top);
        QAbstractTextDocumentLayout::PaintContext context;
        context.clip = QRectF(0, 0, area.width(), height);
        context.palette.setColor(QPalette::Text, Qt::black);
        shown->documentLayout()->draw(&painter, context);
        drawParagraphDecorations(painter, *shown, context.clip);
        painter.restore();
    }
}

} // namespace scrivane
