// The command table on the real main window: menus and their access keys,
// shortcut routing, idle refresh of the commands, hints and tool tips.
#include "CommandList.h"
#include "IdleWork.h"
#include "RichEdit.h"
#include "W2kMain.h"
#include "WindowTest.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTest>
#include <QToolButton>

using namespace scrivane;

// Each test drives a freshly started main window with real key presses or triggered entries. A
// command keeps the enabled and checked state, and the menu entry and tool button tied to it have
// to show the same, so tests often check one action in two or three places. The small helpers find
// these objects by name.
class TestCommands : public QObject {
    Q_OBJECT

    std::unique_ptr<Tscrivane> w;

    // Returns the command from the action list. It is a different object from the menu entry that
    // entry() finds, as the command "RichEditBold1" and the entry "Gras1" show.
    QAction *command(const char *name) { return w->ActionList1().command(QLatin1String(name)); }
    QWidget *child(const char *name) { return w->findChild<QWidget *>(QLatin1String(name)); }
    QAction *entry(const char *name) { return w->findChild<QAction *>(QLatin1String(name)); }
    QMenu *menu(const char *name) { return w->findChild<QMenu *>(QLatin1String(name)); }
    // Runs the idle work at once instead of waiting for the event loop. Commands catch up with the
    // editor there, so a test calls this after a change and before it checks their state.
    void idle() { w->idleWork().run(); }
    void focusSizeBox()
    {
        child("ComboBox1")->setFocus();
        // The focus may arrive only after events have been handled. The idle work has to come
        // after that, because it decides by the focus which commands are enabled.
        QVERIFY(QTest::qWaitFor([&] { return child("ComboBox1")->hasFocus(); }));
        idle();
    }

private slots:
    void init()
    {
        w = testing::startedMainWindow();
        QVERIFY(w != nullptr);
        // The editor commands depend on the editor having the focus, so each test begins with it
        // there and with the commands refreshed once.
        w->RichEdit1()->setFocus();
        idle();
    }
    // Without this, the assignment in init() would destroy the old window only after the next one
    // had been built, and the two could compete for the focus.
    void cleanup() { w.reset(); }

    void menusShowAccessKeysAndShortcuts()
    {
        QStringList bar;
        for (QAction *a : w->MainMenu1()->actions())
            bar << a->text();
        // "Format du texte" has o for its key because "&Fichier" already holds F.
        QCOMPARE(bar, QStringList({"&Fichier", "&Edition", "&Recherche", "F&ormat du texte", "&Aide"}));
        QCOMPARE(entry("FileSaveAsItem")->text(), QStringLiteral("En&registrer le document texte sous..."));
        // The shortcut is the entry's own, which the menu shows after its caption.
        QCOMPARE(entry("Imprimmer1")->text(), QStringLiteral("&Imprimer le document"));
        QCOMPARE(entry("Imprimmer1")->shortcut(), QKeySequence(QStringLiteral("Ctrl+P")));
        QCOMPARE(entry("Chercher1")->text(), QStringLiteral("&Chercher..."));
        QCOMPARE(entry("Chercher1")->shortcut(), QKeySequence(QStringLiteral("Ctrl+F")));
        // Within this menu C belongs to "&Chercher...", so the second entry moves on to h.
        QCOMPARE(entry("Remplacer1")->text(), QStringLiteral("C&hercher et Remplacer"));
        QCOMPARE(entry("FileExitItem")->text(), QStringLiteral("&Quitter"));
        QCOMPARE(entry("outslectionner1")->text(), QStringLiteral("&Tout sélectionner"));
        QCOMPARE(entry("outslectionner1")->shortcut(), QKeySequence(QStringLiteral("Ctrl+A")));
        QCOMPARE(entry("HelpAboutItem")->statusTip(), QStringLiteral("A propos de Karvelo Scrivane 4 !"));
        QCOMPARE(entry("Imprimmer1")->statusTip(), QStringLiteral("Print current file"));
        QCOMPARE(menu("File1")->menuAction()->statusTip(), QStringLiteral("Commandes liées aux fichiers"));
        QVERIFY(!entry("Imprimmer1")->icon().isNull());
    }

    void altKeysOpenMenus()
    {
        // The key is sent to the window rather than to the menu bar, so this also shows that the
        // marks on the bar work from anywhere in the window.
        QTest::keyClick(w.get(), Qt::Key_R, Qt::AltModifier);
        QTRY_COMPARE(QApplication::activePopupWidget(), menu("Recherche1"));
        QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
        // The receiver is looked up again because the first Escape may already have closed the
        // popup.
        QTest::keyClick(QApplication::activePopupWidget() ? QApplication::activePopupWidget() : w.get(),
                        Qt::Key_Escape);
        QTRY_COMPARE(QApplication::activePopupWidget(), nullptr);
        // Alt+O and not Alt+F, in keeping with the keys checked in the test above.
        QTest::keyClick(w.get(), Qt::Key_O, Qt::AltModifier);
        QTRY_COMPARE(QApplication::activePopupWidget(), menu("Formatdutexte1"));
        QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
    }

