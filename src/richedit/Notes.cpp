#include "Notes.h"

#include "DocumentCopy.h"
#include "EditorDocumentFormats.h"
#include "EditorDocumentSink.h"
#include "ParagraphSpacing.h"
#include "rtf/Reader.h"

#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextFragment>

namespace scrivane {

bool isNote(const QTextFormat &format)
{
    return format.objectType() == KeptGroupObject &&
           format.intProperty(KeptKindProperty) == static_cast<int>(rtf::KeptGroup::Kind::Note);
}

namespace {

struct ReadNote {
    rtf::Document document;
    bool showsItsNumber = false; // where its writer put it (\chftn)
};

// The words of a note's group after its destination, read as a document of
// their own, with the note's number spelt out where the note shows it.
std::optional<ReadNote> readNote(const QByteArray &group, const QString &mark)
{
    qsizetype start = group.indexOf("\\footnote");
    if (start < 0)
        return std::nullopt;
    start += 9;
    if (start < group.size() && group.at(start) == ' ') // the control word's delimiter
        ++start;
    const qsizetype end = group.lastIndexOf('}');
    if (end <= start)
        return std::nullopt;
    QString spelt = QStringLiteral("{");
    for (const QChar c : mark) {
        if (c == u'\\' || c == u'{' || c == u'}')
            spelt += u'\\';
        if (c.unicode() < 0x80)
            spelt += c;
        else
            spelt += QStringLiteral("\\u%1?").arg(static_cast<qint16>(c.unicode()));
    }
    spelt += u'}';
    static const QRegularExpression noteMark(QStringLiteral("\\\\chftn(?![a-z]) ?"));
    QString words = QString::fromLatin1(group.mid(start, end - start));
    const bool shown = words.contains(noteMark);
    words.replace(noteMark, spelt);
    rtf::ReadResult read = rtf::readRtf("{\\rtf1\\ansi " + words.toLatin1() + "}");
    if (!read.ok())
        return std::nullopt;
    return ReadNote{std::move(read.document), shown};
}

struct Note {
    QString mark;
    QByteArray group;
    QFont face; // of the text its number is in
};

} // namespace

QString noteText(const QByteArray &group)
{
    const std::optional<ReadNote> note = readNote(group, QString());
    return note ? note->document.plainText().simplified() : QString();
}

std::unique_ptr<QTextDocument> withNotesAtTheEnd(const QTextDocument &document)
{
    std::unique_ptr<QTextDocument> copy = copyOf(document);
    appendNotes(document, *copy);
    return copy;
}

namespace {

Note noteOf(const QTextFormat &format)
{
    return {format.stringProperty(KeptMarkProperty), format.property(KeptRtfProperty).toByteArray(),
            format.toCharFormat().font()};
}

// A note as its writer set it: its paragraphs, faces and sizes (the face of
// the text it belongs to where it names none), its number where it shows it,
// or raised before its text where it does not. In a block of its own after
// the cursor's, or in the cursor's (empty) block.
void insertNote(QTextCursor &cursor, const Note &note, bool inANewBlock)
{
    const std::optional<ReadNote> read = readNote(note.group, note.mark);
    QTextDocument text;
    if (read)
        fillTextDocument(text, read->document, note.face);
    const QTextBlock first = text.firstBlock();
    if (inANewBlock)
        cursor.insertBlock(first.blockFormat(), first.charFormat());
    else {
        cursor.setBlockFormat(first.blockFormat());
        cursor.setBlockCharFormat(first.charFormat());
    }
    if (!read || !read->showsItsNumber) {
        QTextCharFormat number = first.begin().atEnd() ? first.charFormat() : first.begin().fragment().charFormat();
        number.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
        cursor.insertText(note.mark, number);
        number.setVerticalAlignment(QTextCharFormat::AlignNormal);
        cursor.insertText(QStringLiteral(" "), number);
    }
    if (read)
        cursor.insertFragment(QTextDocumentFragment(&text));
}

} // namespace

bool isEndnote(const QTextFormat &format)
{
    return isNote(format) && rtf::isEndnoteGroup(format.property(KeptRtfProperty).toByteArray());
}

std::unique_ptr<QTextDocument> noteDocument(const QTextFormat &mark)
{
    auto document = std::make_unique<QTextDocument>();
    QTextCursor cursor(document.get());
    insertNote(cursor, noteOf(mark), false);
    return document;
}

void appendNotes(const QTextDocument &document, QTextDocument &copy, NotesAfterTheText which)
{
    QList<Note> notes;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            if (isNote(format) && (which == NotesAfterTheText::All || isEndnote(format)))
                notes.append(noteOf(format));
        }
    if (notes.isEmpty())
        return;

    QTextCursor cursor(&copy);
    cursor.movePosition(QTextCursor::End);
    // The rule across the text, a line's space above it.
    rtf::ParaFormat rule;
    rule.spaceBefore = 240;
    rule.frame.edit().sides[rtf::TopBorder] = {rtf::BorderStyle::Single, 10, std::nullopt, 0};
    QTextBlockFormat ruleFormat;
    setSpacing(ruleFormat, rule);
    QTextCharFormat small;
    small.setFontPointSize(8);
    cursor.insertBlock(ruleFormat, small);
    for (const Note &note : notes)
        insertNote(cursor, note, true);
}

} // namespace scrivane
