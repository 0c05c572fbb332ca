#include "RichEdit.h"
#include "SectionFormats.h"

#include "BackgroundWork.h"
#include "BlocksInSight.h"
#include "DocumentCopy.h"
#include "DocumentFaces.h"
#include "EditorDocumentFormats.h"
#include "Exception.h"
#include "FileErrors.h"
#include "Notes.h"
#include "ParagraphDecorations.h"
#include "ParagraphIndents.h"
#include "ParagraphSpacing.h"
#include "RtfConversion.h"
#include "SafeFile.h"
#include "Strings.h"
#include "TableGuides.h"
#include "rtf/FileReading.h"
#include "rtf/PlainText.h"
#include "rtf/Reader.h"
#include "rtf/Writer.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QPointer>
#include <QSaveFile>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextLayout>
#include <QTextList>
#include <QTextTable>
#include <QThread>
#include <QToolTip>
#include <QUrl>
#include <algorithm>
#include <cerrno>
#include <memory>

namespace scrivane {

RichEdit::RichEdit(QWidget *parent) : QTextEdit(parent)
{
    installDocumentFaceSubstitutes();
    // Every attribute of the editor's face is set here, so that none is taken
    // from the window around it (whose face is bold).
    QFont base(QStringLiteral("Arial"), 10, QFont::Normal, false);
    base.setUnderline(false);
    base.setStrikeOut(false);
    base.setStretch(QFont::Unstretched);
    base.setCapitalization(QFont::MixedCase);
    setFont(base);
    document()->setDefaultFont(base);
    setAcceptRichText(true);
    setLineWrapMode(QTextEdit::WidgetWidth);
    setTabChangesFocus(true);
    setContextMenuPolicy(Qt::NoContextMenu);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);

    // The page is white whatever the desktop's colours, so the automatic text
    // colour and the caret are black on it, as on paper; the selection keeps
    // the desktop's colours, which are drawn to stand out from each other.
    // The selection is not shown while another control has the focus.
    QPalette pal = palette();
    pal.setColor(QPalette::Base, Qt::white);
    pal.setColor(QPalette::Text, Qt::black);
    pal.setColor(QPalette::PlaceholderText, Qt::gray);
    pal.setBrush(QPalette::Inactive, QPalette::Highlight, Qt::transparent);
    pal.setBrush(QPalette::Inactive, QPalette::HighlightedText, pal.brush(QPalette::Active, QPalette::Text));
    setPalette(pal);
    connect(document(), &QTextDocument::modificationChanged, this, &RichEdit::modificationChanged);
    installTextObjects(*document());
    setPageFormat(*document(), {}); // tab stops every half inch, as files have them by default
}

void RichEdit::clearDocument()
{
    // Clearing may reset the flag without a word: say it.
    const bool wasModified = isModified();
    clear();
    // Every format goes with the text: the caret's too (italic set before
    // New would go on in the new document), back to the editor's own.
    QTextCursor start(document());
    start.setBlockFormat(QTextBlockFormat());
    start.setBlockCharFormat(QTextCharFormat());
    setTextCursor(start);
    setCurrentCharFormat(QTextCharFormat());
    document()->setProperty(DocumentGroupsProperty, QVariant()); // the old document's properties go too
    document()->setProperty(DocumentGroupPositionsProperty, QVariant());
    setPageFormat(*document(), {});
    document()->clearUndoRedoStacks();
    setModified(false);
    if (wasModified)
        emit modificationChanged(false);
}

