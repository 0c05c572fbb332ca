/*
 * Drives the application's main window, with its menus, tool bars, lists and editor, and compares
 * what it shows with expected values. Each window test builds its own Tscrivane on the stack, so
 * no state passes from one to the next. Tests of the described look stop after the constructor;
 * those that need a ready document call FormCreate() next, and show() and a wait for exposure or
 * activation follow where popups, geometry or focus matter. Widgets are reached by object name
 * through find(). The font list test needs no window and calls buildFontList() directly.
 */
#include "CommandList.h"
#include "FontList.h"
#include "RichEdit.h"
#include "W2kMain.h"

#include "CompletingComboBox.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace scrivane;

class TestMainWindow : public QObject {
    Q_OBJECT

    template <typename T = QWidget> T *find(Tscrivane &w, const char *name)
    {
        // Searches all descendants, not just direct children, and gives null when none has both
        // this name and type T. Renaming a widget therefore breaks the tests that look it up.
        return w.findChild<T *>(QLatin1String(name));
    }

    // Lists direct children in the order children() holds them, which is the order of creation
    // unless a widget was raised, lowered or given a new parent. Layouts and actions are children
    // too, hence the isWidgetType() filter.
    static QStringList childNames(QWidget *parent)
    {
        QStringList names;
        for (QObject *child : parent->children())
            if (child->isWidgetType())
                names << child->objectName();
        return names;
    }

private slots:
    // The format tool bar's lists open with every item whole: 16 pixels high
    // at least, in the box's font, no name cut short ("Bleu marine"), the
    // short lists (sizes, colours) without a scroll bar.
    void theDropDownListsShowTheirItemsWhole()
    {
        Tscrivane w;
        w.FormCreate();
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        for (const char *name : {"ComboBox1", "ColorBox1", "ComboBox2"}) {
            auto *box = find<QComboBox>(w, name);
            box->showPopup();
            QAbstractItemView *list = box->view();
            // The popup may take some turns of the event loop to appear, so this polls instead of
            // checking once.
            QTRY_VERIFY(list->isVisible());
            const QFontMetrics metrics(list->font());
            QCOMPARE(list->font(), box->font());
            // At most 40 rows are measured, which bounds the time spent on a long font list.
            for (int row = 0; row < std::min(box->count(), 40); ++row) {
                const QModelIndex item = box->model()->index(row, 0);
                // visualRect() answers in viewport coordinates, so the row is brought into view
                // before it is measured.
                list->scrollTo(item);
                const QRect shown = list->visualRect(item);
                QVERIFY2(shown.height() >= 16, qPrintable(QStringLiteral("%1 %2").arg(name).arg(row)));
                // An item needs the width of its text plus, if it has an icon, the icon's: a 60
                // pixel text beside a 16 pixel icon needs 76. Margins are not counted.
                const int needed = metrics.horizontalAdvance(box->itemText(row)) +
                                   (box->itemIcon(row).isNull() ? 0 : box->iconSize().width());
                QVERIFY2(needed <= list->viewport()->width(), qPrintable(box->itemText(row)));
            }
            if (box->count() <= 24)
                QVERIFY2(!list->verticalScrollBar()->isVisible(), name);
            box->hidePopup();
        }
    }

    void formCreateResetsTheDocument()
    {
        Tscrivane w;
        // The constructor leaves the editor with its own name as text; FormCreate() is what
        // empties it, so both states are checked in this order.
        QCOMPARE(w.RichEdit1()->toPlainText(), QStringLiteral("RichEdit1")); // as described
        w.FormCreate();
        QCOMPARE(w.RichEdit1()->toPlainText(), QString());
        // Emptying the text must not count as an edit, or a new document would start out as
        // modified.
        QVERIFY(!w.RichEdit1()->isModified());
        QCOMPARE(w.currentFile(), QStringLiteral("Sans titre"));
        auto *family = find<QComboBox>(w, "ComboBox2");
        QCOMPARE(family->currentText(), QStringLiteral("Arial"));
        QVERIFY(family->findText(QStringLiteral("Default")) >= 0);
        QCOMPARE(find<QComboBox>(w, "ComboBox1")->currentText(), QStringLiteral("8"));
        QCOMPARE(find<QComboBox>(w, "ColorBox1")->currentText(), QStringLiteral("Noir"));
    }

