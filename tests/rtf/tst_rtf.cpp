/*
 * Qt Test suite for the RTF reader and writer, run through their public functions. Most tests send
 * bytes through readRtf() to a Document, through writeRtf() back to bytes, and read those again:
 * the two documents must be equal, and often a second writing must give the same bytes as the
 * first. Many tests are driven by a table: a slot ending in _data fills it, and the slot of the
 * same name runs once per row. The tests share no state, so each can run alone. Input is written
 * inline or comes from fixture files and a corpus, and tests that need the corpus ask for it with
 * SCRIVANE_NEEDS_CORPUS.
 */
#include "rtf/PlainText.h"
#include "rtf/Reader.h"
#include "rtf/Sink.h"
#include "rtf/SymbolFaces.h"
#include "rtf/Writer.h"

#include "DocumentShape.h"
#include "TestFiles.h"

#include <QBuffer>
#include <QDir>
#include <QTest>

using namespace scrivane::rtf;
using namespace scrivane::testing;

namespace {
// Where two documents part, for a readable failure.
QString difference(const Document &a, const Document &b)
{
    // The sizes are compared before anything is indexed: the loop below walks a's positions and
    // uses them in b as well, so it relies on equal counts.
    if (a.paragraphs.size() != b.paragraphs.size())
        return QStringLiteral("paragraphs %1 vs %2").arg(a.paragraphs.size()).arg(b.paragraphs.size());
    for (qsizetype i = 0; i < a.paragraphs.size(); ++i) {
        const Paragraph &p = a.paragraphs.at(i), &q = b.paragraphs.at(i);
        if (!(p.format == q.format))
            return QStringLiteral("paragraph %1 format").arg(i);
        // Both texts go in through one arg() call, which fills the two markers in a single pass.
        // With two calls, a "%5" that happened to stand in the first text would be taken for the
        // marker of the second.
        if (p.runs.size() != q.runs.size())
            return QStringLiteral("paragraph %1: %2 runs vs %3 (%4 | %5)")
                .arg(i)
                .arg(p.runs.size())
                .arg(q.runs.size())
                .arg(p.text(), q.text());
        for (qsizetype r = 0; r < p.runs.size(); ++r) {
            const CharFormat &f = p.runs.at(r).format, &g = q.runs.at(r).format;
            if (p.runs.at(r).text != q.runs.at(r).text)
                return QStringLiteral("paragraph %1 run %2 text %3 vs %4")
                    .arg(i)
                    .arg(r)
                    .arg(p.runs.at(r).text, q.runs.at(r).text);
            // The message names the attributes that differ most visibly. A difference in another
            // one, such as the link or the vertical position, still ends here, but shows pairs
            // that look alike. A run without a colour prints 0xFFFFFFFF, so it can be told from
            // black, which is 0.
            if (!(f == g))
                return QStringLiteral("paragraph %1 run %2 format: font %3/%4 size %5/%6 b%7/%8 i%9/%10 u%11/%12 "
                                      "s%13/%14 c%15/%16")
                    .arg(i)
                    .arg(r)
                    .arg(f.font, g.font)
                    .arg(f.halfPoints)
                    .arg(g.halfPoints)
                    .arg(f.bold)
                    .arg(g.bold)
                    .arg(f.italic)
                    .arg(g.italic)
                    .arg(f.underline)
                    .arg(g.underline)
                    .arg(f.strikeOut)
                    .arg(g.strikeOut)
                    .arg(f.color.value_or(0xFFFFFFFF))
                    .arg(g.color.value_or(0xFFFFFFFF));
        }
    }
    // Also reached when the documents differ in something not looked at above, such as the page
    // format, the document groups or how a paragraph ends. An empty result therefore does not mean
    // equal: callers compare with == and use this text for the message alone.
    return {};
}

// Reads the bytes from a device, `piece` bytes at a time.
ReadResult readInPieces(const QByteArray &bytes, qsizetype piece)
{
    // QBuffer works on a QByteArray it does not own and takes a pointer to a non-const one, hence
    // the copy. It is declared before the device so that it outlives it.
    QByteArray held = bytes;
    QBuffer device(&held);
    // readRtf() is given a device that is already open and stands at its start.
    device.open(QIODevice::ReadOnly);
    DocumentSink sink;
    ReadResult result;
    // For a device the third argument is the size of the pieces; the overload for bytes takes
    // ReadOptions in that place, as pageFields() shows. With a sink, the function returns only the
    // error, so the result is put together here.
    result.error = readRtf(device, sink, piece);
    // After an error the document stays as ReadResult creates it. same() compares documents even
    // then, so a failed reading of the whole bytes has to leave its document in that state too, or
    // the two would not match.
    if (result.ok())
        result.document = sink.take();
    return result;
}

// Builds the format from its defaults with one field changed. Being a function, it can stand
// inside the braced list of paragraphs in attributesRoundTrip().
ParaFormat rightAligned()
{
    ParaFormat format;
    format.alignment = Alignment::Right;
    return format;
}

// The same result, read held whole and read from a device.
bool same(const ReadResult &a, const ReadResult &b) { return a.error == b.error && a.document == b.document; }

// The document's last picture drawn in its text, or none.
const Picture *lastPicture(const Document &document)
{
    // Overwritten by each picture met, so the last in reading order remains. The pointer leads
    // into the document passed in: callers keep their ReadResult in a variable for as long as they
    // use it.
    const Picture *found = nullptr;
    for (const Paragraph &p : document.paragraphs)
        for (const Run &run : p.runs)
            if (run.picture)
                found = &*run.picture;
    // Null when no run holds a picture. The tests check for that before they look at a field.
    return found;
}

} // namespace

// The test object: Qt Test finds its private slots through the meta-object, runs them in the order
// they are declared and pairs each with its _data slot by name. A failing QVERIFY or QCOMPARE
// returns from the slot at once, so a line may rely on what an earlier one checked, such as a list
// being long enough for at(). For the same reason these macros belong in the slots themselves:
// inside a lambda they would only leave the lambda.
class TestRtf : public QObject {
    Q_OBJECT

private slots:
    // Guards the tests that run over the corpus: they take their rows from the files found, so a
    // nearly empty directory would let them pass after looking at almost nothing.
    void corpusIsPresent()
    {
        SCRIVANE_NEEDS_CORPUS();
        // The directory is the failure message, since a wrong path shows up here first.
        QVERIFY2(allRtfFiles().size() > 100, qPrintable(corpusDir()));
    }

    // Every file, ours and the corpus's: whatever reads, writes and reads back
    // as the same document, and writing it again gives the same bytes.
    void filesReadAndRoundTrip_data() { addRtfFileRows(); }
    // Three properties for each file: what is read survives writing, a second writing changes no
    // byte, and converting while reading gives the same bytes as going through a Document. The
    // file's own bytes are never expected back, since other programs write the same content
    // differently.
    void filesReadAndRoundTrip()
    {
        QFETCH(QString, path);
        const QByteArray bytes = fileBytes(path);
        const ReadResult first = readRtf(bytes);
        // startsWith() is true for an empty prefix, and corpusDir() may be empty. Without the
        // isEmpty() test, a fixture that fails to read would then count as a corpus file and go
        // unnoticed.
        if (!first.ok()) {
            // A reading error is a clean failure (Open falls back to text); our own files all read.
            QVERIFY2(path.startsWith(corpusDir()) && !corpusDir().isEmpty(), "a fixture fails to read");
            // A plain return: the row counts as passed, since a corpus file may be malformed
            // beyond reading.
            return;
        }
        const QByteArray written = writeRtf(first.document);
        const ReadResult second = readRtf(written);
        QVERIFY(second.ok());
        // Compared with == and explained by difference(). That text can be empty if the documents
        // part in something it does not look at.
        QVERIFY2(second.document == first.document, qPrintable(difference(first.document, second.document)));
        // The written form has to be a fixed point. If saving an unchanged document altered its
        // bytes, the changes could add up over many savings.
        QCOMPARE(writeRtf(second.document), written);
        // Writing as it is read gives the same bytes.
        WriterSink streamed;
        // Here the original bytes are read again, not the written ones: the sink writes while the
        // reader reads, and must end with what reading first and writing afterwards gave above.
        QCOMPARE(readRtf(bytes, streamed), ReadError::None);
        QVERIFY(streamed.finish() == written);
    }

    // Read from a device a piece at a time, a file gives what it gives held
    // whole, however its words and runs fall across the pieces.
    void filesReadFromADevice_data() { addRtfFileRows(); }
    // The reading of the whole bytes is the reference. Files that fail to read are tested too,
    // since same() compares the error: a file must fail alike both ways.
    void filesReadFromADevice()
    {
        QFETCH(QString, path);
        const QByteArray bytes = fileBytes(path);
        const ReadResult whole = readRtf(bytes);
        // Pieces of 1 put a border between any two neighbouring bytes, inside words, escapes and
        // characters alike. Pieces of 7 move the border about from word to word, and 4096 leaves
        // long stretches whole.
        for (const qsizetype piece : {1, 7, 4096})
            QVERIFY2(same(readInPieces(bytes, piece), whole), qPrintable(QStringLiteral("pieces of %1").arg(piece)));
    }

    // Characters of two bytes are decoded whole wherever the pieces cut them,
    // in a font's name and in the text.
    void doubleByteTextAcrossPieces()
    {
        // The padding moves the two-byte characters one byte further each time. 48 bytes stand
        // before it, so with a padding of 40 the face name's first character lies at offsets 88
        // and 89 and fits one piece of 2. With 41 it lies at 89 and 90 and is cut between two
        // pieces.
        for (int padding = 40; padding < 90; ++padding) {
            const QByteArray rtf = "{\\rtf1\\ansi\\ansicpg936{\\fonttbl{\\f0\\fcharset134 " + QByteArray(padding, 'x') +
                                   "\xcb\xce\xcc\xe5;}}\\f0 " + QByteArray(padding, 'y') + "\xcb\xce\xcc\xe5}";
            const ReadResult whole = readRtf(rtf);
            // Checks the reference itself. Were both ways to decode the bytes wrongly, they would
            // agree with each other and the loop below would pass.
            QVERIFY(whole.document.plainText().endsWith(QString::fromUtf8("宋体")));
            for (const qsizetype piece : {1, 2, 3})
                QVERIFY2(same(readInPieces(rtf, piece), whole),
                         qPrintable(QStringLiteral("%1 %2").arg(padding).arg(piece)));
        }
    }

    // Rows of a file and a text it must hold. In the plain text a paragraph's end is a newline, so
    // an expected text can also fix where the paragraphs break.
    void fileTexts_data()
    {
        // A row's values are streamed in the order the columns are added here. QTest stores a bare
        // string literal as a QString, so these columns take literals directly, while a QByteArray
        // column needs its type spelled out.
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("contains");
        QTest::newRow("accents") << "accents-cp1252.rtf"
                                 << "L'été à la plage, ça coûte cher € 5.";
        QTest::newRow("cp1251 and a font's charset") << "codepage-cp1251.rtf"
                                                     << "Привет, мир\ncafé";
        QTest::newRow("cyrillic mac") << "codepage-mac-cyrillic.rtf"
                                      << "Командa";
        QTest::newRow("double-byte code page") << "codepage-gbk.rtf"
                                               << "宋体中文";
        QTest::newRow("unicode fallbacks")
            << "unicode-fallbacks.rtf"
            << QString::fromUtf8("euro € ; uc2 年 ; uc0 é; negative \uF0B7 ; pair 😀 ; group éxyz\n");
        QTest::newRow("table cells") << "table-simple.rtf"
                                     << "Nom\tVille\nAnne\tLyon";
        // A text box may stand in a file twice, as the shape and as its result for older readers.
        // The single match asked for below catches a text shown from both.
        QTest::newRow("text box shown once") << "shape-textbox.rtf"
                                             << "avant boîte\n après";
        QTest::newRow("\\* before a style reference in the text")
            << "star-before-a-style-reference.rtf"
            << "Le vif renard brun saute par-dessus le chien paresseux\n";
        QTest::newRow("bin data skipped") << "bin-data.rtf"
                                          << "ab";
        // Unbalanced or cut files are no reading errors: fileTexts() asks for ok() on these rows
        // too. What stands before the break has to be kept, so that a damaged file still opens.
        QTest::newRow("missing close") << "braces-missing-close.rtf"
                                       << "gras et italique\nsans fin";
        // The document ends with the brace that closes its outermost group. What follows a surplus
        // brace is not read as text.
        QTest::newRow("surplus close ends the document") << "braces-surplus-close.rtf"
                                                         << "texte\n";
        QTest::newRow("truncated in a picture") << "truncated.rtf"
                                                << "début gras ";
        QTest::newRow("old list keeps no typed bullet") << "list-old.rtf"
                                                        << "premier\nsecond\naprès";
        QTest::newRow("corpus: cyrillic mac") << "corpus/textedit-cyrillic-mac10007.rtf"
                                              << "Комманда разработчиков";
        QTest::newRow("corpus: unicode") << "corpus/lo6-unicode.rtf"
                                         << "柔道";
        QTest::newRow("corpus: text box") << "corpus/word-various-link-footnote-table.rtf"
                                          << "Here is a text box\n";
    }
    // Reads a file and looks for the expected text in the plain text of the whole document, so a
    // row needs to hold only the part that matters.
    void fileTexts()
    {
        QFETCH(QString, file);
        QFETCH(QString, contains);
        // Decided per row, so the fixture rows still run without the corpus. The macro is the body
        // of an if without braces here and has to remain a single statement.
        if (isCorpusFile(file))
            SCRIVANE_NEEDS_CORPUS();
        const ReadResult result = readRtf(fileBytes(testFilePath(file)));
        QVERIFY(result.ok());
        // count() and not contains(): a text read twice has to fail as well. The whole plain text
        // is the message, which shows what was read in its place.
        QVERIFY2(result.document.plainText().count(contains) == 1, qPrintable(result.document.plainText()));
    }

