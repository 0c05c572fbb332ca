// The question before unsaved changes are thrown away, on the real window
// with the real dialogs: closing, "Quitter", New and Open, each answered in
// every way.
#include "CommandList.h"
#include "RichEdit.h"
#include "TestFiles.h"
#include "W2kMain.h"
#include "WindowTest.h"

#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace scrivane;
using namespace scrivane::testing;

namespace {
// SaveNamed and SaveFails are played on a document that already has a file, the other answers on
// an untitled one. Cancel, Escape and CloseBox are three ways to the same outcome: nothing
// happens.
enum class Answer { SaveNamed, SaveUntitled, SaveDialogCancelled, SaveFails, Discard, Cancel, Escape, CloseBox };
enum class Way { Close, Quit, New, Open };
} // namespace

// Lets the enums travel through the test data tables, which store values by meta-type. The macro
// has to stand outside any namespace.
Q_DECLARE_METATYPE(Answer)
Q_DECLARE_METATYPE(Way)

class TestUnsavedChanges : public QObject {
    Q_OBJECT

    QTemporaryDir home;
    // Made anew by init() and destroyed by cleanup(), whereas the temporary folder object lasts
    // for the whole run.
    std::unique_ptr<Tscrivane> w;
    QString doc(const QString &name) const { return home.filePath(name); }
    bool run(const char *command) { return w->ActionList1().execute(w->ActionList1().command(QLatin1String(command))); }
    RichEdit *editor() { return w->RichEdit1(); }

    // What the question showed, and what came after it.
    struct Seen {
        QString caption, text, defaultButton;
        QStringList accessKeys;
        // These start false, so a dialog that never came up shows as false once the action is
        // over.
        bool question = false, saveDialog = false, errorBox = false;
    };

    // Answers the question (and the save dialog or error box after it).
    void answer(Answer how, Seen *seen)
    {
        // Only arms the handler and returns; the caller must start the action afterwards, since
        // that call blocks while the dialogs are open. The pointer seen is kept by the handler and
        // must stay valid until the action ends.
        onNextModal([this, how, seen](QWidget *modal) {
            auto *box = qobject_cast<QMessageBox *>(modal);
            // A failed QVERIFY here leaves only this handler, not the test function; the failure
            // is still recorded.
            QVERIFY(box != nullptr);
            seen->question = true;
            seen->caption = box->windowTitle();
            seen->text = box->text();
            seen->defaultButton = box->defaultButton() != nullptr ? box->defaultButton()->text() : QString();
            // Turns a label into its shortcut text: "&Annuler" gives "Alt+A".
            for (QAbstractButton *button : box->buttons())
                seen->accessKeys << QKeySequence::mnemonic(button->text()).toString();
            // The handler for the second dialog is armed before the question is answered, because
            // the key press in the switch below does not return until that dialog has closed.
            if (how == Answer::SaveUntitled || how == Answer::SaveDialogCancelled) {
                onNextModal([this, how, seen](QWidget *dialog) {
                    seen->saveDialog = qobject_cast<QFileDialog *>(dialog) != nullptr;
                    if (how == Answer::SaveUntitled)
                        typeNameAndAccept(dialog, doc(QStringLiteral("nouveau.rtf")));
                    else
                        QTest::keyClick(dialog, Qt::Key_Escape);
                });
            }
            // The document has a name, so saving goes straight to the file and the next modal
            // window is the error box.
            if (how == Answer::SaveFails)
                onNextModal([seen](QWidget *error) {
                    seen->errorBox = qobject_cast<QMessageBox *>(error) != nullptr;
                    QTest::keyClick(error, Qt::Key_Return);
                });
            switch (how) {
            case Answer::SaveNamed:
            case Answer::SaveUntitled:
            case Answer::SaveDialogCancelled:
            case Answer::SaveFails:
                QTest::keyClick(box, Qt::Key_Return); // the default button
                break;
            // Access keys need the box to be the active window, which a loaded
            // machine may give late: the buttons are clicked here, their access
            // keys checked below (and pressed for real end to end).
            case Answer::Discard: QVERIFY(clickButton(box, QStringLiteral("&Ne pas enregistrer"))); break;
            case Answer::Cancel: QVERIFY(clickButton(box, QStringLiteral("&Annuler"))); break;
            case Answer::Escape: QTest::keyClick(box, Qt::Key_Escape); break;
            case Answer::CloseBox: box->close(); break;
            }
        });
    }