    void idleRefreshFollowsTheEditor()
    {
        // The document is still empty, so there is nothing selected to cut or copy, and the tool
        // button is grey as well.
        QVERIFY(!command("EditCut1")->isEnabled());
        QVERIFY(!command("EditCopy1")->isEnabled());
        QVERIFY(!child("ToolButton7")->isEnabled());
        QTest::keyClicks(w->RichEdit1(), QStringLiteral("Bonjour"));
        w->RichEdit1()->selectAll();
        // Typing and selecting changed the editor; the commands are checked only after the idle
        // work has read its new state.
        idle();
        QVERIFY(command("EditCut1")->isEnabled());
        QVERIFY(child("ToolButton8")->isEnabled());
        QVERIFY(command("RichEditBold1")->isEnabled());
        QVERIFY(command("SearchFind1")->isEnabled());

        focusSizeBox();
        // The text is still selected, but the focus has left the editor, and that alone must turn
        // its commands off.
        for (const char *greyed : {"EditCut1", "EditCopy1", "EditPaste1", "SearchFind1", "RichEditBold1",
                                   "RichEditItalic1", "RichEditAlignLeft1", "RichEditBullets1"})
            QVERIFY2(!command(greyed)->isEnabled(), greyed);
        // The file commands act on the document as a whole and do not depend on where the focus
        // is.
        for (const char *enabled : {"FileNew1", "FileOpen1", "FileSave1", "FileSend1", "Fileprint", "FileExit2"})
            QVERIFY2(command(enabled)->isEnabled(), enabled);
        // The button goes grey together with its command, "RichEditBold1".
        QVERIFY(!child("ToolButton15")->isEnabled());
    }

    // Each entry of the Edition and "Format du texte" menus, as the open menu
    // shows it, with or without a selection, with or without text on the clipboard.
    void openMenusShowWhatTheCommandsAllow_data()
    {
        // The two columns are independent, so the four rows cover each combination of selection
        // and clipboard.
        QTest::addColumn<bool>("selection");
        QTest::addColumn<bool>("clipboardText");
        QTest::newRow("caret, empty clipboard") << false << false;
        QTest::newRow("caret, text on the clipboard") << false << true;
        QTest::newRow("selection, empty clipboard") << true << false;
        QTest::newRow("selection, text on the clipboard") << true << true;
    }
    void openMenusShowWhatTheCommandsAllow()
    {
        QFETCH(bool, selection);
        QFETCH(bool, clipboardText);
        QTest::keyClicks(w->RichEdit1(), QStringLiteral("Bonjour"));
        // Without this step the caret stays behind the typed text and nothing is selected.
        if (selection)
            w->RichEdit1()->selectAll();
        if (clipboardText)
            QApplication::clipboard()->setText(QStringLiteral("presse-papiers"));
        else
            QApplication::clipboard()->clear();
        // Cutting and copying follow the selection and pasting follows the clipboard; the first
        // and last entries are on in all four rows.
        const QList<std::pair<const char *, bool>> edition = {
            {"Revenirenarrire1", true},   {"CutItem", selection},    {"CopyItem", selection},
            {"PasteItem", clipboardText}, {"outslectionner1", true},
        };
        // No idle() is called after the changes above, so the entries have to be up to date by the
        // time the menu is open.
        QTest::keyClick(w.get(), Qt::Key_E, Qt::AltModifier);
        QTRY_COMPARE(QApplication::activePopupWidget(), menu("Edit1"));
        for (const auto &[name, enabled] : edition)
            QVERIFY2(entry(name)->isEnabled() == enabled, name);
        if (clipboardText) { // the entry pastes
            entry("PasteItem")->trigger();
            // Only the end is compared, so that one check fits both rows: at the caret the text
            // becomes "Bonjourpresse-papiers", while a selection is replaced and leaves
            // "presse-papiers".
            QVERIFY(w->RichEdit1()->toPlainText().endsWith(QStringLiteral("presse-papiers")));
        }
        // The first Escape leaves the menu bar active, the second goes back to the text.
        QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
        QTest::keyClick(QApplication::activePopupWidget() ? QApplication::activePopupWidget() : w->MainMenu1(),
                        Qt::Key_Escape);
        QTRY_COMPARE(QApplication::activePopupWidget(), nullptr);
        // The format commands are off while the focus is elsewhere, so the next menu must not be
        // opened before the editor has it back.
        QTRY_VERIFY(w->RichEdit1()->hasFocus());
        QTest::keyClick(w.get(), Qt::Key_O, Qt::AltModifier);
        QTRY_COMPARE(QApplication::activePopupWidget(), menu("Formatdutexte1"));
        // Formatting is possible at a bare caret too, so these entries are enabled in all four
        // rows.
        for (const char *name :
             {"Gras1", "Italique1", "Soulign1", "N6", "Alignergauche1", "Centrer1", "Alignerdroite1", "Puces1"})
            QVERIFY2(entry(name)->isEnabled(), name);
        QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
        QTRY_COMPARE(QApplication::activePopupWidget(), nullptr);
    }

