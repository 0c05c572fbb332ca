#include "DocumentCopy.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextList>
#include <QVariant>

namespace scrivane {

namespace {

// A block format as another document can take it: the list it names by an
// index into its own document's objects is set apart.
QTextBlockFormat withoutItsList(QTextBlockFormat format)
{
    format.clearProperty(QTextFormat::ObjectIndex);
    return format;
}

// Qt's clone of a document without characters sets its first paragraph's
// format as it is, the index of its list with it, which the clone does not
// have (and then reads objects it does not hold): such a document is copied
// here, its one paragraph's list made anew.
std::unique_ptr<QTextDocument> copyOfEmpty(const QTextDocument &document)
{
    auto copy = std::make_unique<QTextDocument>();
    copy->setDefaultFont(document.defaultFont());
    copy->setDefaultTextOption(document.defaultTextOption());
    copy->setDefaultStyleSheet(document.defaultStyleSheet());
    copy->setDocumentMargin(document.documentMargin());
    copy->setIndentWidth(document.indentWidth());
    copy->setPageSize(document.pageSize());
    copy->rootFrame()->setFrameFormat(document.rootFrame()->frameFormat());
    const QTextBlock first = document.firstBlock();
    QTextCursor cursor(copy.get());
    cursor.setBlockFormat(withoutItsList(first.blockFormat()));
    cursor.setBlockCharFormat(first.charFormat());
    if (const QTextList *list = first.textList())
        cursor.createList(list->format());
    return copy;
}

} // namespace

std::unique_ptr<QTextDocument> copyOf(const QTextDocument &document)
{
    std::unique_ptr<QTextDocument> copy =
        document.isEmpty() ? copyOfEmpty(document) : std::unique_ptr<QTextDocument>(document.clone());
    const QTextBlock first = document.firstBlock();
    const QTextBlock copied = copy->firstBlock();
    if (first.isValid() && !document.isEmpty() &&
        withoutItsList(copied.blockFormat()) != withoutItsList(first.blockFormat())) {
        QTextCursor cursor(copied);
        QTextBlockFormat format = withoutItsList(first.blockFormat());
        // Its list kept, or the one it had made anew in the copy.
        if (copied.textList() != nullptr)
            format.setProperty(QTextFormat::ObjectIndex, copied.blockFormat().property(QTextFormat::ObjectIndex));
        cursor.setBlockFormat(format);
        if (copied.textList() == nullptr && first.textList() != nullptr)
            cursor.createList(first.textList()->format());
    }
    for (const QByteArray &name : document.dynamicPropertyNames())
        copy->setProperty(name.constData(), document.property(name.constData()));
    // A copy is laid out and changed to be printed, never undone.
    copy->setUndoRedoEnabled(false);
    return copy;
}

void withoutMargins(QTextDocument &document)
{
    document.setDocumentMargin(0);
    QTextFrameFormat root = document.rootFrame()->frameFormat();
    root.setMargin(0);
    root.setPadding(0);
    document.rootFrame()->setFrameFormat(root);
}

} // namespace scrivane