    // One PNG stored as hex digits and one stored as raw bytes after \bin have the same
    // expectations: the way of storing must not show in the result.
    void pictures_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("type");
        QTest::addColumn<QByteArray>("magic");
        // "magic" holds the bytes the format's data begins with. Finding them shows that the hex
        // digits were turned into bytes and that no stray byte came before them.
        QTest::newRow("png in hex") << "picture-png-hex.rtf" << QByteArray("png") << QByteArray("\x89PNG");
        QTest::newRow("png in bin") << "picture-png-bin.rtf" << QByteArray("png") << QByteArray("\x89PNG");
        QTest::newRow("jpeg") << "picture-jpeg.rtf" << QByteArray("jpeg") << QByteArray("\xff\xd8");
    }
    // Checks the picture's type and the start of its data. The type comes from the file's control
    // word, the data from what follows it.
    void pictures()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, type);
        QFETCH(QByteArray, magic);
        const ReadResult result = readRtf(fileBytes(fixturePath(file)));
        QVERIFY(result.ok());
        // A pointer into result.document, which lives until the end of the slot.
        const Picture *found = lastPicture(result.document);
        QVERIFY(found != nullptr);
        QCOMPARE(found->type, type);
        QVERIFY(found->data.startsWith(magic));
    }

    // A picture's size: its goal scaled; without a goal, its pixels (at 96
    // an inch) scaled; without either, none given (drawn as it was made).
    void pictureSizes_data()
    {
        QTest::addColumn<QByteArray>("words");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        // The goal is in twips and the scale in percent: 600 × 50 / 100 is 300 across and 300 × 50
        // / 100 is 150 down. The pixel size is given too, but the goal comes first.
        QTest::newRow("goal, scaled") << QByteArray(
                                             "\\picw40\\pich20\\picwgoal600\\pichgoal300\\picscalex50\\picscaley50")
                                      << 300 << 150;
        // At 96 pixels an inch and 1440 twips an inch, a pixel is 15 twips. So 40 pixels are 600
        // twips and half of that is 300; 20 pixels are 300 twips and half of that is 150.
        QTest::newRow("no goal, scaled") << QByteArray("\\picw40\\pich20\\picscalex50\\picscaley50") << 300 << 150;
        // A direction without a scale counts as 100 %. Across, 40 × 15 is halved to 300; down, 20
        // × 15 stays 300.
        QTest::newRow("no goal, scaled one way") << QByteArray("\\picw40\\pich20\\picscalex50") << 300 << 300;
        // The pixel size alone sets nothing: without a goal or a scale both sizes stay 0, and the
        // picture is drawn at its own size.
        QTest::newRow("no goal, no scale") << QByteArray("\\picw40\\pich20") << 0 << 0;
        QTest::newRow("no size at all, scaled") << QByteArray("\\picscalex50\\picscaley50") << 0 << 0;
    }
    // Puts the row's words in the place of the fixture's size words, so one picture serves for all
    // the rows.
    void pictureSizes()
    {
        QFETCH(QByteArray, words);
        QFETCH(int, width);
        QFETCH(int, height);
        QByteArray rtf = fileBytes(fixturePath(QStringLiteral("picture-scale-without-goal.rtf")));
        // The words searched for must be exactly those in the fixture. replace() does nothing when
        // it finds no match, and each row would then test the fixture's own size.
        rtf.replace("\\picw40\\pich20\\picscalex50\\picscaley50", words);
        const ReadResult result = readRtf(rtf);
        QVERIFY(result.ok());
        const Picture *found = lastPicture(result.document);
        QVERIFY(found != nullptr);
        QCOMPARE(found->widthTwips, width);
        QCOMPARE(found->heightTwips, height);
    }

    // A header's page number fields read as the characters printing fills in,
    // in their result's format; read plainly, they are their result.
    void pageFields_data()
    {
        QTest::addColumn<QByteArray>("rtf");
        QTest::addColumn<QString>("marked");
        QTest::addColumn<QString>("plain");
        const QString number{QChar(PageNumberCharacter)}, count{QChar(PageCountCharacter)};
        // With the fields marked, the one character stands for the whole result "12", and not
        // beside it. The bold comes from inside the result and has to pass on to the character.
        QTest::newRow("PAGE")
            << QByteArray("{\\rtf1 p. {\\field{\\*\\fldinst { PAGE \\\\* MERGEFORMAT}}{\\fldrslt {\\b 12}}}.}")
            << "p. " + number + "."
            << "p. 12.";
        // An empty result gives no text when read plainly, but the field must still leave its
        // mark, or printing would have no place to fill in.
        QTest::newRow("NUMPAGES, empty result")
            << QByteArray("{\\rtf1 {\\field{\\*\\fldinst NUMPAGES}{\\fldrslt }} pages}") << count + " pages"
            << " pages";
        // The first space after \chpgn ends the word and the second is text. Read plainly, neither
        // the word nor the field without a result leaves anything, so "Page ", " of " and " " run
        // together.
        QTest::newRow("NUMPAGES without a result")
            << QByteArray("{\\rtf1 Page \\chpgn  of {\\field{\\*\\fldinst NUMPAGES }} }")
            << "Page " + number + " of " + count + " "
            << "Page  of  ";
        QTest::newRow("\\chpgn") << QByteArray("{\\rtf1 Page \\chpgn }") << "Page " + number << "Page ";
        // A field that is no page number is its result both ways: the option changes only the
        // fields that printing fills in.
        QTest::newRow("another field") << QByteArray("{\\rtf1 {\\field{\\*\\fldinst DATE}{\\fldrslt 1997}}}") << "1997"
                                       << "1997";
    }
    // Reads the same bytes twice, with the page fields marked and without.
    void pageFields()
    {
        QFETCH(QByteArray, rtf);
        QFETCH(QString, marked);
        QFETCH(QString, plain);
        DocumentSink sink;
        // The option goes with a sink here, so the document is taken from the sink once reading
        // has succeeded.
        QCOMPARE(readRtf(rtf, sink, ReadOptions{.pageFields = true}), ReadError::None);
        const Document document = sink.take();
        QCOMPARE(document.plainText(), marked);
        // Applies where the number is a whole run, as in the PAGE row, whose \b sets it apart from
        // the text beside it. A number inside a longer run has that run's format and is passed
        // over.
        for (const Run &run : document.paragraphs.value(0).runs)
            if (run.text == QString(QChar(PageNumberCharacter)))
                QVERIFY(run.format.bold); // the result's format
        // Without the option the marks must not appear: the editor shows the results that the file
        // holds.
        QCOMPARE(readRtf(rtf).document.plainText(), plain);
    }

    // Every character attribute the editor keeps, read from a file as writers
    // write them (the round trip over all files writes them back).
    void characterFormats()
    {
        // The fixture gives each attribute to a word of its own, and the checks below find the
        // format by that word.
        const ReadResult result = readRtf(fileBytes(fixturePath(QStringLiteral("character-formats.rtf"))));
        QVERIFY(result.ok());
        // A multi-hash, because the text "2" occurs twice, once raised and once lowered. A plain
        // hash would keep only the later format.
        QMultiHash<QString, CharFormat> of;
        // Trimmed, since a writer may put the space after a word inside the same run.
        for (const Run &run : result.document.paragraphs.at(0).runs)
            of.insert(run.text.trimmed(), run.format);
        using V = VerticalPosition;
        using U = UnderlineStyle;
        QCOMPARE(of.values(QStringLiteral("2")).size(), 2); // E=mc², H₂O
        // Which of the two formats comes first is left open: they have to differ, and each has to
        // be raised or lowered. Together that means one of each.
        QVERIFY(of.values(QStringLiteral("2")).at(0).vertical != of.values(QStringLiteral("2")).at(1).vertical);
        for (const CharFormat &two : of.values(QStringLiteral("2")))
            QVERIFY(two.vertical == V::Super || two.vertical == V::Sub);
        QCOMPARE(of.value(QStringLiteral("normal")).vertical, V::Normal);
        // One signed number serves both directions: above the line is positive, below it negative.
        QCOMPARE(of.value(QStringLiteral("haut")).raise, 6);
        QCOMPARE(of.value(QStringLiteral("bas")).raise, -4);
        QCOMPARE(of.value(QStringLiteral("serré")).spacing, -10); // twips
        // Files give letter spacing in quarters of a point or in twips, and both are held in
        // twips. Four quarters are one point, which is 20 twips.
        QCOMPARE(of.value(QStringLiteral("large")).spacing, 20);  // a point, in quarters
        QVERIFY(of.value(QStringLiteral("capitales")).allCaps);
        QVERIFY(of.value(QStringLiteral("petites")).smallCaps);
        QVERIFY(of.value(QStringLiteral("caché")).hidden);
        QCOMPARE(of.value(QStringLiteral("double")).underlineStyle, U::Double);
        QCOMPARE(of.value(QStringLiteral("vague")).underlineStyle, U::Wave);
        QCOMPARE(of.value(QStringLiteral("points")).underlineStyle, U::Dotted);
        QCOMPARE(of.value(QStringLiteral("mots")).underlineStyle, U::Words);
        // The style says which line is drawn, the flag whether there is one. Both have to be set
        // for a line other than the plain one.
        QVERIFY(of.value(QStringLiteral("double")).underline);
        QVERIFY(of.value(QStringLiteral("deux traits")).doubleStrike);
        // A double strike is an attribute of its own. Setting strikeOut with it would draw or
        // write a single line as well.
        QVERIFY(!of.value(QStringLiteral("deux traits")).strikeOut);
        QCOMPARE(of.value(QStringLiteral("surligné")).highlight, std::optional<Rgb>(makeRgb(255, 255, 0)));
        QCOMPARE(of.value(QStringLiteral("ombré")).shading, std::optional<Rgb>(makeRgb(200, 200, 200)));
        // Attributes leave the characters alone: the capitals are stored as typed, and the hidden
        // word stays in the text, between "vu" and "vu", with only its format marking it.
        QCOMPARE(result.document.plainText(),
                 QStringLiteral("E=mc2 H2O normal hautbas capitales petites vucachévu double vague points mots "
                                "deux traits surligné ombré serré large\n"));
    }

    // A HYPERLINK field's result is the text of its link; the target comes from
    // the instruction, whatever switches it carries.
    void links_data()
    {
        QTest::addColumn<QByteArray>("field");
        QTest::addColumn<QString>("link");
        QTest::newRow("address") << QByteArray("{\\*\\fldinst HYPERLINK \"https://example.org/\"}")
                                 << "https://example.org/";
        // The instruction's words may be spread over groups with formatting between them. They are
        // joined before they are understood, and the spaces around the address are dropped.
        QTest::newRow("unquoted, in groups")
            << QByteArray("{\\*\\fldinst{\\rtlch HYPERLINK }{ mailto:a@b.fr }}") << "mailto:a@b.fr";
        // Two backslashes in the RTF are one escaped backslash, so the instruction reads \l
        // "signet". A place inside the document becomes a link that begins with #.
        QTest::newRow("place in the document") << QByteArray("{\\*\\fldinst HYPERLINK \\\\l \"signet\"}") << "#signet";
        // Address and place are joined with a #. The tip after \o belongs to neither and must not
        // be mistaken for part of the target.
        QTest::newRow("address, place and tip")
            << QByteArray("{\\*\\fldinst HYPERLINK \"a.html\" \\\\l \"b\" \\\\o \"bulle\"}") << "a.html#b";
        QTest::newRow("another field") << QByteArray("{\\*\\fldinst PAGE}") << "";
        // Without an instruction the result is still shown, as ordinary text with an empty link.
        QTest::newRow("no instruction") << QByteArray("") << "";
    }
    // Puts the row's instruction into a field between two letters, so that the test also sees
    // where the link begins and ends.
    void links()
    {
        QFETCH(QByteArray, field);
        QFETCH(QString, link);
        const ReadResult result = readRtf("{\\rtf1 a{\\field" + field + "{\\fldrslt{\\ul lien}}}b}");
        QVERIFY(result.ok());
        QCOMPARE(result.document.plainText(), QStringLiteral("alienb"));
        const QList<Run> &runs = result.document.paragraphs.at(0).runs;
        QCOMPARE(runs.at(1).text, QStringLiteral("lien"));
        QCOMPARE(runs.at(1).format.link, link);
        // The link must not leak: neither the letter before the field nor the one after it carries
        // it.
        QCOMPARE(runs.at(0).format.link, QString());
        QCOMPARE(runs.at(2).format.link, QString());
        // Written back as a field, the link reads back the same.
        QCOMPARE(readRtf(writeRtf(result.document)).document, result.document);
    }

    // Conventions of other writers that LibreOffice's reader follows too; each
    // row gives a run and what its format must hold.
    void otherWritersConventions_data()
    {
        QTest::addColumn<QByteArray>("rtf");
        QTest::addColumn<QString>("font");
        QTest::addColumn<std::optional<Rgb>>("color");
        QTest::addColumn<int>("underline"); // -1: none
        // The table's first entry holds a colour here, so \cf0 means that colour. Black is 0,
        // which is a value, and not the same as no colour at all.
        QTest::newRow("\\cf0 with a first colour given")
            << QByteArray("{\\rtf1{\\colortbl\\red0\\green0\\blue0;\\red255\\green0\\blue0;}\\cf0 x}") << ""
            << std::optional<Rgb>(0) << -1;
        // A lone semicolon is an empty first entry: \cf0 then means no colour of its own. Red is
        // in the table to show that \cf0 is not moved on to the first entry that has a colour.
        QTest::newRow("\\cf0 with the first colour empty")
            << QByteArray("{\\rtf1{\\colortbl;\\red255\\green0\\blue0;}\\cf0 x}") << "" << std::optional<Rgb>() << -1;
        // The name's bytes are in the code page of the font's own charset. Decoded by the
        // document's \ansi they would give other letters, and the face would not be found.
        QTest::newRow("a face name in its font's charset")
            << QByteArray("{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset134 \\'cb\\'ce\\'cc\\'e5;}}\\f0 x}")
            << QString::fromUtf8("宋体") << std::optional<Rgb>() << -1;
        // The expected style is the word's place in UnderlineWords, since the slot compares it
        // with int(underlineStyle): the array and the enum have to keep the same order. A word
        // missing from the array gives the array's size, which the slot refuses.
        for (const char *word : {"ulthdashd", "ulthdashdd", "ulthldash"})
            QTest::newRow(word) << (QByteArray("{\\rtf1 \\") + word + " x}") << "" << std::optional<Rgb>()
                                << int(std::find(UnderlineWords.begin(), UnderlineWords.end(), word) -
                                       UnderlineWords.begin());
    }
    // Looks at the first run only, since a row holds a single x with the format in question, and
    // then checks that saving keeps the whole document.
    void otherWritersConventions()
    {
        QFETCH(QByteArray, rtf);
        QFETCH(QString, font);
        QFETCH(std::optional<Rgb>, color);
        QFETCH(int, underline);
        const ReadResult result = readRtf(rtf);
        QVERIFY(result.ok());
        const CharFormat &f = result.document.paragraphs.at(0).runs.at(0).format;
        QCOMPARE(f.font, font);
        QCOMPARE(f.color, color);
        QCOMPARE(f.underline, underline >= 0);
        if (underline >= 0) {
            // A place past the end means that the row's word was not found in UnderlineWords, and
            // that there is no style to compare with.
            QVERIFY(underline < int(UnderlineWords.size()));
            QCOMPARE(int(f.underlineStyle), underline);
        }
        QCOMPARE(readRtf(writeRtf(result.document)).document, result.document);
    }

    // Text in a symbol face reads as the signs the face shows, whichever way
    // the file gives them, and is written back the way it gave them: as the
    // face's bytes, or as the signs or their private codes with the bytes.
    void symbolFaces_data()
    {
        QTest::addColumn<QByteArray>("rtf");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("written"); // the run's text as saved
        // The font table shared by the rows: faces in the symbol charset (\fcharset2), symbol
        // faces given in the Latin one, and a face that merely has Symbol in its name. The group
        // stays open for a row to add its text and the closing brace.
        const QByteArray fonts = "{\\rtf1\\ansi{\\fonttbl{\\f0 Times New Roman;}{\\f1\\fcharset2 Symbol;}"
                                 "{\\f2\\fnil\\fcharset2 Wingdings;}{\\f3\\fcharset0 Zapf Dingbats;}"
                                 "{\\f4\\fcharset2 MS Outlook;}{\\f5\\fcharset0 Symbol;}{\\f6 Segoe UI Symbol;}}";
        // In Symbol the byte of a is drawn as α and that of W as Ω. The document holds the signs
        // as shown, and saving turns them back into the bytes they came from.
        QTest::newRow("Symbol's bytes") << fonts + "\\f1 a\\'e5\\'b3 W}" << QString::fromUtf8("α∑≥ Ω")
                                        << QByteArray("a\\'e5\\'b3 W");
        QTest::newRow("Symbol's private codes") << fonts + "\\f1\\u-3987\\'6d\\u61623?}" << QString::fromUtf8("μ•")
                                                << QByteArray("\\u-3987\\'6d\\u-3913\\'b7");
        // The charset says Latin but the face is Symbol: the name decides.
        QTest::newRow("Symbol named in the Latin set")
            << fonts + "\\f5 p\\'b9}" << QString::fromUtf8("π≠") << QByteArray("p\\'b9");
        // The byte given as \'6c is the letter l, so it is saved as a plain l. Only bytes that
        // cannot stand as themselves need the hex form.
        QTest::newRow("Wingdings") << fonts + "\\f2\\'fc\\'6c J}" << QString::fromUtf8("✔● ☺")
                                   << QByteArray("\\'fcl J");
        QTest::newRow("Zapf Dingbats") << fonts + "\\f3 3H}" << QString::fromUtf8("✓★") << QByteArray("3H");
        // A symbol face with no table of signs keeps its byte as a private code: 0x41 becomes
        // U+F041. Saved, that is 61505 − 65536 = −4031, with ? as the fallback.
        QTest::newRow("a symbol face without signs here")
            << fonts + "\\f4\\'41}" << QString(QChar(0xF041)) << QByteArray("\\u-4031?");
        QTest::newRow("a face whose name only holds Symbol")
            << fonts + "\\f6 a\\'e5}" << QString::fromUtf8("aå") << QByteArray("a\\'e5");
        // The number is the byte in the named face: 183 is 0xB7, the bullet in Symbol. The x of
        // the result is dropped, or the sign would be there twice, and the field is written back
        // with an empty result.
        QTest::newRow("a SYMBOL field") << fonts + "{\\field{\\*\\fldinst SYMBOL 183 \\\\f \"Symbol\"}{\\fldrslt x}}}"
                                        << QString::fromUtf8("•")
                                        << QByteArray(
                                               "{\\field{\\*\\fldinst SYMBOL 183 \\\\f \"Symbol\"}{\\fldrslt }}");
        // Signs given by their own code stay that way when saved, with the face's byte as the
        // fallback: e5 for ∑ and 33 for the digit 3, which Symbol draws like any other face.
        QTest::newRow("Symbol's signs as themselves, a digit too")
            << fonts + "\\f1\\u8721?\\u51?}" << QString::fromUtf8("∑3") << QByteArray("\\u8721\\'e5\\u51\\'33");
        // A hex escape has exactly two digits, so the last b is a letter of its own, and in Symbol
        // a β. The control byte has no sign and passes through unchanged.
        QTest::newRow("a control byte in Symbol")
            << fonts + "\\f1 a\\'1bb}" << QString::fromUtf8("α\x1bβ") << QByteArray("a\\'1bb");
        QTest::newRow("a soft hyphen and unbreakable signs among Symbol's bytes")
            << fonts + "\\f1 a\\-b\\~c\\_d}" << QString::fromUtf8("α\u00adβ\u00a0χ\u2011δ")
            << QByteArray("a\\-b\\~c\\_d");
        // α has a byte in Symbol, 61, and gets it as its fallback. The Latin letter e has none
        // there, so it is saved by its code with ?: written as a bare e it would come back as a
        // Greek letter.
        QTest::newRow("a letter typed in Symbol stays a letter")
            << fonts + "\\f1\\u945?\\u101?}" << QString::fromUtf8("αe") << QByteArray("\\u945\\'61\\u101?");
    }
    // Checks the text as read, the bytes as saved and the document read from them. The middle
    // check is needed because signs saved in another form could read back the same.
    void symbolFaces()
    {
        QFETCH(QByteArray, rtf);
        QFETCH(QString, text);
        QFETCH(QByteArray, written);
        const ReadResult result = readRtf(rtf);
        QVERIFY(result.ok());
        QCOMPARE(result.document.plainText(), text);
        const QByteArray saved = writeRtf(result.document);
        // The space before ends the last control word and the line break after it ends the
        // paragraph, so the match covers the run's whole text and not just a part of it.
        QVERIFY2(saved.contains(" " + written + "\r\n"), saved.constData());
        QCOMPARE(readRtf(saved).document, result.document);
    }

    // A field's instruction after text in a symbol face is still its words;
    // a group kept as read is written back as read.
    void wordsAfterSymbolText()
    {
        // The text before the group is in Symbol, and the group names that face itself, yet its
        // words are no symbol text. Byte e9 has to come out as é, which is 233, and not as one of
        // Symbol's signs.
        const QByteArray header = "{\\rtf1{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset2 Symbol;}}\\f1 a{\\*\\docvar "
                                  "{\\f1 Calcium\\'e9}}b\\par}";
        const QByteArray once = writeRtf(readRtf(header).document);
        QVERIFY2(once.contains("Calcium\\u233?"), once.constData());
        // The kept group has been normalised by the first writing. Reading and writing it again
        // must change nothing more.
        QCOMPARE(writeRtf(readRtf(once).document), once);
        const ReadResult result = readRtf("{\\rtf1{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset2 Symbol;}}\\f1 a"
                                          "{\\field{\\*\\fldinst HYPERLINK \"http://example.org/\"}{\\fldrslt b}}}");
        // The field stands in Symbol text as well. Were the instruction's letters turned into
        // signs, the word HYPERLINK would not be recognised and the link would be lost.
        QCOMPARE(result.document.paragraphs.at(0).runs.last().format.link, QStringLiteral("http://example.org/"));
        QCOMPARE(readRtf(writeRtf(result.document)).document, result.document);
    }

    // A picture shape (its picture in \\sn pib) shows its picture where it
    // stands, once, whether its result draws it again or is empty.
    void pictureShapes()
    {
        // The string stops inside the shape's result. Users add what the result holds and then two
        // braces, one for the result and one for the shape.
        const QByteArray shape = "{\\shp{\\*\\shpinst\\shpleft0\\shptop0\\shpright800\\shpbottom800\\shpwr3"
                                 "{\\sp{\\sn shapeType}{\\sv 75}}{\\sp{\\sn pib}{\\sv {\\pict\\pngblip\\picwgoal800"
                                 "\\pichgoal800 89504e47}}}}{\\shprslt ";
        // An empty result and one that draws the picture again. Both must give a single picture,
        // for what a shape shows comes either from its properties or from its result, not from
        // both.
        for (const QByteArray &result : {QByteArray(), QByteArray("{\\pict\\pngblip\\picwgoal800 89504e47}")}) {
            const ReadResult read = readRtf("{\\rtf1 avant " + shape + result + "}} apr\\'e8s\\par}");
            QVERIFY(read.ok());
            int pictures = 0;
            for (const Run &run : read.document.paragraphs.at(0).runs)
                pictures += run.picture ? 1 : 0;
            // Counted over the runs, since the result's copy could otherwise show up as a second
            // picture beside the first.
            QCOMPARE(pictures, 1);
            // In a paragraph's text the picture is one object character, U+FFFC, and so has a
            // position like a letter.
            QCOMPARE(read.document.paragraphs.at(0).text(), QString::fromUtf8("avant \uFFFC après"));
            QCOMPARE(readRtf(writeRtf(read.document)).document, read.document);
        }
        // In front of the text or behind it, the picture floats in its shape,
        // written back as that shape; around it or beside it, it stays in the text.
        for (const auto &[wrap, floats] : {std::pair{"\\shpwr3", true}, {"\\shpwr5", true}, {"\\shpwr2", false}}) {
            // A copy, since replace() changes its object in place and the next pass needs the
            // original wrap word to be there.
            QByteArray given = shape;
            given.replace("\\shpwr3", wrap);
            const ReadResult read = readRtf("{\\rtf1 avant " + given + "}} apr\\'e8s\\par}");
            // The run between the two words: run 0 is the text before the shape.
            const Run &picture = read.document.paragraphs.at(0).runs.at(1);
            QVERIFY(picture.picture);
            QCOMPARE(bool(picture.picture->floating), floats);
            const QByteArray written = writeRtf(read.document);
            // Only a floating picture needs its shape when saved. One that stays in the text is
            // written as a plain picture, without shape properties.
            QCOMPARE(written.contains("{\\sn pib}"), floats);
            QCOMPARE(readRtf(written).document, read.document);
        }
        const ReadResult read = readRtf(fileBytes(fixturePath(QStringLiteral("picture-floating.rtf"))));
        const Run &onThePage = read.document.paragraphs.at(0).runs.at(0);
        // Reads a floating picture from a file, with its place measured from the page. An anchor
        // read wrongly would leave the numbers right and the picture elsewhere.
        QVERIFY(onThePage.picture && onThePage.picture->floating);
        QCOMPARE(onThePage.picture->floating->left, 7371);
        QCOMPARE(onThePage.picture->floating->horizontal, ShapeAnchor::Page);
        QCOMPARE(onThePage.picture->floating->vertical, ShapeAnchor::Page);
        // A metafile, kept as read, floats in its shape too, and is written back in it.
        const ReadResult metafile = readRtf(fileBytes(fixturePath(QStringLiteral("picture-floating-metafile.rtf"))));
        const Run &kept = metafile.document.paragraphs.at(0).runs.at(0);
        QVERIFY(kept.kept && kept.kept->kind == KeptGroup::Kind::Picture && kept.kept->picture);
        // For a picture kept as RTF the frame is held by the kept group itself. A drawn picture
        // holds it in its Picture, as checked above.
        QVERIFY(kept.kept->floating);
        QCOMPARE(kept.kept->floating->left, 7371);
        QCOMPARE(readRtf(writeRtf(metafile.document)).document, metafile.document);
    }

    // Where the document numbers its footnotes anew is kept and written back.
    void whereFootnotesAreNumberedAnew()
    {
        for (const auto &[word, restart] : {std::pair{"\\ftnrestart", PageFormat::NoteRestart::EachSection},
                                            {"\\ftnrstpg", PageFormat::NoteRestart::EachPage}}) {
            const ReadResult result = readRtf(QByteArray("{\\rtf1") + word + " x\\par}");
            // The word alone decides the setting, without a single note in the text. A document
            // without notes keeps it as well.
            QCOMPARE(result.document.page.footnotesRestart, restart);
            QVERIFY(writeRtf(result.document).contains(word));
        }
    }

    // A paragraph's frame is read as the file gives it, one frame over the
    // paragraphs that repeat it, and written back so.
    void frames()
    {
        // The fixture's paragraphs are addressed by their index, so a paragraph added to it shifts
        // the checks below.
        const ReadResult result = readRtf(fileBytes(fixturePath(QStringLiteral("frames.rtf"))));
        QVERIFY(result.ok());
        const QList<Paragraph> &ps = result.document.paragraphs;
        // Two questions: whether a frame was given at all, and whether it puts the paragraph
        // anywhere. A distance alone can give a frame that does not, as the end of this test
        // shows.
        QVERIFY(ps.at(0).format.positioned && ps.at(0).format.positioned->places());
        const PositionedFrame &letterhead = *ps.at(0).format.positioned;
        QCOMPARE(letterhead.x, 7200);
        QCOMPARE(letterhead.y, 720);
        QCOMPARE(letterhead.width, 3600);
        QCOMPARE(letterhead.horizontal, FrameAnchor::Page);
        QCOMPARE(letterhead.vertical, FrameAnchor::Page);
        QCOMPARE(letterhead.distance, 180);
        // Equal frames on paragraphs that follow each other are one frame. The second must
        // therefore match in all its fields, or the letterhead would fall apart.
        QVERIFY(ps.at(1).format.positioned == ps.at(0).format.positioned);
        // The paragraph after the letterhead is back in the text: the frame ends with the \pard
        // that no longer gives it.
        QVERIFY(!ps.at(2).format.positioned);
        const PositionedFrame &note = *ps.at(3).format.positioned;
        QCOMPARE(note.alignX, FrameAlign::End);
        QCOMPARE(note.vertical, FrameAnchor::Paragraph);
        QCOMPARE(note.wrap, FrameWrap::Around);
        // The distance may be given for both directions at once or for each alone. Here the two
        // are kept apart, and a 0 that was given is written back as \dfrmtxty0.
        QCOMPARE(note.distanceX, 144);
        QCOMPARE(note.distanceY, 0);
        const PositionedFrame &boxed = *ps.at(5).format.positioned;
        // The height keeps its sign, and the words expected below hold \absh-1200. A reader that
        // dropped the minus would change the frame's meaning.
        QCOMPARE(boxed.height, -1200);
        QCOMPARE(boxed.wrap, FrameWrap::None);
        const QByteArray written = writeRtf(result.document);
        // Each string is a run of words as the writer puts them, without gaps. The test thus fixes
        // their order too: a change of order in the writer has to be made here as well.
        for (const char *words : {"\\absw3600\\phpg\\posx7200\\pvpg\\posy720\\dxfrtext180",
                                  "\\absw1800\\phmrg\\posxr\\pvpara\\dfrmtxtx144\\dfrmtxty0\\wraparound",
                                  "\\absw4000\\absh-1200\\phmrg\\posxc\\pvpara\\nowrap"})
            QVERIFY2(written.contains(words), words);
        QCOMPARE(readRtf(written).document, result.document);
        // A wrap or a distance alone places nothing; a place of none is none.
        const ReadResult alone = readRtf("{\\rtf1\\pard\\dxfrtext180\\wrapdefault x\\par}");
        // Either answer will do: no frame, or a frame that places nothing. What must not happen is
        // that the paragraph leaves the text because of a wrap word.
        QVERIFY(!alone.document.paragraphs.at(0).format.positioned ||
                !alone.document.paragraphs.at(0).format.positioned->places());
        QVERIFY(!readRtf("{\\rtf1\\pard\\posx0 x\\par}").document.paragraphs.at(0).format.positioned);
        // A distance and an alignment across: the last holds.
        const PositionedFrame aligned =
            *readRtf("{\\rtf1\\pard\\posx7200\\posxr x\\par}").document.paragraphs.at(0).format.positioned;
        // \posxr takes back the distance set before it, so x is 0 again and only the alignment
        // counts. The frame is a copy, since the ReadResult it comes from is gone once the
        // statement above ends.
        QCOMPARE(aligned.x, 0);
        QCOMPARE(aligned.alignX, FrameAlign::End);
    }

    // Each sign of a symbol face leads back to its one byte.
    void symbolFacesAreReversible()
    {
        // The unknown face is included: its bytes become private codes, and these have to lead
        // back as well.
        for (const SymbolFace face :
             {SymbolFace::Symbol, SymbolFace::Dingbats, SymbolFace::Wingdings, SymbolFace::Unknown}) {
            const auto &signs = symbolCharacters(face);
            // Going through all 256 bytes also shows that no two bytes of a face share a sign,
            // since one of them would then come back as the other.
            for (int b = 0; b < 256; ++b)
                QCOMPARE(symbolByte(face, signs[size_t(b)]), b);
        }
        // The byte of a draws α in Symbol, so the Latin a is none of its signs, and −1 says so.
        // Saving relies on this to write such letters by their code.
        QCOMPARE(symbolByte(SymbolFace::Symbol, u'a'), -1);
    }

    // LibreOffice takes a \super outside a group of its own for the start of a
    // note and drops the text after it: raised runs are written in a group.
    void superscriptWrittenInAGroup()
    {
        const ReadResult result = readRtf("{\\rtf1 E=mc{\\super 2} et la suite}");
        const QByteArray written = writeRtf(result.document);
        // indexOf() gives −1 when the word was not written. The check after this line catches that
        // before the position is used.
        const qsizetype super = written.indexOf("\\super 2");
        QVERIFY(super > 0);
        // Searching backwards from \super, the nearest opening brace must stand directly before
        // the nearest \plain: the group begins with this run's format and holds nothing before it.
        QCOMPARE(written.lastIndexOf('{', super), written.lastIndexOf("\\plain", super) - 1);
        // "\super 2" is 8 characters long, so this is the one right after the 2. The group must
        // close there, before the rest of the text.
        QCOMPARE(written.at(super + 8), '}');
    }

    // Word and LibreOffice take the face of Japanese, Chinese and Korean text
    // from the associated font of double-byte text, and the face and size of
    // Arabic, Hebrew, Thai … from that of right-to-left text: a run holding
    // such text names them so too, and reads back the same.
    void otherScriptsNameTheirFaceAndSize()
    {
        // Three scripts follow the Latin text: Japanese and Korean in one face, given in two
        // groups, and Arabic in another face and size.
        const ReadResult result =
            readRtf(QByteArray("{\\rtf1{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset128 MS Mincho;}{\\f2 Tahoma;}}"
                               "abc {\\f1 \\u26085?\\u26412?}{\\f1  \\u44032?}{\\f2\\fs16 \\u1578?\\u1585?}}"));
        const QByteArray written = writeRtf(result.document);
        // The Latin run gets no associated font: the words for other scripts are written only
        // where a run holds such text. 24 half-points is the size when the file names none.
        QVERIFY2(written.contains("\\plain\\f0\\fs24 abc"), written.constData());
        // One run: the kanji and the hangul.
        QCOMPARE(written.count("\\plain\\f1\\dbch\\af1\\loch\\f1\\fs24 "), 1);
        // The size is repeated as well: \fs16 alone would leave the Arabic letters at the default
        // size in readers that take their size from \afs.
        QCOMPARE(written.count("\\plain\\f2\\fs16\\rtlch\\af2\\afs16\\ltrch "), 1);
        QCOMPARE(readRtf(written).document, result.document);
    }

    // Groups the editor does not show are kept as RTF where they stood, without
    // the numbers of the file's tables, their text in escapes any code page reads.
    // A header's faces are kept by name, and written back numbered in the
    // new file's own table.
    void aHeaderKeepsItsFaces()
    {
        const ReadResult read = readRtf(fileBytes(fixturePath(QStringLiteral("header-own-face.rtf"))));
        QVERIFY(read.ok());
        QCOMPARE(read.document.documentGroups.size(), 2);
        // In a kept group the face's name stands between two marker bytes in place of its number,
        // since the number holds only within one file's table. The first marker is made into a
        // QByteArray so that + joins strings.
        QVERIFY(read.document.documentGroups.first().contains(QByteArray(1, KeptFaceStart) + "DejaVu Sans Mono" +
                                                              KeptFaceEnd));
        const QByteArray written = writeRtf(read.document);
        // The first group takes the face's number from the font table, and \1 asks for the same
        // number inside the header. That ties the two together without fixing which number the
        // writer gives out. The dot has to match line breaks, since the two lie on different
        // lines.
        const QRegularExpression numbered(
            QStringLiteral("\\\\f(\\d+)[^;]* DejaVu Sans Mono;.*\\{\\\\header [^}]*\\\\f\\1 "),
            QRegularExpression::DotMatchesEverythingOption);
        // Read as Latin-1, each byte is one character, so the pattern sees the written bytes as
        // they are.
        QVERIFY2(numbered.match(QString::fromLatin1(written)).hasMatch(), written.constData());
        QCOMPARE(readRtf(written).document.documentGroups, read.document.documentGroups);
        // A picture's bytes in a header are no faces, whatever they hold.
        QByteArray binary("{\\rtf1{\\fonttbl{\\f0 A;}{\\f1 B;}}{\\header\\f1 x{\\*\\bkmkstart \\bin4 ");
        // The length is given because the data holds control bytes. They, and the closing brace
        // among them, lie inside the four bytes that \bin4 counts, so they must be copied without
        // being looked at.
        binary += QByteArray("\x01z\x02}", 4) + "}}y}";
        const ReadResult withBytes = readRtf(binary);
        const QByteArray once = writeRtf(withBytes.document);
        // "\bin4 " is 6 bytes and the data 4, which makes the 10. A marker byte taken for the
        // start of a face name would alter this stretch.
        QVERIFY(once.contains(QByteArray("\\bin4 \x01z\x02}", 10)));
        QCOMPARE(writeRtf(readRtf(once).document), once);
    }

    // A text box's paragraphs carry where it stands and how the text goes
    // around it; an anchor's own text before the box is none of the box's.
    void textBoxes()
    {
        const ReadResult read = readRtf(fileBytes(fixturePath(QStringLiteral("text-boxes.rtf"))));
        QVERIFY(read.ok());
        // One line per paragraph that stands in a box, so a single comparison shows both the texts
        // and the frames, and a paragraph wrongly put in a box turns up as an extra line.
        QStringList boxes;
        for (const Paragraph &p : read.document.paragraphs)
            if (const auto &f = p.format.shape)
                boxes << QStringLiteral("%1: %2 %3 %4 %5 %6 %7 wrap %8%9")
                             .arg(p.text())
                             .arg(f->left)
                             .arg(f->top)
                             .arg(f->right)
                             .arg(f->bottom)
                             .arg(int(f->horizontal))
                             .arg(int(f->vertical))
                             .arg(f->wrap)
                             .arg(f->line ? " line" : "");
        // After the text come left, top, right and bottom, then the two anchors as numbers, the
        // wrap, and "line" for a box with an outline.
        QCOMPARE(boxes, QStringList({QStringLiteral("Boîte devant le texte: 5000 200 9000 1200 2 2 wrap 3 line"),
                                     QStringLiteral("Boîte au-dessus et au-dessous: 0 0 4000 1440 2 2 wrap 1")}));
        const ReadResult merged =
            readRtf("{\\rtf1 Ancre {\\shp{\\*\\shpinst\\shpright100\\shpbottom100{\\shptxt Texte\\par}}}suite\\par}");
        // "Ancre " stands before the box in the same paragraph. No paragraph may carry the shape
        // then: a frame on the paragraph would take the anchor's own text into the box.
        for (const Paragraph &p : merged.document.paragraphs)
            QVERIFY2(!p.format.shape, qPrintable(p.text()));
        QVERIFY(readRtf(writeRtf(read.document)).document == read.document);
    }

    // Footnotes and endnotes each numbered in their own sequence and style.
    void notesNumberedByKind()
    {
        // \ftnalt makes a note an endnote. Endnotes are numbered in small roman and footnotes in
        // small letters, and the text holds endnote, footnote, endnote, footnote.
        const ReadResult read =
            readRtf("{\\rtf1\\aftnnrlc\\ftnnalc a{\\super\\chftn}{\\footnote\\ftnalt\\pard{\\super\\chftn} E1}"
                    "b{\\super\\chftn}{\\footnote\\pard{\\super\\chftn} F1}c{\\super\\chftn}{\\footnote\\ftnalt E2}"
                    "d{\\super\\chftn}{\\footnote F2}\\par}");
        QStringList marks;
        for (const Run &run : read.document.paragraphs.first().runs)
            if (run.kept)
                marks << run.kept->mark;
        // Each kind counts for itself: the endnotes are i and ii, the footnotes a and b. With a
        // single count the marks would be i, b, iii and d.
        QCOMPARE(marks, QStringList({"i", "a", "ii", "b"}));
        // The numbering is written back, before the note it changes at.
        QCOMPARE(readRtf(writeRtf(read.document)).document, read.document);
        const ReadResult changing =
            readRtf("{\\rtf1 a{\\super\\chftn}{\\footnote F}\\ftnnrlc b{\\super\\chftn}{\\footnote F}\\par}");
        // The list is used again for the next document, so the old marks have to go first.
        marks.clear();
        for (const Run &run : changing.document.paragraphs.first().runs)
            if (run.kept)
                marks << run.kept->mark;
        // The style changes between the notes but the count goes on: the second note is number 2,
        // shown in roman as ii.
        QCOMPARE(marks, QStringList({"1", "ii"}));
        QCOMPARE(readRtf(writeRtf(changing.document)).document, changing.document);
        // \ftnrestart: each section's footnotes from 1 again, its endnotes on
        const ReadResult sections =
            readRtf("{\\rtf1\\ftnrestart a{\\super\\chftn}{\\footnote F}b{\\super\\chftn}{\\footnote\\ftnalt E}\\sect "
                    "c{\\super\\chftn}{\\footnote F}d{\\super\\chftn}{\\footnote\\ftnalt E}\\par}");
        marks.clear();
        for (const Paragraph &p : sections.document.paragraphs)
            for (const Run &run : p.runs)
                if (run.kept)
                    marks << run.kept->mark;
        // In text order: footnote 1 and endnote 1, then in the new section footnote 1 again and
        // endnote 2. The restart concerns the footnotes only.
        QCOMPARE(marks, QStringList({"1", "1", "1", "2"}));
        // 28 is two past the 26 letters, so it is the second letter, doubled: bb. The symbols work
        // alike: the fifth note starts their second round, with the first sign doubled.
        for (const auto &[n, style, number] : {std::tuple{1, NoteNumbering::Arabic, "1"},
                                               {28, NoteNumbering::LowerLetters, "bb"},
                                               {14, NoteNumbering::LowerRoman, "xiv"},
                                               {4, NoteNumbering::UpperRoman, "IV"},
                                               {5, NoteNumbering::Symbols, "**"},
                                               {3, NoteNumbering::UpperLetters, "C"}})
            QCOMPARE(noteNumber(n, style), QString::fromUtf8(number));
    }

    // Groups the editor does not show, with the kind they are kept as and the exact RTF that is
    // held for them. The expected bytes are in the writer's own form, with a space after each
    // control word.
    void keptGroups_data()
    {
        QTest::addColumn<QByteArray>("rtf");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QByteArray>("kept");
        using K = KeptGroup::Kind;
        // The raised number before a note belongs to it: the two groups are kept as one, so the
        // number cannot be parted from its note.
        QTest::newRow("a note and its number")
            << QByteArray("{\\rtf1 a{\\super\\chftn}{\\footnote\\pard{\\super\\chftn} La note.}b}") << int(K::Note)
            << QByteArray("{\\super\\chftn}{\\footnote \\pard {\\super \\chftn } La note.}");
        // A mark typed by hand is ordinary text. The * stays in the paragraph, and only the note
        // itself is kept.
        QTest::newRow("a note with its own mark")
            << QByteArray("{\\rtf1 a*{\\footnote * Note.}b}") << int(K::Note) << QByteArray("{\\footnote * Note.}");
        QTest::newRow("a bookmark") << QByteArray("{\\rtf1 a{\\*\\bkmkstart signet}b}") << int(K::Other)
                                    << QByteArray("{\\*\\bkmkstart signet}");
        QTest::newRow("a comment's author")
            << QByteArray("{\\rtf1 a{\\*\\atnauthor Anne}b}") << int(K::Other) << QByteArray("{\\*\\atnauthor Anne}");
        // \f, \cf, \s and \cs point into tables that are numbered anew on saving, so they are
        // dropped. The text must not depend on the font then: byte cf in charset 204 is П, written
        // by its code 1055. The escaped braces stay escaped.
        QTest::newRow("table references dropped, text decoded")
            << QByteArray("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset204 Cyr;}}a{\\footnote\\f1\\cf2\\s3\\cs4 "
                          "\\'cf\\u233?\\{x\\}}b}")
            << int(K::Note) << QByteArray("{\\footnote \\u1055?\\u233?\\{x\\}}");
        QTest::newRow("a picture not drawn here")
            << QByteArray("{\\rtf1 a{\\pict\\wmetafile8\\picwgoal300\\pichgoal150 0102}b}") << int(K::Picture)
            << QByteArray("{\\pict\\wmetafile8 \\picwgoal300 \\pichgoal150 \r\n0102\r\n}");
        // The group inside the picture is left out. Its letters would otherwise get among the hex
        // digits of the data.
        QTest::newRow("a bookmark in a picture is no text of it")
            << QByteArray("{\\rtf1 a{\\pict\\wmetafile8{\\*\\bkmkstart zz}0102}b}") << int(K::Picture)
            << QByteArray("{\\pict\\wmetafile8 \r\n0102\r\n}");
        // The two bytes after \bin2 are braces, but they are data. Were they counted as a group,
        // the end of the bookmark would be found in the wrong place.
        QTest::newRow("binary data") << QByteArray("{\\rtf1 a{\\*\\bkmkstart \\bin2 {}}b}") << int(K::Other)
                                     << QByteArray("{\\*\\bkmkstart \\bin2 {}}");
    }
    void keptGroups()
    {
        QFETCH(QByteArray, rtf);
        QFETCH(int, kind);
        QFETCH(QByteArray, kept);
        const ReadResult result = readRtf(rtf);
        QVERIFY(result.ok());
        const QList<Run> &runs = result.document.paragraphs.at(0).runs;
        // The first run that holds a group. It is compared with end() before it is used, as a
        // group read as text or dropped would leave no such run.
        const auto group = std::find_if(runs.begin(), runs.end(), [](const Run &r) { return r.kept.has_value(); });
        QVERIFY(group != runs.end());
        // In the text the whole group is one character, so it can be passed over or deleted like a
        // letter, and the positions around it stay simple.
        QCOMPARE(group->text, QString(QChar(ObjectCharacter)));
        QCOMPARE(int(group->kept->kind), kind);
        QCOMPARE(group->kept->rtf, kept);
        // The b stands right after the group in each row. If it is missing, the group was closed
        // too late and took some of the text with it.
        QVERIFY(result.document.plainText().endsWith(QLatin1Char('b')));
        const QByteArray written = writeRtf(result.document);
        QCOMPARE(readRtf(written).document, result.document);
        QCOMPARE(writeRtf(readRtf(written).document), written);
    }

    void documentGroups()
    {
        const ReadResult result = readRtf(fileBytes(fixturePath(QStringLiteral("info-footnote-bookmark.rtf"))));
        QVERIFY(result.ok());
        // Groups that belong to the document as a whole are held in a list apart from the text.
        // Those that stand in the text are kept in runs.
        QCOMPARE(result.document.documentGroups.size(), 1);
        const QByteArray info = result.document.documentGroups.first();
        for (const char *part : {"{\\info ", "{\\title Le titre}", "{\\author Anne}", "{\\creatim \\yr2026 "})
            QVERIFY2(info.contains(part), part);
        const QByteArray written = writeRtf(result.document);
        // Also fails when the group was not written at all, since indexOf() is −1 then. It has to
        // come after the font table, the order in which readers expect a header.
        QVERIFY(written.indexOf(info) > written.indexOf("{\\fonttbl"));
        // In the document's code page, whatever the default font's charset.
        const ReadResult cp936 = readRtf("{\\rtf1\\ansi\\ansicpg936\\deff0{\\fonttbl{\\f0\\fcharset0 Times;}}"
                                         "{\\info{\\author \\'ce\\'e2}}x}");
        // The font is in the Latin charset but the document in code page 936, and information is
        // not set in any font: the two bytes are one character, 21556. Decoded by the font they
        // would give two accented letters.
        QCOMPARE(cp936.document.documentGroups.value(0), QByteArray("{\\info {\\author \\u21556?}}"));
        // And before the first paragraph: once the text has begun it is too late for the
        // document's header.
        QVERIFY(written.indexOf(info) < written.indexOf("\\pard"));
    }

    // Lists keep their numbering, from the list table or the old paragraph
    // numbering; written back, numbered items carry their number for readers
    // that do not number, and read back the same.
    // An item's number as shown and written: letters after z doubled, as word processors letter them.
    void numberLabels_data()
    {
        // The style goes in as an int and is cast back in numberLabels(), so the enum needs no
        // registration as a column type.
        QTest::addColumn<int>("style");
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("label");
        QTest::newRow("decimal") << int(ListStyle::Decimal) << 12 << "12";
        QTest::newRow("z") << int(ListStyle::LowerLetter) << 26 << "z";
        // 27 is one past the 26 letters, so the first letter comes again, doubled. The next would
        // be bb, and not ab as in a spreadsheet's columns.
        QTest::newRow("after z") << int(ListStyle::LowerLetter) << 27 << "aa";
        // 54 is 2 × 26 + 2: the second letter, in the third round, hence three times B.
        QTest::newRow("capitals") << int(ListStyle::UpperLetter) << 54 << "BBB";
        // Taken apart from the largest value down: 1000 is m, 900 cm, 90 xc and 4 iv.
        QTest::newRow("roman") << int(ListStyle::LowerRoman) << 1994 << "mcmxciv";
        QTest::newRow("capital roman") << int(ListStyle::UpperRoman) << 4 << "IV";
    }
    void numberLabels()
    {
        QFETCH(int, style);
        QFETCH(int, number);
        QFETCH(QString, label);
        QCOMPARE(numberLabel(ListStyle(style), number), label);
    }

    // A bullet's sign as the file gives it: a symbol face's private code or
    // byte read as the sign it draws, a plain bullet as none (the editor's
    // own); written back, it reads the same.
    void bulletSigns_data()
    {
        QTest::addColumn<QByteArray>("item");
        QTest::addColumn<QString>("sign");
        // One item of a bulleted list, with %1 where the bullet's text goes. No font table is
        // given, so the sign must be found from its code alone.
        const QByteArray table = "{\\rtf1{\\*\\listtable{\\list{\\listlevel\\levelnfc23{\\leveltext%1;}}\\listid1}}"
                                 "{\\*\\listoverridetable{\\listoverride\\listid1\\ls1}}\\pard\\ls1 a\\par}";
        // Works on a copy, as replace() changes the array it is called on and the template is
        // needed again for the next row.
        const auto level = [&table](const char *text) { return QByteArray(table).replace("%1", text); };
        // \'01 is the length of the level's text and no part of it. −3913 is U+F0B7, Symbol's
        // bullet, which the editor draws itself: such a bullet is held as an empty text.
        QTest::newRow("Symbol's bullet, as Unicode") << level("\\'01\\u-3913 ?") << QString();
        // 65536 − 3929 is 61607, or 0xF0A7. That code means another sign in another symbol face;
        // without a face named it is read as Wingdings' square.
        QTest::newRow("Wingdings' square, as Unicode") << level("\\'01\\u-3929 ?") << QStringLiteral("\u25AA");
        QTest::newRow("a dash") << level("\\'01\\'96") << QStringLiteral("\u2013");
        QTest::newRow("a letter o") << level("\\'01o") << QStringLiteral("o");
        // Old numbering gives a bare byte instead of a private code. It has to end as the same
        // bullet as the list table's.
        QTest::newRow("old numbering: Symbol's byte")
            << QByteArray("{\\rtf1\\pard{\\*\\pn\\pnlvlblt{\\pntxtb\\'b7}}a\\par}") << QString();
        QTest::newRow("old numbering: Wingdings' byte")
            << QByteArray("{\\rtf1\\pard{\\*\\pn\\pnlvlblt{\\pntxtb\\'a7}}a\\par}") << QStringLiteral("\u25AA");
        // A bullet may be a text of several characters. It is kept whole and not cut to its first
        // sign.
        QTest::newRow("old numbering: a text of its own")
            << QByteArray("{\\rtf1\\pard{\\*\\pn\\pnlvlblt{\\pntxtb c.1.}}a\\par}") << QStringLiteral("c.1.");
    }
    void bulletSigns()
    {
        QFETCH(QByteArray, item);
        QFETCH(QString, sign);
        const ReadResult read = readRtf(item);
        QVERIFY(read.ok());
        const ParaFormat &first = read.document.paragraphs.at(0).format;
        // The paragraph must be an item, whatever its sign: an empty bulletText alone would not
        // tell an ordinary bullet from no list at all.
        QVERIFY(first.bullet);
        QCOMPARE(first.listStyle, ListStyle::Bullet);
        QCOMPARE(first.bulletText, sign);
        QCOMPARE(readRtf(writeRtf(read.document)).document.paragraphs.at(0).format.bulletText, sign);
    }

    void numberedLists_data()
    {
        QTest::addColumn<QByteArray>("rtf");
        QTest::addColumn<QList<int>>("styles"); // per paragraph: -1 for no list, else its ListStyle
        using L = ListStyle;
        QTest::newRow("list table")
            << fileBytes(fixturePath(QStringLiteral("list-new.rtf")))
            << QList<int>{int(L::Bullet), int(L::Bullet), int(L::Decimal), int(L::Decimal), int(L::Decimal), -1, -1};
        // \ilvl picks the level and with it the style. The last item gives none and takes level 0,
        // the decimal one. The fourth style is that of the empty paragraph after the last \par.
        QTest::newRow("a level of a multilevel list")
            << QByteArray("{\\rtf1{\\*\\listtable{\\list{\\listlevel\\levelnfc0}{\\listlevel\\levelnfc4}{\\listlevel"
                          "\\levelnfc2}\\listid7}}{\\*\\listoverridetable{\\listoverride\\listid7\\ls3}}"
                          "\\pard\\ls3\\ilvl1 a\\par\\pard\\ls3\\ilvl2 i\\par\\pard\\ls3 1\\par}")
            << QList<int>{int(L::LowerLetter), int(L::LowerRoman), int(L::Decimal), int(L::Decimal)};
        // The override of list 1 holds a level of its own. That level must not be counted among
        // the list's levels or move the numbering of the lists: \ls1 remains the bullets and \ls2
        // the numbers.
        QTest::newRow("an override's own levels")
            << QByteArray(
                   "{\\rtf1{\\*\\listtable{\\list{\\listlevel\\levelnfc23}\\listid1}{\\list{\\listlevel\\levelnfc0}"
                   "\\listid2}}{\\*\\listoverridetable{\\listoverride\\listid1{\\lfolevel{\\listlevel\\levelnfc23}}"
                   "\\ls1}"
                   "{\\listoverride\\listid2\\ls2}}\\pard\\ls2 un\\par\\pard\\ls1 puce\\par}")
            << QList<int>{int(L::Decimal), int(L::Bullet), int(L::Bullet)};
        // 0 is a number like any other here, so \ls0 names a list. A reader that took it for "no
        // list" would lose the numbering.
        QTest::newRow("a list numbered 0")
            << QByteArray("{\\rtf1{\\*\\listtable{\\list{\\listlevel\\levelnfc0}\\listid5}}"
                          "{\\listoverridetable{\\listoverride\\listid5\\ls0}}\\pard\\ls0 un\\par}")
            << QList<int>{int(L::Decimal), int(L::Decimal)};
        // LibreOffice's outline headings: a level whose text is empty marks nothing, whatever its numbering.
        QTest::newRow("a level that marks nothing")
            << QByteArray("{\\rtf1{\\*\\listtable{\\list{\\listlevel\\levelnfc255{\\leveltext \\'00;}}{\\listlevel"
                          "\\levelnfc0{\\leveltext\\'00;}}\\listid1}}{\\*\\listoverridetable{\\listoverride\\listid1"
                          "\\ls1}}\\pard\\ls1 titre\\par\\pard\\ls1\\ilvl1 sous-titre\\par}")
            << QList<int>{int(L::None), int(L::None), int(L::None)};
        // Paragraphs here carry their numbering themselves, with no list table. The group before
        // the first \pard gives roman numbers, but the first item's own group, in capital letters,
        // counts for it.
        QTest::newRow("old numbering")
            << QByteArray("{\\rtf1{\\*\\pn\\pnlvlbody\\pnucrm{\\pntxta .}}\\pard{\\*\\pn\\pnlvlbody\\pnucltr}A\\par"
                          "\\pard{\\*\\pn\\pnlvlblt{\\pntxtb\\'95}}b\\par\\pard{\\*\\pn\\pnlvlbody\\pndec}1\\par}")
            << QList<int>{int(L::UpperLetter), int(L::Bullet), int(L::Decimal), int(L::Decimal)};
    }
    void numberedLists()
    {
        QFETCH(QByteArray, rtf);
        QFETCH(QList<int>, styles);
        const ReadResult result = readRtf(rtf);
        QVERIFY(result.ok());
        QList<int> read; // the last, empty paragraph is formatted as the one before
        for (const Paragraph &p : result.document.paragraphs)
            read << (p.format.bullet ? int(p.format.listStyle) : -1);
        QCOMPARE(read, styles);
        // Old numbering too is compared after saving: whatever form the list came in, the document
        // read back has to be the same.
        const QByteArray written = writeRtf(result.document);
        QCOMPARE(readRtf(written).document, result.document);
        QCOMPARE(writeRtf(readRtf(written).document), written);
    }

    // A list of several levels: each item keeps its level; a level's numbers
    // go on across deeper items and start again under each item above them,
    // in the list table written back and in the numbers for readers that do
    // not number.
    // A list goes on across the paragraphs between its items; its number's
    // text frames the number; its items take the list table's indents unless
    // they give their own.
    void listNumbering()
    {
        const ReadResult result = readRtf(fileBytes(fixturePath(QStringLiteral("list-numbering.rtf"))));
        QVERIFY(result.ok());
        QStringList items;
        for (const Paragraph &p : result.document.paragraphs) {
            const ParaFormat &f = p.format;
            // For an item: the list's id, the texts before and after the number, and both indents.
            // "1:() li1440" is thus list 1 with the number in brackets. Other paragraphs give a
            // dash, which keeps the positions right.
            items << (f.bullet ? QStringLiteral("%1:%2%3 li%4 fi%5")
                                     .arg(f.listId)
                                     .arg(f.numberBefore, f.numberAfter)
                                     .arg(f.leftIndent)
                                     .arg(f.firstIndent)
                               : QStringLiteral("-"));
        }
        // The sixth paragraph is in list 1 again after a paragraph outside it, so a list may be
        // interrupted. The ids count up as the lists appear.
        QCOMPARE(items,
                 QStringList({"1:) li720 fi-360", "1:() li1440 fi-360", "1:() li1440 fi-360", "1:) li720 fi-360", "-",
                              "1:) li720 fi-360", "2:. li0 fi0", "3:() li360 fi-360", "4:) li0 fi0", "-", "-"}));
        // Each level starts from its own number, the list table's or the old numbering's; written
        // back so, and numbered so for readers that do not number.
        QList<int> starts;
        for (const Paragraph &p : result.document.paragraphs)
            starts << (p.format.bullet ? p.format.listStart : -1);
        // In the order of the items above: the lists that begin at 4 and at 7 keep their starts,
        // the others have 1. −1 is a paragraph that is no item.
        QCOMPARE(starts, QList<int>({1, 1, 1, 1, -1, 1, 4, 7, 1, -1, -1}));
        const QByteArray written = writeRtf(result.document);
        // The start is written twice over: as a property for readers that number, and counted into
        // the visible text for those that do not. There 4 becomes "4." and 7 becomes "(7)", framed
        // as the item says.
        for (const char *words : {"\\levelstartat4", "\\pnstart7", "{\\pntext\\f0 4.\\tab}", "{\\pntext\\f0 (7)\\tab}"})
            QVERIFY2(written.contains(words), words);
        QCOMPARE(readRtf(written).document.paragraphs.at(7).format.listStart, 7);
        // An override may give a level a format of its own, or only another start.
        const ReadResult overridden =
            readRtf("{\\rtf1{\\*\\listtable{\\list{\\listlevel\\levelnfc0{\\leveltext\\'02\\'00.;}{\\levelnumbers\\'01;"
                    "}}\\listid1}}"
                    "{\\*\\listoverridetable{\\listoverride\\listid1\\listoverridecount1{\\lfolevel\\listoverrideformat"
                    "{\\listlevel\\levelnfc23{\\leveltext\\'01\\u8211 ?;}\\fi-283\\li283}}\\ls1}"
                    "{\\listoverride\\listid1\\listoverridecount1{\\lfolevel\\listoverridestartat\\levelstartat5}\\ls2}"
                    "{\\listoverride\\listid1\\ls3}}\\pard\\ls1 a\\par\\pard\\ls2 b\\par\\pard\\ls3 c\\par}");
        // The three items use the same list through three overrides: the first has a format of its
        // own, the second only another start, the third changes nothing.
        const auto &overriddenItems = overridden.document.paragraphs;
        QVERIFY(overriddenItems.size() >= 3);
        QCOMPARE(overriddenItems.at(0).format.listStyle, ListStyle::Bullet);
        QCOMPARE(overriddenItems.at(0).format.bulletText, QStringLiteral("\u2013"));
        // The indent stands in the override's level, beside its bullet. An override with a format
        // replaces the whole level and not just the style.
        QCOMPARE(overriddenItems.at(0).format.leftIndent, 283);
        QCOMPARE(overriddenItems.at(1).format.listStyle, ListStyle::Decimal);
        QCOMPARE(overriddenItems.at(1).format.listStart, 5);
        // The start given by the second override holds for that one alone. Had it been written
        // into the shared list, this item would start at 5 as well.
        QCOMPARE(overriddenItems.at(2).format.listStart, 1);
        // A paragraph that goes on from the item before it has no number of its own.
        const ReadResult goingOn = readRtf("{\\rtf1\\pard{\\*\\pn\\pnlvlbody\\pndec}1er\\par"
                                           "\\pard{\\*\\pn\\pnlvlcont\\ilvl12\\ls0\\pndec}suite\\par}");
        QVERIFY(goingOn.document.paragraphs.at(0).format.bullet);
        // \pnlvlcont marks a paragraph that belongs to the item before it. It names \pndec as
        // well, but that must not give it a number.
        QVERIFY(!goingOn.document.paragraphs.at(1).format.bullet);
        // A level whose text holds no number is a bullet, whatever numbering it names.
        const ReadResult bullet =
            readRtf("{\\rtf1{\\*\\listtable{\\list{\\listlevel\\levelnfc0{\\leveltext\\'01\\u8226 ?;}}\\listid1}}"
                    "{\\*\\listoverridetable{\\listoverride\\listid1\\ls1}}\\pard\\ls1 a\\par}");
        QVERIFY(bullet.document.paragraphs.at(0).format.bullet);
        // \levelnfc0 asks for decimal numbers, but the level's text holds a sign and no place for
        // a number. Numbering it would show the reader something the file's author never saw.
        QCOMPARE(bullet.document.paragraphs.at(0).format.listStyle, ListStyle::Bullet);
    }

    // Levels and styles as read, then the numbers as saved. The numbers are worked out anew by the
    // writer, so they show whether it counts each level rightly.
    void nestedListLevels()
    {
        const ReadResult result = readRtf(fileBytes(fixturePath(QStringLiteral("list-nested.rtf"))));
        QVERIFY(result.ok());
        QList<int> levels;
        QList<int> styles;
        for (const Paragraph &p : result.document.paragraphs) {
            levels << (p.format.bullet ? p.format.listLevel : -1);
            styles << (p.format.bullet ? int(p.format.listStyle) : -1);
        }
        // The level of each paragraph from the outermost, 0, with −1 for those that are no items.
        QCOMPARE(levels, QList<int>({0, 1, 2, 1, 0, 1, 0, -1, -1}));
        using L = ListStyle;
        QCOMPARE(styles, QList<int>({int(L::Decimal), int(L::LowerLetter), int(L::Bullet), int(L::LowerLetter),
                                     int(L::Decimal), int(L::LowerLetter), int(L::Decimal), -1, -1}));

        const QByteArray written = writeRtf(result.document);
        QStringList numbers;
        // "{\pntext\f0 " is 12 characters long, so the label starts at at + 12 and runs up to the
        // \tab that follows it. The search then goes on one place further, which finds the next
        // item.
        for (qsizetype at = written.indexOf("{\\pntext\\f0 "); at >= 0; at = written.indexOf("{\\pntext\\f0 ", at + 1))
            numbers << QString::fromLatin1(written.mid(at + 12, written.indexOf("\\tab", at) - at - 12));
        QCOMPARE(numbers, QStringList({"1.", "a.", "b.", "2.", "a.", "3."})); // the bullet is written without a number
        QVERIFY(written.contains("\\ls1\\ilvl2"));
        // The levels belong to one list with one override. A list per level would look the same at
        // first but would not number on across the levels.
        QVERIFY(written.contains("{\\listoverride\\listid1\\listoverridecount0\\ls1}"));
        QCOMPARE(readRtf(written).document, result.document);
        QCOMPARE(writeRtf(readRtf(written).document), written);
    }

    // Builds the document by hand to test the writer's own counting, without a reader that might
    // already have put something right.
    void numbersWrittenForReadersThatDoNotNumber()
    {
        Document doc;
        // Four roman items, a plain paragraph, and two lettered ones. The flag says whether the
        // paragraph is an item at all: a style without it must give no number.
        const QList<std::pair<ListStyle, bool>> items = {{ListStyle::UpperRoman, true}, {ListStyle::UpperRoman, true},
                                                         {ListStyle::UpperRoman, true}, {ListStyle::UpperRoman, true},
                                                         {ListStyle::Decimal, false},   {ListStyle::LowerLetter, true},
                                                         {ListStyle::LowerLetter, true}};
        for (const auto &[style, item] : items) {
            Paragraph p;
            p.format.bullet = item;
            p.format.listStyle = style;
            if (item)
                p.format.numberAfter = QStringLiteral("."); // as numbered items are read
            p.addText(QStringLiteral("x"), CharFormat{});
            doc.paragraphs << p;
        }
        QStringList numbers;
        const QByteArray written = writeRtf(doc);
        for (qsizetype at = written.indexOf("{\\pntext\\f0 "); at >= 0; at = written.indexOf("{\\pntext\\f0 ", at + 1))
            numbers << QString::fromLatin1(written.mid(at + 12, written.indexOf("\\tab", at) - at - 12));
        // Seven paragraphs give six labels, as the plain one gets none. The letters begin at a,
        // not at e: items of another style do not go on with the count before them.
        QCOMPARE(numbers, QStringList({"I.", "II.", "III.", "IV.", "a.", "b."}));
    }

    // A style's formatting applies where the text names it, under what the
    // text sets after it; its base's formatting comes first.
    void styles_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("halfPoints");
        QTest::addColumn<bool>("bold");
        QTest::addColumn<bool>("italic");
        QTest::addColumn<int>("alignment");
        // Normal has no \s word and is style 0. The \fs8 stands inside a group of the first
        // heading that describes a key, and must not become that style's size. The character style
        // and the table's style share the numbering but are not styles of a paragraph.
        const QByteArray sheet = "{\\stylesheet{\\fs20 Normal;}{\\s1\\qc\\b\\fs32{\\*\\keycode \\fs8 x}\\sbasedon0 "
                                 "Titre;}{\\s2\\i\\sbasedon1 Sous-titre;}{\\*\\cs10\\i\\fs16 Accent;}"
                                 "{\\*\\ts11\\fs4 Tableau;}}";
        // The size is the style's own 32, neither Normal's 20 nor the 8 from the group inside the
        // entry.
        QTest::newRow("paragraph style") << sheet + "\\pard\\plain\\s1 x" << 32 << true << false
                                         << int(Alignment::Centre);
        // Only what the text sets is replaced: the size and the bold change, while the centring
        // still comes from the style.
        QTest::newRow("what the text sets after it wins")
            << sheet + "\\pard\\plain\\s1\\b0\\fs24 x" << 24 << false << false << int(Alignment::Centre);
        // Size, bold and centring come from the base and the italic is added by the style itself.
        QTest::newRow("based on another")
            << sheet + "\\pard\\plain\\s2 x" << 32 << true << true << int(Alignment::Centre);
        // The bold was set before the style was named and remains, as the style says nothing about
        // it. The \* before \cs must not make the reader skip the group.
        QTest::newRow("character style") << sheet + "\\pard\\plain\\b{\\*\\cs10 x}" << 16 << true << true
                                         << int(Alignment::Left);
        QTest::newRow("unknown style") << sheet + "\\pard\\plain\\s9 x" << 24 << false << false << int(Alignment::Left);
        // \cs looks among the character styles alone. Style 1 is a paragraph's, so the word does
        // nothing, and neither its size nor its bold may appear.
        QTest::newRow("a paragraph's style named as a character's")
            << sheet + "\\pard\\plain{\\cs1 x}" << 24 << false << false << int(Alignment::Left);
        QTest::newRow("a table's style is not the text's")
            << sheet + "\\pard\\plain\\cs11 x" << 24 << false << false << int(Alignment::Left);
    }
    // The paragraph holds a single x, so its first run carries the whole character formatting to
    // be checked.
    void styles()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, halfPoints);
        QFETCH(bool, bold);
        QFETCH(bool, italic);
        QFETCH(int, alignment);
        const ReadResult result = readRtf("{\\rtf1" + body + "}");
        QVERIFY(result.ok());
        const Paragraph &p = result.document.paragraphs.at(0);
        QCOMPARE(p.text(), QStringLiteral("x"));
        QCOMPARE(p.runs.at(0).format.halfPoints, halfPoints);
        QCOMPARE(p.runs.at(0).format.bold, bold);
        QCOMPARE(p.runs.at(0).format.italic, italic);
        QCOMPARE(int(p.format.alignment), alignment);
    }

    // A style takes no spacing from its base (Word's Normal of \\sa160 and
    // \\sl259): its entry repeats what it keeps; its own spacing holds.
    void aStyleTakesNoSpacingFromItsBase()
    {
        // The first paragraph sets its own space before over the style's, the second takes the
        // style's, the third has no style, and the fourth gives its own line spacing.
        const ReadResult result =
            readRtf("{\\rtf1{\\stylesheet{\\sa160\\sl259\\slmult1 Normal;}{\\s2\\sb240\\qc\\sbasedon0 "
                    "Titre;}}\\pard\\plain\\s2\\sb40 x\\par\\pard\\plain\\s2 y\\par\\pard z\\par\\pard\\sl360 w\\par}");
        QVERIFY(result.ok());
        // 40 is what the first paragraph sets itself, 240 what the style gives the second.
        // Normal's 160 after and its line spacing of 259 may appear in neither.
        for (const auto &[index, before] : {std::pair{0, 40}, {1, 240}}) {
            const ParaFormat &format = result.document.paragraphs.at(index).format;
            QCOMPARE(format.spaceBefore, before);
            QCOMPARE(format.spaceAfter, 0);
            QCOMPARE(format.lineSpacing, 0);
            QCOMPARE(format.alignment, Alignment::Centre); // the style's other words still hold
        }
        // A paragraph of no style is Normal's: its line spacing, not its space after.
        const ParaFormat &normal = result.document.paragraphs.at(2).format;
        QCOMPARE(normal.lineSpacing, 259);
        QVERIFY(normal.lineMultiple);
        QCOMPARE(normal.spaceAfter, 0);
        QCOMPARE(result.document.paragraphs.at(3).format.lineSpacing, 360); // its own holds, in twips
        // Normal's \slmult1 must not stay behind when a paragraph sets its own spacing: 360 as a
        // multiple of 240 would be one and a half lines, while as twips it is 18 points.
        QVERIFY(!result.document.paragraphs.at(3).format.lineMultiple);
        QCOMPARE(readRtf(writeRtf(result.document)).document, result.document);
    }

    // The inner field's result is shown inside the outer one's. The end of the inner field has to
    // give back the outer link and not clear it, while the text after the outer field is free of
    // it.
    void aFieldInsideALinkStaysInTheLink()
    {
        const ReadResult result = readRtf("{\\rtf1 {\\field{\\*\\fldinst HYPERLINK \"#cible\"}{\\fldrslt "
                                          "{\\field{\\*\\fldinst PAGEREF cible}{\\fldrslt 42}}}} et la suite}");
        const QList<Run> &runs = result.document.paragraphs.at(0).runs;
        // Two runs only: the instructions of both fields leave no text and no empty run behind.
        QCOMPARE(runs.size(), 2);
        QCOMPARE(runs.at(0).text, QStringLiteral("42"));
        QCOMPARE(runs.at(0).format.link, QStringLiteral("#cible"));
        QCOMPARE(runs.at(1).format.link, QString());
    }

    // A page break, a paragraph that starts a page, and a section, which
    // starts a page unless it says it goes on the same one.
    void pageBreaks_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("starts");
        QTest::newRow("pages") << "page-breaks.rtf" << QStringList({"Deuxième page", "Troisième page"});
        QTest::newRow("sections") << "sections.rtf" << QStringList({"Partie deux"});
    }
    // A break between pages, a paragraph that asks for a new page and a section that starts one
    // all end in the same flag, pageBreakBefore, on the paragraph that opens the page.
    void pageBreaks()
    {
        QFETCH(QString, file);
        QFETCH(QStringList, starts);
        const ReadResult result = readRtf(fileBytes(fixturePath(file)));
        QVERIFY(result.ok());
        QStringList found;
        for (const Paragraph &p : result.document.paragraphs)
            if (p.format.pageBreakBefore)
                found << p.text();
        QCOMPARE(found, starts);
    }

    // Sections and columns: each section's layout on its first paragraph, the
    // page break of a section that starts a page, a column break; all written
    // back as read.
    void sections_data()
    {
        QTest::addColumn<QByteArray>("rtf");
        QTest::addColumn<QStringList>("paragraphs");
        // What stands in brackets is the section's layout, on the first paragraph of the section:
        // its start, columns and gap, then flags and the sizes that differ from the document's, a
        // dash for none. "page" and | after it are breaks before the paragraph. The last, empty
        // entry is the paragraph after the final \par.
        QTest::newRow("continuous, in columns")
            << QByteArray(
                   "{\\rtf1 Un\\par Deux\\sect\\sectd\\sbknone\\cols2\\colsx400\\linebetcol Trois\\column Quatre\\par}")
            << QStringList({"Un", "Deux", "Trois [none 2 400 line - - - - - -]", "Quatre |", ""});
        // The first section has a layout of its own but no page break: the document begins a page
        // anyway. 720 is the gap between columns when none is given.
        QTest::newRow("a first section of its own, then a page")
            << QByteArray("{\\rtf1\\sectd\\cols3 Un\\sect\\sectd Deux\\par}")
            << QStringList({"Un [page 3 720 - - - - - -]", "Deux [page 1 720 - - - - - -] page", ""});
        // Only \sectd clears a layout. Without it the second section has the two columns and the
        // continuous start of the first, repeated on its own paragraph.
        QTest::newRow("a layout goes on without \\sectd")
            << QByteArray("{\\rtf1\\sbknone\\cols2 Un\\sect Deux\\sect\\sectd\\sbkodd\\pgnrestart\\pgnstarts5 Trois}")
            << QStringList({"Un [none 2 720 - - - - - -]", "Deux [none 2 720 - - - - - -]",
                            "Trois [odd 1 720 restart 5 - - - - - -] page"});
        QTest::newRow("a section ended right after a paragraph: no empty one between")
            << QByteArray("{\\rtf1 Un\\par\\sect\\sectd\\sbknone Deux\\par}")
            << QStringList({"Un", "Deux [none 1 720 - - - - - -]", ""});
        QTest::newRow("a later section's title page")
            << QByteArray("{\\rtf1 Un\\sect\\sectd\\titlepg Deux}")
            << QStringList({"Un", "Deux [page 1 720 title - - - - - -] page"});
        // The first section's paper becomes the document's, so "Un" shows no layout. The second
        // differs in three sizes. The third begins with \sectd and gives the document's own width,
        // which is no difference and shows as dashes.
        QTest::newRow("a section's own paper and margins; the first section's is the document's")
            << QByteArray(
                   "{\\rtf1\\sectd\\pgwsxn11906\\pghsxn16838 Un\\sect\\sectd\\pgwsxn16838\\pghsxn11906\\marglsxn2268 "
                   "Deux\\sect\\sectd\\pgwsxn11906 Trois}")
            << QStringList(
                   {"Un", "Deux [page 1 720 16838 11906 2268 - - -] page", "Trois [page 1 720 - - - - - -] page"});
        // Inside a table the empty paragraph before the break is part of the cell's content. It
        // must not be dropped like the one in the row "no empty one between".
        QTest::newRow("an empty paragraph in a cell before a section break stays")
            << QByteArray(
                   "{\\rtf1\\trowd\\cellx2000\\pard\\intbl Un\\par\\par\\sect\\sectd\\sbknone Deux\\cell\\row\\pard "
                   "Fin\\par}")
            << QStringList({"Un", "", "", "Deux [none 1 720 - - - - - -]", "Fin", ""});
        QTest::newRow("the first section's title page is the document's")
            << QByteArray("{\\rtf1\\titlepg\\sectd Un\\par}") << QStringList({"Un", ""});
        QTest::newRow("the first section's margins are the document's, whatever comes after them")
            << QByteArray("{\\rtf1\\margl1134\\sectd\\marglsxn1134\\margl1800 Un\\par}") << QStringList({"Un", ""});
        QTest::newRow("a section that begins with a table right after another")
            << QByteArray("{\\rtf1\\trowd\\cellx1000\\pard\\intbl "
                          "A\\cell\\row\\sect\\sectd\\sbknone\\trowd\\cellx1000\\pard\\intbl "
                          "B\\cell\\row\\pard C\\par}")
            << QStringList({"A", "B [none 1 720 - - - - - -]", "C", ""});
        QTest::newRow("a section that begins right after a nested table")
            << QByteArray(
                   "{\\rtf1\\trowd\\cellx4000\\pard\\intbl A\\par\\pard\\intbl\\itap2 B\\nestcell{\\*\\nesttableprops"
                   "\\trowd\\cellx2000\\nestrow}{\\nonesttables\\par}\\sect\\sectd\\sbknone\\pard\\intbl "
                   "C\\cell\\row\\pard "
                   "D\\par}")
            << QStringList({"A", "B", "C [none 1 720 - - - - - -]", "D", ""});
        // The column break has no text after it in its own section, so it passes to the first
        // paragraph of the next one, which then carries both breaks.
        QTest::newRow("a column break right before a section break")
            << QByteArray("{\\rtf1 Un\\column\\sect\\sectd Deux\\par\\column\\sect\\sectd\\sbknone Trois}")
            << QStringList({"Un", "Deux [page 1 720 - - - - - -] page |", "", "Trois [none 1 720 - - - - - -] |"});
        // 0 columns count as one, which is no layout worth keeping, and 99999 is brought down to
        // 20. An even start still means a new page.
        QTest::newRow("out-of-range columns") << QByteArray("{\\rtf1\\cols0 Un\\sect\\sectd\\cols99999\\sbkeven Deux}")
                                              << QStringList({"Un", "Deux [even 20 720 - - - - - -] page"});
    }
    void sections()
    {
        QFETCH(QByteArray, rtf);
        QFETCH(QStringList, paragraphs);
        // Turns a document into one line per paragraph. The same function describes the document
        // read first and the one read back, so both are compared with one list.
        const auto describe = [](const Document &document) {
            QStringList described;
            for (const Paragraph &p : document.paragraphs) {
                QString line = p.text();
                if (const auto &s = p.format.section) {
                    // Indexed by the numeric value of the start, so the names have to stay in the
                    // order of that enum. A new kind of start needs a name here, or the index
                    // would run past the end.
                    static const char *const starts[] = {"page", "none", "column", "odd", "even"};
                    line += QStringLiteral(" [%1 %2 %3").arg(starts[int(s->start)]).arg(s->columns).arg(s->columnSpace);
                    if (s->lineBetween)
                        line += QStringLiteral(" line");
                    if (s->restartPageNumbers)
                        line += QStringLiteral(" restart %1").arg(s->firstPageNumber);
                    if (s->titlePage)
                        line += QStringLiteral(" title");
                    // The sizes in a fixed order: width, height, then the left, right, top and
                    // bottom margins. A missing one still prints a dash, so the position tells
                    // which size is meant.
                    for (const std::optional<int> &given :
                         {s->pageWidth, s->pageHeight, s->marginLeft, s->marginRight, s->marginTop, s->marginBottom})
                        line += given ? QStringLiteral(" %1").arg(*given) : QStringLiteral(" -");
                    line += QLatin1Char(']');
                }
                if (p.format.pageBreakBefore)
                    line += QStringLiteral(" page");
                if (p.format.columnBreakBefore)
                    line += QStringLiteral(" |");
                described << line;
            }
            return described;
        };
        const ReadResult read = readRtf(rtf);
        QVERIFY(read.ok());
        QCOMPARE(describe(read.document), paragraphs);
        const ReadResult back = readRtf(writeRtf(read.document));
        QCOMPARE(describe(back.document), paragraphs);
        // The page is compared on its own, as describe() shows only what the paragraphs carry. A
        // first section's sizes that went to the document would otherwise go unchecked.
        QVERIFY(back.document.page == read.document.page);
    }

    // Spaces, line spacing, tab stops and the page: read as written, and
    // written back so that reading gives them again.
    void spacingTabsAndPage()
    {
        const ReadResult result = readRtf(fileBytes(fixturePath(QStringLiteral("paragraph-spacing-tabs.rtf"))));
        QVERIFY(result.ok());
        const QList<Paragraph> &p = result.document.paragraphs;
        // Checked first, because the indices below reach up to 9 and stand for certain paragraphs
        // of the fixture.
        QCOMPARE(p.size(), 11);
        // The order in the list is before, after, line spacing, whether that is a multiple,
        // automatic before, automatic after, contextual. The flags become 0 or 1, so one
        // comparison covers all seven.
        auto spacing = [&](int i) {
            const ParaFormat &f = p.at(i).format;
            return QList<int>{f.spaceBefore,     f.spaceAfter,     f.lineSpacing,      f.lineMultiple,
                              f.spaceBeforeAuto, f.spaceAfterAuto, f.contextualSpacing};
        };
        QCOMPARE(spacing(0), QList<int>({480, 240, 0, 0, 0, 0, 0}));
        // A multiple is counted in 240ths of a line: 276 / 240 is 1.15.
        QCOMPARE(spacing(1), QList<int>({0, 200, 276, 1, 0, 0, 0})); // WordPad's 1.15 lines
        // The sign tells the two fixed kinds apart: negative is exactly this much, positive at
        // least this much. 360 / 20 is 18 points, and the next line's 480 / 20 is 24.
        QCOMPARE(spacing(2), QList<int>({0, 0, -360, 0, 0, 0, 0}));  // exactly 18 points
        QCOMPARE(spacing(3), QList<int>({0, 0, 480, 0, 0, 0, 0}));   // at least 24 points
        QCOMPARE(spacing(4), QList<int>({0, 0, 0, 0, 1, 1, 0}));
        // An automatic space leaves the number at 0 and sets a flag. What is shown comes from
        // shownSpaceAfter(), so layout should not use spaceAfter directly.
        QCOMPARE(p.at(4).format.shownSpaceAfter(), AutoParagraphSpace);
        QCOMPARE(spacing(6), QList<int>({0, 240, 0, 0, 0, 0, 1}));
        QCOMPARE(p.at(7).format.tabs, QList<TabStop>({{8000, TabKind::Right, TabLeader::Dots}}));
        // The stops are held in order of position, whatever their kind. A leader belongs to its
        // own stop and must not pass on to the next.
        QCOMPARE(p.at(8).format.tabs, QList<TabStop>({{2000, TabKind::Bar, TabLeader::None},
                                                      {4000, TabKind::Centre, TabLeader::None},
                                                      {7000, TabKind::Decimal, TabLeader::None},
                                                      {9000, TabKind::Left, TabLeader::Hyphens}}));
        QVERIFY(p.at(9).format.tabs.isEmpty()); // \pard drops them
        const PageFormat page = result.document.page;
        QCOMPARE(QList<int>({page.width, page.height, page.marginLeft, page.marginRight, page.marginTop,
                             page.marginBottom, page.defaultTab}),
                 QList<int>({11906, 16838, 1134, 1134, 1417, 1134, 567}));

        const ReadResult back = readRtf(writeRtf(result.document));
        QVERIFY(back.ok());
        QVERIFY2(back.document == result.document, qPrintable(difference(result.document, back.document)));
        // Nothing of it for a document that has none.
        Document plain;
        plain.paragraphs << Paragraph{};
        // Properties left at their default are not written, so a plain document does not gather
        // words that say nothing.
        QVERIFY(!writeRtf(plain).contains("\\deftab"));
        // A title page (the first page's own header and footer) read and written back.
        const ReadResult titled = readRtf("{\\rtf1\\titlepg{\\headerf\\pard Titre\\par}Texte\\par}");
        QVERIFY(titled.document.page.titlePage);
        QVERIFY(readRtf(writeRtf(titled.document)).document.page.titlePage);
        // A parameter of 0 turns a switch off. The word alone, found without its number, must not
        // count.
        QVERIFY(!readRtf("{\\rtf1\\titlepg0 Texte\\par}").document.page.titlePage);
        // Where the notes go: at their page's foot unless the document puts them at its end.
        for (const auto &[rtf, atTheEnd] : {std::pair{"{\\rtf1\\ftnbj Texte\\par}", false},
                                            {"{\\rtf1 Texte\\par}", false},
                                            {"{\\rtf1\\enddoc Texte\\par}", true},
                                            {"{\\rtf1\\endnotes Texte\\par}", true},
                                            {"{\\rtf1\\fet1 Texte\\par}", true},
                                            {"{\\rtf1\\fet2 Texte\\par}", false},
                                            {"{\\rtf1\\enddoc\\ftnbj Texte\\par}", false}}) {
            // The pairs hold the RTF and whether the notes go to the end. In the last one \ftnbj
            // comes after \enddoc and wins: the later word holds.
            const ReadResult notes = readRtf(rtf);
            QCOMPARE(notes.document.page.notesAtTheEnd, atTheEnd);
            QCOMPARE(readRtf(writeRtf(notes.document)).document.page.notesAtTheEnd, atTheEnd);
        }

        // What keeps a paragraph on a page with others, a style's included; kept on save.
        const ReadResult kept = readRtf("{\\rtf1{\\stylesheet{\\s1\\keepn Titre;}}\\pard\\s1 a\\par"
                                        "\\pard\\keep\\widctlpar b\\par\\pard\\widctlpar\\nowidctlpar c\\par}");
        auto keeping = [](const ParaFormat &f) { return QList<bool>{f.keepWithNext, f.keepTogether, f.widowControl}; };
        QCOMPARE(keeping(kept.document.paragraphs.at(0).format), QList<bool>({true, false, false}));
        QCOMPARE(keeping(kept.document.paragraphs.at(1).format), QList<bool>({false, true, true}));
        QCOMPARE(keeping(kept.document.paragraphs.at(2).format), QList<bool>({false, false, false}));
        QCOMPARE(readRtf(writeRtf(kept.document)).document, kept.document);
    }

    // Paragraph borders and shading; a cell's border is no paragraph's.
    void paragraphFrames()
    {
        const ReadResult result = readRtf(fileBytes(fixturePath(QStringLiteral("paragraph-borders-shading.rtf"))));
        QVERIFY(result.ok());
        const QList<Paragraph> &p = result.document.paragraphs;
        // Looks into the frame without a test, and an empty optional must not be read. It may
        // therefore be called only for paragraphs of the fixture that have a frame.
        auto side = [&](int i, BorderSide s) { return p.at(i).format.frame->sides[size_t(s)]; };
        QVERIFY(p.at(0).format.frame);
        QCOMPARE(side(0, BottomBorder), (BorderLine{BorderStyle::Single, 15, std::nullopt, 20}));
        // A frame with one side given still has four entries, and the others say None. A missing
        // line is a style and not a missing entry.
        QCOMPARE(side(0, TopBorder).style, BorderStyle::None);
        QCOMPARE(p.at(1).format.frame->background, std::optional<Rgb>(0xD9D9D9));
        // Shading is mixed to one plain colour on reading: 80 % of white's 255 is 204, which is
        // what remains of red and green.
        QCOMPARE(p.at(2).format.frame->background, std::optional<Rgb>(makeRgb(204, 204, 236))); // 20 % of blue on white
        for (BorderSide s : {TopBorder, LeftBorder, BottomBorder, RightBorder})
            QCOMPARE(side(3, s), (BorderLine{BorderStyle::Single, 10, makeRgb(200, 0, 0), 80}));
        // Two paragraphs with equal frames are drawn as one box, so the frames must match in each
        // field, the spaces included.
        QVERIFY(p.at(3).format.frame == p.at(4).format.frame); // one box
        QVERIFY(!p.at(5).format.frame);
        QCOMPARE(side(6, TopBorder).style, BorderStyle::Double);
        QCOMPARE(side(6, LeftBorder).style, BorderStyle::Dotted);
        QCOMPARE(side(6, BottomBorder).style, BorderStyle::Dashed);
        QCOMPARE(side(6, RightBorder), (BorderLine{BorderStyle::Thick, 20, std::nullopt, 0}));
        QVERIFY(!p.at(7).format.frame); // the cell's top border
        const ReadResult back = readRtf(writeRtf(result.document));
        QVERIFY2(back.document == result.document, qPrintable(difference(result.document, back.document)));
    }

    // A table row's properties: merges, cell borders (none where not given),
    // shading, vertical alignment, the row's left edge, gap, height and
    // header; written, they read back the same.
    void tableRows()
    {
        const ReadResult result = readRtf(fileBytes(fixturePath(QStringLiteral("table-layout.rtf"))));
        QVERIFY(result.ok());
        QList<RowFormat> rows;
        // A row's properties are held by the paragraph that ends the row, so only those ending in
        // Row are asked for theirs.
        for (const Paragraph &p : result.document.paragraphs)
            if (p.end == ParagraphEnd::Row)
                rows << p.row();
        QCOMPARE(rows.size(), 4);
        const RowFormat &title = rows.at(0);
        QVERIFY(title.header);
        QCOMPARE(title.gap, 108);
        QCOMPARE(title.cells.size(), size_t(3));
        // The first cell of a merge and those it takes in are all still there, marked First and
        // Continue. The count of cells is that of the edges given, not of the boxes seen.
        QCOMPARE(title.cells[0].horizontal, CellMerge::First);
        QCOMPARE(title.cells[1].horizontal, CellMerge::Continue);
        QCOMPARE(title.cells[0].borders[BottomBorder], (BorderLine{BorderStyle::Single, 30, makeRgb(255, 0, 0), 0}));
        // Only the bottom line was given. The other sides must say None, and not take over the
        // line of a neighbour or of the row.
        QCOMPARE(title.cells[0].borders[TopBorder].style, BorderStyle::None);
        QCOMPARE(title.cells[0].background, std::optional<Rgb>(makeRgb(217, 217, 217)));
        QCOMPARE(title.cells[2].alignment, CellAlignment::Centre);
        QVERIFY(title.cells[2].verticalText && !title.cells[1].verticalText);
        // An edge and not a width: cells are placed by where they end, as \cellx gives it.
        QCOMPARE(title.cells[2].rightEdge, 6000);
        QCOMPARE(rows.at(1).cells[0].vertical, CellMerge::First);
        QCOMPARE(rows.at(1).cells[1].borders[LeftBorder].style, BorderStyle::Dashed);
        QCOMPARE(rows.at(1).cells[3].alignment, CellAlignment::Bottom);
        QCOMPARE(rows.at(2).cells[0].vertical, CellMerge::Continue);
        QCOMPARE(rows.at(2).height, 600);
        QVERIFY(!rows.at(2).header);
        QCOMPARE(rows.at(3).left, 1440);
        // Padding: the row's (twips; left 200, right none), over it a cell's,
        // whose left Word writes as \clpadt; a unit of 0 gives none.
        QCOMPARE(rows.at(3).padding, (CellPadding{-1, 200, -1, 0}));
        QCOMPARE(rows.at(3).cells[0].padding, (CellPadding{-1, 300, -1, -1}));
        // A row without padding words must not take over the padding of another row.
        QCOMPARE(rows.at(2).padding, NoPadding);
        const ReadResult back = readRtf(writeRtf(result.document));
        QVERIFY2(back.document == result.document, qPrintable(difference(result.document, back.document)));
    }

    void constructs_data()
    {
        QTest::addColumn<QByteArray>("rtf");
        QTest::addColumn<QString>("text");
        QTest::newRow("plain") << QByteArray("{\\rtf1 Bonjour}") << "Bonjour";
        QTest::newRow("leading blanks") << QByteArray("  \r\n{\\rtf1 a}") << "a";
        // The last \par ends its paragraph and opens an empty one, hence the newline at the end.
        QTest::newRow("paragraphs") << QByteArray("{\\rtf1 a\\par b\\par}") << "a\nb\n";
        QTest::newRow("hex cp1252") << QByteArray("{\\rtf1\\ansi caf\\'e9}") << "café";
        QTest::newRow("ansicpg1251") << QByteArray("{\\rtf1\\ansi\\ansicpg1251 \\'cf\\'f0}") << "Пр";
        // One byte, two letters: e9 is é in the Latin font and й in the Cyrillic one. The charset
        // has to change with \f in the middle of the text.
        QTest::newRow("fcharset per font")
            << QByteArray("{\\rtf1{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset204 Cyr;}}\\f0 \\'e9\\f1 \\'e9}") << "éй";
        QTest::newRow("u with hex fallback") << QByteArray("{\\rtf1\\uc1 \\u8364\\'80 x}") << "€ x";
        QTest::newRow("negative u") << QByteArray("{\\rtf1 \\u-3913?}") << QString(QChar(0xF0B7));
        QTest::newRow("uc2 control word fallback") << QByteArray("{\\rtf1\\uc2 \\u24180\\'94\\'4ex}") << "年x";
        QTest::newRow("uc0") << QByteArray("{\\rtf1\\uc0 \\u233 x}") << "éx";
        QTest::newRow("surrogate pair") << QByteArray("{\\rtf1\\uc1 \\u-10179?\\u-8704?}") << "😀";
        // Three characters of fallback are due, but the group ends first. The rest of the count is
        // dropped with it, or xyz would be lost.
        QTest::newRow("skip ends at group end") << QByteArray("{\\rtf1\\uc3 {\\u233}xyz}") << "éxyz";
        // The three bytes after \bin3 are {}}, and the brace after them closes the group. Reading
        // them as braces would end the document before the b.
        QTest::newRow("bin with braces") << QByteArray("{\\rtf1 a{\\*\\x \\bin3 {}}}b}") << "ab";
        QTest::newRow("escaped braces") << QByteArray("{\\rtf1 \\{\\}\\\\}") << "{}\\";
        QTest::newRow("missing close") << QByteArray("{\\rtf1 ouvert") << "ouvert";
        QTest::newRow("surplus close ends the document") << QByteArray("{\\rtf1 a}}b") << "a";
        QTest::newRow("unknown destination skipped") << QByteArray("{\\rtf1 a{\\*\\inconnu zz}b}") << "ab";
        // \* asks to skip a group only if the word after it opens an unknown destination. A known
        // formatting word must not make the text vanish.
        QTest::newRow("\\* before a known word that is no destination")
            << QByteArray("{\\rtf1 {\\b0\\*\\cs7\\cf0 texte}\\par}") << "texte\n";
        QTest::newRow("field result") << QByteArray("{\\rtf1 {\\field{\\*\\fldinst HYPERLINK x}{\\fldrslt lien}}}")
                                      << "lien";
        // 74 is 0x4A, the letter J, and the face named after \f decides what it draws. The empty
        // result must not hide the sign.
        QTest::newRow("symbol field, empty result")
            << QByteArray("{\\rtf1 a{\\field{\\*\\fldinst SYMBOL 74 \\\\f \"Wingdings\" \\\\s 12}{\\fldrslt\\fs24}}b}")
            << QString::fromUtf8("a☺b"); // Wingdings draws a smiling face at J
        // The number may be given in hex. Without a face it is the letter itself, and it appears
        // once though the result repeats it.
        QTest::newRow("symbol field, its result not doubled")
            << QByteArray("{\\rtf1 a{\\field{\\*\\fldinst SYMBOL 0x4A}{\\fldrslt J}}b}") << "aJb";
        QTest::newRow("pntext not doubled") << QByteArray("{\\rtf1 {\\pntext \\'95\\tab}a}") << "a";
        QTest::newRow("special words") << QByteArray("{\\rtf1 \\emdash\\endash\\bullet\\~}")
                                       << QString::fromUtf8("—–•\u00A0");
        // Without two hex digits the escape gives no character, and what follows it stays as
        // ordinary text.
        QTest::newRow("bad hex") << QByteArray("{\\rtf1 a\\'zzb}") << "azzb";
        QTest::newRow("object shows its result")
            << QByteArray("{\\rtf1 a{\\object\\objemb xyz{\\*\\objdata 0102}{\\result r\\'e9sultat}}b}")
            << "arésultatb";
        QTest::newRow("shape shows its result")
            << QByteArray("{\\rtf1 a{\\shp{\\*\\shpinst{\\sp{\\sn t}{\\sv v}}}{\\shprslt repli}}b}") << "areplib";
        // No object character either: a picture in a group that is not shown must not leave its
        // mark in the text.
        QTest::newRow("no picture from a skipped group or the font table")
            << QByteArray(
                   "{\\rtf1 a{\\*\\x {\\pict\\pngblip 89504e47}}b{\\fonttbl{\\f0 {\\pict\\pngblip 89504e47}X;}}c}")
            << "abc";
        // The same words stand in the shape and in its result for older readers. The shape's are
        // taken and the result's left out.
        QTest::newRow("text box shown once, not again from its shape's result")
            << QByteArray("{\\rtf1 a{\\shp{\\*\\shpinst{\\sp{\\sn t}{\\sv v}}{\\shptxt bo\\'eete\\par}}"
                          "{\\shprslt{\\*\\do\\dptxbx{\\dptxbxtext bo\\'eete\\par}}}}b}")
            << QString::fromUtf8("aboîte\nb");
        QTest::newRow("text box of a shape in a group")
            << QByteArray("{\\rtf1 {\\shpgrp{\\*\\shpinst{\\shp{\\*\\shpinst{\\shptxt "
                          "x}}}}{\\shprslt{\\*\\do{\\dptxbxtext x}}}}}")
            << "x";
        QTest::newRow("drawing object's text box")
            << QByteArray("{\\rtf1 a{\\*\\do\\dobxpage{\\dptxbxtext x}\\dpx5}b}") << "axb";
        // The text is far longer than one filling of a buffer, with an escape in the middle.
        // Nothing may be lost or doubled where the reader passes on what it holds.
        QTest::newRow("a run longer than the reader holds at once")
            << "{\\rtf1 " + QByteArray(200000, 'a') + "\\u233?" + QByteArray(100000, 'b') + "}"
            << QString(200000, u'a') + u'\u00e9' + QString(100000, u'b');
        // 300 leading zeros do not change a number: the digits are read to their end, however many
        // there are, and the value is still 36 or 233.
        QTest::newRow("a parameter of many digits")
            << QByteArray("{\\rtf1 \\fs") + QByteArray(300, '0') + "36 a\\u" + QByteArray(300, '0') + "233?b}"
            << QString::fromUtf8("aéb");
        // A line break stays inside its paragraph as U+2028, while a paragraph's end is a newline
        // in the plain text.
        QTest::newRow("tab and line") << QByteArray("{\\rtf1 a\\tab b\\line c}") << QString::fromUtf8("a\tb\u2028c");
    }
    // Reads each row three ways: as a whole, from raw data with other bytes right after it, and
    // from a device in small pieces.
    void constructs()
    {
        QFETCH(QByteArray, rtf);
        QFETCH(QString, text);
        const ReadResult result = readRtf(rtf);
        QVERIFY(result.ok());
        QCOMPARE(result.document.plainText(), text);
        // Bytes held as raw data have no NUL after them: reading stops at their end all the same.
        const QByteArray followed = rtf + "zz";
        // fromRawData() does not copy, so "followed" has to live as long as the bytes are read.
        // The zz behind the end shows any step too far: in the row without a closing brace it
        // would turn up in the text.
        const ReadResult raw = readRtf(QByteArray::fromRawData(followed.constData(), rtf.size()));
        QVERIFY(raw.ok());
        QCOMPARE(raw.document.plainText(), text);
        for (const qsizetype piece : {1, 2, 3, 5})
            QVERIFY2(same(readInPieces(rtf, piece), result), qPrintable(QStringLiteral("pieces of %1").arg(piece)));
    }

    // In these shapes the number before a text is the table level, 0 outside any table. A | ends a
    // cell, and || the last cell of a row, with the right edges of the row's cells after it. A /
    // ends a paragraph.
    void tables_data()
    {
        QTest::addColumn<QByteArray>("rtf");
        QTest::addColumn<QString>("shape");
        QTest::newRow("two rows")
            << QByteArray("{\\rtf1\\trowd\\cellx1000\\cellx2500\\pard\\intbl a\\cell b\\cell\\row"
                          "\\trowd\\cellx900\\cellx2500\\pard\\intbl c\\cell\\pard\\intbl d\\par e\\cell\\row"
                          "\\pard apr\\'e8s}")
            << "1a| 1b|| 1000 2500 1c| 1d/ 1e|| 900 2500 0après/";
        // The b has no \cell of its own, so the row's mark ends its cell too. Its text would
        // otherwise fall out of the table.
        QTest::newRow("row mark ends the open cell")
            << QByteArray("{\\rtf1\\trowd\\cellx1\\intbl a\\cell b\\row}") << "1a| 1b|| 1 0/";
        QTest::newRow("row mark closes a cell left open") << QByteArray("{\\rtf1\\intbl a\\par\\row}") << "1a/ 1|| 0/";
        QTest::newRow("second row mark ignored") << QByteArray("{\\rtf1\\intbl a\\cell\\row\\row}") << "1a|| 0/";
        // Without a row definition or \intbl there is no table: a cell's end becomes a tab and a
        // row's end a paragraph.
        QTest::newRow("cells without a table are tabs")
            << QByteArray("{\\rtf1 a\\cell b\\cell\\row c}") << "0a\tb\t/ 0c/";
        // After \trowd, cells count as a table's even without \intbl. The definition also holds
        // for the next row that gives none: c gets the same edges.
        QTest::newRow("row defined, its cells without intbl")
            << QByteArray("{\\rtf1 x\\par\\trowd\\cellx1000\\cellx2000 a\\cell b\\cell\\row c\\cell\\row\\pard y}")
            << "0x/ 1a| 1b|| 1000 2000 1c|| 1000 2000 0y/";
        QTest::newRow("a row definition reaches past pard up to its row mark")
            << QByteArray("{\\rtf1\\trowd\\cellx1000\\cellx2000\\pard a\\par b\\cell\\pard c\\cell\\row\\pard d}")
            << "1a/ 1b| 1c|| 1000 2000 0d/";
        // The nested row's properties come after its cells, in a group of their own. The y in
        // \nonesttables is for readers without nested tables and must not appear a second time.
        QTest::newRow("nested") << QByteArray(
                                       "{\\rtf1\\trowd\\cellx5000\\pard\\intbl x\\par\\pard\\intbl\\itap2 y\\nestcell "
                                       "{\\*\\nesttableprops\\trowd\\cellx2000\\nestrow}{\\nonesttables y\\par}"
                                       "\\pard\\intbl\\itap1 z\\cell{\\trowd\\cellx5000\\row}}")
                                << "1x/ 2y|| 2000 1z|| 5000 0/";
        // The inner row is never ended, so the end of the outer one closes it as well. An outer
        // cell is still made, to hold the nested table.
        QTest::newRow("outer row ends an unclosed nested table")
            << QByteArray("{\\rtf1\\intbl\\itap2 y\\nestcell\\row}") << "2y| 1|| 0/";
        QTest::newRow("pard inside a cell keeps it in the table")
            << QByteArray("{\\rtf1\\intbl a\\pard b\\cell\\row}") << "1ab|| 0/";
        // Deeper levels are brought down to the deepest one kept. The expected text uses the
        // constant, so the row stays right when that limit changes.
        QTest::newRow("levels beyond the deepest kept") << QByteArray("{\\rtf1\\intbl\\itap99 a\\nestcell}")
                                                        << (QString::number(MaxTableLevel) + QStringLiteral("a| 0/"));
        QTest::newRow("document ends in a cell") << QByteArray("{\\rtf1\\intbl a}") << "1a/";
    }
    // The shape is checked before and after saving, and then the whole documents, since the shape
    // leaves out the formatting.
    void tables()
    {
        QFETCH(QByteArray, rtf);
        QFETCH(QString, shape);
        const ReadResult first = readRtf(rtf);
        QVERIFY(first.ok());
        QCOMPARE(documentShape(first.document), shape);
        const ReadResult again = readRtf(writeRtf(first.document));
        QCOMPARE(documentShape(again.document), shape);
        QVERIFY(again.document == first.document);
    }

    void fileTables_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("shape");
        QTest::newRow("simple") << "table-simple.rtf"
                                << "1Nom| 1Ville|| 2000 4000 1Anne| 1Lyon|| 2000 4000 0après/ 0/";
        QTest::newRow("nested") << "table-nested.rtf"
                                << "1extérieur/ 2A| 2B|| 1500 3000 1|| 5000 0hors tableau/ 0/";
        // The level jumps from 2 to 5 and back with none between. The levels are kept as given,
        // and each row ends at its own one.
        QTest::newRow("corpus: skipped levels") << "corpus/malformed-table-nested-itap.rtf"
                                                << "2Parent before/ 5Child at skipped level|| 4000 2Parent after|| "
                                                   "4000 1Outer cell|| 5000 0/";
    }
    void fileTables()
    {
        QFETCH(QString, file);
        QFETCH(QString, shape);
        if (isCorpusFile(file))
            SCRIVANE_NEEDS_CORPUS();
        const ReadResult result = readRtf(fileBytes(testFilePath(file)));
        QVERIFY(result.ok());
        QCOMPARE(documentShape(result.document), shape);
    }

    // Faults the round-trip fuzzer found, kept as fixtures.
    void roundTrips_data()
    {
        QTest::addColumn<QByteArray>("rtf");
        QTest::newRow("tab and line in a font name") << QByteArray("{\\rtf1{\\fonttbl{\\f0 A\\tab B\\line C;}}\\f0 x}");
        // \'81 is the first half of a two-byte character whose second half never comes, so the
        // bold group yields no text. An empty run left for it would be gone after saving, and the
        // documents would differ.
        QTest::newRow("bytes that decode to nothing")
            << QByteArray("{\\rtf1\\ansi\\ansicpg936{\\fonttbl{\\f0\\fcharset134 S;}}\\f0 a{\\b \\'81}\\i b}");
        // 633600 × 1.01 is 639936, past the limit, so the size is held at the largest. What is
        // saved has to be that size without its scale, or reading would enlarge it again.
        QTest::newRow("picture scaled beyond the largest size")
            << QByteArray("{\\rtf1{\\pict\\pngblip\\picscalex101\\picwgoal633600 89504e47}}");
        QTest::newRow("picture between runs") << QByteArray("{\\rtf1 a{\\pict\\pngblip\\picwgoal20 89504e47}b}");
        QTest::newRow("a semicolon in a font name") << QByteArray("{\\rtf{\\fonttbl\\f{\\u59}1}1");
        QTest::newRow("a number's text in a double-byte code page, and too long")
            << QByteArray("{\\rtf1\\ansi\\ansicpg950\\pard{\\*\\pn\\pnlvlbody\\pndec{\\pntxta\\'a4\\'07)}}a\\par"
                          "\\pard{\\*\\pn\\pnlvlbody\\pndec{\\pntxtb abcdefghijkl}}b\\par}");
        // The word says how to take a line spacing that is not there. If the flag were held,
        // saving without a spacing would lose it.
        QTest::newRow("a multiple of no line spacing") << QByteArray("{\\rtf1\\pard\\slmult1 a\\par}");
        // The same list number means bullets before the second table and numbers after it. The two
        // items need lists of their own when saved, as the new file has only one table.
        QTest::newRow("a list numbered anew by a second list table")
            << QByteArray("{\\rtf1{\\*\\listtable{\\list{\\listlevel\\levelnfc23}\\listid1}}"
                          "{\\*\\listoverridetable{\\listoverride\\listid1\\ls1}}\\pard\\ls1 a\\par"
                          "{\\*\\listtable{\\list{\\listlevel\\levelnfc0}\\listid1}}\\pard\\ls1 b\\par}");
        QTest::newRow("a level text ending in ; longer than its length says")
            << QByteArray("{\\rtf{\\listtable{{\\listlevel{\\leveltext{{r;;}}}}\\listid\\ls1}}\\ls1");
        QTest::newRow("a level text of a ; that its length holds")
            << QByteArray("{\\rtf1{\\*\\listtable{\\list{\\listlevel{\\leveltext\\'01;}}\\listid1}}"
                          "{\\*\\listoverridetable{\\listoverride\\listid1\\ls1}}\\pard\\ls1 a\\par}");
        QTest::newRow("a tab after text in a symbol face") << QByteArray(
            "{\\rtf1{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset2 Symbol;}}{\\field{\\*\\fldinst{HYPERLINK \"x\"}}"
            "{\\fldrslt{\\f1\\tab a\\par\\plain\\f0\\tab b}}}\\par}");
        QTest::newRow("a quote among a symbol face's bytes")
            << QByteArray("{\\rtf1{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset2 Symbol;}}\\f1 a\\rdblquote b\\tab c\\par}");
        QTest::newRow("a tab byte among a symbol face's bytes, after one of its signs")
            << QByteArray("{\\rtf1{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset2 Wingdings;}}\\f1\\u8804?\\'09\\par}");
        // The letters repeat once per 26 numbers, and 11440 / 26 is 440, so the label would be the
        // letter z 440 times over.
        QTest::newRow("a letter numbering from far on (its label would be 440 letters)") << QByteArray(
            "{\\rtf1{\\*\\listtable{\\list{\\listlevel\\levelnfc4\\levelstartat11440{\\leveltext\\'02\\'00.;}"
            "}\\listid1}}{\\*\\listoverridetable{\\listoverride\\listid1\\ls1}}\\pard\\ls1 a\\par}");
        QTest::newRow("a row kept on one page")
            << QByteArray("{\\rtf1\\trowd\\trkeep\\cellx2000\\pard\\intbl a\\cell\\row\\pard b\\par}");
        QTest::newRow("a row after a nested cell's paragraph left unended, a text box between")
            << QByteArray("{\\rtf1\\pard\\intbl\\itap2\\par{\\shp{\\*\\shpinst\\shpright5\\shpbottom5{\\shptxt "
                          "\\pard a\\par}}}\\trowd\\cellx1000\\pard\\intbl b\\cell\\row\\pard}");
        QTest::newRow("a SYMBOL field's face with quotes in its name")
            << QByteArray("{\\rtf1{\\fonttbl{\\f0 Arial;}{\\f1 A \"B\" C;}}{\\field{\\*\\fldinst SYMBOL 74 \\\\f "
                          "gb2\"Wingdings\"}{\\fldrslt }}\\f1{\\field{\\*\\fldinst SYMBOL 65}{\\fldrslt }}\\par}");
        QTest::newRow("a column break in a row defined without \\\\intbl")
            << QByteArray("{\\rtf1\\trowd\\column\\row r\\par}");
        QTest::newRow("a column break after a \\\\pard in a table's paragraph")
            << QByteArray("{\\rtf1\\trowd\\row-\\pard\\column x}");
        QTest::newRow("notes whose numbering changes between them") << QByteArray(
            "{\\rtf1\\ftnnalc a{\\super\\chftn}{\\footnote F}\\ftnnruc b{\\super\\chftn}{\\footnote F}\\par}");
        QTest::newRow("an outer row that opens with a nested cell, after a text box") << QByteArray(
            "{\\rtf1\\pard\\intbl\\itap2\\nestcell{\\shp{\\*\\shpinst\\shpright6\\shpbottom1{\\shptxt \\pard\\par}}}"
            "\\trowd\\cellx1000\\pard\\intbl\\itap2 i\\nestcell\\pard\\intbl\\cell\\row\\pard\\par}");
        QTest::newRow("a link ending in #")
            << QByteArray("{\\rtf1{\\field{\\*\\fldinst{HYPERLINK \"https://example.org/page#}}{\\fldrslt le site}}}");
    }
    // Two readings and two writings per row: the documents have to match, and so do the bytes. The
    // written bytes are the message, as they show at once what was changed.
    void roundTrips()
    {
        QFETCH(QByteArray, rtf);
        const ReadResult first = readRtf(rtf);
        QVERIFY(first.ok());
        const QByteArray written = writeRtf(first.document);
        const ReadResult second = readRtf(written);
        QVERIFY(second.ok());
        QVERIFY2(second.document == first.document, written.constData());
        QCOMPARE(writeRtf(second.document), written);
        // The comparison above cannot see a word that the first reading already ignored: both
        // documents would lack it and be equal. So the written bytes are searched for it.
        if (rtf.contains("\\trkeep"))
            QVERIFY(written.contains("\\trkeep"));
    }

    // Inputs that are refused, with the error expected of each. A file merely cut short or
    // unbalanced is not among them; constructs() reads those.
    void readingErrors_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<int>("error");
        QTest::newRow("plain text") << QByteArray("Bonjour") << int(ReadError::NotRtf);
        QTest::newRow("empty") << QByteArray() << int(ReadError::NotRtf);
        // The limit on open groups protects the reader's stack of states from growing with the
        // input. 20000 braces are well past it.
        QTest::newRow("deep nesting") << (QByteArray("{\\rtf1 ") + QByteArray(20000, '{')) << int(ReadError::TooDeep);
        // The file promises 999 bytes and holds 3, the closing brace included. Data cut short
        // cannot be told from text, so this is an error, unlike a missing brace.
        QTest::newRow("bin past the end") << QByteArray("{\\rtf1 \\bin999 ab}") << int(ReadError::BinaryOverrun);
    }
    void readingErrors()
    {
        QFETCH(QByteArray, input);
        QFETCH(int, error);
        QCOMPARE(int(readRtf(input).error), error);
        // From a device the end is not known in advance, so the error may only appear when the
        // pieces run out. It still has to be the same one.
        QCOMPARE(int(readInPieces(input, 3).error), error);
    }

    // The other direction: a document built in memory is written and read. Its fields must
    // therefore hold what reading would give, or == would fail on a harmless difference.
    void attributesRoundTrip()
    {
        Document doc;
        CharFormat bold;
        bold.bold = true;
        bold.font = QStringLiteral("Liberation Serif");
        bold.halfPoints = 28;
        bold.color = makeRgb(255, 0, 0);
        CharFormat rest;
        rest.italic = rest.underline = rest.strikeOut = true;
        ParaFormat centred;
        centred.alignment = Alignment::Centre;
        centred.bullet = true;
        centred.listId = 1; // the first list, as reading numbers it
        centred.leftIndent = 200;
        // The texts hold what needs care in RTF: braces and a backslash, which must be escaped,
        // and signs outside the document's code page, one of them beyond U+FFFF. The empty
        // paragraph in the middle has to survive too. The two empty optionals of each run stand
        // for no picture and no kept group.
        doc.paragraphs = {Paragraph{centred,
                                    {Run{QStringLiteral("Gras {rouge}"), bold, std::nullopt, std::nullopt},
                                     Run{QStringLiteral("\\ et € 😀 Ж"), rest, std::nullopt, std::nullopt}},
                                    ParagraphEnd::Mark,
                                    {}},
                          Paragraph{ParaFormat{}, {}, ParagraphEnd::Mark, {}},
                          Paragraph{rightAligned(),
                                    {Run{QStringLiteral("fin\tici"), CharFormat{}, std::nullopt, std::nullopt}},
                                    ParagraphEnd::Mark,
                                    {}}};
        // The runs that have no face yet are given one before writing, so that the comparison is
        // between faces named on both sides.
        for (Run &run : doc.paragraphs[2].runs)
            run.format.font = QStringLiteral("Arial");
        doc.paragraphs[0].runs[1].format.font = QStringLiteral("Arial");
        const QByteArray written = writeRtf(doc);
        const ReadResult back = readRtf(written);
        QVERIFY(back.ok());
        // The texts are compared first: when they differ, this says so more plainly than the
        // formats would.
        QCOMPARE(back.document.plainText(), doc.plainText());
        QVERIFY2(back.document == doc, qPrintable(difference(doc, back.document)));
        QVERIFY(written.startsWith("{\\rtf1\\ansi\\ansicpg1252\\deff0"));
    }

    // The first rows are texts in several encodings and line endings, each read to the same
    // newlines. The later ones are files of other kinds, for which a null QString says that no
    // document is expected.
    void plainText_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QString>("text");
        QTest::newRow("crlf") << QByteArray("a\r\nb") << "a\nb";
        QTest::newRow("lf") << QByteArray("a\nb") << "a\nb";
        QTest::newRow("cr") << QByteArray("a\rb") << "a\nb";
        QTest::newRow("utf8") << QByteArray("caf\xc3\xa9") << "café";
        QTest::newRow("utf8 bom") << QByteArray("\xef\xbb\xbfx") << "x";
        // e9 followed by a space is not valid UTF-8, so the whole text is taken as Windows-1252,
        // where e9 is é and 80 is €.
        QTest::newRow("cp1252") << QByteArray("caf\xe9 \x80") << "café €";
        // The mark at the start settles the encoding: a byte that is wrong in UTF-8 becomes U+FFFD
        // and does not turn the rest into Windows-1252, which would spoil the é after it.
        QTest::newRow("utf8 bom, then a byte not UTF-8") << QByteArray("\xef\xbb\xbf\xe9t\xc3\xa9") << "\uFFFDté";
        // The length is given because the literal holds zero bytes, at which the array would
        // otherwise end. The mark at the start has to be looked at before zero bytes are taken as
        // a sign of data that is no text.
        QTest::newRow("utf16le bom") << QByteArray("\xff\xfe\xc9\0l\0\r\0\n\0\xac\x20", 12) << "Él\n€";
        QTest::newRow("utf16be bom") << QByteArray("\xfe\xff\0\xc9\0l\0\r\0\n\x20\xac", 12) << "Él\n€";
        // An empty file is a text without characters and gives a document. The literal makes an
        // empty QString that is not null, which keeps it apart from the rows below.
        QTest::newRow("empty") << QByteArray() << "";
        // Not text: nothing is read.
        QTest::newRow("nul") << QByteArray("a\0b", 3) << QString();
        QTest::newRow("png") << QByteArray("\x89PNG\r\n\x1a\nIHDR") << QString();
        QTest::newRow("jpeg") << QByteArray("\xff\xd8\xff\xe0JFIF") << QString();
        QTest::newRow("zip") << QByteArray("PK\x03\x04xyz") << QString();
        QTest::newRow("pdf") << QByteArray("%PDF-1.7\n%\xe2\xe3") << QString();
        // The literal is split because E is a hex digit: written in one piece, the escape would
        // run on into the E.
        QTest::newRow("program") << QByteArray("\x7f"
                                               "ELF\x02\x01")
                                 << QString();
    }
    void plainText()
    {
        QFETCH(QByteArray, input);
        QFETCH(QString, text);
        const std::optional<Document> read = readPlainText(input);
        // The column says two things: a null text means that nothing may be read, and any other,
        // the empty one included, that there must be a document.
        QCOMPARE(read.has_value(), !text.isNull());
        if (read)
            QCOMPARE(read->plainText(), text);
    }
};

// Makes main() with an application object and runs the slots. The moc output is included after it
// because the class with Q_OBJECT is declared in a source file and not in a header.
QTEST_MAIN(TestRtf)
#include "tst_rtf.moc"