    // Closes, quits, or runs New or Open (of autre.txt); true when it went on.
    bool act(Way way)
    {
        // Each way has its own sign of having gone on. The typed "mon texte" is in the editor
        // beforehand, so an empty text or "autre texte" can only come from New or Open having done
        // its work.
        switch (way) {
        case Way::Close: return w->close();
        // Whether the command ran does not tell whether the user cancelled, so the window's
        // visibility decides.
        case Way::Quit: run("FileExit2"); return !w->isVisible();
        case Way::New: run("FileNew1"); return editor()->toPlainText().isEmpty();
        case Way::Open: run("FileOpen1"); return editor()->toPlainText() == QStringLiteral("autre texte");
        }
        return false;
    }

private slots:
    void init()
    {
        // Written for each test, because cleanup() empties the folder.
        QVERIFY(writeBytes(doc(QStringLiteral("autre.txt")), "autre texte"));
        w = startedMainWindow();
        QVERIFY(w != nullptr);
        editor()->setFocus();
    }
    void cleanup()
    {
        // Drops handlers that never saw a dialog. Left armed, they would catch the first dialog of
        // the next test and write through references to locals that are gone.
        qDeleteAll(pendingWaits()->children());
        w.reset();
        QDir(home.path()).removeRecursively();
        // The folder itself was removed with its contents, and the next init() writes into it.
        QDir().mkpath(home.path());
    }
    // Runs once, after the last cleanup() has destroyed the window.
    void cleanupTestCase() { finalizeW2kMain(); }

    void eachWayAndAnswer_data()
    {
        QTest::addColumn<Way>("way");
        QTest::addColumn<Answer>("how");
        QTest::addColumn<bool>("goesOn");
        const std::pair<Way, const char *> ways[] = {
            {Way::Close, "close"}, {Way::Quit, "Quitter"}, {Way::New, "New"}, {Way::Open, "Open"}};
        // The flag tells whether the action goes on. It depends on the answer alone, so the same
        // eight answers are crossed with the four ways, giving 32 rows such as "close, save".
        const std::tuple<Answer, const char *, bool> answers[] = {
            {Answer::SaveNamed, "save", true},
            {Answer::SaveUntitled, "save untitled", true},
            {Answer::SaveDialogCancelled, "save dialog cancelled", false},
            {Answer::SaveFails, "save fails", false},
            {Answer::Discard, "don't save", true},
            {Answer::Cancel, "cancel", false},
            {Answer::Escape, "Escape", false},
            {Answer::CloseBox, "close box", false}};
        for (const auto &[way, wayName] : ways)
            for (const auto &[how, answerName, goesOn] : answers)
                QTest::addRow("%s, %s", wayName, answerName) << way << how << goesOn;
    }
    void eachWayAndAnswer()
    {
        QFETCH(Way, way);
        QFETCH(Answer, how);
        QFETCH(bool, goesOn);
        const bool named = how == Answer::SaveNamed || how == Answer::SaveFails;
        // For a failing save the file goes into a subfolder of its own, which can be removed
        // afterwards without touching autre.txt.
        const QString file =
            how == Answer::SaveFails ? doc(QStringLiteral("parti/nom.rtf")) : doc(QStringLiteral("nom.rtf"));
        if (named) {
            QDir().mkpath(QFileInfo(file).path());
            // Gives the still empty document its name. For SaveFails the folder is then deleted,
            // so the later save to the same path has nowhere to write.
            onNextModal([&](QWidget *dialog) { typeNameAndAccept(dialog, file); });
            QVERIFY(run("FileSaveAs1"));
            QCOMPARE(w->currentFile(), file);
            if (how == Answer::SaveFails)
                QVERIFY(QDir(QFileInfo(file).path()).removeRecursively());
        }
        QTest::keyClicks(editor(), QStringLiteral("mon texte"));
        QVERIFY(editor()->isModified());

        Seen seen;
        // Open shows its file dialog first and asks the question only once a file is chosen. The
        // answer is therefore armed inside the file dialog's handler, just before accepting; armed
        // earlier, it would catch the file dialog itself.
        if (way == Way::Open)
            onNextModal([&](QWidget *dialog) {
                answer(how, &seen);
                typeNameAndAccept(dialog, doc(QStringLiteral("autre.txt")));
            });
        else
            answer(how, &seen);
        // Returns only when all the dialogs have closed, so seen is complete from here on.
        QCOMPARE(act(way), goesOn);

        QVERIFY(seen.question);
        QCOMPARE(seen.caption, QStringLiteral("Karvelo Scrivane 2006"));
        // The question shows the bare file name, even for parti/nom.rtf, while currentFile() holds
        // the full path.
        const QString name = named ? QStringLiteral("nom.rtf") : QStringLiteral("Sans titre");
        QCOMPARE(seen.text, QStringLiteral("Voulez-vous enregistrer les modifications apportées à « %1 » ?").arg(name));
        QCOMPARE(seen.defaultButton, QStringLiteral("&Enregistrer"));
        // Sorted so that the comparison does not depend on the order in which the box lists its
        // buttons.
        seen.accessKeys.sort();
        QCOMPARE(seen.accessKeys, QStringList({"Alt+A", "Alt+E", "Alt+N"}));
        QCOMPARE(seen.saveDialog, how == Answer::SaveUntitled || how == Answer::SaveDialogCancelled);
        QCOMPARE(seen.errorBox, how == Answer::SaveFails);
        if (how == Answer::SaveNamed)
            QVERIFY(fileBytes(file).contains("mon texte"));
        if (how == Answer::SaveUntitled)
            QVERIFY(fileBytes(doc(QStringLiteral("nouveau.rtf"))).contains("mon texte"));
        if (!goesOn) {
            // Everything as it was: the window, the text, its name, its changes.
            QVERIFY(w->isVisible());
            QVERIFY(editor()->toPlainText().endsWith(QStringLiteral("mon texte")));
            QCOMPARE(w->currentFile(), named ? file : QStringLiteral("Sans titre"));
            QVERIFY(editor()->isModified());
        }
    }

