#include "BlocksInSight.h"
#include "DocumentCopy.h"
#include "EditorDocumentFormats.h"
#include "EditorDocumentSink.h"
#include "Exception.h"
#include "ListMarkers.h"
#include "Notes.h"
#include "ParagraphDecorations.h"
#include "ParagraphSpacing.h"
#include "RichEdit.h"
#include "RtfConversion.h"
#include "TableFormats.h"
#include "TableGuides.h"
#include "TextObjects.h"
#include "rtf/Reader.h"
#include "rtf/Writer.h"

#include "DocumentShape.h"
#include "TestFiles.h"

#include <QAbstractTextDocumentLayout>
#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QHelpEvent>
#include <QImage>
#include <QMimeData>
#include <QPainter>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>
#include <QTextList>
#include <QTextTable>
#include <QToolTip>
#include <QUrl>
#include <sys/stat.h>
#include <thread>

using namespace scrivane;
using namespace scrivane::testing;

// The width the layout gives each object character of the editor's text, in order.
QList<int> objectWidths(const RichEdit &editor)
{
    QList<int> widths;
    const QString text = editor.toPlainText();
    QTextCursor c(editor.document());
    for (qsizetype i = text.indexOf(QChar::ObjectReplacementCharacter); i >= 0;
         i = text.indexOf(QChar::ObjectReplacementCharacter, i + 1)) {
        c.setPosition(static_cast<int>(i));
        const int before = editor.cursorRect(c).x();
        c.setPosition(static_cast<int>(i + 1));
        widths << editor.cursorRect(c).x() - before;
    }
    return widths;
}

// The tables of a document outside any other, in order.
QList<QTextTable *> tablesOf(const QTextDocument &document)
{
    QList<QTextTable *> tables;
    for (QTextFrame *frame : document.rootFrame()->childFrames())
        if (auto *table = qobject_cast<QTextTable *>(frame))
            tables << table;
    return tables;
}

// Each cell of a table where it starts: "row,column span×rows text [its lines]".
QStringList shape(const QTextTable &t)
{
    QStringList cells;
    for (int r = 0; r < t.rows(); ++r)
        for (int c = 0; c < t.columns(); ++c) {
            const QTextTableCell cell = t.cellAt(r, c);
            if (cell.row() != r || cell.column() != c)
                continue;
            QTextCursor text = cell.firstCursorPosition();
            text.setPosition(cell.lastCursorPosition().position(), QTextCursor::KeepAnchor);
            const QTextTableCellFormat f = cell.format().toTableCellFormat();
            cells << QStringLiteral("%1,%2 %3x%4 %5 [%6%7%8%9]")
                         .arg(r)
                         .arg(c)
                         .arg(cell.columnSpan())
                         .arg(cell.rowSpan())
                         .arg(text.selectedText())
                         .arg(f.topBorder() > 0 ? "t" : "")
                         .arg(f.leftBorder() > 0 ? "l" : "")
                         .arg(f.bottomBorder() > 0 ? "b" : "")
                         .arg(f.rightBorder() > 0 ? "r" : "");
        }
    return cells;
}

// Whether every place of each table's grid is covered by the cell found
// there: Qt's tables can be left otherwise, and then lose cells.
bool tablesAreWhole(const QTextFrame &frame)
{
    for (const QTextFrame *child : frame.childFrames()) {
        if (const auto *table = qobject_cast<const QTextTable *>(child))
            for (int r = 0; r < table->rows(); ++r)
                for (int c = 0; c < table->columns(); ++c) {
                    const QTextTableCell cell = table->cellAt(r, c);
                    if (!cell.isValid() || cell.row() > r || cell.row() + cell.rowSpan() <= r || cell.column() > c ||
                        cell.column() + cell.columnSpan() <= c)
                        return false;
                }
        if (!tablesAreWhole(*child))
            return false;
    }
    return true;
}

// The editor with its clipboard conversions in reach.
struct ClipboardEditor : RichEdit {
    using RichEdit::canInsertFromMimeData;
    using RichEdit::createMimeDataFromSelection;
    using RichEdit::insertFromMimeData;
};

class TestRichEdit : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    QString path(const char *name) { return dir.filePath(QLatin1String(name)); }
    // Loads RTF written for a test, as the file `name`.
    bool loadWritten(RichEdit &editor, const char *name, const QByteArray &rtf)
    {
        QFile file(path(name));
        if (!file.open(QIODevice::WriteOnly) || file.write(rtf) != rtf.size())
            return false;
        file.close();
        return editor.loadFile(file.fileName());
    }