    void windowSettings()
    {
        Tscrivane w;
        QCOMPARE(w.windowTitle(), QStringLiteral(":: Karvelo :: Scrivane Edition 2006"));
        QCOMPARE(w.pos(), QPoint(208, 105));
        QCOMPARE(w.width(), 785);
        // The window's height includes the menu bar, whose height varies with style and font.
        // Taking it off leaves the fixed 567 pixels below it.
        QCOMPARE(w.height() - w.menuBar()->sizeHint().height(), 567);
        QVERIFY(!w.windowIcon().isNull());
        QCOMPARE(w.RichEdit1()->contextMenuPolicy(), Qt::NoContextMenu);
        QCOMPARE(w.RichEdit1()->font().family(), QStringLiteral("Arial"));
        QCOMPARE(w.RichEdit1()->font().pointSize(), 10);
        // tabOrder() depends on this setting: without it the editor would insert a tab character
        // and keep the focus.
        QVERIFY(w.RichEdit1()->tabChangesFocus());
        QCOMPARE(w.RichEdit1()->lineWrapMode(), QTextEdit::WidgetWidth);
    }

    void toolBarsHoldTheirItemsInOrder()
    {
        Tscrivane w;
        // The numbers in the names do not follow the positions: ToolButton11 stands between 4 and
        // 5, and the last three run 14, 13, 12.
        QCOMPARE(childNames(find(w, "ToolBar1")),
                 QStringList({"ToolButton1", "ToolButton2", "ToolButton3", "ToolButton4", "ToolButton11", "ToolButton5",
                              "ToolButton6", "ToolButton7", "ToolButton8", "ToolButton9", "ToolButton10",
                              "ToolButton14", "ToolButton13", "ToolButton12"}));
        QCOMPARE(childNames(find(w, "ToolBar2")),
                 QStringList({"ComboBox2", "ComboBox1", "ColorBox1", "ToolButton15", "ToolButton16", "ToolButton17",
                              "ToolButton18", "ToolButton19", "ToolButton20", "ToolButton21", "ToolButton22",
                              "ToolButton23", "ToolButton24", "ToolButton25", "Button1"}));
        QCOMPARE(find(w, "ToolBar2")->height(), 33);
        QCOMPARE(find(w, "Button1")->geometry(), QRect(513, 2, 96, 22));
        QCOMPARE(find<QPushButton>(w, "Button1")->text(), QStringLiteral("Lire le texte"));
        QCOMPARE(find(w, "Splitter1")->width(), 3);
        QVERIFY(find(w, "StatusBar1") != nullptr);
        QVERIFY(find(w, "Agent1") != nullptr);
        // The window is never shown here, so isVisible() would be false for any child.
        // isVisibleTo() tells whether the widget would appear once the window does.
        QVERIFY(!find(w, "Agent1")->isVisibleTo(&w));
        // Every button shows a picture of its image list.
        for (QToolButton *button : w.findChildren<QToolButton *>())
            QVERIFY2(!button->icon().isNull(), qPrintable(button->objectName()));
    }

    void commandTableInOrder()
    {
        Tscrivane w;
        QStringList names;
        for (QAction *command : w.ActionList1().commands())
            names << command->objectName();
        // The count, the first, the eleventh (index 10) and the last name pin the table down; a
        // command added or removed shows up in the count.
        QCOMPARE(names.size(), 28);
        QCOMPARE(names.first(), QStringLiteral("HelpAbout1"));
        QCOMPARE(names.at(10), QStringLiteral("Fileprint"));
        QCOMPARE(names.last(), QStringLiteral("FontEdit1"));
        QAction *newCommand = w.ActionList1().command(QStringLiteral("FileNew1"));
        // The ampersand marks N as the access key in the menu; the tool tip below carries the same
        // word without it.
        QCOMPARE(newCommand->text(), QStringLiteral("&Nouveau"));
        QCOMPARE(newCommand->shortcut(), QKeySequence(QStringLiteral("Ctrl+N")));
        QCOMPARE(newCommand->statusTip(), QStringLiteral("Créer un nouveau fichier"));
        QCOMPARE(newCommand->toolTip(), QStringLiteral("Nouveau"));
    }

    void tabOrder()
    {
        Tscrivane w;
        w.FormCreate();
        w.show();
        // Focus moves only within the active window, so it is activated and waited for before the
        // first key.
        QApplication::setActiveWindow(&w);
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QCOMPARE(QApplication::focusWidget(), w.RichEdit1());
        QTest::keyClick(w.RichEdit1(), Qt::Key_Tab);
        auto *size = find<QComboBox>(w, "ComboBox1");
        QVERIFY(size->hasFocus());
        // Keys go to whichever widget has the focus, so each step starts where the last one ended.
        // The ring is editor, ComboBox1, ComboBox2, ColorBox1, Button1, editor, which is not the
        // left to right order of the tool bar.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QVERIFY(find<QComboBox>(w, "ComboBox2")->hasFocus());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QVERIFY(find<QComboBox>(w, "ColorBox1")->hasFocus());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QVERIFY(find(w, "Button1")->hasFocus());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), w.RichEdit1());
        QTest::keyClick(w.RichEdit1(), Qt::Key_Tab);
        // Qt reports Shift+Tab as Key_Backtab with the Shift modifier. One step forward and one
        // back must end in the editor again.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), w.RichEdit1());
        // Tab never lands in the text.
        QCOMPARE(w.RichEdit1()->toPlainText(), QString());
    }

