/*
 * Prepares a document for a layout of its own: one function clones it and restores what the clone
 * lacks, the other strips the outer spacing of the document it is given, in place.
 */
#include "DocumentCopy.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QVariant>

namespace scrivane {

std::unique_ptr<QTextDocument> copyOf(const QTextDocument &document)
{
    std::unique_ptr<QTextDocument> copy(document.clone());
    const QTextBlock first = document.firstBlock();
    if (first.isValid() && copy->firstBlock().blockFormat() != first.blockFormat())
        QTextCursor(copy->firstBlock()).setBlockFormat(first.blockFormat());
    for (const QByteArray &name : document.dynamicPropertyNames())
        copy->setProperty(name.constData(), document.property(name.constData()));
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
