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
#include <QTextFrame>
#include <QVariant>
#include <array>

namespace scrivane {

namespace {

enum Part { Header, Footer };
enum Pages { AllPages, FirstPage, LeftPages };

bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// The index of the brace that closes the group opened at `open`, or -1.
qsizetype groupEnd(const QByteArray &rtf, qsizetype open)
{
    int depth = 0;
    for (qsizetype i = open; i < rtf.size(); ++i) {
        const char c = rtf.at(i);
        if (c == '\\')
            ++i; // an escaped brace or backslash
        else if (c == '{')
            ++depth;
        else if (c == '}' && --depth == 0)
            return i;
    }
    return -1;
}

// The length of the control word or symbol at `at` (a backslash), its
// parameter and delimiting space included; whether it stands for text.
std::pair<qsizetype, bool> controlAt(const QByteArray &rtf, qsizetype at)
{
    qsizetype i = at + 1;
    if (i >= rtf.size())
        return {1, false};
    if (!isLetter(rtf.at(i))) {
        if (rtf.at(i) == '\'')
            return {std::min<qsizetype>(4, rtf.size() - at), true};
        return {2, rtf.at(i) != '*'};
    }
    const qsizetype letters = i;
    while (i < rtf.size() && isLetter(rtf.at(i)))
        ++i;
    const bool unicode = i - letters == 1 && rtf.at(letters) == 'u' && i < rtf.size() &&
                         (rtf.at(i) == '-' || (rtf.at(i) >= '0' && rtf.at(i) <= '9'));
    if (i < rtf.size() && rtf.at(i) == '-')
        ++i;
    while (i < rtf.size() && rtf.at(i) >= '0' && rtf.at(i) <= '9')
        ++i;
    if (i < rtf.size() && rtf.at(i) == ' ')
        ++i;
    return {i - at, unicode};
}

// A group's text without its words and braces.
QByteArray plainWords(const QByteArray &rtf)
{
    QByteArray text;
    for (qsizetype i = 0; i < rtf.size();) {
        const char c = rtf.at(i);
        if (c == '\\') {
            i += controlAt(rtf, i).first;
        } else {
            if (c != '{' && c != '}' && c != '\r' && c != '\n')
                text += c;
            ++i;
        }
    }
    return text.trimmed();
}

QByteArray marker(char16_t character)
{
    return "{\\uc0\\u" + QByteArray::number(static_cast<qint16>(character)) + " }";
}

// A field's result with its text replaced by `character`, in the format of
// its first character.
QByteArray resultAs(const QByteArray &result, char16_t character)
{
    QByteArray out;
    bool placed = false;
    for (qsizetype i = 0; i < result.size();) {
        const char c = result.at(i);
        if (c == '\\') {
            const auto [length, isText] = controlAt(result, i);
            if (!isText)
                out += result.mid(i, length);
            else if (!std::exchange(placed, true))
                out += marker(character);
            i += length;
        } else {
            if (c == '{' || c == '}' || c == '\r' || c == '\n')
                out += c;
            else if (!std::exchange(placed, true))
                out += marker(character);
            ++i;
        }
    }
    return placed ? out : out + marker(character);
}

// The group with its page number fields (PAGE, NUMPAGES, \chpgn) standing
// for the page's number or count.
QByteArray withPageMarkers(QByteArray rtf)
{
    for (qsizetype at = rtf.indexOf("{\\field"); at >= 0; at = rtf.indexOf("{\\field", at + 1)) {
        const qsizetype end = groupEnd(rtf, at);
        if (end < 0)
            break;
        const QByteArray field = rtf.mid(at, end - at + 1);
        const qsizetype instruction = field.indexOf("{\\*\\fldinst");
        const qsizetype result = field.indexOf("{\\fldrslt");
        if (instruction < 0 || result < 0)
            continue;
        const QList<QByteArray> words =
            plainWords(field.mid(instruction + 11, groupEnd(field, instruction) - instruction - 11))
                .simplified()
                .split(' ');
        const QByteArray kind = words.value(0).toUpper();
        char16_t character = 0;
        if (kind == "PAGE")
            character = HeadersFooters::PageNumber;
        else if (kind == "NUMPAGES" || kind == "SECTIONPAGES")
            character = HeadersFooters::PageCount;
        if (character == 0)
            continue;
        const qsizetype resultEnd = groupEnd(field, result);
        if (resultEnd < 0)
            continue;
        // What the field shows, as a plain group.
        rtf.replace(at, field.size(), "{" + resultAs(field.mid(result + 9, resultEnd - result - 9), character) + "}");
    }
    for (qsizetype at = rtf.indexOf("\\chpgn"); at >= 0; at = rtf.indexOf("\\chpgn", at + 1)) {
        const auto [length, isText] = controlAt(rtf, at);
        if (length == 6 || (length == 7 && rtf.at(at + 6) == ' '))
            rtf.replace(at, length, marker(HeadersFooters::PageNumber));
    }
    return rtf;
}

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

void withoutMargins(QTextDocument &document)
{
    QTextFrameFormat root = document.rootFrame()->frameFormat();
    root.setMargin(0);
    root.setPadding(0);
    document.rootFrame()->setFrameFormat(root);
    document.setDocumentMargin(0);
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
    for (const QByteArray &group : document.property(DocumentGroupsProperty).value<QByteArrayList>()) {
        const auto part = partOf(group);
        if (!part)
            continue;
        // A later section's header does not replace the first's.
        std::unique_ptr<QTextDocument> &slot = m_parts->documents.at(part->first).at(part->second);
        if (!slot)
            slot = readGroup(group, document);
    }
}

HeadersFooters::~HeadersFooters() = default;

bool HeadersFooters::empty() const
{
    for (const auto &part : m_parts->documents)
        for (const auto &document : part)
            if (document && !document->isEmpty())
                return false;
    return true;
}

std::unique_ptr<QTextDocument> HeadersFooters::readGroup(const QByteArray &group, const QTextDocument &document)
{
    // The group's words after its destination, read as a document of their own.
    qsizetype start = 1;
    if (group.size() < 2 || group.at(0) != '{' || group.at(1) != '\\')
        return nullptr;
    start += controlAt(group, start).first;
    const qsizetype end = group.lastIndexOf('}');
    if (end < start)
        return nullptr;
    auto part = std::make_unique<QTextDocument>();
    {
        EditorDocumentSink sink(*part, baseFont(document));
        const QByteArray rtf = "{\\rtf1\\ansi " + withPageMarkers(group.mid(start, end - start)) + "}";
        if (rtf::readRtf(rtf, sink) != rtf::ReadError::None)
            return nullptr;
    }
    part->setDefaultFont(baseFont(document));
    setPageFormat(*part, pageFormatOf(document));
    withoutMargins(*part);
    // A last empty paragraph ends each part, as it ends each cell: it takes no room.
    if (part->lastBlock().length() <= 1 && part->blockCount() > 1) {
        QTextCursor cursor(part.get());
        cursor.movePosition(QTextCursor::End);
        cursor.deletePreviousChar();
    }
    return part;
}

void HeadersFooters::draw(QPainter &painter, const QRectF &area, int page, int pages) const
{
    const rtf::PageFormat &format = m_parts->page;
    for (const Part part : {Header, Footer}) {
        const QTextDocument *source = m_parts->forPage(part, page);
        if (source == nullptr || source->isEmpty())
            continue;
        std::unique_ptr<QTextDocument> shown = copyOf(*source);
        withoutMargins(*shown);
        for (const auto &[character, number] : {std::pair{PageNumber, page + 1}, {PageCount, pages}}) {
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
