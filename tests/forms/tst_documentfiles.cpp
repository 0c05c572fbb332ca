// New, Open, Save and Save As on the real window, with the real dialogs.
#include "CommandList.h"
#include "RichEdit.h"
#include "TestFiles.h"
#include "W2kMain.h"
#include "WindowTest.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace scrivane;
using namespace scrivane::testing;

namespace {
// The text is copied out before the answer is given, because the answer closes the box. A failed
// QVERIFY in here leaves only this helper: the calling test goes on, with its string as it was.
void answerBox(QWidget *modal, QMessageBox::StandardButton button, QString *text = nullptr)
{
    auto *box = qobject_cast<QMessageBox *>(modal);
    QVERIFY(box != nullptr);
    if (text != nullptr)
        *text = box->text();
    // QMessageBox::Escape stands for the key and is no button to look up, so it is typed. The
    // other answers are clicked on a button the box has to offer.
    if (button == QMessageBox::Escape)
        QTest::keyClick(box, Qt::Key_Escape);
    else
        box->button(button)->click();
}
} // namespace

class TestDocumentFiles : public QObject {
    Q_OBJECT

    QTemporaryDir home;
    std::unique_ptr<Tscrivane> w;
    QString documents() const { return home.filePath(QStringLiteral("Documents")); }
    QString doc(const char *name) const { return documents() + QLatin1Char('/') + QLatin1String(name); }
    bool run(const char *command) { return w->ActionList1().execute(w->ActionList1().command(QLatin1String(command))); }
    RichEdit *editor() { return w->RichEdit1(); }

private slots:
    void initTestCase()
    {
        // These are set before init() starts the first window, so that a look-up through them ends
        // in the temporary directory and not in the account that runs the tests.
        qputenv("HOME", home.path().toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral(".config")).toLocal8Bit());
        QDir(home.path()).mkdir(QStringLiteral("Documents"));
    }

    void cleanupTestCase() { finalizeW2kMain(); } // as the program does at shut-down

    void init()
    {
        w = testing::startedMainWindow();
        QVERIFY(w != nullptr);
        editor()->setFocus();
    }
    void cleanup()
    {
        // A wait whose dialog never came must not reach the next test: its lambda refers to locals
        // of a test that has ended.
        qDeleteAll(pendingWaits()->children());
        w.reset();
    }

    void untitledSaveProposesSansTitreInTheDocumentsFolder()
    {
        QCOMPARE(w->currentFile(), QStringLiteral("Sans titre"));
        QTest::keyClicks(editor(), QStringLiteral("Premier jet"));
        QString proposed, folder;
        // The answer is registered before the command, since run() does not return while the
        // dialog is open. The lambda runs inside that call, which is why it can fill the test's
        // locals by reference.
        onNextModal([&](QWidget *modal) {
            auto *dialog = qobject_cast<QFileDialog *>(modal);
            folder = dialog->directory().absolutePath();
            proposed = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->text();
            // Return accepts the proposal untouched: "Sans titre" is in the field, and the file
            // checked below is "Sans titre.rtf", so the extension is added on the way.
            QTest::keyClick(dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")), Qt::Key_Return);
        });
        QVERIFY(run("FileSave1"));
        QCOMPARE(folder, documents());
        QCOMPARE(proposed, QStringLiteral("Sans titre"));
        QCOMPARE(w->currentFile(), doc("Sans titre.rtf"));
        QVERIFY(fileBytes(doc("Sans titre.rtf")).startsWith("{\\rtf1"));
        QVERIFY(!editor()->isModified());

        // Named now: Save writes at once, without a dialog.
        QTest::keyClicks(editor(), QStringLiteral(" et suite"));
        bool dialogShown = false;
        // No dialog is expected here. If one came, rejecting it would let run() return, and the
        // flag would then fail the test instead of leaving it hanging.
        onNextModal([&](QWidget *modal) {
            dialogShown = true;
            static_cast<QDialog *>(modal)->reject();
        });
        QVERIFY(run("FileSave1"));
        QVERIFY(fileBytes(doc("Sans titre.rtf")).contains("Premier jet et suite"));
        QVERIFY(!dialogShown);
        QApplication::processEvents();
    }

    void theThreeTypesGiveIdenticalBytes()
    {
        QTest::keyClicks(editor(), QStringLiteral("Meme contenu"));
        const char *names[] = {"a.txt", "b.rtf", "c.doc"};
        for (int type = 0; type < 3; ++type) {
            // Capturing the loop variable by reference works because the save has ended before the
            // loop moves on. From the second round the document already has a name, and Save As
            // still has to ask.
            onNextModal([&](QWidget *modal) { typeNameAndAccept(modal, doc(names[type]), type); });
            QVERIFY(run("FileSaveAs1"));
            QCOMPARE(w->currentFile(), doc(names[type]));
        }
        QCOMPARE(fileBytes(doc("a.txt")), fileBytes(doc("b.rtf")));
        QCOMPARE(fileBytes(doc("b.rtf")), fileBytes(doc("c.doc")));
        QCOMPARE(w->currentFile(), doc("c.doc"));
    }

    void replacingAsksAndOnlyOuiWrites()
    {
        writeBytes(doc("existe.rtf"), "ancien");
        QTest::keyClicks(editor(), QStringLiteral("nouveau"));
        const QString before = w->currentFile();
        for (QMessageBox::StandardButton answer : {QMessageBox::No, QMessageBox::Cancel, QMessageBox::Escape}) {
            QString question;
            // Two dialogs follow each other, so the second wait is registered from inside the
            // first, once the name is accepted. The inner lambda runs after the outer one has
            // ended and may therefore use the test's locals, but not the outer lambda's own.
            onNextModal([&](QWidget *modal) {
                typeNameAndAccept(modal, doc("existe.rtf"));
                onNextModal([&](QWidget *box) {
                    QCOMPARE(box->windowTitle(), QStringLiteral("Confirmation"));
                    answerBox(box, answer, &question);
                });
            });
            // The command counts as executed even when the user refuses, so its result says
            // nothing about writing. The file's bytes, the name and the modified flag do.
            QVERIFY(run("FileSaveAs1"));
            QCOMPARE(question, QStringLiteral("OK pour remplacer %1").arg(doc("existe.rtf")));
            QCOMPARE(fileBytes(doc("existe.rtf")), QByteArray("ancien"));
            QCOMPARE(w->currentFile(), before);
            QVERIFY(editor()->isModified());
        }
        onNextModal([&](QWidget *modal) {
            typeNameAndAccept(modal, doc("existe.rtf"));
            onNextModal([&](QWidget *box) { answerBox(box, QMessageBox::Yes); });
        });
        QVERIFY(run("FileSaveAs1"));
        QVERIFY(fileBytes(doc("existe.rtf")).contains("nouveau"));
        QCOMPARE(w->currentFile(), doc("existe.rtf"));
    }

    void openReadsByContentAndSaveKeepsTheName()
    {
        // The sample mixes two line ends: both "\n" and a lone "\r" have to start a new line,
        // which gives three lines in the editor.
        writeBytes(doc("notes.txt"), "ligne un\nligne deux\rligne trois");
        onNextModal([&](QWidget *modal) { typeNameAndAccept(modal, doc("notes.txt")); });
        QVERIFY(run("FileOpen1"));
        QCOMPARE(editor()->toPlainText(), QStringLiteral("ligne un\nligne deux\nligne trois"));
        QCOMPARE(w->currentFile(), doc("notes.txt"));
        QVERIFY(!editor()->isModified());
        QVERIFY(!editor()->isReadOnly());
        QCOMPARE(w->focusWidget(), editor());
        QVERIFY(run("FileSave1"));
        QVERIFY(fileBytes(doc("notes.txt")).startsWith("{\\rtf1")); // rewritten as RTF, same name

        // New after Open: untitled again, the save dialog back in the documents folder.
        QVERIFY(run("FileNew1"));
        QCOMPARE(w->currentFile(), QStringLiteral("Sans titre"));
        QCOMPARE(editor()->toPlainText(), QString());
        QCOMPARE(w->saveDialog()->directory().absolutePath(), documents());
    }

    void openingAMissingFileChangesNothing()
    {
        QTest::keyClicks(editor(), QStringLiteral("garde"));
        QString message;
        // Three dialogs come in a row: the file dialog, the question about the typed text, then
        // the error. Each wait registers the next one, and the order matters, as the question
        // comes only after a file was chosen.
        onNextModal([&](QWidget *modal) {
            typeNameAndAccept(modal, doc("absent.txt"));
            // The changes may go; the file then cannot be read, and the text stays.
            onNextModal([&](QWidget *question) {
                QVERIFY(testing::clickButton(question, QStringLiteral("&Ne pas enregistrer")));
                onNextModal([&](QWidget *box) { answerBox(box, QMessageBox::Ok, &message); });
            });
        });
        // Unlike run(), this goes through executeReporting(), and the failure is expected as a
        // message box. Giving up the changes is not enough to lose them: the old text goes only
        // when a file can be read.
        w->ActionList1().executeReporting(w->ActionList1().command(QStringLiteral("FileOpen1")));
        QCOMPARE(message, QStringLiteral("Impossible d'ouvrir le fichier \"%1\". Le fichier spécifié est introuvable.")
                              .arg(doc("absent.txt")));
        QCOMPARE(editor()->toPlainText(), QStringLiteral("garde"));
        QCOMPARE(w->currentFile(), QStringLiteral("Sans titre"));
    }

    void cancellingChangesNothing()
    {
        QTest::keyClicks(editor(), QStringLiteral("texte"));
        for (const char *command : {"FileOpen1", "FileSaveAs1"}) {
            // Rejecting the file dialog ends the command before the question about unsaved
            // changes, so one wait per command is enough.
            onNextModal([](QWidget *modal) { static_cast<QDialog *>(modal)->reject(); });
            QVERIFY(run(command));
            QCOMPARE(editor()->toPlainText(), QStringLiteral("texte"));
            QCOMPARE(w->currentFile(), QStringLiteral("Sans titre"));
            QVERIFY(editor()->isModified());
        }
    }

    void missingDocumentsFolderMeansTheCurrentDirectory()
    {
        // This also deletes what earlier tests wrote. New is what makes the save dialog choose its
        // folder again, so the command has to run after the removal.
        QDir(documents()).removeRecursively();
        QVERIFY(run("FileNew1"));
        QCOMPARE(w->saveDialog()->directory().absolutePath(), QDir::currentPath());
        QDir(home.path()).mkdir(QStringLiteral("Documents"));
    }
};

QTEST_MAIN(TestDocumentFiles)
#include "tst_documentfiles.moc"