private slots:
    void everyAttributeSurvivesSaveAndOpen()
    {
        RichEdit editor;
        editor.setPlainText(QStringLiteral("Gras italique\nrouge centré\npuce\nfin"));
        QTextCursor c(editor.document());
        c.movePosition(QTextCursor::NextWord, QTextCursor::KeepAnchor);
        editor.setTextCursor(c);
        editor.setSelectionStyle({true, true, true, true});
        editor.setSelectionPointSize(14);
        editor.setSelectionFaceName(QStringLiteral("Liberation Serif"));
        c.movePosition(QTextCursor::NextBlock);
        c.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        editor.setTextCursor(c);
        editor.setSelectionColor(QColor(255, 0, 0));
        editor.setParagraphAlignment(ParagraphAlignment::Centre);
        c.movePosition(QTextCursor::NextBlock);
        editor.setTextCursor(c);
        editor.toggleBullets(); // as the command does: with a hanging indent
        c.movePosition(QTextCursor::NextBlock);
        editor.setTextCursor(c);
        editor.setParagraphAlignment(ParagraphAlignment::Right);

        editor.saveFile(path("tout.rtf"));
        RichEdit reopened;
        reopened.loadFile(path("tout.rtf"));
        QCOMPARE(reopened.toPlainText(), editor.toPlainText());
        QVERIFY(toRtfDocument(*reopened.document()) == toRtfDocument(*editor.document()));
        QVERIFY(!reopened.isModified());
        // Saving what was opened gives the same bytes.
        reopened.saveFile(path("encore.rtf"));
        QCOMPARE(fileBytes(path("encore.rtf")), fileBytes(path("tout.rtf")));
    }

    void picturesAreShownAndSavedAsTheyCame()
    {
        RichEdit editor;
        QVERIFY(editor.loadFile(fixturePath(QStringLiteral("picture-png-hex.rtf"))));
        const rtf::Document loaded = toRtfDocument(*editor.document());
        QByteArray original;
        for (const rtf::Paragraph &p : loaded.paragraphs)
            for (const rtf::Run &run : p.runs)
                if (run.picture)
                    original = run.picture->data;
        QVERIFY(original.startsWith("\x89PNG"));
        // The editor can draw it.
        QTextCursor c(editor.document());
        bool image = false;
        for (QTextBlock b = editor.document()->begin(); b.isValid(); b = b.next())
            for (auto it = b.begin(); !it.atEnd(); ++it)
                image = image || it.fragment().charFormat().isImageFormat();
        QVERIFY(image);
        editor.saveFile(path("image.rtf"));
        RichEdit reopened;
        QVERIFY(reopened.loadFile(path("image.rtf")));
        QVERIFY(toRtfDocument(*reopened.document()) == loaded);
    }

    // What the editor cannot draw exactly is drawn near and kept: saving gives
    // back what was read. Hidden text takes no room, is not read out, and goes
    // with the text around it.
    void formatsItCannotDrawAreKept_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("character formats") << "character-formats.rtf";
        QTest::newRow("page breaks") << "page-breaks.rtf";
        QTest::newRow("sections and columns") << "sections-columns.rtf";
        QTest::newRow("frames") << "frames.rtf";
        QTest::newRow("symbol faces") << "symbol-faces.rtf";
        QTest::newRow("list numbers in the margin") << "list-numbers-in-the-margin.rtf";
        QTest::newRow("links") << "field-hyperlink.rtf";
        QTest::newRow("properties, a note, a bookmark") << "info-footnote-bookmark.rtf";
    }
    void formatsItCannotDrawAreKept()
    {
        QFETCH(QString, file);
        RichEdit editor;
        editor.resize(2000, 400);
        QVERIFY(editor.loadFile(fixturePath(file)));
        const rtf::ReadResult read = rtf::readRtf(fileBytes(fixturePath(file)));
        const rtf::Document shown = toRtfDocument(*editor.document());
        QCOMPARE(rtf::writeRtf(shown), rtf::writeRtf(read.document));
        QVERIFY(shown == read.document);
        QVERIFY(!editor.lines().join(QLatin1Char(' ')).contains(QStringLiteral("caché")));
    }

    // A picture floating in its shape stays so in the editor (shown in the
    // text), to be saved as that shape.
    void floatingPicturesAreKept()
    {
        const auto frames = [](const rtf::Document &document) {
            QList<rtf::ShapeFrame> found;
            for (const rtf::Paragraph &p : document.paragraphs)
                for (const rtf::Run &run : p.runs)
                    if (run.picture && run.picture->floating)
                        found << *run.picture->floating;
                    else if (run.kept && run.kept->floating)
                        found << *run.kept->floating;
            return found;
        };
        for (const auto &[file, count] : {std::pair{"picture-floating.rtf", 2}, {"picture-floating-metafile.rtf", 1}}) {
            RichEdit editor;
            QVERIFY(editor.loadFile(fixturePath(QString::fromLatin1(file))));
            const QList<rtf::ShapeFrame> read = frames(rtf::readRtf(fileBytes(fixturePath(file))).document);
            QCOMPARE(read.size(), count);
            QVERIFY2(frames(toRtfDocument(*editor.document())) == read, file);
        }
    }

    // Enter at the end of a section's first paragraph goes on in that section:
    // it begins no second one, nor another column.
    void enterBeginsNoSection()
    {
        RichEdit editor;
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        QVERIFY(editor.loadFile(fixturePath(QStringLiteral("sections-columns.rtf"))));
        const auto count = [&editor](const char *word) {
            return rtf::writeRtf(toRtfDocument(*editor.document())).count(word);
        };
        const qsizetype sections = count("\\sectd"), columns = count("\\column");
        QTextCursor cursor(editor.document());
        for (const char *starting : {"Paragraphe 1.", "D\u00e9but de la deuxi\u00e8me"}) {
            cursor = editor.document()->find(QString::fromUtf8(starting));
            QVERIFY(!cursor.isNull());
            cursor.movePosition(QTextCursor::EndOfBlock);
            editor.setTextCursor(cursor);
            QTest::keyClick(&editor, Qt::Key_Return);
        }
        QCOMPARE(count("\\sectd"), sections);
        QCOMPARE(count("\\column"), columns);
    }

    void hiddenTextTakesNoRoomAndGoesWithItsText()
    {
        RichEdit editor;
        editor.resize(600, 200);
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        QVERIFY(editor.loadFile(fixturePath(QStringLiteral("character-formats.rtf"))));
        const int hidden = static_cast<int>(editor.toPlainText().indexOf(QChar::ObjectReplacementCharacter));
        QVERIFY(hidden > 0);
        QVERIFY(qAbs(objectWidths(editor).first()) <= 1); // a letter takes several pixels
        QTextCursor c(editor.document());
        QVERIFY(editor.lines().first().contains(QStringLiteral("vuvu")));
        // Deleting "vu…vu" deletes the hidden text between.
        c.setPosition(hidden - 2);
        c.setPosition(hidden + 3, QTextCursor::KeepAnchor);
        c.removeSelectedText();
        for (const rtf::Paragraph &p : toRtfDocument(*editor.document()).paragraphs)
            for (const rtf::Run &run : p.runs)
                QVERIFY(!run.format.hidden);
    }

    // A note shows its number, a bookmark takes no room, a picture not drawn
    // here is a frame of its size; deleting the text around one deletes it,
    // and a new document has none of the old one's properties.
    void keptGroupsTakeTheirPlaceAndGoWithTheirText()
    {
        RichEdit editor;
        editor.resize(900, 300);
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        QVERIFY(editor.loadFile(fixturePath(QStringLiteral("picture-wmf.rtf"))));
        QCOMPARE(objectWidths(editor), QList<int>{96}); // 1440 twips
        QVERIFY(toRtf(*editor.document(), editor.baseFontName())
                    .contains("{\\pict\\wmetafile8 \\picw100 \\pich100 \\picwgoal1440 \\pichgoal1440 \r\n"
                              "0100090000030c0000000000000000000000030000000000\r\n}"));
        QVERIFY(editor.loadFile(fixturePath(QStringLiteral("info-footnote-bookmark.rtf"))));
        const QList<int> widths = objectWidths(editor); // bookmark start and end, the note
        QCOMPARE(widths.size(), 3);
        QVERIFY(widths.at(0) <= 1 && widths.at(1) <= 1);
        QVERIFY(widths.at(2) >= 3);
        QVERIFY(editor.lines().first().startsWith(QStringLiteral("Textemarqué avec note et fin")));

        QTextCursor c(editor.document());
        const QString text = editor.toPlainText();
        c.setPosition(static_cast<int>(text.indexOf(QStringLiteral("note"))));
        c.setPosition(static_cast<int>(text.indexOf(QStringLiteral(" et fin"))), QTextCursor::KeepAnchor);
        c.removeSelectedText();
        const rtf::Document edited = toRtfDocument(*editor.document());
        int notes = 0;
        for (const rtf::Paragraph &p : edited.paragraphs)
            for (const rtf::Run &run : p.runs)
                notes += run.kept && run.kept->kind == rtf::KeptGroup::Kind::Note;
        QCOMPARE(notes, 0);
        QCOMPARE(edited.documentGroups.size(), 1);
        QVERIFY(edited.documentGroups.first().contains("{\\title Le titre}"));

        editor.clearDocument();
        QVERIFY(toRtfDocument(*editor.document()).documentGroups.isEmpty());
    }

    // A numbered list opens numbered, renumbers as items go, and is saved as a list.
    void numberedListsStayNumbered()
    {
        RichEdit editor;
        QVERIFY(editor.loadFile(fixturePath(QStringLiteral("list-new.rtf"))));
        QTextBlock block = editor.document()->begin();
        while (block.isValid() && block.text() != QStringLiteral("un"))
            block = block.next();
        QVERIFY(block.isValid() && block.textList() != nullptr);
        QCOMPARE(markerStyleOf(block.textList()->format()), QTextListFormat::ListDecimal);
        QCOMPARE(markerText(block.next()), QStringLiteral("2."));
        QTextCursor c(block);
        c.select(QTextCursor::BlockUnderCursor);
        c.deleteChar(); // "un" and its paragraph go: "deux" is now the first
        block = editor.document()->begin();
        while (block.isValid() && block.text() != QStringLiteral("deux"))
            block = block.next();
        QCOMPARE(markerText(block), QStringLiteral("1."));
        const QByteArray saved = toRtf(*editor.document(), editor.baseFontName());
        QVERIFY(saved.contains("{\\pntext\\f0 1.\\tab}{\\*\\pn\\pnlvlbody\\pndec"));
        QVERIFY(saved.contains("{\\pntext\\f0 2.\\tab}"));
    }

    // Each level of a list of several levels numbers its own items: "deux"
    // is the second item of the outer list, and the inner lists start again
    // under it. Saved, the levels are kept.
    void nestedListsNumberEachLevel()
    {
        RichEdit editor;
        QVERIFY(editor.loadFile(fixturePath(QStringLiteral("list-nested.rtf"))));
        QStringList labels;
        for (QTextBlock block = editor.document()->begin(); block.isValid(); block = block.next())
            if (block.textList() != nullptr)
                labels << markerText(block);
        QCOMPARE(labels, QStringList({"1.", "a.", "•", "b.", "2.", "a.", "3."}));
        // Each number is drawn as its item's text is (12 points, not bold),
        // whatever came before it.
        for (QTextBlock block = editor.document()->begin(); block.textList() != nullptr; block = block.next()) {
            QCOMPARE(block.charFormat().fontPointSize(), 12.0);
            QCOMPARE(block.charFormat().fontWeight(), int(QFont::Normal));
        }
        const rtf::Document saved = rtf::readRtf(toRtf(*editor.document(), editor.baseFontName())).document;
        QList<int> levels;
        for (const rtf::Paragraph &p : saved.paragraphs)
            levels << (p.format.bullet ? p.format.listLevel : -1);
        QCOMPARE(levels.mid(0, 8), QList<int>({0, 1, 2, 1, 0, 1, 0, -1}));
    }

    // Metafiles and bitmaps show in the editor as drawn; a picture in a format
    // not drawn here takes its room in its line (also in a line of exact
    // spacing), so that no line is drawn over another; saving writes every
    // picture's bytes back as they came.
    void picturesShowAndTakeTheirRoom()
    {
        RichEdit editor;
        editor.resize(700, 900);
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        const QString path = fixturePath(QStringLiteral("picture-metafiles.rtf"));
        QVERIFY(editor.loadFile(path));
        const QImage shot = editor.viewport()->grab().toImage();
        auto count = [&](QColor color) {
            int found = 0;
            for (int y = 0; y < shot.height(); ++y)
                for (int x = 0; x < shot.width(); ++x)
                    found += shot.pixelColor(x, y) == color;
            return found;
        };
        // the metafile's red box is 96 x 48 pixels, the other's red bitmap 100 x 50
        QVERIFY2(count(QColor(255, 0, 0)) > 8000, qPrintable(QString::number(count(QColor(255, 0, 0)))));
        QVERIFY(count(QColor(0, 0, 255)) > 2000);
        QVERIFY(count(QColor(255, 255, 0)) > 600);
        // the bitmaps, the cropped one showing its left half only: black above white
        QCOMPARE(objectWidths(editor).mid(2, 3), QList<int>({40, 80, 40}));
        QTextCursor cropped(editor.document());
        cropped.setPosition(int(editor.toPlainText().lastIndexOf(QStringLiteral("cropped "))) + 8);
        const QRect at = editor.cursorRect(cropped);
        const QRect picture(at.x(), at.bottom() - 20, 40, 20); // on the baseline
        QCOMPARE(shot.pixelColor(picture.left() + 30, picture.top() + 5), QColor(Qt::black));
        QCOMPARE(shot.pixelColor(picture.left() + 30, picture.bottom() - 4), QColor(Qt::white));
        // a PNG cropped to its left half: 20 x 20 pixels, all red
        QTextCursor png(editor.document());
        png.setPosition(int(editor.toPlainText().indexOf(QStringLiteral("PNG cropped: "))) + 13);
        const QRect pngAt = editor.cursorRect(png);
        QCOMPARE(shot.pixelColor(pngAt.x() + 15, pngAt.bottom() - 10), QColor(Qt::red));
        png.movePosition(QTextCursor::NextCharacter);
        QCOMPARE(editor.cursorRect(png).x() - pngAt.x(), 20);

        QTextBlock previous;
        for (QTextBlock block = editor.document()->begin(); block.isValid(); block = block.next()) {
            const QRectF box = editor.document()->documentLayout()->blockBoundingRect(block);
            if (previous.isValid()) {
                const QRectF above = editor.document()->documentLayout()->blockBoundingRect(previous);
                QVERIFY(box.top() >= above.bottom() - 0.5);
            }
            if (block.text().startsWith(QStringLiteral("Unknown")) || block.text().startsWith(QStringLiteral("Exact")))
                QVERIFY2(block.layout()->lineAt(0).height() >= 96, qPrintable(block.text()));
            previous = block;
        }
        QCOMPARE(editor.lines().last(), QStringLiteral("after"));

        auto pictureBytes = [](const QByteArray &rtf) {
            rtf::DocumentSink sink;
            rtf::readRtf(rtf, sink);
            QByteArrayList found;
            for (const rtf::Paragraph &p : sink.take().paragraphs)
                for (const rtf::Run &run : p.runs)
                    if (run.kept && run.kept->picture)
                        found << run.kept->picture->data;
            return found;
        };
        const QByteArrayList original = pictureBytes(fileBytes(path));
        QCOMPARE(original.size(), 7);
        QCOMPARE(pictureBytes(toRtf(*editor.document(), editor.baseFontName())), original);
    }

    // The sides of cells without a border show a faint guide on the screen,
    // the sides with one, or beside one, do not.
    void cellsWithoutBordersShowGuides()
    {
        RichEdit editor;
        QVERIFY(loadWritten(
            editor, "guides.rtf",
            "{\\rtf1\\ansi\\trowd\\cellx3000\\clbrdrt\\brdrs\\clbrdrb\\brdrs\\clbrdrl\\brdrs\\clbrdrr\\brdrs"
            "\\cellx6000\\pard\\intbl a\\cell b\\cell\\row\\pard c\\par}"));
        QTextDocument *doc = editor.document();
        QImage page(600, 200, QImage::Format_RGB32);
        page.fill(Qt::white);
        {
            QPainter painter(&page);
            drawTableGuides(painter, *doc, QRectF(page.rect()));
        }
        const QTextTable *table = tablesOf(*doc).value(0);
        QVERIFY(table != nullptr);
        auto box = [&](int column) {
            return doc->documentLayout()->blockBoundingRect(table->cellAt(0, column).firstCursorPosition().block());
        };
        // Grey dots along the borderless cell's top, none along the bordered one's.
        auto grey = [&](const QRectF &b) {
            int dots = 0;
            for (int x = int(b.left()) + 2; x < int(b.right()) - 2; ++x)
                for (int y = int(b.top()) - 4; y <= int(b.top()); ++y)
                    dots += page.pixel(x, std::max(y, 0)) != qRgb(255, 255, 255);
            return dots;
        };
        QVERIFY(grey(box(0)) > 10);
        QCOMPARE(grey(box(1)), 0);
        // Nor along the side it shares with the bordered cell, whose line is there.
        int shared = 0;
        for (int x = int(box(0).right()); x <= int(box(1).left()); ++x)
            for (int y = int(box(0).top()) + 2; y < int(box(0).bottom()) - 2; ++y)
                shared += page.pixel(x, y) != qRgb(255, 255, 255);
        QCOMPARE(shared, 0);
    }

    // The space above a cell's first paragraph and below its last is laid
    // out, as word processors do (Qt leaves it out): rows of \\sb200\\sa200
    // are 400 twips taller than rows of none.
    void aCellsParagraphSpacingMakesItsRowTaller()
    {
        const auto rowPitch = [this](int space) {
            QByteArray rtf = "{\\rtf1\\ansi ";
            for (int i = 0; i < 2; ++i)
                rtf += "\\trowd\\cellx3000\\cellx6000\\pard\\intbl\\sb" + QByteArray::number(space) + "\\sa" +
                       QByteArray::number(space) + " a\\cell\\pard\\intbl b\\cell\\row\n";
            rtf += "\\pard c\\par}";
            RichEdit editor;
            if (!loadWritten(editor, "espaces.rtf", rtf))
                return -1.0;
            const QTextTable *table = tablesOf(*editor.document()).value(0);
            const auto top = [&](int row) {
                return editor.document()
                    ->documentLayout()
                    ->blockBoundingRect(table->cellAt(row, 0).firstCursorPosition().block())
                    .top();
            };
            return top(1) - top(0);
        };
        const double plain = rowPitch(0), spaced = rowPitch(200);
        QVERIFY2(std::abs(spaced - plain - 400 / TwipsPerPixel) < 1.5,
                 qPrintable(QStringLiteral("%1 then %2").arg(plain).arg(spaced)));
    }

    // The space below the paragraph before a table and above the one after
    // it is laid out (Qt leaves both out): 600 twips (40 px) each side.
    void theSpaceAroundATableIsLaidOut()
    {
        RichEdit editor;
        QVERIFY(loadWritten(editor, "autour.rtf",
                            "{\\rtf1\\ansi\\pard\\sa600 Titre\\par\\trowd\\cellx3000\\cellx6000\\pard\\intbl Un\\cell "
                            "Deux\\cell\\row\\pard\\sb600 Apres\\par}"));
        QTextDocument *doc = editor.document();
        const auto box = [doc](const QString &text) {
            for (QTextBlock block = doc->begin(); block.isValid(); block = block.next())
                if (block.text() == text)
                    return doc->documentLayout()->blockBoundingRect(block);
            return QRectF();
        };
        const QRectF title = box(QStringLiteral("Titre")), cell = box(QStringLiteral("Un")),
                     after = box(QStringLiteral("Apres"));
        QVERIFY2(cell.top() - title.top() >= title.height() + 39,
                 qPrintable(QStringLiteral("%1 %2").arg(title.top()).arg(cell.top())));
        QVERIFY2(after.top() - cell.bottom() >= 39,
                 qPrintable(QStringLiteral("%1 %2").arg(cell.bottom()).arg(after.top())));
    }

    // A cell's side given no line (\\brdrnone) has none, whatever the row's
    // borders; kept so on save.
    void aCellsOwnNoBorderHolds()
    {
        RichEdit editor;
        QVERIFY(loadWritten(editor, "sans-bord.rtf",
                            "{\\rtf1\\ansi\\trowd\\trbrdrt\\brdrs\\trbrdrl\\brdrs\\trbrdrb\\brdrs\\trbrdrr\\brdrs"
                            "\\clbrdrl\\brdrnone\\clbrdrb\\brdrnone\\cellx3000\\cellx6000"
                            "\\pard\\intbl a\\cell b\\cell\\row\\pard c\\par}"));
        const auto sides = [](const QTextDocument &doc, int column) {
            const QTextTableCellFormat cell = tablesOf(doc).value(0)->cellAt(0, column).format().toTableCellFormat();
            return QList<bool>{cell.leftBorder() > 0, cell.topBorder() > 0, cell.bottomBorder() > 0};
        };
        QCOMPARE(sides(*editor.document(), 0), QList<bool>({false, true, false}));
        QCOMPARE(sides(*editor.document(), 1), QList<bool>({false, true, true})); // the row's, inside none
        editor.saveFile(path("sans-bord-2.rtf"));
        QVERIFY(fileBytes(path("sans-bord-2.rtf")).contains("\\clbrdrl\\brdrnone"));
        RichEdit reopened;
        QVERIFY(reopened.loadFile(path("sans-bord-2.rtf")));
        QCOMPARE(sides(*reopened.document(), 0), QList<bool>({false, true, false}));
    }

    // Drawing a screenful starts from the paragraph at its top (the first
    // of the table's row there, or of a cell merged down into it), not from
    // the document's start, wherever the table stands across the page.
    void firstParagraphInSight_data()
    {
        QTest::addColumn<QByteArray>("row");  // one row of the table, %1 its number
        QTest::addColumn<int>("lookedAt");    // the row at the area's top
        QTest::addColumn<int>("expectedRow"); // the row of the paragraph found
        QTest::newRow("full width") << QByteArray("\\trowd\\cellx3000\\cellx6000\\cellx9000") << 200 << 200;
        QTest::newRow("narrow, at the left") << QByteArray("\\trowd\\cellx1500") << 200 << 200;
        QTest::newRow("indented") << QByteArray("\\trowd\\trleft4000\\cellx5000\\cellx6000") << 200 << 200;
        QTest::newRow("merged down from above") << QByteArray("\\trowd\\clvmgf\\cellx3000\\cellx6000") << 202 << 201;
        QTest::newRow("no table") << QByteArray() << 200 << 200;
    }
    void firstParagraphInSight()
    {
        QFETCH(QByteArray, row);
        QFETCH(int, lookedAt);
        QFETCH(int, expectedRow);
        QByteArray rtf = "{\\rtf1\\ansi ";
        for (int r = 0; r < 300; ++r) {
            if (row.isEmpty()) {
                rtf += "Ligne " + QByteArray::number(r) + "\\par ";
                continue;
            }
            QByteArray definition = row;
            if (definition.contains("clvmgf") && r % 3 != 0)
                definition.replace("clvmgf", "clvmrg");
            rtf += definition + "\\pard\\intbl " + QByteArray::number(r);
            rtf += QByteArray("\\cell ").repeated(definition.count("cellx")) + "\\row ";
        }
        RichEdit editor;
        editor.resize(800, 600);
        QVERIFY(loadWritten(editor, "long.rtf", rtf + "\\pard fin\\par}"));
        const QTextDocument &doc = *editor.document();
        QAbstractTextDocumentLayout *layout = doc.documentLayout();
        const auto rowOf = [&](const QTextBlock &block) {
            if (row.isEmpty())
                return block.blockNumber();
            const QTextTable *table = qobject_cast<QTextTable *>(doc.frameAt(block.position()));
            return table != nullptr ? table->cellAt(block.position()).row() : -1;
        };
        QTextBlock looked = doc.begin();
        while (looked.isValid() && rowOf(looked) != lookedAt)
            looked = looked.next();
        // The last paragraph of the row: lower than its first.
        while (looked.next().isValid() && rowOf(looked.next()) == lookedAt)
            looked = looked.next();
        const QRectF area(0, layout->blockBoundingRect(looked).top() + 2, 800, 300);
        const QTextBlock first = firstBlockInSight(doc, area);
        QCOMPARE(rowOf(first), expectedRow);
        if (!row.isEmpty())
            QCOMPARE(first.position(),
                     qobject_cast<QTextTable *>(doc.frameAt(first.position()))->cellAt(expectedRow, 0).firstPosition());
    }

    // A table as written: its grid made of every row's edges, cells merged
    // across and down, borders only where the file puts them, shading,
    // vertical alignment, text running upwards in its cell, header rows, and a row that starts elsewhere in a
    // table of its own after the paragraph between; saved, it reads back as
    // the editor shows it.
    void tablesAreLaidOutAsWritten()
    {
        RichEdit editor;
        QVERIFY(editor.loadFile(fixturePath(QStringLiteral("table-layout.rtf"))));
        const QList<QTextTable *> tables = tablesOf(*editor.document());
        QCOMPARE(tables.size(), 2);
        const QTextTable &first = *tables.first();
        QCOMPARE(first.columns(), 4); // edges 0, 2000, 3000, 4000, 6000
        const QStringList expected{"0,0 3x1 Title [b]", "0,3 1x1 Middle []", "1,0 1x2 Down []", "1,1 1x1 b [l]",
                                   "1,2 1x1 c []",      "1,3 1x1 d []",      "2,1 2x1 wide []", "2,3 1x1 e []"};
        QCOMPARE(shape(first), expected);
        const QTextTableCellFormat title = first.cellAt(0, 0).format().toTableCellFormat();
        QCOMPARE(title.background().color(), QColor(217, 217, 217));
        QCOMPARE(title.bottomBorderBrush().color(), QColor(Qt::red));
        QCOMPARE(first.cellAt(1, 1).format().toTableCellFormat().leftBorderStyle(),
                 QTextFrameFormat::BorderStyle_Dashed);
        QCOMPARE(first.cellAt(0, 3).format().verticalAlignment(), QTextCharFormat::AlignMiddle);
        QCOMPARE(first.cellAt(1, 3).format().verticalAlignment(), QTextCharFormat::AlignBottom);
        QCOMPARE(first.format().headerRowCount(), 1);
        QCOMPARE(first.format().columnWidthConstraints().at(1), QTextLength(QTextLength::FixedLength, 1000 / 15.0));
        const QTextTable &second = *tables.last();
        QCOMPARE(second.format().leftMargin(), 96.0); // 1440 twips in
        QCOMPARE(shape(second), QStringList({"0,0 1x1 Second []", "0,1 1x1 table []"}));
        // Padding: the cell's own left, else the row's; the gap where neither says.
        const QTextTableCellFormat padded = second.cellAt(0, 0).format().toTableCellFormat();
        const QTextTableCellFormat byRow = second.cellAt(0, 1).format().toTableCellFormat();
        QCOMPARE(padded.leftPadding(), 300 / 15.0);
        QCOMPARE(byRow.leftPadding(), 200 / 15.0);
        QCOMPARE(byRow.rightPadding(), 0.0);
        QCOMPARE(byRow.topPadding(), 0.0);
        QCOMPARE(first.cellAt(0, 3).format().toTableCellFormat().leftPadding(), 108 / 15.0);
        // A row that gives no gap has its text against its cells' edges, as Word and LibreOffice read it.
        RichEdit ungapped;
        QVERIFY(loadWritten(ungapped, "sans-espace.rtf",
                            "{\\rtf1\\trowd\\cellx2000\\cellx4000\\pard\\intbl a\\cell b\\cell\\row\\pard fin\\par}"));
        const QList<QTextTable *> ungappedTables = tablesOf(*ungapped.document());
        QCOMPARE(ungappedTables.size(), 1);
        QCOMPARE(ungappedTables.first()->cellAt(0, 1).format().toTableCellFormat().leftPadding(), 0.0);
        QCOMPARE(ungappedTables.first()->cellAt(0, 0).format().toTableCellFormat().rightPadding(), 0.0);
        // The empty paragraph between the tables stays between them, a paragraph
        // of its own beside the ones Qt keeps around each table (which it does
        // not lay out while they are empty, and which are not written).
        QTextBlock between = first.lastCursorPosition().block().next();
        QVERIFY(between.isValid() && between.text().isEmpty() && isQtsParagraphBesideTable(between));
        QVERIFY(between.next().text().isEmpty() && !isQtsParagraphBesideTable(between.next()));
        // The last row is at least 600 twips high, its text at its top.
        QAbstractTextDocumentLayout *layout = editor.document()->documentLayout();
        const QRectF wide = layout->blockBoundingRect(first.cellAt(2, 1).firstCursorPosition().block());
        const QRectF above = layout->blockBoundingRect(first.cellAt(1, 1).firstCursorPosition().block());
        const double firstBottom = layout->frameBoundingRect(const_cast<QTextTable *>(&first)).bottom();
        const double rowHeight = firstBottom - wide.top();
        // The paragraph between them takes its line between the two.
        const QRectF gap = layout->blockBoundingRect(between.next());
        QVERIFY(gap.top() >= firstBottom - 1);
        QVERIFY(gap.bottom() <= layout->frameBoundingRect(const_cast<QTextTable *>(&second)).top() + 1);
        QVERIFY2(rowHeight >= 600 / 15.0 - 1, qPrintable(QString::number(rowHeight)));
        QVERIFY(wide.top() - above.bottom() < 10);
        // Then the paragraph Qt keeps before the second table, then that table.
        QVERIFY(isQtsParagraphBesideTable(between.next().next()));
        QCOMPARE(editor.document()->frameAt(between.next().next().next().position()), &second);

        // Saved and opened again: the same tables.
        QTemporaryDir dir;
        const QString saved = dir.filePath(QStringLiteral("saved.rtf"));
        editor.saveFile(saved);
        RichEdit again;
        QVERIFY(again.loadFile(saved));
        const QList<QTextTable *> reread = tablesOf(*again.document());
        QCOMPARE(reread.size(), 2);
        QCOMPARE(shape(*reread.first()), expected);
        QCOMPARE(reread.first()->cellAt(0, 0).format().toTableCellFormat().background().color(), QColor(217, 217, 217));
        QCOMPARE(shape(*reread.last()), shape(second));
        QCOMPARE(reread.last()->cellAt(0, 0).format().toTableCellFormat().leftPadding(), 300 / 15.0);
        QCOMPARE(reread.last()->cellAt(0, 1).format().toTableCellFormat().rightPadding(), 0.0);
        QCOMPARE(again.toPlainText(), editor.toPlainText());
    }

    // Cells merged down stay whole when a later row cuts the columns beside
    // them: Qt misplaced the cells of a column inserted there, and removing
    // the rows made ahead of the text afterwards crashed.
    void cellsMergedDownKeepTheirPlaceWhenColumnsAreCut()
    {
        RichEdit editor;
        QVERIFY(loadWritten(editor, "merged-down.rtf",
                            "{\\rtf1\\ansi "
                            "\\trowd\\clvmgf\\cellx2000\\clvmgf\\cellx4000\\clvmgf\\cellx6000\\cellx8000"
                            "\\pard\\intbl A\\cell B\\cell C\\cell D\\cell\\row "
                            "\\trowd\\clvmrg\\cellx2000\\clvmrg\\cellx4000\\clvmrg\\cellx6000\\cellx8000"
                            "\\pard\\intbl \\cell\\cell\\cell x\\cell\\row "
                            "\\trowd\\cellx1000\\cellx5000\\cellx8000"
                            "\\pard\\intbl E\\cell F\\cell G\\cell\\row }"));
        const QTextTable *table = tablesOf(*editor.document()).value(0);
        QVERIFY(table != nullptr);
        QCOMPARE(table->columns(), 6); // edges 0, 1000, 2000, 4000, 5000, 6000, 8000
        QCOMPARE(shape(*table), QStringList({"0,0 2x2 A []", "0,2 1x2 B []", "0,3 2x2 C []", "0,5 1x1 D []",
                                             "1,5 1x1 x []", "2,0 1x1 E []", "2,1 3x1 F []", "2,4 2x1 G []"}));
    }

    // A row's height is at least the one written: a cell whose lines take
    // more makes it taller by no more than those lines (wrapped ones too),
    // and the cells still align their text at the top, middle or bottom.
    void rowHeightsAreAtLeastAsWrittenAndKeepAlignment()
    {
        RichEdit editor;
        const QByteArray cells = "\\cellx1500\\clvertalc\\cellx4000\\clvertalb\\cellx6000";
        QVERIFY(loadWritten(editor, "row-heights.rtf",
                            "{\\rtf1\\ansi\\trowd\\trgaph108\\trrh600" + cells +
                                "\\pard\\intbl one two three four five six seven eight nine ten\\cell centre\\cell "
                                "bottom\\cell\\row\\trowd\\trgaph108\\trrh900" +
                                cells +
                                "\\pard\\intbl short\\cell centre\\cell bottom\\cell\\row"
                                "\\trowd\\trgaph108\\trrh600\\cellx1500\\pard\\intbl one two three four five six seven "
                                "eight nine ten\\cell\\row"
                                "\\trowd\\cellx1500\\pard\\intbl last\\cell\\row\\pard after}"));
        QTextDocument *doc = editor.document();
        const QTextTable *table = tablesOf(*doc).value(0);
        QVERIFY(table != nullptr);
        const auto box = [&](int row, int column) {
            return doc->documentLayout()->blockBoundingRect(table->cellAt(row, column).firstCursorPosition().block());
        };
        QVERIFY(box(0, 0).height() > 3 * box(0, 1).height()); // the first cell's words wrap
        QVERIFY2(box(1, 0).top() - box(0, 0).bottom() < 3, "no room below lines taller than the row");
        const double top = box(1, 0).top(), bottom = box(1, 2).bottom();
        QVERIFY(std::abs(bottom - top - 900 / 15.0) < 2);
        QVERIFY(std::abs(box(1, 1).center().y() - (top + bottom) / 2) < 2);
        // A row of one cell whose words wrap: its lines are counted as laid out.
        QVERIFY(box(2, 0).height() > 3 * box(1, 0).height());
        QVERIFY2(box(3, 0).top() - box(2, 0).bottom() < 3, "no room below a lone cell's wrapped lines");
    }

    // A picture counts with its height: a row at least 2552 twips high
    // whose picture cell holds a line break and a picture of 1604 is 2552
    // high, not 2552 added to the picture (the row split across pages).
    void aRowsLeastHeightCountsItsPictures()
    {
        RichEdit editor;
        editor.resize(900, 600);
        QVERIFY(editor.loadFile(fixturePath(QStringLiteral("table-row-least-height-picture.rtf"))));
        QTextDocument *doc = editor.document();
        const QTextTable *table = tablesOf(*doc).value(0);
        QVERIFY(table != nullptr);
        const QTextBlock after = doc->findBlock(table->lastPosition() + 1);
        const QTextBlock before = doc->findBlock(table->firstPosition() - 1);
        const double rowHeight = doc->documentLayout()->blockBoundingRect(after).top() -
                                 doc->documentLayout()->blockBoundingRect(before).bottom();
        QVERIFY2(std::abs(rowHeight - 2552 / 15.0) < 10, qPrintable(QString::number(rowHeight)));
    }

    // A list item first in a cell keeps the cell's span, shading and lines:
    // the mark before a cell's first paragraph holds the cell's format.
    void aListItemFirstInACellKeepsItsCell()
    {
        RichEdit editor;
        QVERIFY(loadWritten(editor, "item-in-cell.rtf",
                            "{\\rtf1\\ansi{\\colortbl;\\red255\\green0\\blue0;}"
                            "\\trowd\\clcbpat1\\clbrdrb\\brdrs\\clmgf\\cellx1000\\clmrg\\cellx2000\\cellx3000"
                            "\\pard\\intbl{\\*\\pn\\pnlvlblt{\\pntxtb\\'b7}}item\\cell\\cell c\\cell\\row }"));
        const QTextTable *table = tablesOf(*editor.document()).value(0);
        QVERIFY(table != nullptr);
        QVERIFY(table->cellAt(0, 0).firstCursorPosition().block().textList() != nullptr);
        QCOMPARE(shape(*table), QStringList({"0,0 2x1 item [b]", "0,2 1x1 c []"}));
        QCOMPARE(table->cellAt(0, 0).format().toTableCellFormat().background().color(), QColor(Qt::red));
    }

    // Random edits of tables (typing in any cell, merged ones too, deleting
    // selections across cells and rows, cutting and pasting them, bullets, undoing)
    // never lose what the editor shows: every save reads back as the editor's
    // text, and the editor never crashes.
    void randomTableEditsReadBack()
    {
        QStringList files{QStringLiteral("table-layout.rtf"), QStringLiteral("table-nested.rtf"),
                          QStringLiteral("table-simple.rtf")};
        if (corpusPresent())
            for (const char *name : {"word2007-table-vmerge-centred.rtf", "textedit-table.rtf",
                                     "lo-table-partial-borders.rtf", "wordmac-table.rtf", "word-table-nested.rtf"})
                files << QStringLiteral("corpus/") + QLatin1String(name);
        QRandomGenerator random(20261217);
        for (const QString &file : files) {
            ClipboardEditor editor;
            QVERIFY(editor.loadFile(testFilePath(file)));
            for (int step = 0; step < 300; ++step) {
                const int size = editor.document()->characterCount() - 1;
                QTextCursor c(editor.document());
                c.setPosition(int(random.bounded(size + 1)));
                switch (random.bounded(6)) {
                case 0: c.insertText(QStringLiteral("é<x>")); break;
                case 1:
                    c.setPosition(int(random.bounded(size + 1)), QTextCursor::KeepAnchor);
                    c.removeSelectedText();
                    break;
                case 2: {
                    c.setPosition(int(random.bounded(size + 1)), QTextCursor::KeepAnchor);
                    QScopedPointer<QMimeData> data(editor.createMimeDataFromSelection());
                    editor.setTextCursor(c);
                    c.removeSelectedText();
                    QTextCursor to(editor.document());
                    to.setPosition(int(random.bounded(editor.document()->characterCount())));
                    editor.setTextCursor(to);
                    editor.insertFromMimeData(data.get());
                    break;
                }
                case 3: editor.undo(); break;
                case 4:
                    c.setPosition(int(random.bounded(size + 1)), QTextCursor::KeepAnchor);
                    editor.setTextCursor(c);
                    editor.toggleBullets();
                    break;
                default: c.insertBlock(); break;
                }
                const QByteArray saved = toRtf(*editor.document(), editor.baseFontName());
                QTextDocument back;
                {
                    EditorDocumentSink sink(back, editor.document()->defaultFont());
                    QCOMPARE(rtf::readRtf(saved, sink), rtf::ReadError::None);
                }
                const QString where = QStringLiteral("%1, step %2").arg(file).arg(step);
                QVERIFY2(documentShape(toRtfDocument(back)) == documentShape(toRtfDocument(*editor.document())),
                         qPrintable(where));
                QVERIFY2(tablesAreWhole(*editor.document()->rootFrame()) && tablesAreWhole(*back.rootFrame()),
                         qPrintable(where));
            }
        }
    }

    // Copied and pasted in the editor, notes, bookmarks and hidden text go
    // along whole, and nothing comes as a bare object character.
    void keptGroupsAndHiddenTextSurviveCopyAndPaste_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("note, bookmark") << "info-footnote-bookmark.rtf";
        QTest::newRow("hidden text") << "character-formats.rtf";
        QTest::newRow("picture not drawn here") << "picture-wmf.rtf";
    }
    void keptGroupsAndHiddenTextSurviveCopyAndPaste()
    {
        QFETCH(QString, file);
        RichEdit from;
        QVERIFY(from.loadFile(fixturePath(file)));
        from.selectAll();
        from.copy();
        RichEdit to;
        to.paste();
        const rtf::Document pasted = toRtfDocument(*to.document());
        const rtf::Document original = toRtfDocument(*from.document());
        auto objects = [](const rtf::Document &d) {
            QStringList found;
            for (const rtf::Paragraph &p : d.paragraphs)
                for (const rtf::Run &run : p.runs) {
                    if (run.kept)
                        found << QString::fromLatin1(run.kept->rtf);
                    else if (run.format.hidden)
                        found << QStringLiteral("hidden:") + run.text;
                    else if (!run.picture && run.text.contains(QChar::ObjectReplacementCharacter))
                        found << QStringLiteral("bare object character");
                }
            return found;
        };
        QCOMPARE(objects(pasted), objects(original));
        QCOMPARE(to.toPlainText(), from.toPlainText());
    }

    // A whole paragraph pasted brings its format to the paragraph it ends, as
    // in word processors: a centred line stays centred, indented stays indented.
    void aPastedParagraphKeepsItsFormat()
    {
        ClipboardEditor editor;
        editor.setPlainText(QStringLiteral("Bonjour\n\nfin"));
        QTextCursor at(editor.document()->findBlockByNumber(1));
        editor.setTextCursor(at);
        QMimeData pasted;
        pasted.setText(QStringLiteral("Centré"));
        pasted.setData(QStringLiteral("text/rtf"), "{\\rtf1\\ansi\\pard\\qc\\li720 Centr\\'e9\\par}");
        editor.insertFromMimeData(&pasted);
        const QTextBlock centred = editor.document()->findBlockByNumber(1);
        QCOMPARE(centred.text(), QStringLiteral("Centré"));
        QCOMPARE(centred.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
        QVERIFY(centred.blockFormat().leftMargin() > 0);
        QCOMPARE(editor.document()->findBlockByNumber(0).blockFormat().alignment() & Qt::AlignHCenter, 0);
        QCOMPARE(editor.document()->findBlockByNumber(3).text(), QStringLiteral("fin"));

        // A word pasted into a paragraph leaves it as it was.
        editor.setTextCursor(QTextCursor(centred));
        QMimeData word;
        word.setData(QStringLiteral("text/rtf"), "{\\rtf1\\qr mot}");
        editor.insertFromMimeData(&word);
        QCOMPARE(editor.document()->findBlockByNumber(1).text(), QStringLiteral("motCentré"));
        QCOMPARE(editor.document()->findBlockByNumber(1).blockFormat().alignment() & Qt::AlignHorizontal_Mask,
                 Qt::AlignHCenter);
    }

    // An HTML table pasted with no widths of its own is as wide on screen as
    // in the file saved (the page's width, shared), not as narrow as its
    // words; one undo takes the whole paste back.
    void aPastedHtmlTableIsAsWideAsSaved()
    {
        ClipboardEditor editor;
        editor.resize(1100, 600);
        editor.setPlainText(QStringLiteral("avant"));
        editor.moveCursor(QTextCursor::End);
        QMimeData pasted;
        pasted.setHtml(QStringLiteral("<table border=1><tr><td>un</td><td>deux</td><td>trois</td></tr>"
                                      "<tr><td>a</td><td>b</td><td>c</td></tr></table>"));
        editor.insertFromMimeData(&pasted);
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        QTextTable *table = nullptr;
        for (QTextFrame *frame : editor.document()->rootFrame()->childFrames())
            table = table != nullptr ? table : qobject_cast<QTextTable *>(frame);
        QVERIFY(table != nullptr);
        const std::vector<int> saved = columnEdges(*table);
        const double savedWidth = (saved.back() - saved.front()) / 15.0;
        QVERIFY(savedWidth > 500); // the page's width
        QTextCursor first = table->cellAt(0, 0).firstCursorPosition(), last = table->cellAt(0, 2).firstCursorPosition();
        const double shownWidth = editor.cursorRect(last).left() - editor.cursorRect(first).left();
        const double savedToThird = (saved.at(2) - saved.at(0)) / 15.0;
        QVERIFY2(std::abs(shownWidth - savedToThird) < 12,
                 qPrintable(QStringLiteral("on screen %1 px, saved %2 px").arg(shownWidth).arg(savedToThird)));
        editor.document()->undo();
        QCOMPARE(editor.toPlainText(), QStringLiteral("avant"));
    }

    // A copy offers RTF under the names word processors ask for, beside Qt's
    // own forms; what a word processor offers as RTF is pasted as RTF, with
    // its pictures, before its plain text.
    void theClipboardCarriesRtfBothWays()
    {
        ClipboardEditor from;
        QVERIFY(from.loadFile(fixturePath(QStringLiteral("picture-png-hex.rtf"))));
        from.selectAll();
        std::unique_ptr<QMimeData> copied(from.createMimeDataFromSelection());
        for (const char *type : {"text/rtf", "application/rtf", "text/richtext", "text/plain", "text/html"})
            QVERIFY2(copied->hasFormat(QLatin1String(type)), type);
        QVERIFY(copied->data(QStringLiteral("text/rtf")).startsWith("{\\rtf1"));

        QMimeData foreign;
        foreign.setText(QStringLiteral("texte seul"));
        foreign.setData(QStringLiteral("text/rtf"), fileBytes(fixturePath(QStringLiteral("picture-png-hex.rtf"))));
        ClipboardEditor to;
        QVERIFY(to.canInsertFromMimeData(&foreign));
        to.insertFromMimeData(&foreign);
        QCOMPARE(to.toPlainText(), from.toPlainText());
        // The picture comes with its bytes, at its size.
        QTextCursor picture(to.document());
        picture.setPosition(static_cast<int>(to.toPlainText().indexOf(QChar::ObjectReplacementCharacter)) + 1);
        const QTextImageFormat image = picture.charFormat().toImageFormat();
        QVERIFY(image.isValid());
        QCOMPARE(image.width(), 40.0);
        QVERIFY(to.document()->resource(QTextDocument::ImageResource, QUrl(image.name())).isValid());

        QMimeData pictureAlone;
        pictureAlone.setImageData(QImage(4, 4, QImage::Format_RGB32));
        QVERIFY(!to.canInsertFromMimeData(&pictureAlone));
    }

    // A single line is the line its face declares, as word processors lay
    // it out (Calibri's stand-in: 1.22 of its size, where Qt's own line is
    // 1.44), 1.15 lines are 1.15 of that, and a line of at least so many
    // points is that high where its face's line is not higher.
    void linesAreAsTallAsTheirFaceDeclares()
    {
        if (QFontInfo(QFont(QStringLiteral("Calibri"))).family() != QLatin1String("Carlito"))
            QSKIP("Calibri's stand-in Carlito is not installed");
        RichEdit editor;
        QVERIFY(loadWritten(editor, "lignes.rtf",
                            "{\\rtf1\\ansi{\\fonttbl{\\f0 Calibri;}{\\f1 Times New Roman;}}\\fs24"
                            "\\f0 a\\par b\\par\\sl276\\slmult1 c\\par d\\par\\pard\\f1 e\\par f\\par"
                            "\\pard\\f0\\sl300 g\\par h\\par\\sl200 i\\par j\\par}"));
        // On paper, where sizes are exact (the screen's are hinted to whole pixels).
        const std::unique_ptr<QTextDocument> doc = copyOf(*editor.document());
        QImage printer(8, 8, QImage::Format_Mono);
        printer.setDotsPerMeterX(qRound(1200 / 0.0254));
        printer.setDotsPerMeterY(qRound(1200 / 0.0254));
        layOutFor(*doc, &printer);
        doc->setPageSize(QSizeF(6.5 * 1200, 9 * 1200));
        doc->documentLayout()->blockBoundingRect(doc->lastBlock()); // laid out
        auto step = [&](int i) {
            return doc->findBlockByNumber(i + 1).layout()->position().y() -
                   doc->findBlockByNumber(i).layout()->position().y();
        };
        const double em = 12 * 1200 / 72.0; // 12 points in dots
        QVERIFY2(qAbs(step(0) / (em * 2500 / 2048) - 1) < 0.01, qPrintable(QString::number(step(0))));
        QVERIFY2(qAbs(step(2) / (1.15 * em * 2500 / 2048) - 1) < 0.01, qPrintable(QString::number(step(2))));
        QVERIFY2(qAbs(step(4) / (em * 2355 / 2048) - 1) < 0.01, qPrintable(QString::number(step(4))));
        QVERIFY2(qAbs(step(6) / (em * 15 / 12) - 1) < 0.01, qPrintable(QString::number(step(6))));
        QVERIFY2(qAbs(step(8) / (em * 2500 / 2048) - 1) < 0.01, qPrintable(QString::number(step(8))));
        editor.saveFile(path("lignes2.rtf"));
        // Single lines stay single: the only line spacing written is the one read.
        const QString saved = QString::fromLatin1(fileBytes(path("lignes2.rtf")));
        QStringList spacings;
        for (const QRegularExpressionMatch &m : QRegularExpression(QStringLiteral("\\\\sl-?\\d+")).globalMatch(saved))
            spacings << m.captured();
        spacings.removeDuplicates();
        QCOMPARE(spacings,
                 (QStringList{QStringLiteral("\\sl276"), QStringLiteral("\\sl300"), QStringLiteral("\\sl200")}));
    }

    // On screen too, stops stand from the margin whatever the paragraph's
    // indent: an indented entry's number ends where the others' do.
    void tabStopsStandFromTheMargin()
    {
        RichEdit editor;
        editor.resize(1200, 400);
        QVERIFY(editor.loadFile(fixturePath(QStringLiteral("tab-stops-from-the-margin.rtf"))));
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        const auto endOf = [&](int number) {
            const QTextBlock block = editor.document()->findBlockByNumber(number);
            QTextCursor end(block);
            end.movePosition(QTextCursor::EndOfBlock);
            return editor.cursorRect(end).center();
        };
        const QTextBlock plain = editor.document()->findBlockByNumber(0), indented = plain.next();
        QVERIFY(indented.blockFormat().leftMargin() > 0);
        QCOMPARE(indented.layout()->lineCount(), 1);
        QVERIFY2(std::abs(endOf(0).x() - endOf(1).x()) <= 1,
                 qPrintable(QStringLiteral("%1 %2").arg(endOf(0).x()).arg(endOf(1).x())));
        // Without stops of their own, a hanging first line, an indented one
        // and an indented paragraph go on at the first default stop from
        // the margin, whatever their indents.
        QStringList afterTab;
        for (int number : {5, 6, 7}) {
            const QTextBlock block = editor.document()->findBlockByNumber(number);
            QTextCursor after(block);
            after.setPosition(block.position() + int(block.text().indexOf(QLatin1Char('\t'))) + 1);
            afterTab << QString::number(editor.cursorRect(after).center().x());
        }
        QCOMPARE(afterTab.size(), 3);
        QVERIFY2(afterTab.at(0) == afterTab.at(1) && afterTab.at(1) == afterTab.at(2), qPrintable(afterTab.join(' ')));
    }

    // Spaces between paragraphs, line spacing and tab stops are laid out as
    // the file says, and saved as they came.
    void spacingAndTabStopsAreLaidOutAndKept()
    {
        RichEdit editor;
        editor.resize(900, 600);
        QVERIFY(editor.loadFile(fixturePath(QStringLiteral("paragraph-spacing-tabs.rtf"))));
        QTextDocument *doc = editor.document();
        doc->documentLayout()->blockBoundingRect(doc->lastBlock()); // laid out
        auto block = [&](int i) { return doc->findBlockByNumber(i); };
        auto top = [&](int i) { return block(i).layout()->position().y(); };
        auto lineHeight = [&](int i) { return block(i).layout()->lineAt(0).height(); };
        // From the top of a paragraph's first line to the next one's: its
        // lines, the space after it and the space before the next.
        auto step = [&](int i) { return qRound(top(i + 1) - top(i)); };
        QCOMPARE(step(0), qRound(lineHeight(0) + 240 / 15.0)); // 240 twips after the title
        QCOMPARE(step(2), 24);                                 // exactly 18 points
        QCOMPARE(step(3), 32 + 19);                            // at least 24 points, then 14 points before
        QCOMPARE(step(4), qRound(lineHeight(4) + 280 / 15.0)); // 14 points after
        QCOMPARE(step(5), qRound(lineHeight(5)));              // contextual: no space between the two
        QCOMPARE(step(6), qRound(lineHeight(6) + 16));         // but after them
        // 1.15 lines and 200 twips after
        QVERIFY(qAbs(step(1) - (1.15 * lineHeight(1) + 200 / 15.0)) < 2);
        // The right stop at 8000 twips from the text's left edge: "12" ends there.
        const QTextLine chapter = block(7).layout()->lineAt(0);
        QVERIFY(qAbs(chapter.cursorToX(block(7).length() - 1) - 8000 / 15.0) < 1);
        // The default stop of 567 twips.
        const QTextLine byDefault = block(9).layout()->lineAt(0);
        QVERIFY(qAbs(byDefault.cursorToX(3) - 567 / 15.0) < 1);

        // Leaders fill the gap before their stop, and a bar tab draws its line;
        // a paragraph without them gets nothing.
        QImage page(900, 600, QImage::Format_RGB32);
        page.fill(Qt::white);
        {
            QPainter painter(&page);
            drawParagraphDecorations(painter, *doc, QRectF(page.rect()));
        }
        auto ink = [&](int i, double from, double to) {
            const QRectF box = doc->documentLayout()->blockBoundingRect(block(i));
            int dark = 0;
            for (int y = int(box.top()) + 2; y < int(box.bottom()) - 1; ++y)
                for (int x = int(box.left() + from); x < int(box.left() + to); ++x)
                    dark += qGray(page.pixel(x, y)) < 200;
            return dark;
        };
        QVERIFY(ink(7, chapter.cursorToX(11) + 4, 8000 / 15.0 - 20) > 20); // the dots
        QVERIFY(ink(8, 2000 / 15.0 - 2, 2000 / 15.0 + 2) > 5);             // the bar
        QCOMPARE(ink(9, 0, 800), 0);

        editor.saveFile(path("espaces.rtf"));
        const QByteArray saved = fileBytes(path("espaces.rtf"));
        for (const char *words :
             {"\\sb480\\sa240", "\\keepn", "\\sa200\\sl276\\slmult1", "\\sl-360\\slmult0", "\\sbauto1\\saauto1",
              "\\contextualspace", "\\tqr\\tldot\\tx8000", "\\tb2000\\tqc\\tx4000\\tqdec\\tx7000\\tlhyph\\tx9000",
              "\\deftab567\\paperw11906\\paperh16838\\margl1134"})
            QVERIFY2(saved.contains(words), words);
        RichEdit reopened;
        QVERIFY(reopened.loadFile(path("espaces.rtf")));
        reopened.saveFile(path("encore.rtf"));
        QCOMPARE(fileBytes(path("encore.rtf")), saved);
    }

    // A paragraph's shading fills its width; its borders are drawn around it
    // (a run with the same borders as one box) and take room; all of it saved.
    void bordersAndShadingAreShownAndKept()
    {
        RichEdit editor;
        editor.resize(700, 500);
        QVERIFY(editor.loadFile(fixturePath(QStringLiteral("paragraph-borders-shading.rtf"))));
        QTextDocument *doc = editor.document();
        doc->setTextWidth(600);
        auto block = [&](int i) { return doc->findBlockByNumber(i); };
        QCOMPARE(block(1).blockFormat().background().color(), QColor(217, 217, 217));
        QImage page(700, 500, QImage::Format_RGB32);
        page.fill(Qt::white);
        {
            QPainter painter(&page);
            drawParagraphDecorations(painter, *doc, QRectF(page.rect()));
        }
        auto redAt = [&](int y) {
            int red = 0;
            for (int x = 0; x < page.width(); ++x)
                red += QColor(page.pixel(x, y)).red() > 150 && QColor(page.pixel(x, y)).green() < 100;
            return red;
        };
        const QRectF first = doc->documentLayout()->blockBoundingRect(block(3));
        const QRectF second = doc->documentLayout()->blockBoundingRect(block(4));
        QVERIFY(second.top() - first.bottom() < 1); // no room inside the box
        int top = int(first.top()) - 1;
        while (top > first.top() - 12 && redAt(top) < 300)
            --top;
        QVERIFY2(redAt(top) >= 300, "the box's top");
        // Between its paragraphs, its two sides and no line across.
        const int between = redAt(int(first.bottom()));
        QVERIFY2(between > 0 && between <= 4, qPrintable(QString::number(between)));

        editor.saveFile(path("cadres.rtf"));
        const QByteArray saved = fileBytes(path("cadres.rtf"));
        for (const char *words : {"\\brdrb\\brdrs\\brdrw15", "\\brdrdb", "\\brdrth\\brdrw20", "\\brsp80", "\\cbpat"})
            QVERIFY2(saved.contains(words), words);
        RichEdit reopened;
        QVERIFY(reopened.loadFile(path("cadres.rtf")));
        QVERIFY(toRtfDocument(*reopened.document()) == toRtfDocument(*editor.document()));
    }

    // Notes numbered in roman numerals and letters keep their numbering when saved.
    void noteNumberingIsSaved()
    {
        RichEdit editor;
        QVERIFY(loadWritten(
            editor, "numbering.rtf",
            "{\\rtf1\\ftnnrlc\\aftnnalc a{\\super\\chftn}{\\footnote F}b{\\super\\chftn}{\\footnote\\ftnalt E}"
            "c{\\super\\chftn}{\\footnote F}\\par}"));
        const rtf::ReadResult saved = rtf::readRtf(rtf::writeRtf(toRtfDocument(*editor.document())));
        QStringList marks;
        for (const rtf::Run &run : saved.document.paragraphs.first().runs)
            if (run.kept)
                marks << run.kept->mark;
        QCOMPARE(marks, QStringList({"i", "a", "ii"}));
    }

    // A note's text shows as the tool tip of its number, and printed after
    // the text under a rule; it is never part of the lines read or mailed.
    void notesCanBeRead()
    {
        RichEdit editor;
        editor.resize(600, 300);
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        QVERIFY(editor.loadFile(fixturePath(QStringLiteral("info-footnote-bookmark.rtf"))));
        const QString text = editor.toPlainText();
        const int note =
            static_cast<int>(text.indexOf(QChar::ObjectReplacementCharacter, text.indexOf(QStringLiteral("note"))));
        QVERIFY(note > 0);
        QTextCursor at(editor.document());
        at.setPosition(note);
        const QRect place = editor.cursorRect(at);
        QHelpEvent help(QEvent::ToolTip, place.center() + QPoint(2, 0), editor.viewport()->mapToGlobal(place.center()));
        QCoreApplication::sendEvent(editor.viewport(), &help);
        QTRY_COMPARE(QToolTip::text(), QStringLiteral("La note."));
        QVERIFY(!editor.lines().join(QString()).contains(QStringLiteral("La note")));

        const std::unique_ptr<QTextDocument> printed = withNotesAtTheEnd(*editor.document());
        QCOMPARE(printed->lastBlock().text(), QStringLiteral("1 La note."));
        QVERIFY(frameOf(printed->lastBlock().previous().blockFormat())); // the rule
        QCOMPARE(editor.document()->blockCount() + 2, printed->blockCount());
        // Printed as its writer set it: its number where it puts it, raised
        // as it says, its words in their weight, in the text's face, at RTF's
        // 12 points where it names no size.
        const auto formatAt = [&printed](const QString &word) {
            QTextCursor cursor(printed->lastBlock());
            cursor.setPosition(printed->lastBlock().position() + int(printed->lastBlock().text().indexOf(word)) + 1);
            return cursor.charFormat();
        };
        QCOMPARE(formatAt(QStringLiteral("1")).verticalAlignment(), QTextCharFormat::AlignSuperScript);
        QCOMPARE(formatAt(QStringLiteral("note")).fontWeight(), int(QFont::Bold));
        QCOMPARE(formatAt(QStringLiteral("La")).font().family(), QStringLiteral("Arial"));
        QCOMPARE(formatAt(QStringLiteral("La")).font().pointSizeF(), 12.0);

        // A note that does not show its number has it raised before its words.
        {
            QFile file(path("sans-numero.rtf"));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("{\\rtf1\\ansi Texte{\\super\\chftn}{\\footnote\\pard\\fs28 Sans num\\'e9ro.}\\par}");
        }
        QVERIFY(editor.loadFile(path("sans-numero.rtf")));
        const std::unique_ptr<QTextDocument> unnumbered = withNotesAtTheEnd(*editor.document());
        QCOMPARE(unnumbered->lastBlock().text(), QStringLiteral("1 Sans numéro."));
        QTextCursor number(unnumbered->lastBlock());
        number.movePosition(QTextCursor::NextCharacter);
        QCOMPARE(number.charFormat().verticalAlignment(), QTextCharFormat::AlignSuperScript);
        number.movePosition(QTextCursor::EndOfBlock);
        QCOMPARE(number.charFormat().font().pointSizeF(), 14.0);
    }

    // The copy printed keeps what Qt's clone drops: the format of a first
    // paragraph without text (here a rule above a footer's line) and the
    // document's kept groups and page.
    void aPrintedCopyKeepsTheFirstParagraph()
    {
        RichEdit editor;
        QVERIFY(editor.loadFile(fixturePath(QStringLiteral("headers-footers.rtf"))));
        QTextCursor(editor.document()).insertBlock();
        QTextBlockFormat ruled = editor.document()->firstBlock().blockFormat();
        ruled.setTopMargin(20);
        QTextCursor(editor.document()).setBlockFormat(ruled);
        const std::unique_ptr<QTextDocument> copy = withNotesAtTheEnd(*editor.document());
        QCOMPARE(copy->firstBlock().blockFormat().topMargin(), 20.0);
        QCOMPARE(pageFormatOf(*copy), pageFormatOf(*editor.document()));
        QCOMPARE(pageFormatOf(*copy).headerDistance, 720);
        QCOMPARE(copy->property(DocumentGroupsProperty).value<QByteArrayList>().size(), 3);
    }

    // Items are numbered as their list says: on across a paragraph between
    // them, with the list's text around the number; a marker is never drawn
    // off the page.
    void listsAreNumberedAsTheirWriterNumberedThem()
    {
        RichEdit editor;
        QVERIFY(editor.loadFile(fixturePath(QStringLiteral("list-numbering.rtf"))));
        QStringList markers;
        for (QTextBlock block = editor.document()->begin(); block.isValid(); block = block.next())
            markers << (block.textList() != nullptr ? markerText(block) : QStringLiteral("-"));
        QCOMPARE(markers, QStringList({"1)", "(a)", "(b)", "2)", "-", "3)", "4.", "(7)", "1)", "-", "-"}));
        // The items without any indent have their text half an inch in.
        QCOMPARE(editor.document()->findBlockByNumber(6).blockFormat().leftMargin(), 720 / 15.0);
        QCOMPARE(editor.document()->findBlockByNumber(8).blockFormat().leftMargin(), 720 / 15.0);

        editor.saveFile(path("listes.rtf"));
        RichEdit reopened;
        QVERIFY(reopened.loadFile(path("listes.rtf")));
        QStringList again;
        for (QTextBlock block = reopened.document()->begin(); block.isValid(); block = block.next())
            again << (block.textList() != nullptr ? markerText(block) : QStringLiteral("-"));
        QCOMPARE(again, markers);

        // An item of a level that marks nothing keeps its indents: its first
        // line hangs where the file puts it, with no marker and no room made for one.
        RichEdit unmarked;
        QVERIFY(loadWritten(unmarked, "sans-marque.rtf",
                            "{\\rtf1{\\*\\listtable{\\list{\\listlevel\\levelnfc255{\\leveltext \\'00;}}\\listid1}}"
                            "{\\*\\listoverridetable{\\listoverride\\listid1\\ls1}}"
                            "\\pard\\ls1\\li0\\fi-432 Titre\\par}"));
        const QTextBlock heading = unmarked.document()->firstBlock();
        QVERIFY(heading.textList() != nullptr);
        QCOMPARE(markerText(heading), QString());
        QCOMPARE(heading.blockFormat().leftMargin(), 0.0);
        // On the screen, which has no margin, the line starts at the text's
        // edge; on paper it hangs into the margin.
        QCOMPARE(heading.blockFormat().textIndent(), 0.0);
        QCOMPARE(heading.blockFormat().doubleProperty(PaperTextIndentProperty), -432 / 15.0);
        unmarked.saveFile(path("sans-marque.rtf"));
        RichEdit unmarkedAgain;
        QVERIFY(unmarkedAgain.loadFile(path("sans-marque.rtf")));
        QVERIFY(unmarkedAgain.document()->firstBlock().textList() != nullptr);
        QCOMPARE(markerText(unmarkedAgain.document()->firstBlock()), QString());
        QCOMPARE(unmarkedAgain.document()->firstBlock().blockFormat().doubleProperty(PaperTextIndentProperty),
                 -432 / 15.0);
    }

    // A word pasted inside a paragraph stays in it, in its format.
    void aWordPastedStaysInItsParagraph()
    {
        RichEdit editor;
        editor.setPlainText(QStringLiteral("un deux trois"));
        QTextCursor c(editor.document());
        c.setPosition(3);
        c.setPosition(7, QTextCursor::KeepAnchor);
        QTextCharFormat bold;
        bold.setFontWeight(QFont::Bold);
        c.mergeCharFormat(bold);
        editor.setTextCursor(c);
        editor.copy();
        c.movePosition(QTextCursor::End);
        editor.setTextCursor(c);
        editor.paste();
        QCOMPARE(editor.toPlainText(), QStringLiteral("un deux troisdeux"));
        QCOMPARE(editor.document()->blockCount(), 1);
        c.setPosition(15);
        QVERIFY(c.charFormat().fontWeight() >= QFont::Bold);
    }

    void pageBreaksStartPrintedPages()
    {
        RichEdit editor;
        QVERIFY(editor.loadFile(fixturePath(QStringLiteral("page-breaks.rtf"))));
        QStringList starts;
        for (QTextBlock b = editor.document()->begin(); b.isValid(); b = b.next())
            if (b.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore)
                starts << b.text();
        QCOMPARE(starts, QStringList({"Deuxième page", "Troisième page"}));
    }

    void tablesOpenAsTables()
    {
        RichEdit editor;
        QVERIFY(editor.loadFile(fixturePath(QStringLiteral("table-nested.rtf"))));
        // Qt keeps a paragraph before a table that starts a cell (and one that
        // starts the document, which is Qt's own and is not written).
        QCOMPARE(documentShape(toRtfDocument(*editor.document())),
                 QStringLiteral("1extérieur/ 2A| 2B|| 1500 3000 1|| 5000 0hors tableau/ 0/"));
        QTextCursor c(editor.document());
        c.movePosition(QTextCursor::NextBlock, QTextCursor::MoveAnchor, 2); // "A"
        QTextTable *inner = c.currentTable();
        QVERIFY(inner != nullptr);
        QCOMPARE(inner->rows(), 1);
        QCOMPARE(inner->columns(), 2);
        QCOMPARE(inner->cellAt(0, 1).firstCursorPosition().block().text(), QStringLiteral("B"));
        const QList<QTextLength> widths = inner->format().columnWidthConstraints();
        QCOMPARE(widths.size(), 2);
        QCOMPARE(widths.at(1), QTextLength(QTextLength::FixedLength, 1500 / 15.0));
    }

    // What was opened is saved and opened again as it was: a second save
    // writes the same bytes.
    void tablesSurviveSaveAndOpen_data()
    {
        QTest::addColumn<QString>("file");
        for (const char *file :
             {"table-simple.rtf", "table-nested.rtf", "corpus/malformed-table-nested-itap.rtf",
              "corpus/phprtflite-nested-tables.rtf", "corpus/word-table-nested.rtf", "corpus/wordpad-table.rtf",
              "corpus/textedit-table.rtf", "corpus/lo6-table.rtf", "corpus/ooo3-japanese-table.rtf"})
            QTest::newRow(file) << QString::fromLatin1(file);
    }
    void tablesSurviveSaveAndOpen()
    {
        QFETCH(QString, file);
        if (isCorpusFile(file))
            SCRIVANE_NEEDS_CORPUS();
        RichEdit editor;
        QVERIFY(editor.loadFile(testFilePath(file)));
        const rtf::Document opened = toRtfDocument(*editor.document());
        // Saving streams the document; it writes what the whole document would.
        QCOMPARE(toRtf(*editor.document(), editor.baseFontName()), rtf::writeRtf(opened, editor.baseFontName()));
        editor.saveFile(path("table.rtf"));
        RichEdit reopened;
        QVERIFY(reopened.loadFile(path("table.rtf")));
        const rtf::Document again = toRtfDocument(*reopened.document());
        QCOMPARE(documentShape(again), documentShape(opened));
        QVERIFY(again == opened);
        reopened.saveFile(path("table2.rtf"));
        QCOMPARE(fileBytes(path("table2.rtf")), fileBytes(path("table.rtf")));
    }

    // A pipe cannot be read twice: it is read whole, then as RTF or as text.
    void opensFromAPipe_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("rtf") << QByteArray("{\\rtf1 {\\b gras} normal}") << QStringLiteral("gras normal");
        QTest::newRow("text") << QByteArray("ligne 1\nligne 2") << QStringLiteral("ligne 1\nligne 2");
    }
    void opensFromAPipe()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        const QString fifo = path("tube");
        QFile::remove(fifo);
        QCOMPARE(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        std::thread writer([&] {
            QFile out(fifo);
            if (out.open(QIODevice::WriteOnly))
                out.write(bytes);
        });
        RichEdit editor;
        const bool opened = editor.loadFile(fifo);
        writer.join();
        QVERIFY(opened);
        QCOMPARE(editor.toPlainText(), text);
    }

    void aFileThatIsNotRtfOpensAsItsText()
    {
        RichEdit editor;
        QVERIFY(editor.loadFile(fixturePath(QStringLiteral("not-rtf.txt"))));
        QCOMPARE(editor.toPlainText(), QStringLiteral("Ceci n'est pas du RTF.\nDeuxième ligne, en UTF-8.\n"));
    }

    void contentDecidesNotTheName()
    {
        QVERIFY(writeBytes(path("vrai.TXT"), "{\\rtf1 {\\b gras} normal}"));
        QVERIFY(writeBytes(path("faux.RTF"), "ligne 1\r\nligne 2\rligne 3\nligne 4"));
        RichEdit editor;
        editor.loadFile(path("vrai.TXT"));
        QCOMPARE(editor.toPlainText(), QStringLiteral("gras normal"));
        editor.moveCursor(QTextCursor::Start);
        editor.moveCursor(QTextCursor::NextCharacter);
        QVERIFY(editor.selectionStyle().bold);
        editor.loadFile(path("faux.RTF"));
        QCOMPARE(editor.toPlainText(), QStringLiteral("ligne 1\nligne 2\nligne 3\nligne 4"));
    }

    void failedOpenKeepsTheDocument()
    {
        RichEdit editor;
        editor.setPlainText(QStringLiteral("mon texte"));
        try {
            editor.loadFile(path("absent.rtf"));
            QFAIL("no error");
        } catch (const Exception &error) {
            QVERIFY2(error.message().startsWith(QStringLiteral("Impossible d'ouvrir le fichier \"")),
                     qPrintable(error.message()));
            QVERIFY(error.message().endsWith(QStringLiteral("introuvable")));
        }
        QCOMPARE(editor.toPlainText(), QStringLiteral("mon texte"));
    }

    void failedSaveKeepsTheOldFile()
    {
        RichEdit editor;
        editor.setPlainText(QStringLiteral("nouveau"));
        try {
            editor.saveFile(path("absent/dossier.rtf"));
            QFAIL("no error");
        } catch (const Exception &error) {
            QVERIFY2(error.message().startsWith(QStringLiteral("Impossible de créer le fichier \"")),
                     qPrintable(error.message()));
        }
        QVERIFY(!QFile::exists(path("absent/dossier.rtf")));

        // A folder standing where the file should go: the save fails, nothing changes.
        QDir(dir.path()).mkdir(QStringLiteral("occupe.rtf"));
        QVERIFY_THROWS_EXCEPTION(Exception, editor.saveFile(path("occupe.rtf")));
        QVERIFY(QFileInfo(path("occupe.rtf")).isDir());
    }

    void interruptedSaveLeavesTheOldFile()
    {
        QVERIFY(writeBytes(path("garde.rtf"), "contenu d'avant"));
        RichEdit editor;
        editor.setPlainText(QString(3 << 20, QLatin1Char('x'))); // several chunks
        bool stopped = false;
        QVERIFY_THROWS_EXCEPTION(Exception, editor.saveFile(path("garde.rtf"), [&](qint64 written) {
            stopped = true;
            return written < (1 << 20); // the process "dies" after the first chunk
        }));
        QVERIFY(stopped);
        QCOMPARE(fileBytes(path("garde.rtf")), QByteArray("contenu d'avant"));
        QCOMPARE(QDir(dir.path()).entryList({QStringLiteral("garde.rtf*")}, QDir::Files | QDir::Hidden).size(), 1);
    }

    void oddFilesOpenAsText_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << QByteArray() << QString();
        QTest::newRow("broken rtf shows its markup")
            << QByteArray("{\\rtx1 texte}") << QStringLiteral("{\\rtx1 texte}");
        QTest::newRow("rtf failing halfway is read again as text")
            << "{\\rtf1 a" + QByteArray(20000, '{') << "{\\rtf1 a" + QString(20000, u'{');
        QTest::newRow("utf-16 text, as Notepad saves it")
            << QByteArray("\xff\xfe\xc9\0l\0\xe8\0v\0e\0", 12) << QStringLiteral("Élève");
    }
    void oddFilesOpenAsText()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QVERIFY(writeBytes(path("bizarre.bin"), bytes));
        RichEdit editor;
        QVERIFY(editor.loadFile(path("bizarre.bin")));
        QCOMPARE(editor.toPlainText(), text);
        QCOMPARE(editor.textLimit(), RichEdit::MaxTextLimit);
        // Text opens in the editor's own face and size, as if typed.
        QTextCursor c(editor.document());
        c.movePosition(QTextCursor::NextCharacter);
        QCOMPARE(c.charFormat().font().pointSize(), 10);
        QCOMPARE(c.charFormat().font().family(), editor.baseFontName());
    }

    // A file that is neither RTF nor text is refused: the document stays, so
    // that a save cannot write over a picture or a program.
    void filesThatAreNotTextAreRefused_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("program") << QByteArray("\x7f"
                                               "ELF\x02\x01\x00\x00\xff\xfe{\\rtf",
                                               14);
        QTest::newRow("png") << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
        QTest::newRow("pdf without a nul") << QByteArray("%PDF-1.4\n%\xe2\xe3\xcf\xd3\n1 0 obj");
        QTest::newRow("nul in the middle of text") << QByteArray("du texte\0et puis", 17);
    }
    void filesThatAreNotTextAreRefused()
    {
        QFETCH(QByteArray, bytes);
        QVERIFY(writeBytes(path("photo.rtf"), bytes));
        RichEdit editor;
        editor.setPlainText(QStringLiteral("mon texte"));
        editor.setModified(true);
        try {
            editor.loadFile(path("photo.rtf"));
            QFAIL("opened");
        } catch (const Exception &e) {
            QCOMPARE(e.message(), QStringLiteral("Erreur au chargement du flux"));
        }
        QCOMPARE(editor.toPlainText(), QStringLiteral("mon texte"));
        QVERIFY(editor.isModified());
    }

    void linesAsLaidOut()
    {
        RichEdit editor;
        editor.resize(120, 200);
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        editor.setPlainText(QStringLiteral("un deux trois quatre cinq six sept huit\n\nfin\n"));
        const QStringList lines = editor.lines();
        QVERIFY(lines.size() > 4); // the first paragraph wraps
        QCOMPARE(lines.join(QString()).remove(QLatin1Char(' ')), QStringLiteral("undeuxtroisquatrecinqsixsepthuitfin"));
        QCOMPARE(lines.at(lines.size() - 2), QString()); // the empty middle line is a line
        QCOMPARE(lines.last(), QStringLiteral("fin"));   // the final empty line is not
        QCOMPARE(editor.lineCount(), lines.size());
    }
};

QTEST_MAIN(TestRichEdit)
#include "tst_richedit.moc"
