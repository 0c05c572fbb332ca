#include "HeadersFooters.h"

#include "TextBoxes.h"

#include "DocumentCopy.h"
#include "EditorDocumentSink.h"
#include "ParagraphDecorations.h"
#include "ParagraphSpacing.h"
#include "SectionFormats.h"
#include "TextObjects.h"
#include "rtf/Reader.h"

#include <QAbstractTextDocumentLayout>
#include <QMarginsF>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QVariant>
#include <array>
#include <functional>
#include <vector>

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
        // The faces it names in a table of its own; text that names none takes the base face.
        const QByteArray rtf = "{\\rtf1\\ansi" + rtf::withItsOwnFaces(group.mid(start, end - start)) + "}";
        if (rtf::readRtf(rtf, sink, rtf::ReadOptions{.pageFields = true}) != rtf::ReadError::None)
            return nullptr;
    }
    part->setDefaultFont(base);
    setPageFormat(*part, pageFormatOf(document));
    // A last empty paragraph ends each part, as it ends each cell: it takes no room.
    if (part->lastBlock().length() <= 1 && part->blockCount() > 1) {
        const QTextBlockFormat removed = part->lastBlock().blockFormat();
        QTextCursor cursor(part.get());
        cursor.movePosition(QTextCursor::End);
        cursor.deletePreviousChar();
        // A box (a line under a running head) ends with the paragraph before.
        QTextBlockFormat last = cursor.blockFormat();
        endBox(last, removed);
        cursor.setBlockFormat(last);
    }
    return part;
}

} // namespace

struct HeadersFooters::Parts {
    struct Section {
        int position = 0; // where in the text the part was read: its section's start
        std::unique_ptr<QTextDocument> document;
    };
    // [part][pages], in the order read
    std::array<std::array<std::vector<Section>, 3>, 2> sections;
    rtf::PageFormat page;
    // Where the document's sections begin, and which have a title page.
    struct Start {
        int position;
        bool titlePage;
        bool startsPage;
    };
    std::vector<Start> starts;
    // twips added to the page's top and bottom margins for the parts to fit
    double grownTop = 0;
    double grownBottom = 0;

    // The part of the latest section begun on or before `page` (the first of
    // those begun on one page).
    const Section *latest(Part part, Pages pages, int page, const PageOf &pageOf) const
    {
        const Section *found = nullptr;
        int foundStart = -1;
        for (const Section &section : sections.at(part).at(pages)) {
            const int start = pageOf(section.position);
            if (start <= page && start > foundStart) {
                found = &section;
                foundStart = start;
            }
        }
        return found;
    }

    // A section with a title page (\titlepg) gives that page its own header
    // and footer, or none; without it, first pages' parts are not shown
    // (writers write them, empty, for sections that may get one).
    const QTextDocument *forPage(Part part, int page, int number, const PageOf &pageOf) const
    {
        // The section the page begins in, and the page that section begins on.
        bool titled = this->page.titlePage;
        int first = 0;
        for (const Start &start : starts) {
            const int on = pageOf(start.position);
            if (on > page || (on == page && !start.startsPage))
                break;
            titled = start.titlePage;
            first = on;
        }
        // Its title page has the first page's parts of the latest section that has them.
        if (titled && first == page) {
            const Section *own = latest(part, FirstPage, page, pageOf);
            return own != nullptr ? own->document.get() : nullptr;
        }
        if (number % 2 == 0)
            if (const Section *left = latest(part, LeftPages, page, pageOf))
                return left->document.get();
        const Section *all = latest(part, AllPages, page, pageOf);
        return all != nullptr ? all->document.get() : nullptr;
    }
};

HeadersFooters::HeadersFooters(const QTextDocument &document, const rtf::PageFormat &page)
    : m_parts(std::make_unique<Parts>())
{
    m_parts->page = page;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        if (const std::optional<rtf::SectionFormat> section = sectionOf(block.blockFormat()))
            m_parts->starts.push_back(
                {block.position(), section->titlePage || (block.position() == 0 && page.titlePage),
                 block.position() == 0 ||
                     (block.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore)});
    const QFont base = baseFont(document);
    const QByteArrayList groups = document.property(DocumentGroupsProperty).value<QByteArrayList>();
    const QList<int> positions = document.property(DocumentGroupPositionsProperty).value<QList<int>>();
    for (qsizetype i = 0; i < groups.size(); ++i) {
        const auto part = partOf(groups.at(i));
        if (!part)
            continue;
        if (std::unique_ptr<QTextDocument> read = readGroup(groups.at(i), document, base))
            m_parts->sections.at(part->first)
                .at(part->second)
                .push_back({i < positions.size() ? positions.at(i) : 0, std::move(read)});
    }
}