bool RichEdit::loadFile(const QString &path)
{
    const QString shownPath = QDir::toNativeSeparators(path);
    QFile file(path);
    errno = 0;
    if (QFileInfo(path).isDir() || !file.open(QIODevice::ReadOnly))
        throw Exception(Str::CannotOpenFile.arg(shownPath, systemErrorText(file, path)));

    // Reading, parsing and building the new document run apart from the
    // window, which stays painted; the document is swapped in only when
    // complete.
    QThread *gui = thread();
    const QFont base = font();
    std::unique_ptr<QTextDocument> loaded;
    const bool finished = runInBackground(this, Str::Loading.arg(QFileInfo(path).fileName()), true, [&] {
        auto document = std::make_unique<QTextDocument>();
        rtf::FileContent content;
        {
            EditorDocumentSink sink(*document, base);
            content = rtf::readFile(file, sink);
        }
        if (content.readFailed)
            throw Exception(Str::LoadStreamError);
        if (!content.isRtf) {
            // Plain text takes the editor's own face (the document's default) and size.
            rtf::CharFormat format;
            format.halfPoints = static_cast<int>(base.pointSizeF() * 2);
            const std::optional<rtf::Document> text = rtf::readPlainText(content.plainText, format);
            if (!text)
                throw Exception(Str::LoadStreamError);
            document = std::make_unique<QTextDocument>();
            fillTextDocument(*document, *text, base);
        }
        document->setModified(false);
        document->moveToThread(gui);
        loaded = std::move(document);
    });
    if (!finished)
        return false; // the thread's document goes with it

    QApplication::setOverrideCursor(Qt::WaitCursor);
    QTextDocument *swapped = loaded.release();
    swapped->setParent(this);
    // The control deletes a document of its own; one of ours we delete.
    QPointer<QTextDocument> old = document();
    const bool wasModified = old != nullptr && old->isModified();
    // Its objects' sizes are known before the first layout, or their lines
    // are laid out without their room.
    installTextObjects(*swapped);
    setDocument(swapped);
    connect(swapped, &QTextDocument::modificationChanged, this, &RichEdit::modificationChanged);
    if (old != nullptr && old->parent() == this)
        delete old;
    QApplication::restoreOverrideCursor();
    if (wasModified)
        emit modificationChanged(false);
    m_textLimit = MaxTextLimit;
    return true;
}

void RichEdit::saveFile(const QString &path, const std::function<bool(qint64)> &keepGoing)
{
    // The document belongs to the window's thread: it is turned into RTF
    // here, and only the file is written apart.
    const QByteArray content = toRtf(*document(), font().family());
    QString error;
    SafeWriteResult result = SafeWriteResult::Written;
    runInBackground(this, Str::Saving.arg(QFileInfo(path).fileName()), false,
                    [&] { result = writeFileSafely(path, content, &error, keepGoing); });
    if (result == SafeWriteResult::CannotCreate)
        throw Exception(Str::CannotCreateFile.arg(QDir::toNativeSeparators(path), error));
    if (result == SafeWriteResult::WriteFailed)
        throw Exception(Str::SaveStreamError);
}

void RichEdit::paintEvent(QPaintEvent *event)
{
    QTextDocument *doc = document();
    QAbstractTextDocumentLayout *layout = doc->documentLayout();
    const QPointF offset(-horizontalScrollBar()->value(), -verticalScrollBar()->value());
    const QRectF area = QRectF(event->rect()).translated(-offset);
    // Found once: the guides, the decorations and the page breaks start there.
    const QTextBlock firstInSight = firstBlockInSight(*doc, area, m_firstInSightLastPaint);
    m_firstInSightLastPaint = firstInSight.blockNumber();
    {
        // Under the text and the cells' own lines: a guide never dots a line.
        QPainter under(viewport());
        under.translate(offset);
        drawTableGuides(under, *doc, area, firstInSight);
    }
    if (hasFocus() || !textCursor().hasSelection()) {
        QTextEdit::paintEvent(event);
    } else {
        // The selection is hidden while another control has the focus: its
        // text drawn as if unselected, in its own colours (Qt would draw it
        // in the palette's colour of selected text, whatever its own).
        QPainter text(viewport());
        text.translate(offset);
        text.setClipRect(area);
        QAbstractTextDocumentLayout::PaintContext context;
        context.palette = palette();
        context.clip = area;
        layout->draw(&text, context);
    }
    QPainter painter(viewport());
    painter.translate(offset);
    drawParagraphDecorations(painter, *doc, area, firstInSight);
    painter.setPen(QPen(QColor(160, 160, 160), 1, Qt::DotLine));
    for (QTextBlock block = firstInSight; block.isValid(); block = block.next()) {
        const QRectF box = layout->blockBoundingRect(block);
        if (box.top() > area.bottom())
            break;
        if (block.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore)
            painter.drawLine(QPointF(-offset.x(), box.top()), QPointF(-offset.x() + viewport()->width(), box.top()));
    }
}

bool RichEdit::viewportEvent(QEvent *event)
{
    if (event->type() != QEvent::ToolTip)
        return QTextEdit::viewportEvent(event);
    auto *help = static_cast<QHelpEvent *>(event);
    const QPointF at = help->pos() + QPointF(horizontalScrollBar()->value(), verticalScrollBar()->value());
    const int position = document()->documentLayout()->hitTest(at, Qt::ExactHit);
    // The character under the pointer, on either side of the place it hits.
    for (const int p : {position, position - 1}) {
        if (p < 0)
            continue;
        const QTextBlock block = document()->findBlock(p);
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.contains(p))
                continue;
            const QTextCharFormat format = fragment.charFormat();
            if (isNote(format)) {
                QToolTip::showText(help->globalPos(), noteText(format.property(KeptRtfProperty).toByteArray()),
                                   viewport());
                return true;
            }
        }
    }
    QToolTip::hideText();
    event->ignore();
    return true;
}