    void editorKeysDoNothingInTheSizeBox()
    {
        QApplication::clipboard()->setText(QStringLiteral("presse-papiers"));
        QTest::keyClicks(w->RichEdit1(), QStringLiteral("texte"));
        focusSizeBox();
        auto *size = static_cast<QComboBox *>(child("ComboBox1"));
        // With "8" selected, a key that got through would leave a trace: copying would put "8" on
        // the clipboard, cutting would empty the box and pasting would overwrite the size.
        size->lineEdit()->selectAll();
        // The keys go to whichever widget has the focus, the way a user's key presses would.
        for (Qt::Key key : {Qt::Key_C, Qt::Key_X, Qt::Key_V, Qt::Key_Z, Qt::Key_A})
            QTest::keyClick(QApplication::focusWidget(), key, Qt::ControlModifier);
        QCOMPARE(size->currentText(), QStringLiteral("8"));
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("presse-papiers"));
        // The shortcuts must not reach the editor behind the box either: the typed text is neither
        // undone, cut nor added to.
        QCOMPARE(w->RichEdit1()->toPlainText(), QStringLiteral("texte"));
    }

    void ctrlBFlipsBoldOnce()
    {
        QTest::keyClicks(w->RichEdit1(), QStringLiteral("gras"));
        w->RichEdit1()->selectAll();
        // The shortcut must act a single time. If both the editor and the command answered the
        // same press, bold would go on and off again, and the next check would fail.
        QTest::keyClick(w->RichEdit1(), Qt::Key_B, Qt::ControlModifier);
        QVERIFY(w->RichEdit1()->selectionStyle().bold);
        QVERIFY(command("RichEditBold1")->isChecked());
        // The refresh reads the state back from the selection. It must confirm the check mark that
        // the key press has set, not clear or flip it.
        idle();
        QVERIFY(command("RichEditBold1")->isChecked());
        QVERIFY(static_cast<QToolButton *>(child("ToolButton15"))->isChecked());
        // A second press takes bold off again, so the command really toggles and does not merely
        // set.
        QTest::keyClick(w->RichEdit1(), Qt::Key_B, Qt::ControlModifier);
        QVERIFY(!w->RichEdit1()->selectionStyle().bold);
    }

    void menuEntryFlipsItsCommandOnce()
    {
        QTest::keyClicks(w->RichEdit1(), QStringLiteral("gras"));
        w->RichEdit1()->selectAll();
        // The entry and its command are separate actions kept in step. A change passed back and
        // forth between them would flip bold twice and leave all three checks below false.
        entry("Gras1")->trigger();
        QVERIFY(command("RichEditBold1")->isChecked());
        QVERIFY(entry("Gras1")->isChecked());
        QVERIFY(w->RichEdit1()->selectionStyle().bold);
    }

    void f1AndF3DoNothing()
    {
        QTest::keyClicks(w->RichEdit1(), QStringLiteral("abc"));
        // Neither key may open a dialog, take the focus to another window or put anything into the
        // text; the three checks below cover one of these each.
        QTest::keyClick(w->RichEdit1(), Qt::Key_F1);
        QTest::keyClick(w->RichEdit1(), Qt::Key_F3);
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
        QCOMPARE(QApplication::activeWindow(), w.get());
        QCOMPARE(w->RichEdit1()->toPlainText(), QStringLiteral("abc"));
    }

    void hintsGoToTheStatusBar()
    {
        QWidget *newButton = child("ToolButton1");
        QCOMPARE(newButton->toolTip(), QStringLiteral("Nouveau"));
        // The pointer itself is placed over the button and a move event is sent too; the hint is
        // expected in the status bar after the idle work has run.
        QCursor::setPos(newButton->mapToGlobal(newButton->rect().center()));
        QTest::mouseMove(newButton);
        idle();
        QCOMPARE(w->statusBar()->currentMessage(), QStringLiteral("Créer un nouveau fichier"));

        QWidget *printButton = child("ToolButton11");
        // The tool tip and the status bar hint are separate texts: this button has no tip but
        // still has a hint, whereas "ToolButton1" has both.
        QCOMPARE(printButton->toolTip(), QString());
        QCOMPARE(hintOfControl(printButton), QStringLiteral("Imprime le document en cours..."));
        // The boxes and the format buttons show no tool tip.
        QCOMPARE(child("ToolButton15")->toolTip(), QString());
        QCOMPARE(child("ComboBox1")->toolTip(), QString());
        QCOMPARE(static_cast<QWidget *>(w->RichEdit1())->toolTip(), QString());
    }
};

QTEST_MAIN(TestCommands)
#include "tst_commands.moc"
