// The find and replace dialogs, driven for real on the main window.
#include "CommandList.h"
#include "IdleWork.h"
#include "RichEdit.h"
#include "RichEditSearch.h"
#include "SearchDialogs.h"
#include "W2kMain.h"
#include "WindowTest.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

using namespace scrivane;

// QtTest calls init() before and cleanup() after each test function and each data row, so every
// run has a new window and the same sentence in the editor. The helpers act on that window and are
// valid only between the two calls.
class TestSearch : public QObject {
    Q_OBJECT

    std::unique_ptr<Tscrivane> w;
    // One "title|text" entry for each message box the timer has closed, oldest first.
    QStringList boxes;
    QTimer boxPoll;

    RichEdit *editor() { return w->RichEdit1(); }
    QAction *command(const char *name) { return w->ActionList1().command(QLatin1String(name)); }
    template <typename T = QWidget> T *in(QWidget *dialog, const char *name)
    {
        // Null when the dialog has no such control of type T; replaceCases() uses this to show
        // that the "up" button is absent.
        return dialog->findChild<T *>(QLatin1String(name));
    }
    void click(QWidget *dialog, const char *button)
    {
        QTest::mouseClick(in<QPushButton>(dialog, button), Qt::LeftButton);
    }
    void type(QWidget *dialog, const char *field, const QString &text)
    {
        // The old text is cleared first, since keyClicks() would add to it. Real key events also
        // pass through the field's own input handling, unlike setText().
        auto *edit = in<QLineEdit>(dialog, field);
        edit->clear();
        QTest::keyClicks(edit, text);
    }
    void select(int start, int length)
    {
        QTextCursor c(editor()->document());
        c.setPosition(start);
        // KeepAnchor leaves the anchor at start while the position moves, which selects the range.
        // A length of 0 just places the insertion point.
        c.setPosition(start + length, QTextCursor::KeepAnchor);
        editor()->setTextCursor(c);
    }
    // Runs the command, then returns the visible search dialog, or null if none is showing. Closed
    // dialogs remain children of the window, so visibility has to be checked.
    SearchDialog *open(const char *commandName)
    {
        w->ActionList1().execute(command(commandName));
        SearchDialog *dialog = nullptr;
        for (SearchDialog *d : w->findChildren<SearchDialog *>())
            if (d->isVisible())
                dialog = d;
        return dialog;
    }

private slots:
    void init()
    {
        w = testing::startedMainWindow();
        QVERIFY(w != nullptr);
        editor()->setFocus();
        // The tests count on these positions: "chat" at 3, "Chat" at 14, "CHAT" at 23, and "le" in
        // either case at 0, 11, 20 and 31.
        editor()->setPlainText(QStringLiteral("Le chat et le Chat, le CHAT et le rat."));
        boxes.clear();
        // A modal message box would hold up the click that caused it for ever. The timer still
        // fires in the box's event loop, so it records the box and presses OK, and the click
        // returns.
        connect(&boxPoll, &QTimer::timeout, this, [this] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                boxes << box->windowTitle() + QLatin1Char('|') + box->text();
                box->button(QMessageBox::Ok)->click();
            }
        });
        boxPoll.start(10);
    }
    void cleanup()
    {
        boxPoll.stop();
        // The timer belongs to the test object and outlives the window. init() connects it anew
        // each time, so without this the connections would pile up.
        boxPoll.disconnect();
        w.reset();
    }

    // Each access key of a dialog belongs to one control: Alt+R was both
    // « Rechercher » and « Remplacer ».
    void eachAccessKeyOnce_data()
    {
        QTest::addColumn<QString>("command");
        QTest::newRow("find") << QStringLiteral("SearchFind1");
        QTest::newRow("replace") << QStringLiteral("SearchReplace1");
    }
    void eachAccessKeyOnce()
    {
        QFETCH(QString, command);
        // The temporary byte array lives until the whole statement ends, so the pointer stays
        // valid while open() runs. The local command hides the member function of that name here.
        SearchDialog *dialog = open(command.toLatin1().constData());
        QVERIFY(dialog != nullptr);
        QStringList keys;
        const auto keyOf = [&keys](const QString &text) {
            // Finds an ampersand followed by another character and keeps that character in lower
            // case, as access keys ignore case. In "Re&mplacer" at is 2 and the key is "m"; a text
            // without one adds nothing.
            const qsizetype at = text.indexOf(QRegularExpression(QStringLiteral("&[^&]")));
            if (at >= 0)
                keys << text.mid(at + 1, 1).toLower();
        };
        // This covers push buttons, check boxes and radio buttons alike. Labels are not buttons,
        // so they are gathered separately below.
        for (const QAbstractButton *button : dialog->findChildren<QAbstractButton *>())
            keyOf(button->text());
        for (const QLabel *label : dialog->findChildren<QLabel *>())
            keyOf(label->text());
        QStringList repeated;
        for (const QString &key : keys)
            if (keys.count(key) > 1 && !repeated.contains(key))
                repeated << key;
        QVERIFY2(repeated.isEmpty(), qPrintable(keys.join(u' ')));
        dialog->close();
    }

    void findDialogSelectsAndKeepsTheFocus()
    {
        SearchDialog *find = open("SearchFind1");
        QVERIFY(find != nullptr);
        QVERIFY(!find->isModal());
        type(find, "findText", QStringLiteral("chat"));
        click(find, "findNext");
        QCOMPARE(editor()->textCursor().selectionStart(), 3);
        QCOMPARE(editor()->textCursor().selectedText(), QStringLiteral("chat"));
        click(find, "findNext");
        QCOMPARE(editor()->textCursor().selectionStart(), 14); // "Chat", case ignored
        in<QCheckBox>(find, "matchCase")->setChecked(true);
        // The search goes on from the end of "Chat" at 18. "CHAT" at 23 no longer matches and the
        // search does not wrap round to 3, so the message appears.
        click(find, "findNext");
        QCOMPARE(boxes, QStringList({"Karvelo Scrivane 2006|Texte non trouvé : \"chat\""}));
        QCOMPARE(editor()->textCursor().selectionStart(), 14); // unchanged
        // The search commands stay enabled while the dialog is active.
        w->ActionList1().refresh(command("SearchFind1"));
        QVERIFY(command("SearchFind1")->isEnabled());
        // Upwards from here.
        in<QCheckBox>(find, "matchCase")->setChecked(false);
        in<QRadioButton>(find, "up")->setChecked(true);
        click(find, "findNext");
        QCOMPARE(editor()->textCursor().selectionStart(), 3);
    }

    void dialogIsModelessAndKeepsItsSettings()
    {
        SearchDialog *find = open("SearchFind1");
        type(find, "findText", QStringLiteral("rat"));
        in<QCheckBox>(find, "wholeWord")->setChecked(true);
        editor()->moveCursor(QTextCursor::End);
        // Typing reaches the text while the dialog is still open, which a modal dialog would
        // prevent.
        QTest::keyClicks(editor(), QStringLiteral(" Fin"));
        QVERIFY(editor()->toPlainText().endsWith(QStringLiteral("rat. Fin")));
        find->close();
        SearchDialog *again = open("SearchFind1");
        // Closing only hides the dialog: the same object comes back, and with it the find text and
        // options.
        QCOMPARE(again, find);
        QCOMPARE(again->findText(), QStringLiteral("rat"));
        QVERIFY(again->options().wholeWord);
        QCOMPARE(in<QLineEdit>(again, "findText")->maxLength(), 255);
    }

    void findNextRepeatsTheLastSearch()
    {
        editor()->setFocus();
        w->idleWork().run();
        w->ActionList1().refresh(command("SearchFindNext1"));
        QVERIFY(!command("SearchFindNext1")->isEnabled()); // no find text yet
        SearchDialog *find = open("SearchFind1");
        type(find, "findText", QStringLiteral("le"));
        find->close();
        // The dialog had been the active window. The main window must be active again for F3 to
        // reach its shortcut.
        QApplication::setActiveWindow(w.get());
        editor()->setFocus();
        select(0, 0);
        QTest::keyClick(editor(), Qt::Key_F3);
        // From 0 the first match is "Le" itself, case ignored; the second search starts after it
        // at 2 and finds "le" at 11.
        QCOMPARE(editor()->textCursor().selectionStart(), 0); // "Le"
        QTest::keyClick(editor(), Qt::Key_F3);
        QCOMPARE(editor()->textCursor().selectionStart(), 11);
    }

    void replaceCases()
    {
        SearchDialog *replace = open("SearchReplace1");
        QVERIFY(in(replace, "up") == nullptr); // always down
        type(replace, "findText", QStringLiteral("chat"));
        type(replace, "replaceText", QStringLiteral("chien"));
        // Nothing selected: the next occurrence is replaced at once.
        select(0, 0);
        click(replace, "replace");
        QCOMPARE(editor()->toPlainText(), QStringLiteral("Le chien et le Chat, le CHAT et le rat."));
        // A selection differing only in case is replaced even with match case on,
        // then the next match is selected.
        in<QCheckBox>(replace, "matchCase")->setChecked(true);
        // "chien" is one letter longer than "chat", so "Chat" has moved from 14 to 15.
        select(15, 4);
        click(replace, "replace");
        QCOMPARE(editor()->toPlainText(), QStringLiteral("Le chien et le chien, le CHAT et le rat."));
        // Undo brings the replaced text back, one replacement at a time.
        editor()->undo();
        QCOMPARE(editor()->toPlainText(), QStringLiteral("Le chien et le Chat, le CHAT et le rat."));
    }

    void replaceAllCases()
    {
        SearchDialog *replace = open("SearchReplace1");
        type(replace, "findText", QStringLiteral("chat"));
        type(replace, "replaceText", QStringLiteral("chat noir"));
        // A selection differing in case is left alone; the search starts after it.
        select(14, 4);
        click(replace, "replaceAll");
        QCOMPARE(editor()->toPlainText(), QStringLiteral("Le chat et le Chat, le chat noir et le rat."));
        editor()->undo(); // one undo step for the whole replace-all
        QCOMPARE(editor()->toPlainText(), QStringLiteral("Le chat et le Chat, le CHAT et le rat."));
        // From the start, each occurrence once although the replacement holds the find text.
        select(0, 0);
        // The search must resume after each inserted text. Resuming inside it would find the
        // "chat" of "chat noir" again without end.
        click(replace, "replaceAll");
        const QString replaced = QStringLiteral("Le chat noir et le chat noir, le chat noir et le rat.");
        QCOMPARE(editor()->toPlainText(), replaced);
        // The insertion point stands after the last text inserted.
        QCOMPARE(editor()->textCursor().position(), replaced.lastIndexOf(QStringLiteral("chat noir")) + 9);
        type(replace, "findText", QStringLiteral("souris"));
        click(replace, "replaceAll");
        QCOMPARE(boxes.last(), QStringLiteral("Karvelo Scrivane 2006|Texte non trouvé : \"souris\""));
    }

    void findFirstStartsAtTheBeginning()
    {
        // From 30 the next "le" would be at 31, so a match at 0 shows that this search ignores the
        // insertion point.
        select(30, 0);
        SearchDialog *first = w->search().findFirstDialog();
        first->setFindText(QStringLiteral("le"));
        QVERIFY(w->search().search(first));
        QCOMPARE(editor()->textCursor().selectionStart(), 0);
    }

    void emptyEditorGreysTheSearchCommands()
    {
        editor()->clear();
        for (const char *name : {"SearchFind1", "SearchReplace1", "SearchFindFirst1", "EditSelectAll1"}) {
            // The enabled state is worked out by refresh(), so it is called before each check
            // instead of relying on the state left from when there was text.
            w->ActionList1().refresh(command(name));
            QVERIFY2(!command(name)->isEnabled(), name);
        }
    }
};

QTEST_MAIN(TestSearch)
#include "tst_search.moc"