bool RichEdit::isModified() const { return document()->isModified(); }
void RichEdit::setModified(bool modified) { document()->setModified(modified); }

QString RichEdit::baseFontName() const { return font().family(); }

namespace {
// The block's text with each hidden text and kept group as a blank, so that positions
// still match the layout's and hidden text is never read out or sent.
QString withoutHiddenText(const QTextBlock &block)
{
    QString text = block.text();
    if (!text.contains(QChar::ObjectReplacementCharacter))
        return text;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (const int type = fragment.charFormat().objectType(); type == HiddenTextObject || type == KeptGroupObject)
            text.replace(fragment.position() - block.position(), fragment.length(),
                         QString(fragment.length(), QChar::LineSeparator)); // dropped with the line separators
    }
    return text;
}
} // namespace

QStringList RichEdit::lines() const
{
    QStringList result;
    QTextDocument *doc = document();
    // Asking for the last block's rectangle lays the whole document out.
    doc->documentLayout()->blockBoundingRect(doc->lastBlock());
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        const QString text = withoutHiddenText(block);
        QTextLayout *layout = block.layout();
        if (layout == nullptr || layout->lineCount() == 0) {
            result << text;
            continue;
        }
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine row = layout->lineAt(i);
            result << text.mid(row.textStart(), row.textLength());
        }
    }
    if (!result.isEmpty() && result.back().isEmpty())
        result.removeLast();
    for (QString &l : result)
        l.replace(QChar::LineSeparator, QString());
    return result;
}

int RichEdit::lineCount() const { return static_cast<int>(lines().size()); }

QString RichEdit::line(int index) const
{
    const QStringList all = lines();
    return index >= 0 && index < all.size() ? all.at(index).left(MaxLineLength) : QString();
}

int RichEdit::textLength() const
{
    // Each paragraph break counts as the two characters of CR LF.
    const QTextDocument *doc = document();
    return doc->characterCount() - 1 + doc->blockCount() - 1;
}

QTextCharFormat RichEdit::firstCharacterFormat() const
{
    QTextCursor cursor = textCursor();
    if (cursor.hasSelection()) {
        const int start = cursor.selectionStart();
        cursor.setPosition(start);
        cursor.movePosition(QTextCursor::NextCharacter);
    }
    return cursor.charFormat();
}

StyleFlags RichEdit::selectionStyle() const
{
    const QTextCharFormat format = firstCharacterFormat();
    return {format.fontWeight() >= QFont::Bold, format.fontItalic(), format.fontUnderline(), format.fontStrikeOut()};
}

void RichEdit::setSelectionStyle(const StyleFlags &flags)
{
    QTextCharFormat format;
    format.setFontWeight(flags.bold ? QFont::Bold : QFont::Normal);
    format.setFontItalic(flags.italic);
    format.setFontUnderline(flags.underline);
    format.setFontStrikeOut(flags.strikeOut);
    mergeCurrentCharFormat(format);
}

void RichEdit::setSelectionPointSize(int points)
{
    QTextCharFormat format;
    format.setFontPointSize(points);
    mergeCurrentCharFormat(format);
}

void RichEdit::setSelectionFaceName(const QString &name)
{
    QTextCharFormat format;
    format.setFontFamilies({name.left(31)});
    mergeCurrentCharFormat(format);
}

void RichEdit::setSelectionColor(const QColor &color)
{
    QTextCharFormat format;
    format.setForeground(color);
    mergeCurrentCharFormat(format);
}

ParagraphAlignment RichEdit::paragraphAlignment() const
{
    const Qt::Alignment a = textCursor().blockFormat().alignment();
    if (a & Qt::AlignHCenter)
        return ParagraphAlignment::Centre;
    if (a & Qt::AlignRight)
        return ParagraphAlignment::Right;
    return ParagraphAlignment::Left;
}

void RichEdit::setParagraphAlignment(ParagraphAlignment alignment)
{
    switch (alignment) {
    case ParagraphAlignment::Left: setAlignment(Qt::AlignLeft | Qt::AlignAbsolute); break;
    case ParagraphAlignment::Centre: setAlignment(Qt::AlignHCenter); break;
    case ParagraphAlignment::Right: setAlignment(Qt::AlignRight | Qt::AlignAbsolute); break;
    }
}

Numbering RichEdit::paragraphNumbering() const
{
    QTextCursor cursor = textCursor();
    cursor.setPosition(cursor.selectionStart());
    return cursor.currentList() != nullptr ? Numbering::Bullet : Numbering::None;
}