HeadersFooters::~HeadersFooters() = default;

QMarginsF HeadersFooters::growMarginsToFit(double textWidth)
{
    std::array<double, 2> tallest{}; // twips, per part
    for (const Part part : {Header, Footer})
        for (const Pages pages : {AllPages, FirstPage, LeftPages}) {
            if (pages == FirstPage && !m_parts->page.titlePage &&
                std::none_of(m_parts->starts.begin(), m_parts->starts.end(),
                             [](const Parts::Start &start) { return start.titlePage; }))
                continue; // never shown
            for (const Parts::Section &section : m_parts->sections.at(part).at(pages)) {
                const std::unique_ptr<QTextDocument> shown = copyOf(*section.document);
                withoutMargins(*shown);
                installTextObjects(*shown);
                const double width = textWidth * TwipsPerPoint / TwipsPerPixel;
                endStopsAtTheMargin(*shown, width);
                shown->setTextWidth(width);
                // A header's space below its last line keeps the text off it,
                // as does a line below it: Qt's height leaves that space out.
                const double below = part == Header ? shown->lastBlock().blockFormat().bottomMargin() : 0;
                tallest.at(part) = std::max(tallest.at(part), (shown->size().height() + below) * TwipsPerPixel);
            }
        }
    const rtf::PageFormat &format = m_parts->page;
    // Only a part there is reaches into the text; a margin given as negative
    // is kept whatever the parts hold.
    const auto overflow = [](double distance, double height, int margin) {
        return height > 0 && margin > 0 ? std::max(0.0, distance + height - margin) : 0.0;
    };
    m_parts->grownTop = overflow(format.headerDistance, tallest.at(Header), format.marginTop);
    m_parts->grownBottom = overflow(format.footerDistance, tallest.at(Footer), format.marginBottom);
    return {0, m_parts->grownTop / TwipsPerPoint, 0, m_parts->grownBottom / TwipsPerPoint};
}

void HeadersFooters::draw(QPainter &painter, const QRectF &area, int page, int number, int pages,
                          const std::function<int(int)> &pageOf) const
{
    const rtf::PageFormat &format = m_parts->page;
    for (const Part part : {Header, Footer}) {
        const QTextDocument *source = m_parts->forPage(part, page, number, pageOf);
        if (source == nullptr || source->isEmpty())
            continue;
        std::unique_ptr<QTextDocument> shown = copyOf(*source);
        withoutMargins(*shown);
        for (const auto &[character, number] :
             {std::pair{rtf::PageNumberCharacter, number}, {rtf::PageCountCharacter, pages}}) {
            for (QTextCursor found = shown->find(QString(QChar(character))); !found.isNull();
                 found = shown->find(QString(QChar(character)), found)) {
                found.insertText(QString::number(number));
            }
        }
        installTextObjects(*shown);
        endStopsAtTheMargin(*shown, area.width() * 96.0 / painter.device()->logicalDpiX());
        // Its frames (a page number at the margin) where they stand.
        const double unitsPerTwip = painter.device()->logicalDpiY() / 1440.0;
        BoxPage place{QRectF(QPointF(format.marginLeft, format.marginTop) * unitsPerTwip, area.size()),
                      QSizeF(format.width, format.height) * unitsPerTwip};
        const std::vector<TextBox> boxes =
            takeTextBoxesOut(*shown, place, unitsPerTwip, [&painter](QTextDocument &text, double width) {
                installTextObjects(text);
                layOutFor(text, painter.device());
                text.setTextWidth(width);
            });
        // Laid out for the device the page is, as the page's text was.
        layOutFor(*shown, painter.device());
        const double twips = layoutScale(*shown) / TwipsPerPixel;
        shown->setTextWidth(area.width());
        const double height = shown->size().height();
        const double top =
            part == Header
                ? area.top() - (format.marginTop + m_parts->grownTop - format.headerDistance) * twips
                : area.bottom() + (format.marginBottom + m_parts->grownBottom - format.footerDistance) * twips - height;
        painter.save();
        painter.setClipping(false);
        painter.translate(area.left(), top);
        QAbstractTextDocumentLayout::PaintContext context;
        context.clip = QRectF(0, 0, area.width(), height);
        context.palette.setColor(QPalette::Text, Qt::black);
        shown->documentLayout()->draw(&painter, context);
        drawParagraphDecorations(painter, *shown, context.clip);
        painter.restore();
        if (!boxes.empty()) {
            painter.save();
            painter.setClipping(false);
            painter.translate(area.topLeft());
            place.flowTop = top - area.top();
            drawTextBoxes(painter, boxes, 0, place, unitsPerTwip);
            painter.restore();
        }
    }
}

} // namespace scrivane
