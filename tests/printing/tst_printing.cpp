// Printing and page set-up: layout checked on a PDF printer, jobs sent for
// real through a CUPS queue (cups-pdf) made the default by the test fixture.
#include "CommandList.h"
#include "DocumentCopy.h"
#include "DocumentPages.h"
#include "EditorDocumentSink.h"
#include "ListMarkers.h"
#include "PageComposer.h"
#include "PageKeeping.h"
#include "PagePainting.h"
#include "ParagraphDecorations.h"
#include "PrinterSettings.h"
#include "RichEdit.h"
#include "TextObjects.h"
#include "W2kMain.h"
#include "WindowTest.h"
#include "rtf/Reader.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QImage>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QTimer>
#include <climits>
#include <pwd.h>
#include <unistd.h>

using namespace scrivane;

namespace {
// Blocks for up to 30 seconds and gives back standard output only. A tool that can't be started
// yields an empty string, so the helpers below then see no pages and no fields, and it is the
// caller's comparison that fails.
QString run(const QString &program, const QStringList &arguments)
{
    QProcess p;
    p.start(program, arguments);
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Reads the count from pdfinfo's "Pages:" line. Without a match the capture is empty and toInt()
// gives 0, a count no test expects.
int pdfPages(const QString &pdf)
{
    static const QRegularExpression pages(QStringLiteral("Pages:\\s+(\\d+)"));
    return pages.match(run(QStringLiteral("pdfinfo"), {pdf})).captured(1).toInt();
}

// The multiline option lets ^ and $ match at line ends inside pdfinfo's output. The field name
// goes into the pattern as it is, so it must hold no regular expression characters. A missing
// field gives an empty string.
QString pdfField(const QString &pdf, const QString &field)
{
    const QRegularExpression line(QStringLiteral("^%1:\\s+(.*)$").arg(field), QRegularExpression::MultilineOption);
    return line.match(run(QStringLiteral("pdfinfo"), {pdf})).captured(1).trimmed();
}

// Where cups-pdf puts the jobs of this user.
QDir cupsPdfFolder()
{
    const passwd *user = getpwuid(getuid());
    return QDir(QString::fromLocal8Bit(user->pw_dir) + QStringLiteral("/PDF"));
}

// Whether the text on the first page runs up the page (a landscape page
// printed on portrait paper, as cups-pdf writes it) rather than across.
bool textRunsUpThePage(const QString &pdf)
{
    // The box output gives each word's corner in points, and the final "-" sends it to standard
    // output. Only the first two words are compared: at (50, 700) and (50, 650) they share their x
    // and differ in y, so the text runs up; at (50, 60) and (90, 60) it runs across. With fewer
    // than two words the answer is false, so a test needs two words on its first line.
    const QString boxes = run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    static const QRegularExpression word(QStringLiteral("<word xMin=\"([0-9.-]+)\" yMin=\"([0-9.-]+)\""));
    auto it = word.globalMatch(boxes);
    if (!it.hasNext())
        return false;
    const QRegularExpressionMatch a = it.next();
    if (!it.hasNext())
        return false;
    const QRegularExpressionMatch b = it.next();
    return qAbs(a.captured(1).toDouble() - b.captured(1).toDouble()) < 1 &&
           qAbs(a.captured(2).toDouble() - b.captured(2).toDouble()) > 1;
}

// Polls the folder 300 times, 100 ms apart, so a job has about 30 seconds to appear; after that
// the path is empty. The caller must list the folder before sending its job, since a file counts
// as new only when its name is not in that list.
QString waitForNewPdf(const QStringList &before)
{
    for (int i = 0; i < 300; ++i) {
        const QStringList now = cupsPdfFolder().entryList({QStringLiteral("*.pdf")}, QDir::Files);
        for (const QString &name : now)
            if (!before.contains(name)) {
                QTest::qWait(300); // let cups-pdf finish writing it
                return cupsPdfFolder().filePath(name);
            }
        QTest::qWait(100);
    }
    return {};
}

// The words of a PDF, page by page: each a box, in points from the page's
// top left.
struct WordBox {
    int page;
    QRectF box;
    QString text;
};
QList<WordBox> wordBoxes(const QString &pdf)
{
    const QString boxes = run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    static const QRegularExpression item(QStringLiteral(
        "<page |<word xMin=\"([0-9.-]+)\" yMin=\"([0-9.-]+)\" xMax=\"([0-9.-]+)\" yMax=\"([0-9.-]+)\">([^<]*)<"));
    QList<WordBox> words;
    int page = 0;
    for (auto it = item.globalMatch(boxes); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (m.captured(1).isEmpty()) {
            ++page;
            continue;
        }
        words.append({page,
                      QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                             QPointF(m.captured(3).toDouble(), m.captured(4).toDouble())),
                      m.captured(5)});
    }
    return words;
}

// The pages of a PDF as grey pictures, at 50 dots to the inch.
QList<QImage> pageImages(const QString &pdf, const QString &prefix)
{
    run(QStringLiteral("pdftoppm"),
        {QStringLiteral("-r"), QStringLiteral("50"), QStringLiteral("-gray"), QStringLiteral("-q"), pdf, prefix});
    const QFileInfo where(prefix);
    QList<QImage> pages;
    for (const QString &name :
         QDir(where.absolutePath()).entryList({where.fileName() + QStringLiteral("-*.pgm")}, QDir::Files, QDir::Name)) {
        pages.append(QImage(where.absolutePath() + u'/' + name));
        QFile::remove(where.absolutePath() + u'/' + name);
    }
    return pages;
}

// The share of one page's ink that the other has no ink near (within a dot).
double unmatchedInk(const QImage &page, const QImage &other)
{
    constexpr int Ink = 160;
    const auto inked = [](const QImage &image, int x, int y) {
        return x >= 0 && y >= 0 && x < image.width() && y < image.height() && qGray(image.pixel(x, y)) < Ink;
    };
    int ink = 0, unmatched = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x) {
            if (!inked(page, x, y))
                continue;
            ++ink;
            bool near = false;
            for (int dy = -1; dy <= 1 && !near; ++dy)
                for (int dx = -1; dx <= 1 && !near; ++dx)
                    near = inked(other, x + dx, y + dy);
            unmatched += near ? 0 : 1;
        }
    return ink == 0 ? 0.0 : double(unmatched) / ink;
}

