#include "DocumentCopy.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextFrame>
#include <QTextList>
#include <QVariant>
#include <algorithm>

namespace scrivane {

namespace {

// A block format as another document can take it: the list it names by an
// index into its own document's objects is set apart.
QTextBlockFormat withoutItsList(QTextBlockFormat format)
{
    format.clearProperty(QTextFormat::ObjectIndex);
    return format;
}

// A document with the settings of another and none of its text.
std::unique_ptr<QTextDocument> blankLike(const QTextDocument &document)
{
    auto copy = std::make_unique<QTextDocument>();
    copy->setDefaultFont(document.defaultFont());
    copy->setDefaultTextOption(document.defaultTextOption());
    copy->setDefaultStyleSheet(document.defaultStyleSheet());
    copy->setDocumentMargin(document.documentMargin());
    copy->setIndentWidth(document.indentWidth());
    copy->setPageSize(document.pageSize());
    copy->rootFrame()->setFrameFormat(document.rootFrame()->frameFormat());
    return copy;
}

// Qt's clone of a document without characters sets its first paragraph's
// format as it is, the index of its list with it, which the clone does not
// have (and then reads objects it does not hold): such a document is copied
// here, its one paragraph's list made anew.
std::unique_ptr<QTextDocument> copyOfEmpty(const QTextDocument &document)
{
    std::unique_ptr<QTextDocument> copy = blankLike(document);
    const QTextBlock first = document.firstBlock();
    QTextCursor cursor(copy.get());
    cursor.setBlockFormat(withoutItsList(first.blockFormat()));
    cursor.setBlockCharFormat(first.charFormat());
    if (const QTextList *list = first.textList())
        cursor.createList(list->format());
    return copy;
}

// Qt drops the format of a copy's first paragraph when it holds no text
// (its borders, its spacing, its list): it is put back.
void keepFirstParagraphFormat(const QTextBlock &first, QTextDocument &copy)
{
    const QTextBlock copied = copy.firstBlock();
    if (!first.isValid() || withoutItsList(copied.blockFormat()) == withoutItsList(first.blockFormat()))
        return;
    QTextCursor cursor(copied);
    // Its list kept, or the one it had made anew in the copy.
    cursor.setBlockFormat(formatForBlock(first.blockFormat(), copied));
    if (copied.textList() == nullptr && first.textList() != nullptr)
        cursor.createList(first.textList()->format());
}

void copyProperties(const QTextDocument &document, QTextDocument &copy)
{
    for (const QByteArray &name : document.dynamicPropertyNames())
        copy.setProperty(name.constData(), document.property(name.constData()));
    // A copy is laid out and changed to be printed, never undone.
    copy.setUndoRedoEnabled(false);
}

// A list of the part goes on numbering from its items before the part: the
// first item of each list the part holds says how many the list had before.
void numberOnFromThePartBefore(const QTextDocument &document, int from, QTextDocument &copy)
{
    QList<const QTextList *> seen;
    for (QTextBlock block = copy.begin(); block.isValid(); block = block.next()) {
        QTextList *list = block.textList();
        if (list == nullptr || seen.contains(list))
            continue;
        seen.append(list);
        const QTextBlock source = document.findBlock(from + block.position());
        const QTextList *whole = source.textList();
        const int before = whole != nullptr ? whole->itemNumber(source) : 0;
        if (before > 0) {
            QTextListFormat format = list->format();
            format.setProperty(ListItemsBeforeProperty, before);
            list->setFormat(format);
        }
    }
}

} // namespace

QTextBlockFormat formatForBlock(QTextBlockFormat foreign, const QTextBlock &target)
{
    foreign.clearProperty(QTextFormat::ObjectIndex);
    if (const QTextBlockFormat own = target.blockFormat(); own.hasProperty(QTextFormat::ObjectIndex))
        foreign.setProperty(QTextFormat::ObjectIndex, own.property(QTextFormat::ObjectIndex));
    return foreign;
}

QTextCursor paragraphOfNoHeightAtTheTop(QTextDocument &document)
{
    const QTextBlock first = document.firstBlock();
    const QTextBlockFormat format = first.blockFormat();
    QTextCursor cursor(&document);
    cursor.insertBlock(format, first.charFormat());
    QTextBlockFormat nothing;
    nothing.setLineHeight(0, QTextBlockFormat::FixedHeight);
    nothing.setPageBreakPolicy(format.pageBreakPolicy());
    cursor.movePosition(QTextCursor::Start);
    cursor.setBlockFormat(nothing);
    return cursor;
}

std::unique_ptr<QTextDocument> copyOf(const QTextDocument &document)
{
    if (document.isEmpty()) {
        std::unique_ptr<QTextDocument> copy = copyOfEmpty(document);
        copyProperties(document, *copy);
        return copy;
    }
    std::unique_ptr<QTextDocument> copy(document.clone());
    keepFirstParagraphFormat(document.firstBlock(), *copy);
    copyProperties(document, *copy);
    return copy;
}

std::unique_ptr<QTextDocument> copyOfPart(const QTextDocument &document, int from, int to)
{
    const int end = document.characterCount() - 1;
    from = std::clamp(from, 0, end);
    to = to < 0 ? end : std::clamp(to, from, end);
    if (from == 0 && to == end)
        return copyOf(document);
    std::unique_ptr<QTextDocument> copy = blankLike(document);
    QTextCursor part(const_cast<QTextDocument *>(&document));
    part.setPosition(from);
    part.setPosition(to, QTextCursor::KeepAnchor);
    QTextCursor(copy.get()).insertFragment(QTextDocumentFragment(part));
    // A part that starts with a list item comes with an empty paragraph
    // before it: the item takes its place, in its list.
    if (copy->characterCount() == to - from + 2 && copy->firstBlock().length() == 1) {
        const QTextBlock item = copy->firstBlock().next();
        QTextCursor cursor(copy->firstBlock());
        cursor.setBlockFormat(item.blockFormat());
        cursor.setBlockCharFormat(item.charFormat());
        cursor.deleteChar();
    }
    keepFirstParagraphFormat(document.findBlock(from), *copy);
    numberOnFromThePartBefore(document, from, *copy);
    copyProperties(document, *copy);
    return copy;
}

void withoutMargins(QTextDocument &document)
{
    document.setDocumentMargin(0);
    // frameFormat() returns a copy, so the zeros count only once it is set back.
    QTextFrameFormat root = document.rootFrame()->frameFormat();
    root.setMargin(0);
    root.setPadding(0);
    document.rootFrame()->setFrameFormat(root);
}

} // namespace scrivane
