// Printing and page set-up: layout checked on a PDF printer, jobs sent for
// real through a CUPS queue (cups-pdf) made the default by the test fixture.
#include "CommandList.h"
#include "ParagraphDecorations.h"
#include "PrinterSettings.h"
#include "RichEdit.h"
#include "W2kMain.h"
#include "WindowTest.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDoubleSpinBox>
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
#include <QTimer>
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

// Tests reach paper in two ways. Some call printDocument on a PDF printer writing into the
// temporary folder and measure the result with pdfinfo and pdftotext; the others drive the main
// window's commands and look for the new file in the cups-pdf folder. The tests that need the
// queue skip themselves when SCRIVANE_NO_PRINTER is set, and the last test runs only then.
class TestPrinting : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    // Handed to onNextModal as the owner of what it sets up. cleanup() deletes the children still
    // here, so a handler whose dialog never opened does not answer one in a later test.
    QObject waits;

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
        // insertBlock() carries over the format of the last block, list and indent included. An
        // empty format takes the new block out of the list, so the picture starts at the left edge
        // and its width can be measured from there.
        QTextBlockFormat unindented;
        end.setBlockFormat(unindented);
        end.insertImage(QImage(96, 48, QImage::Format_RGB32)); // an inch wide
        end.insertText(QStringLiteral("aprèsimage"));
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        const QString pdf = dir.filePath(QStringLiteral("listes.pdf"));
        printer.setOutputFileName(pdf);
        // With the decorations the window prints with, the list markers among them.
        printDocument(printer, *editor.document(), QStringLiteral("listes"), {}, {}, drawParagraphDecorations);
        const QString box = run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
        // Gives the left edge, in points, of the first word that matches, or -1 when there is
        // none. The -1 fails all the checks below: it is 37 away from 36, for instance.
        auto left = [&box](const QString &word) {
            const QRegularExpression at(QStringLiteral("xMin=\"([0-9.]+)\"[^>]*>%1<").arg(word));
            const QRegularExpressionMatch m = at.match(box);
            return m.hasMatch() ? m.captured(1).toDouble() : -1.0;
        };
        QVERIFY2(qAbs(left(QStringLiteral("puce")) - 36) < 3, qPrintable(box)); // \li720: half an inch
        QVERIFY2(qAbs(left(QStringLiteral("trois")) - 36) < 3, qPrintable(box));
        // The number belongs in the space left of its item: clear of the page edge, but before the
        // text at 36 points.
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

        // The next print is landscape, and the dialog's margins do not reach the paper.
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