using testing::onNextModal;

// Numbers start at 1 and no newline follows the last line: lines(3) is "ligne1", "ligne2" and
// "ligne3" on three lines. The numbers let a test tell which line a page ends with.
QString lines(int count)
{
    QStringList l;
    for (int i = 1; i <= count; ++i)
        l << QStringLiteral("ligne%1").arg(i);
    return l.join(QLatin1Char('\n'));
}
} // namespace

class TestPrinting : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    // Handed to onNextModal as the owner of what it sets up. cleanup() deletes the children still
    // here, so a handler whose dialog never opened does not answer one in a later test.
    QObject waits;

    // Prints the window's document through the queue; the queue's PDF, or
    // nothing when none came.
    static QString printThroughTheQueue(Tscrivane &w, const QString &title)
    {
        const QStringList before = cupsPdfFolder().entryList({QStringLiteral("*.pdf")}, QDir::Files);
        w.printerSettings().print(*w.RichEdit1()->document(), title);
        return waitForNewPdf(before);
    }

    // Two PDFs hold the same pages: as many, each the same size, with ink in
    // the same places (at 50 dots to the inch, within a dot: the queue draws
    // its letters a little bolder, so more of its ink is found beside ours).
    void comparePages(const QString &printed, const QString &expected)
    {
        QCOMPARE(pdfPages(printed), pdfPages(expected));
        QCOMPARE(pdfField(printed, QStringLiteral("Page size")).section(u' ', 0, 2),
                 pdfField(expected, QStringLiteral("Page size")).section(u' ', 0, 2));
        const QList<QImage> a = pageImages(printed, dir.filePath(QStringLiteral("printed")));
        const QList<QImage> b = pageImages(expected, dir.filePath(QStringLiteral("expected")));
        QCOMPARE(a.size(), b.size());
        for (qsizetype i = 0; i < a.size(); ++i) {
            QCOMPARE(a.at(i).size(), b.at(i).size());
            const double missing = unmatchedInk(b.at(i), a.at(i)), extra = unmatchedInk(a.at(i), b.at(i));
            QVERIFY2(missing < 0.03 && extra < 0.08,
                     qPrintable(
                         QStringLiteral("page %1: %2 of the ink missing, %3 more").arg(i + 1).arg(missing).arg(extra)));
        }
    }

    // The font is set explicitly so that the layout does not follow the application's default. The
    // file lives in the temporary folder, and a name used twice would overwrite the earlier PDF.
    QString printToPdf(const QString &text, const char *name)
    {
        QTextDocument doc;
        doc.setDefaultFont(QFont(QStringLiteral("Arial"), 10));
        doc.setPlainText(text);
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        const QString pdf = dir.filePath(QLatin1String(name));
        printer.setOutputFileName(pdf);
        printDocument(printer, doc, QStringLiteral("essai"));
        return pdf;
    }