    void splitterResizesNothing()
    {
        Tscrivane w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        const QRect before = w.RichEdit1()->geometry();
        QWidget *strip = find(w, "Splitter1");
        // The strip is 3 pixels wide, so x = 1 lies inside it; the move to x = 60 is a drag of 59
        // pixels that must leave the editor's geometry as it was.
        QTest::mousePress(strip, Qt::LeftButton, {}, QPoint(1, 20));
        QTest::mouseMove(strip, QPoint(60, 20));
        QTest::mouseRelease(strip, Qt::LeftButton, {}, QPoint(60, 20));
        QCOMPARE(w.RichEdit1()->geometry(), before);
    }

    // With unsaved changes a question comes first (tst_unsavedchanges).
    void quitClosesAnUnmodifiedDocumentWithoutAsking()
    {
        Tscrivane w;
        w.FormCreate();
        w.show();
        QApplication::setActiveWindow(&w);
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QTest::keyClicks(w.RichEdit1(), QStringLiteral("texte"));
        // The document now holds text but is marked unmodified, so it is the flag, not an empty
        // text, that lets the window close without a question.
        w.RichEdit1()->setModified(false);
        QVERIFY(w.ActionList1().execute(w.ActionList1().command(QStringLiteral("FileExit2"))));
        QVERIFY(!w.isVisible());
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
    }

    void sizeBoxTextThatIsNoNumberShowsTheMessage()
    {
        Tscrivane w;
        w.FormCreate();
        auto *size = find<CompletingComboBox>(w, "ComboBox1");
        QString shown;
        // Queued before changed() is emitted, because the message box holds up that call until it
        // is closed. The timer fires inside the box's own event loop, notes the text and presses
        // OK, after which the test goes on.
        QTimer::singleShot(0, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            QVERIFY(box != nullptr);
            shown = box->text();
            box->button(QMessageBox::Ok)->click();
        });
        size->setEditText(QStringLiteral("1.5"));
        emit size->changed();
        QCOMPARE(shown, QStringLiteral("'1.5' n'est pas une valeur entière correcte."));

        w.RichEdit1()->setPlainText(QStringLiteral("abc"));
        w.RichEdit1()->selectAll();
        // A leading $ makes the number hexadecimal: $10 is 1 x 16 + 0 = 16, the point size
        // expected below. The whole text is selected first so that the size has letters to apply
        // to.
        size->setEditText(QStringLiteral("$10"));
        emit size->changed();
        QCOMPARE(w.RichEdit1()->currentCharFormat().fontPointSize(), 16.0);
    }

    // QtTest runs fontList() once for each row. Together the rows fix the rules: "Default" is
    // always in the result, the order ignores case, and a name equal to its neighbour apart from
    // case is dropped.
    void fontList_data()
    {
        QTest::addColumn<QStringList>("families");
        QTest::addColumn<QStringList>("list");
        QTest::newRow("none") << QStringList() << QStringList({"Default"});
        QTest::newRow("sorted ignoring case")
            << QStringList({"b", "A", "c"}) << QStringList({"A", "b", "c", "Default"});
        QTest::newRow("neighbour duplicate dropped")
            << QStringList({"Arial", "ARIAL", "Zed"}) << QStringList({"Arial", "Default", "Zed"});
        // "arial" follows "Zed" in the input, so it has no equal neighbour and stays; only sorting
        // then brings it next to "Arial".
        QTest::newRow("apart duplicates kept")
            << QStringList({"Arial", "Zed", "arial"}) << QStringList({"Arial", "arial", "Default", "Zed"});
        QTest::newRow("default after default") << QStringList({"default", "X"}) << QStringList({"Default", "X"});
        // Both C059 names lose their bracketed ending before duplicates are dropped, otherwise two
        // would remain. Brackets in the middle of a name are kept.
        QTest::newRow("foundries dropped") << QStringList({"C059 [UKWN]", "C059 [urw]", "Noto [x] Sans"})
                                           << QStringList({"C059", "Default", "Noto [x] Sans"});
    }
    void fontList()
    {
        QFETCH(QStringList, families);
        QFETCH(QStringList, list);
        QCOMPARE(buildFontList(families), list);
    }
};

// Creates the QApplication that widgets need, then runs the private slots. The moc file is
// included after it because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