int RichEdit::hangingIndentPoints() const
{
    const QTextBlock first = document()->findBlock(textCursor().selectionStart());
    return -indentsOf(first.blockFormat()).first / 20;
}

void RichEdit::forEachTouchedBlock(const std::function<void(const QTextBlock &)> &change)
{
    const QTextCursor selection = textCursor();
    QTextCursor cursor(document());
    cursor.beginEditBlock();
    for (QTextBlock block = document()->findBlock(selection.selectionStart()); block.isValid(); block = block.next()) {
        change(block);
        if (block.contains(selection.selectionEnd()) || block.position() > selection.selectionEnd())
            break;
    }
    cursor.endEditBlock();
}

void RichEdit::setHangingIndent(int points)
{
    forEachTouchedBlock([points](const QTextBlock &block) {
        QTextBlockFormat format = block.blockFormat();
        ParagraphIndents indents = indentsOf(format);
        // The first line stays where it is; the following lines move.
        const int start = indents.left + indents.first;
        indents.first = -points * 20;
        indents.left = start + points * 20;
        setIndents(format, indents, showsMarker(block.textList()));
        QTextCursor(block).setBlockFormat(format);
    });
}

void RichEdit::setParagraphNumbering(Numbering numbering)
{
    QTextList *list = nullptr;
    forEachTouchedBlock([&](const QTextBlock &block) {
        QTextCursor cursor(block);
        if (numbering == Numbering::Bullet && block.textList() == nullptr) {
            list = addToBulletList(cursor, list);
        } else if (numbering == Numbering::None) {
            if (QTextList *l = block.textList())
                l->remove(block);
        }
        QTextBlockFormat format = cursor.blockFormat();
        format.setIndent(0);
        setIndents(format, indentsOf(format), numbering == Numbering::Bullet);
        cursor.setBlockFormat(format);
    });
}

void RichEdit::toggleBullets()
{
    if (paragraphNumbering() == Numbering::None) {
        if (hangingIndentPoints() < 10)
            setHangingIndent(10);
        setParagraphNumbering(Numbering::Bullet);
    } else {
        setHangingIndent(0);
        setParagraphNumbering(Numbering::None);
    }
}

void RichEdit::keyPressEvent(QKeyEvent *event)
{
    if (!event->text().isEmpty() && event->text().at(0).isPrint() && textLength() >= m_textLimit &&
        !textCursor().hasSelection()) {
        event->accept();
        return;
    }
    // Tab moves the focus, as in the window's other controls; Ctrl+Tab types
    // a tab, as edit controls that do not take Tab have it.
    if (event->key() == Qt::Key_Tab && event->modifiers() == Qt::ControlModifier && !isReadOnly()) {
        if (textLength() < m_textLimit || textCursor().hasSelection())
            insertPlainText(QStringLiteral("\t"));
        event->accept();
        return;
    }
    // Enter starts a paragraph in the format of the one it splits. Qt's own
    // Enter in an empty paragraph of some format (aligned, indented) takes
    // the format away instead of starting one: a blank line under a
    // right-aligned sender block took three presses.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && !isReadOnly()) {
        QTextCursor cursor = textCursor();
        cursor.beginEditBlock();
        if (cursor.hasSelection())
            cursor.removeSelectedText();
        // The new paragraph goes on in the section and column of the one split.
        QTextBlockFormat format = cursor.blockFormat();
        setSection(format, std::nullopt);
        format.clearProperty(ColumnBreakProperty);
        cursor.insertBlock(format, cursor.charFormat());
        cursor.endEditBlock();
        setTextCursor(cursor);
        ensureCursorVisible();
        event->accept();
        return;
    }
    QTextEdit::keyPressEvent(event);
}

namespace {
// The editor's own copies: RTF as the editor writes it.
constexpr char EditorRtfType[] = "application/x-scrivane-rtf";
// The names word processors offer and ask for RTF under, most common first.
const QStringList &foreignRtfTypes()
{
    static const QStringList types{QStringLiteral("text/rtf"), QStringLiteral("application/rtf"),
                                   QStringLiteral("text/richtext")};
    return types;
}

// A copy: the RTF under each of its names, and whatever Qt's own copy offers
// (plain text, HTML, OpenDocument …), which Qt makes only when asked for it.
class EditorMimeData : public QMimeData {
public:
    EditorMimeData(QMimeData *qtCopy, const QByteArray &rtf) : m_qtCopy(qtCopy), m_rtf(rtf) {}