private slots:
    // Qt Test calls this after each test function, failed ones included.
    void cleanup() { qDeleteAll(waits.children()); }

    void emptyDocumentGivesOneBlankPage()
    {
        // The extracted text of a blank page may still hold a form feed, which trimmed() takes off
        // before the comparison.
        const QString pdf = printToPdf(QString(), "vide.pdf");
        QCOMPARE(pdfPages(pdf), 1);
        QCOMPARE(run(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")}).trimmed(), QString());
    }

    void longDocumentContinuesOnTheNextPage()
    {
        const QString pdf = printToPdf(lines(200), "long.pdf");
        const int pages = pdfPages(pdf);
        QVERIFY(pages >= 2);
        // pdftotext ends each page with a form feed, so entry 0 is the first page and entry 1 the
        // second.
        const QStringList perPage =
            run(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")}).split(QLatin1Char('\f'));
        const QStringList first = perPage.at(0).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        const QStringList second = perPage.at(1).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // Cutting the five letters of "ligne" leaves the number: if page one ends with "ligne57",
        // page two must start with "ligne58". A line lost or printed twice at the break fails
        // here.
        const int last = first.last().mid(5).toInt();
        QCOMPARE(first.first(), QStringLiteral("ligne1"));
        QCOMPARE(second.first(), QStringLiteral("ligne%1").arg(last + 1)); // the first line that did not fit
    }

    // Printed as shown: each page break starts a page; hidden text is left out.
    void pageBreaksAndHiddenTextOnPaper()
    {
        RichEdit editor;
        QVERIFY(editor.loadFile(qEnvironmentVariable("SCRIVANE_FIXTURES") + QStringLiteral("/page-breaks.rtf")));
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        const QString pdf = dir.filePath(QStringLiteral("pages.pdf"));
        printer.setOutputFileName(pdf);
        printDocument(printer, *editor.document(), QStringLiteral("pages"));
        QCOMPARE(pdfPages(pdf), 3);
        const QStringList pages = run(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")}).split(QLatin1Char('\f'));
        // The whole text of each page is compared, so a hidden word that reached the paper fails
        // just as a misplaced break does.
        QCOMPARE(pages.at(0).trimmed(), QStringLiteral("Première page"));
        QCOMPARE(pages.at(1).trimmed(), QStringLiteral("Deuxième page"));
        QCOMPARE(pages.at(2).trimmed(), QStringLiteral("Troisième page"));
    }

    // Indents, list marks and pictures are as large on paper as on the screen:
    // an item indented half an inch starts half an inch in, after its number.
    void indentsListsAndPicturesAtTheirSize()
    {
        RichEdit editor;
        QVERIFY(editor.loadFile(qEnvironmentVariable("SCRIVANE_FIXTURES") + QStringLiteral("/list-new.rtf")));
        QTextCursor end(editor.document());
        end.movePosition(QTextCursor::End);
        end.insertBlock();
        QTextBlockFormat unindented;
        end.setBlockFormat(unindented);
        end.insertImage(QImage(96, 48, QImage::Format_RGB32)); // an inch wide
        end.insertText(QStringLiteral("aprèsimage"));
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        const QString pdf = dir.filePath(QStringLiteral("listes.pdf"));
        printer.setOutputFileName(pdf);
        // With the decorations the window prints with, the list markers among them.
        printDocument(printer, *editor.document(), QStringLiteral("listes"), {}, {},
                      [](QPainter &painter, const PageInView &view) {
                          drawParagraphDecorations(painter, view.laidOut, view.area);
                      });
        const QString box = run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
        auto left = [&box](const QString &word) {
            const QRegularExpression at(QStringLiteral("xMin=\"([0-9.]+)\"[^>]*>%1<").arg(word));
            const QRegularExpressionMatch m = at.match(box);
            return m.hasMatch() ? m.captured(1).toDouble() : -1.0;
        };
        QVERIFY2(qAbs(left(QStringLiteral("puce")) - 36) < 3, qPrintable(box)); // \li720: half an inch
        QVERIFY2(qAbs(left(QStringLiteral("trois")) - 36) < 3, qPrintable(box));
        QVERIFY2(left(QStringLiteral("3.")) > 10 && left(QStringLiteral("3.")) < 36, qPrintable(box));
        QVERIFY2(qAbs(left(QStringLiteral("aprèsimage")) - 72) < 3, qPrintable(box)); // after an inch of picture
    }

    void textStartsAtTheTopLeftAndWrapsAtThePrinterWidth()
    {
        const QString words = QStringLiteral("mot ").repeated(300).trimmed();
        const QString pdf = printToPdf(words, "large.pdf");
        const QString box = run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
        static const QRegularExpression word(QStringLiteral("xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\""));
        const QRegularExpressionMatch first = word.match(box);
        QVERIFY(first.hasMatch());
        // Box coordinates count from the top left corner of the page, so these limits also show
        // that no margin is added around the text.
        QVERIFY2(first.captured(1).toDouble() < 5 && first.captured(2).toDouble() < 15, qPrintable(first.captured(0)));
        // Many lines, since the page is far narrower than 300 words.
        const QString text = run(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
        QVERIFY(text.split(QLatin1Char('\n'), Qt::SkipEmptyParts).size() > 5);
        // Wrapping may neither drop nor repeat a word.
        QCOMPARE(text.count(QStringLiteral("mot")), 300);
    }

    void printsThroughCupsUnderTheDocumentName()
    {
        if (qEnvironmentVariableIsSet("SCRIVANE_NO_PRINTER"))
            QSKIP("no printer in this run");
        Tscrivane w;
        w.FormCreate();
        w.RichEdit1()->setPlainText(QStringLiteral("Bonjour l'imprimante, trois mots"));
        const QStringList before = cupsPdfFolder().entryList({QStringLiteral("*.pdf")}, QDir::Files);
        // Set up before the command runs, because the modal dialog holds up execute() until it is
        // closed.
        onNextModal(&waits, [](QWidget *modal) {
            QVERIFY(qobject_cast<QPrintDialog *>(modal) != nullptr);
            static_cast<QDialog *>(modal)->accept();
        });
        QVERIFY(w.ActionList1().execute(w.ActionList1().command(QStringLiteral("Fileprint"))));
        const QString pdf = waitForNewPdf(before);
        QVERIFY2(!pdf.isEmpty(), "no job reached the queue");
        QCOMPARE(pdfField(pdf, QStringLiteral("Title")), QStringLiteral("(Sans titre)"));
        // The queue's PDF carries its text in re-encoded fonts: the words are
        // there, their letters are not readable back (the text is checked on
        // the PDF printer above).
        QCOMPARE(pdfPages(pdf), 1);
        QVERIFY(!textRunsUpThePage(pdf));
        // Deleted before the folder is listed again, so the next job counts as new even if it is
        // given the same file name.
        QFile::remove(pdf);

        // A named document prints under its full path.
        const QString path = dir.filePath(QStringLiteral("lettre.rtf"));
        const QStringList again = cupsPdfFolder().entryList({QStringLiteral("*.pdf")}, QDir::Files);
        // Calls print() directly, so no dialog has to be answered this time.
        w.printerSettings().print(*w.RichEdit1()->document(), path);
        const QString named = waitForNewPdf(again);
        QVERIFY(!named.isEmpty());
        QCOMPARE(pdfField(named, QStringLiteral("Title")), QStringLiteral("(%1)").arg(path));
        QFile::remove(named);
    }

    void pageSetupChoosesLandscapeAndKeepsItsMargins()
    {
        if (qEnvironmentVariableIsSet("SCRIVANE_NO_PRINTER"))
            QSKIP("no printer in this run");
        Tscrivane w;
        w.FormCreate();
        PrinterSettings &settings = w.printerSettings();
        // Stored in hundredths of a millimetre, while the dialog shows millimetres: 2500 appears
        // as 25, and the 50 entered below comes back as 5000.
        QCOMPARE(settings.pageSetupMargins(), QMarginsF(2500, 2500, 2500, 2500));
        onNextModal(&waits, [](QWidget *modal) {
            modal->findChild<QRadioButton *>(QStringLiteral("landscape"))->click();
            auto *top = modal->findChild<QDoubleSpinBox *>(QStringLiteral("topMargin"));
            QVERIFY(top != nullptr);
            QCOMPARE(qRound(top->value()), 25); // the stored margins, in millimetres
            top->setValue(50);
            static_cast<QDialog *>(modal)->accept();
        });
        QVERIFY(w.ActionList1().execute(w.ActionList1().command(QStringLiteral("FilePageSetup1"))));
        QCOMPARE(settings.printer().pageLayout().orientation(), QPageLayout::Landscape);
        QCOMPARE(qRound(settings.pageSetupMargins().top()), 5000);

        // Cancel keeps everything; the dialog reopens with the values chosen.
        onNextModal(&waits, [](QWidget *modal) {
            QVERIFY(modal->findChild<QRadioButton *>(QStringLiteral("landscape"))->isChecked());
            QCOMPARE(qRound(modal->findChild<QDoubleSpinBox *>(QStringLiteral("topMargin"))->value()), 50);
            modal->findChild<QRadioButton *>(QStringLiteral("portrait"))->click();
            static_cast<QDialog *>(modal)->reject();
        });
        QVERIFY(w.ActionList1().execute(w.ActionList1().command(QStringLiteral("FilePageSetup1"))));
        // Portrait was clicked before the dialog was rejected, so landscape here shows that the
        // choice was dropped.
        QCOMPARE(settings.printer().pageLayout().orientation(), QPageLayout::Landscape);

        // The next print is landscape.
        w.RichEdit1()->setPlainText(QStringLiteral("Paysage et texte"));
        const QStringList before = cupsPdfFolder().entryList({QStringLiteral("*.pdf")}, QDir::Files);
        settings.print(*w.RichEdit1()->document(), QStringLiteral("paysage"));
        const QString pdf = waitForNewPdf(before);
        QVERIFY(!pdf.isEmpty());
        // The text has three words on one line, enough for the helper to compare two of them.
        QVERIFY(textRunsUpThePage(pdf));
        QFile::remove(pdf);
    }

    void printDialogCopiesAndCancel()
    {
        if (qEnvironmentVariableIsSet("SCRIVANE_NO_PRINTER"))
            QSKIP("no printer in this run");
        Tscrivane w;
        w.FormCreate();
        const QStringList before = cupsPdfFolder().entryList({QStringLiteral("*.pdf")}, QDir::Files);
        onNextModal(&waits, [](QWidget *modal) {
            QCOMPARE(modal->findChild<QWidget *>(QStringLiteral("printToFile")), nullptr);
            static_cast<QDialog *>(modal)->reject();
        });
        QVERIFY(w.ActionList1().execute(w.ActionList1().command(QStringLiteral("Fileprint"))));
        // A cancelled job can only be shown by nothing arriving, so a stray one gets a second and
        // a half to turn up. The unchanged folder also keeps the first listing valid for the print
        // that follows.
        QTest::qWait(1500);
        QCOMPARE(cupsPdfFolder().entryList({QStringLiteral("*.pdf")}, QDir::Files), before);

        onNextModal(&waits, [](QWidget *modal) {
            auto *copies = modal->findChild<QSpinBox *>(QStringLiteral("copies"));
            QVERIFY(copies != nullptr);
            copies->setValue(3);
            static_cast<QDialog *>(modal)->accept();
        });
        QVERIFY(w.ActionList1().execute(w.ActionList1().command(QStringLiteral("Fileprint"))));
        // The number chosen must stay on the window's printer after the dialog has closed.
        QCOMPARE(w.printerSettings().printer().copyCount(), 3);
        // Waits only to clear away what the job produced; a missing file is not a failure here and
        // costs the full wait.
        const QString pdf = waitForNewPdf(before);
        if (!pdf.isEmpty())
            QFile::remove(pdf);
    }

    // One page path: a document printed from the window through the queue
    // is the PDF rtfconv lays out, page for page, word for word in place
    // (compared as pictures: the queue's PDF redraws its letters in fonts of
    // its own, whose text does not read back).
    void windowPrintsTheDocumentsOwnPages_data()
    {
        QTest::addColumn<QString>("fixture");
        for (const char *name : {"headers-footers.rtf", "info-footnote-bookmark.rtf", "paragraph-spacing-tabs.rtf",
                                 "table-layout.rtf", "picture-png-hex.rtf", "page-breaks.rtf", "list-nested.rtf"})
            QTest::newRow(name) << QString::fromLatin1(name);
        QTest::newRow("a new document") << QString();
    }
    void windowPrintsTheDocumentsOwnPages()
    {
        if (qEnvironmentVariableIsSet("SCRIVANE_NO_PRINTER"))
            QSKIP("no printer in this run");
        QFETCH(QString, fixture);
        Tscrivane w;
        w.FormCreate();
        QString file = qEnvironmentVariable("SCRIVANE_FIXTURES") + u'/' + fixture;
        if (fixture.isEmpty()) {
            // Typed in the window and saved: its page is the run's.
            fixture = QStringLiteral("nouveau.rtf");
            file = dir.filePath(fixture);
            w.RichEdit1()->setPlainText(QStringLiteral("Marie Dupont\n12 rue des Lilas\n\nMadame, ").repeated(30));
            w.RichEdit1()->saveFile(file);
        } else {
            QVERIFY(w.RichEdit1()->loadFile(file));
        }
        // The queue's paper set to the document's, as a user picks it.
        useThePaperOf(w.printerSettings().printer(), *w.RichEdit1()->document());
        const QString printed = printThroughTheQueue(w, fixture);
        QVERIFY2(!printed.isEmpty(), "no job reached the queue");
        const QString converted = dir.filePath(fixture + QStringLiteral(".pdf"));
        QCOMPARE(QProcess::execute(QCoreApplication::applicationDirPath() + QStringLiteral("/rtfconv"),
                                   {QStringLiteral("--to"), QStringLiteral("pdf"), file, converted}),
                 0);
        comparePages(printed, converted);
        if (!QTest::currentTestFailed())
            QFile::remove(printed);
    }

    // Whatever a file gives, a page text can be laid out on: paper of 720 to
    // 100,000 twips, margins of no negative size that leave the text a
    // quarter of each side, header and footer distances on the paper.
    void aPageMadeSane_data()
    {
        QTest::addColumn<rtf::PageFormat>("given");
        const rtf::PageFormat letter;
        const auto with = [&letter](auto change) {
            rtf::PageFormat page = letter;
            change(page);
            return page;
        };
        QTest::newRow("as word processors set it") << letter;
        QTest::newRow("shorter than its margins") << with([](rtf::PageFormat &p) { p.height = 15; });
        QTest::newRow("no paper") << with([](rtf::PageFormat &p) { p.width = p.height = 0; });
        QTest::newRow("negative paper") << with([](rtf::PageFormat &p) { p.width = p.height = -5000; });
        QTest::newRow("larger than any PDF") << with([](rtf::PageFormat &p) { p.width = p.height = INT_MAX; });
        QTest::newRow("margins wider than the paper")
            << with([](rtf::PageFormat &p) { p.marginLeft = p.marginRight = 99999999; });
        QTest::newRow("negative margins") << with([](rtf::PageFormat &p) {
            p.marginTop = INT_MIN;
            p.marginBottom = -1440;
            p.marginLeft = -720;
        });
        QTest::newRow("distances off the paper") << with([](rtf::PageFormat &p) {
            p.headerDistance = -500;
            p.footerDistance = INT_MAX;
        });
    }
    void aPageMadeSane()
    {
        QFETCH(rtf::PageFormat, given);
        const rtf::PageFormat page = sanePage(given);
        QVERIFY(page.width >= 720 && page.width <= 100000 && page.height >= 720 && page.height <= 100000);
        for (const int margin : {page.marginLeft, page.marginRight, page.marginTop, page.marginBottom})
            QVERIFY(margin >= 0);
        QVERIFY(page.width - page.marginLeft - page.marginRight >= page.width / 4);
        QVERIFY(page.height - page.marginTop - page.marginBottom >= page.height / 4);
        QVERIFY(page.headerDistance >= 0 && page.headerDistance <= page.height);
        QVERIFY(page.footerDistance >= 0 && page.footerDistance <= page.height);
        if (given == rtf::PageFormat{})
            QCOMPARE(page, given); // a page that is sane stays as it is
        if (given.marginBottom == -1440)
            QCOMPARE(page.marginBottom, 1440); // Word's "exactly", laid out at its size
    }

    // Bullets set on a new document, nothing typed yet: one blank page (the
    // copy printed was made by Qt's clone, which crashed on it).
    void aBulletedEmptyDocumentPrints()
    {
        Tscrivane w;
        w.FormCreate();
        w.RichEdit1()->toggleBullets();
        QVERIFY(w.RichEdit1()->textCursor().currentList() != nullptr);
        const QString pdf = dir.filePath(QStringLiteral("puce.pdf"));
        scrivane::printToPdf(*w.RichEdit1()->document(), pdf, QStringLiteral("puce"));
        QCOMPARE(pdfPages(pdf), 1);
    }

    // A document composed a piece at a time is laid out as when it is
    // composed whole: every line on the same page at the same height, with
    // headings kept with what follows, paragraphs under widow control, list
    // items, spaces above and below, a table and page breaks among them.
    void piecesLayOutAsTheWhole()
    {
        QByteArray rtf =
            "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}{\\*\\listtable{\\list\\listtemplateid1{\\listlevel"
            "\\levelnfc0\\leveljc0\\levelstartat1{\\leveltext\\'02\\'00.;}{\\levelnumbers\\'01;}\\fi-360"
            "\\li720}\\listid1}}{\\*\\listoverridetable{\\listoverride\\listid1\\listoverridecount0\\ls1}}\\f0 ";
        for (int i = 0; i < 400; ++i) {
            const QByteArray n = QByteArray::number(i);
            if (i % 9 == 0)
                rtf += "\\pard\\keepn\\sb240\\sa120\\fs28 Titre " + n + "\\par";
            rtf += i % 5 == 0 ? "\\pard\\widctlpar\\fi-360\\li720\\ls1\\fs20 " : "\\pard\\widctlpar\\sa80\\fs20 ";
            rtf += "Paragraphe " + n +
                   QByteArray(" de quelques mots qui vont sur deux lignes ou trois").repeated(1 + i % 3) + "\\par";
            if (i % 97 == 0)
                rtf += "\\pard\\trowd\\cellx3000\\cellx6000\\intbl A " + n + "\\cell B\\cell\\row\\pard";
            if (i % 150 == 149)
                rtf += "\\pard\\page";
        }
        rtf += "}";
        QTextDocument source;
        {
            EditorDocumentSink sink(source, QFont(QStringLiteral("Arial"), 10));
            QVERIFY(rtf::readRtf(rtf, sink) == rtf::ReadError::None);
        }
        constexpr double pageHeight = 600;
        const auto prepare = [](QTextDocument &piece, bool, bool, const QSizeF &size) {
            withoutMargins(piece);
            installTextObjects(piece);
            piece.setPageSize(size);
            return 0;
        };
        // Each line: its page, its height on the page, its text.
        const auto linesOf = [](const ComposedPages &composed) {
            QStringList lines;
            for (const ComposedPages::Piece &piece : composed.pieces)
                for (QTextBlock block = piece.document->begin(); block.isValid(); block = block.next()) {
                    const QTextLayout *layout = block.layout();
                    for (int l = 0; layout != nullptr && l < layout->lineCount(); ++l) {
                        const QTextLine line = layout->lineAt(l);
                        const int page = pageOfLine(layout->position().y(), line, pageHeight);
                        if (page >= piece.pages || block.length() <= 1 ||
                            piece.document->frameAt(block.position()) != piece.document->rootFrame())
                            continue;
                        const double y = layout->position().y() + line.y() - page * pageHeight;
                        // A numbered item's number goes on across the pieces.
                        lines << QStringLiteral("%1 %2 %3%4")
                                     .arg(piece.firstPage + page)
                                     .arg(qRound(y))
                                     .arg(l == 0 ? markerText(block) : QString())
                                     .arg(block.text().mid(line.textStart(), line.textLength()));
                    }
                }
            return lines;
        };
        const ComposedPages whole = composePages(source, {QSizeF(500, pageHeight), prepare, 1 << 28});
        const ComposedPages pieces = composePages(source, {QSizeF(500, pageHeight), prepare, 2000});
        QCOMPARE(whole.pieces.size(), size_t(1));
        QVERIFY2(pieces.pieces.size() > 10, qPrintable(QString::number(pieces.pieces.size())));
        QVERIFY2(whole.pageCount() > 20, qPrintable(QString::number(whole.pageCount())));
        QCOMPARE(pieces.pageCount(), whole.pageCount());
        QCOMPARE(linesOf(pieces), linesOf(whole));
        // And where a position of the copy is printed.
        for (int position = 0; position < source.characterCount(); position += 997)
            QCOMPARE(pieces.pageOf(position), whole.pageOf(position));
    }

    // A letter typed in the window prints on the run's 25 mm margins; the
    // page set-up dialog's 40 mm reach the next print and the saved file.
    void aTypedLetterPrintsOnTheMarginsSetUp()
    {
        if (qEnvironmentVariableIsSet("SCRIVANE_NO_PRINTER"))
            QSKIP("no printer in this run");
        Tscrivane w;
        w.FormCreate();
        // (The queue's PDF leaves its first letter out of its text.)
        w.RichEdit1()->setPlainText(QStringLiteral("Madame,\nVeuillez trouver ci-joint ma lettre."));
        // Where the text starts: its leftmost word, its first line (the
        // queue's fonts give their words boxes taller than the letters, so
        // the top is compared between prints).
        const auto leftAndTop = [](const QString &pdf) {
            QPointF corner(1e9, 1e9);
            for (const WordBox &word : wordBoxes(pdf))
                corner = QPointF(std::min(corner.x(), word.box.left()), std::min(corner.y(), word.box.top()));
            return corner;
        };
        const QString first = printThroughTheQueue(w, QStringLiteral("lettre"));
        QVERIFY(!first.isEmpty());
        const QPointF at25 = leftAndTop(first);
        const double mm25 = 25 / 25.4 * 72;
        QVERIFY2(qAbs(at25.x() - mm25) < 1.5, qPrintable(QString::number(at25.x())));
        QFile::remove(first);

        onNextModal(&waits, [](QWidget *modal) {
            for (const char *side : {"leftMargin", "topMargin", "rightMargin", "bottomMargin"}) {
                auto *box = modal->findChild<QDoubleSpinBox *>(QLatin1String(side));
                QVERIFY(box != nullptr);
                QCOMPARE(qRound(box->value()), 25); // the document's, in millimetres
                box->setValue(40);
            }
            static_cast<QDialog *>(modal)->accept();
        });
        QVERIFY(w.ActionList1().execute(w.ActionList1().command(QStringLiteral("FilePageSetup1"))));
        QVERIFY(w.RichEdit1()->isModified());
        const QString second = printThroughTheQueue(w, QStringLiteral("lettre 40"));
        QVERIFY(!second.isEmpty());
        const double mm40 = 40 / 25.4 * 72;
        const QPointF at40 = leftAndTop(second);
        QVERIFY2(qAbs(at40.x() - mm40) < 1.5, qPrintable(QString::number(at40.x())));
        QVERIFY2(qAbs(at40.y() - at25.y() - (mm40 - mm25)) < 1, qPrintable(QString::number(at40.y() - at25.y())));
        QFile::remove(second);

        // Saved with the document, as word processors read it.
        const QString saved = dir.filePath(QStringLiteral("lettre.rtf"));
        w.RichEdit1()->saveFile(saved);
        QFile file(saved);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray rtf = file.readAll();
        for (const char *word : {"\\margl2268", "\\margr2268", "\\margt2268", "\\margb2268"})
            QVERIFY2(rtf.contains(word), word);
        // Reopened, it has them.
        Tscrivane reopened;
        reopened.FormCreate();
        QVERIFY(reopened.RichEdit1()->loadFile(saved));
        const QMarginsF margins = documentMargins(*reopened.RichEdit1()->document(), {});
        QVERIFY2(qAbs(margins.left() - 4000) < 1 && qAbs(margins.top() - 4000) < 1 &&
                     qAbs(margins.right() - 4000) < 1 && qAbs(margins.bottom() - 4000) < 1,
                 qPrintable(QStringLiteral("%1 %2").arg(margins.left()).arg(margins.top())));
        // A new document has the run's margins: those last set up.
        w.RichEdit1()->setModified(false);
        QVERIFY(w.ActionList1().execute(w.ActionList1().command(QStringLiteral("FileNew1"))));
        w.RichEdit1()->setPlainText(QStringLiteral("Une nouvelle\nlettre"));
        const QString third = printThroughTheQueue(w, QStringLiteral("nouvelle"));
        QVERIFY(!third.isEmpty());
        QVERIFY2(qAbs(leftAndTop(third).x() - mm40) < 1.5, qPrintable(QString::number(leftAndTop(third).x())));
        QFile::remove(third);
    }

    void noPrinterStopsBeforeTheDialogs()
    {
        if (!qEnvironmentVariableIsSet("SCRIVANE_NO_PRINTER"))
            QSKIP("runs as its own test, without a print system");
        Tscrivane w;
        w.FormCreate();
        QStringList shown;
        QTimer poll;
        // The timer keeps firing inside a modal dialog's own event loop, so it can close what the
        // commands open. QMessageBox is tried first because it is a QDialog too. Any other dialog
        // is noted and rejected, so the comparison at the end fails instead of the test hanging.
        connect(&poll, &QTimer::timeout, this, [&] {
            QWidget *modal = QApplication::activeModalWidget();
            if (auto *box = qobject_cast<QMessageBox *>(modal)) {
                shown << box->text();
                box->button(QMessageBox::Ok)->click();
            } else if (auto *dialog = qobject_cast<QDialog *>(modal)) {
                shown << QStringLiteral("a dialog opened");
                dialog->reject();
            }
        });
        poll.start(10);
        for (const char *name : {"Fileprint", "FilePageSetup1"})
            w.ActionList1().executeReporting(w.ActionList1().command(QLatin1String(name)));
        // One message for each of the two commands, and no dialog in between.
        QCOMPARE(shown, QStringList({"Aucune imprimante par défaut sélectionnée.",
                                     "Aucune imprimante par défaut sélectionnée."}));
    }
};

// Supplies main() with an application object. The moc file is included below because the Q_OBJECT
// class is defined in this source file, not in a header.
QTEST_MAIN(TestPrinting)
#include "tst_printing.moc"