    void anUnmodifiedDocumentAsksNothing_data()
    {
        QTest::addColumn<Way>("way");
        QTest::newRow("close") << Way::Close;
        QTest::newRow("Quitter") << Way::Quit;
        QTest::newRow("New") << Way::New;
        QTest::newRow("Open") << Way::Open;
    }
    void anUnmodifiedDocumentAsksNothing()
    {
        QFETCH(Way, way);
        QTest::keyClicks(editor(), QStringLiteral("texte"));
        // The typed text stays but no longer counts as a change, so the flag and not the content
        // must decide.
        editor()->setModified(false);
        // The handlers below are a safety net: an unexpected question is noted and dismissed with
        // Escape, and the test fails instead of hanging.
        bool asked = false;
        // With Open the first modal window is the expected file dialog; only a second one would be
        // the question.
        if (way == Way::Open)
            onNextModal([&](QWidget *dialog) {
                onNextModal([&](QWidget *box) {
                    asked = true;
                    QTest::keyClick(box, Qt::Key_Escape);
                });
                typeNameAndAccept(dialog, doc(QStringLiteral("autre.txt")));
            });
        else
            onNextModal([&](QWidget *box) {
                asked = true;
                QTest::keyClick(box, Qt::Key_Escape);
            });
        QVERIFY(act(way));
        QVERIFY(!asked);
    }

    // Cancelling the open dialog asks nothing and changes nothing.
    void cancellingTheOpenDialogAsksNothing()
    {
        QTest::keyClicks(editor(), QStringLiteral("texte"));
        int modals = 0;
        onNextModal([&](QWidget *dialog) {
            ++modals;
            onNextModal([&](QWidget *box) {
                ++modals;
                QTest::keyClick(box, Qt::Key_Escape);
            });
            QTest::keyClick(dialog, Qt::Key_Escape);
        });
        // The command counts as executed even though its dialog was cancelled.
        QVERIFY(run("FileOpen1"));
        // Leaves time for a late box to appear and be counted before the total is checked.
        QTest::qWait(50);
        QCOMPARE(modals, 1);
        QVERIFY(editor()->isModified());
    }
};

QTEST_MAIN(TestUnsavedChanges)
#include "tst_unsavedchanges.moc"