    QStringList formats() const override
    {
        QStringList all{QLatin1String(EditorRtfType)};
        all << foreignRtfTypes();
        for (const QString &type : m_qtCopy->formats())
            if (!all.contains(type))
                all << type;
        return all;
    }
    bool hasFormat(const QString &type) const override { return formats().contains(type); }

protected:
    QVariant retrieveData(const QString &type, QMetaType) const override
    {
        if (type == QLatin1String(EditorRtfType) || foreignRtfTypes().contains(type))
            return m_rtf;
        return m_qtCopy->data(type);
    }

private:
    std::unique_ptr<QMimeData> m_qtCopy;
    QByteArray m_rtf;
};

// Pictures are resources of their document: the pictures that `naming` shows
// go from one document to the other.
void copyPictures(const QTextDocument &naming, const QTextDocument &from, QTextDocument &to)
{
    for (QTextBlock block = naming.begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            if (!format.isImageFormat())
                continue;
            const QUrl name(format.toImageFormat().name());
            const QVariant picture = from.resource(QTextDocument::ImageResource, name);
            if (picture.isValid())
                to.addResource(QTextDocument::ImageResource, name, picture);
        }
}

// The RTF a clipboard offers, ours first: the richest form we read.
QByteArray offeredRtf(const QMimeData &source)
{
    if (source.hasFormat(QLatin1String(EditorRtfType)))
        return source.data(QLatin1String(EditorRtfType));
    for (const QString &type : foreignRtfTypes())
        if (source.hasFormat(type))
            return source.data(type);
    return {};
}
} // namespace

bool offersRtf(const QMimeData &source)
{
    if (source.hasFormat(QLatin1String(EditorRtfType)))
        return true;
    return std::any_of(foreignRtfTypes().cbegin(), foreignRtfTypes().cend(),
                       [&](const QString &type) { return source.hasFormat(type); });
}

QMimeData *RichEdit::createMimeDataFromSelection() const
{
    QTextDocument piece;
    QTextCursor(&piece).insertFragment(textCursor().selection());
    copyPictures(piece, *document(), piece);
    return new EditorMimeData(QTextEdit::createMimeDataFromSelection(), toRtf(piece, font().family()));
}

bool RichEdit::canInsertFromMimeData(const QMimeData *source) const
{
    return offersRtf(*source) || QTextEdit::canInsertFromMimeData(source);
}

void RichEdit::insertFromMimeData(const QMimeData *source)
{
    if (source->hasText() && textLength() - textCursor().selectedText().size() + source->text().size() > m_textLimit)
        return;
    if (const QByteArray rtf = offeredRtf(*source); !rtf.isEmpty()) {
        QTextDocument piece;
        EditorDocumentSink sink(piece, font());
        if (rtf::readRtf(rtf, sink) == rtf::ReadError::None) {
            copyPictures(piece, piece, *document());
            QTextCursor cursor = textCursor();
            const int start = cursor.selectionStart();
            cursor.beginEditBlock();
            cursor.insertFragment(QTextDocumentFragment(&piece));
            // A paragraph pasted whole (the piece goes on past it, not into a
            // table) brings its format to the paragraph it ends, as in word
            // processors: Qt leaves it in the format of the one pasted into.
            const QTextBlock second = piece.firstBlock().next();
            if (second.isValid() && piece.frameAt(second.position()) == piece.rootFrame()) {
                const QTextBlock first = document()->findBlock(start);
                QTextCursor(first).setBlockFormat(formatForBlock(piece.firstBlock().blockFormat(), first));
            }
            cursor.endEditBlock();
            setTextCursor(cursor);
            ensureCursorVisible();
            return;
        }
    }
    if (!source->hasHtml()) {
        QTextEdit::insertFromMimeData(source);
        return;
    }
    // An HTML table that gives its columns no widths is laid out as narrow
    // as its text, where saving gives it the page's width: it gets the
    // widths it will be saved with, in the same step of undo as the paste.
    const int start = textCursor().selectionStart();
    QTextEdit::insertFromMimeData(source);
    const int end = textCursor().position();
    // The paste has built its tables' frames by now (Qt does at the end of a
    // step); the widths join its step.
    QTextCursor step(document());
    step.joinPreviousEditBlock();
    QList<QTextFrame *> frames = document()->rootFrame()->childFrames();
    while (!frames.isEmpty()) {
        QTextFrame *frame = frames.takeFirst();
        if (frame->lastPosition() < start || frame->firstPosition() > end)
            continue;
        if (auto *table = qobject_cast<QTextTable *>(frame); table != nullptr && table->firstPosition() >= start)
            fixColumnWidthsAsSaved(*table);
        frames << frame->childFrames();
    }
    step.endEditBlock();
}

} // namespace scrivane
