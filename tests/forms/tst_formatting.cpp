// The format tool bar's boxes and the eight format commands on the real window.
#include "ColorBox.h"
#include "CommandList.h"
#include "CompletingComboBox.h"
#include "IdleWork.h"
#include "RichEdit.h"
#include "W2kMain.h"
#include "WindowTest.h"

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTimer>

using namespace scrivane;

// Drives the real main window by key presses, box signals and commands, then reads back the
// formats that end up in the editor's document. A new window is built before each test and
// destroyed after it, so no format, focus or undo step passes from one test to the next. The small
// helpers find the editor, the boxes and the commands in whichever window is current. The checked
// and enabled states of commands are read after a run of the idle work, which the tests call by
// hand instead of waiting for the event loop.
class TestFormatting : public QObject {
    Q_OBJECT

    std::unique_ptr<Tscrivane> w;
    RichEdit *editor() { return w->RichEdit1(); }
    // Found by object name and class together: findChild gives null when either one differs, so a
    // renamed box has to be renamed here too.
    CompletingComboBox *sizeBox() { return w->findChild<CompletingComboBox *>("ComboBox1"); }
    CompletingComboBox *familyBox() { return w->findChild<CompletingComboBox *>("ComboBox2"); }
    ColorBox *colorBox() { return w->findChild<ColorBox *>("ColorBox1"); }
    QAction *command(const char *name) { return w->ActionList1().command(QLatin1String(name)); }
    // A cursor's charFormat() is that of the character before it, hence the step past the first
    // one. The result is 0 when that character has no explicit point size.
    qreal sizeOfFirstCharacter()
    {
        QTextCursor c(editor()->document());
        c.movePosition(QTextCursor::NextCharacter);
        return c.charFormat().fontPointSize();
    }
    // The idle run comes after the focus has arrived, because the format commands are enabled or
    // greyed by where the focus is. A QVERIFY that fails here leaves only this helper; the calling
    // test is marked failed but runs on.
    void focusEditor()
    {
        editor()->setFocus();
        QVERIFY(QTest::qWaitFor([&] { return editor()->hasFocus(); }));
        w->idleWork().run();
    }
    // Answers the next error box and returns its text through `shown`.
    void answerErrorBox(QString *shown)
    {
        // Call this before the action that opens the box: the box blocks its caller, and only a
        // timer already running can fire inside its event loop. The window owns the timer, so if
        // no box ever comes it goes away in cleanup(). The string behind `shown` must live until
        // then.
        auto *poll = new QTimer(w.get());
        connect(poll, &QTimer::timeout, poll, [shown, poll] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (box == nullptr)
                return;
            *shown = box->text();
            // Deleted later, not at once, since the timer's own signal is still being handled.
            poll->deleteLater();
            box->button(QMessageBox::Ok)->click();
        });
        poll->start(10);
    }

private slots:
    // Each test, and each row of a data-driven one, starts with the whole text selected, so a box
    // or command acts on all 16 characters unless the test moves the cursor first.
    void init()
    {
        w = testing::startedMainWindow();
        QVERIFY(w != nullptr);
        editor()->setPlainText(QStringLiteral("Bonjour le monde"));
        editor()->selectAll();
    }
    void cleanup() { w.reset(); }

    // Enter under an aligned line starts a paragraph aligned alike, each
    // time: a blank line, then the next; Ctrl+Z takes them back one by one.
    void enterKeepsTheParagraphsFormat_data()
    {
        // Each row pairs a command's name with the horizontal flag the paragraphs must then carry,
        // held as an int to compare with the masked alignment below.
        QTest::addColumn<QString>("alignment");
        QTest::addColumn<int>("expected");
        QTest::newRow("right") << QStringLiteral("RichEditAlignRight1") << int(Qt::AlignRight);
        QTest::newRow("centred") << QStringLiteral("RichEditAlignCenter1") << int(Qt::AlignHCenter);
        QTest::newRow("left, set") << QStringLiteral("RichEditAlignLeft1") << int(Qt::AlignLeft);
    }
    void enterKeepsTheParagraphsFormat()
    {
        QFETCH(QString, alignment);
        QFETCH(int, expected);
        // Removes the text from init(), so the paragraphs counted below are just the typed ones.
        QVERIFY(w->ActionList1().execute(command("FileNew1")));
        focusEditor();
        QVERIFY(w->ActionList1().execute(w->ActionList1().command(alignment)));
        QTest::keyClicks(editor(), QStringLiteral("Marie Dupont"));
        // The first Enter ends the name's line, the second leaves a blank line and opens the one
        // for "Paris". The idle work runs after each, as it can between a user's keys.
        for (int i = 0; i < 2; ++i) {
            QTest::keyClick(editor(), Qt::Key_Return);
            w->idleWork().run();
        }
        QTest::keyClicks(editor(), QStringLiteral("Paris"));
        const auto paragraphs = [this] {
            QStringList shown;
            for (QTextBlock b = editor()->document()->begin(); b.isValid(); b = b.next())
                shown << b.text();
            return shown;
        };
        QCOMPARE(paragraphs(), QStringList({"Marie Dupont", "", "Paris"}));
        // The mask drops vertical flags and AlignAbsolute, which is itself part of
        // AlignHorizontal_Mask: right with absolute, 0x12, compares as plain right, 0x02.
        for (QTextBlock b = editor()->document()->begin(); b.isValid(); b = b.next())
            QCOMPARE(int(b.blockFormat().alignment() & Qt::AlignHorizontal_Mask & ~Qt::AlignAbsolute), expected);
        QTest::keyClick(editor(), Qt::Key_Z, Qt::ControlModifier); // the typing
        QTest::keyClick(editor(), Qt::Key_Z, Qt::ControlModifier); // the second Enter
        // The first undo took away only "Paris" and the second only one Enter, so the blank
        // paragraph is still there.
        QCOMPARE(paragraphs(), QStringList({"Marie Dupont", ""}));
    }

    // New clears every format with the text: the caret's, the paragraph's,
    // also where no text was typed in them.
    void aNewDocumentStartsInTheEditorsFormat()
    {
        // With no text in the document, the formats set below belong to the caret and the empty
        // paragraph alone.
        editor()->clearDocument();
        focusEditor();
        // As a user sets them: the keys of bold and italic, the command of alignment.
        QTest::keyClick(editor(), Qt::Key_G, Qt::ControlModifier);
        QTest::keyClick(editor(), Qt::Key_I, Qt::ControlModifier);
        QVERIFY(w->ActionList1().execute(command("RichEditAlignRight1")));
        QTextCharFormat red;
        red.setForeground(Qt::red);
        editor()->mergeCurrentCharFormat(red);
        editor()->setModified(false);
        // Shows that a format was in force before New; without it the checks after New could pass
        // on an editor that never took one.
        QVERIFY(editor()->currentCharFormat().font().italic());
        QTest::keyClick(editor(), Qt::Key_N, Qt::ControlModifier);
        w->idleWork().run();
        QTest::keyClicks(editor(), QStringLiteral("Lettre"));
        const QTextCursor at(editor()->document()->findBlock(0));
        QTextCursor typed(editor()->document());
        // Position 3 is inside "Lettre", so the format read is that of a typed character, not of
        // the caret.
        typed.setPosition(3);
        const QTextCharFormat format = typed.charFormat();
        QVERIFY(!format.font().italic());
        QCOMPARE(format.font().weight(), QFont::Normal);
        // Either no colour at all or an explicit black will do; only the red must be gone.
        QVERIFY(format.foreground().style() == Qt::NoBrush || format.foreground().color() == Qt::black);
        QCOMPARE(format.font().family(), QStringLiteral("Arial"));
        QCOMPARE(qRound(format.font().pointSizeF()), 10);
        QVERIFY((at.blockFormat().alignment() & Qt::AlignRight) == 0);
        w->idleWork().run();
        QVERIFY(!command("RichEditBold1")->isChecked() && !command("RichEditItalic1")->isChecked());
    }

    // A colour picked, the focus stays in the colour box; Ctrl+N there gives
    // a new document to type into: what is typed goes into the text, not into
    // the box, where letters would pick a colour for the new document.
    void aNewDocumentTakesTheKeyboard()
    {
        auto *colours = w->findChild<QComboBox *>(QStringLiteral("ColorBox1"));
        colours->setFocus();
        QTest::keyClick(colours, Qt::Key_R); // « Rouge »
        QCOMPARE(colours->currentText(), QStringLiteral("Rouge"));
        editor()->setModified(false);
        QTest::keyClick(colours, Qt::Key_N, Qt::ControlModifier);
        QVERIFY(editor()->hasFocus());
        // Sent to whatever has the focus, not to the editor by name, so that letters still landing
        // in the colour box would show up as a failure.
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Bonjour"));
        QCOMPARE(editor()->toPlainText(), QStringLiteral("Bonjour"));
        // The box goes on showing the last colour picked although the new text does not have it.
        QCOMPARE(colours->currentText(), QStringLiteral("Rouge"));
        QTextCursor typed(editor()->document());
        typed.setPosition(3);
        QVERIFY(typed.charFormat().foreground().style() == Qt::NoBrush ||
                typed.charFormat().foreground().color() == Qt::black);
    }

    // Tab leaves the editor; Ctrl+Tab types a tab, in the caret's format.
    void controlTabTypesATab()
    {
        focusEditor();
        // Also drops the selection from init(), which the tab would otherwise replace.
        editor()->moveCursor(QTextCursor::End);
        QTest::keyClick(editor(), Qt::Key_Tab, Qt::ControlModifier);
        QTest::keyClicks(editor(), QStringLiteral("fin"));
        QCOMPARE(editor()->document()->toPlainText(), QStringLiteral("Bonjour le monde\tfin"));
        QVERIFY(editor()->hasFocus());
        QTest::keyClick(editor(), Qt::Key_Tab);
        QVERIFY(!editor()->hasFocus());
    }

    // A colour picked for the selection shows on it while the colour box has
    // the focus: the hidden selection is drawn in the text's own colours.
    void aHiddenSelectionShowsItsColours()
    {
        colorBox()->setFocus();
        QVERIFY(QTest::qWaitFor([&] { return colorBox()->hasFocus(); }));
        QVERIFY(editor()->textCursor().hasSelection());
        colorBox()->setCurrentIndex(colorBox()->findText(QStringLiteral("Rouge")));
        // setCurrentIndex() does not emit activated(), which Qt keeps for a user's choice, so the
        // test emits it itself.
        emit colorBox()->activated(colorBox()->currentIndex());
        QCOMPARE(editor()->textCursor().charFormat().foreground().color(), QColor(Qt::red));
        const QImage shown = editor()->viewport()->grab().toImage();
        int red = 0, black = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x) {
                const QColor c = shown.pixelColor(x, y);
                // Each comparison adds 0 or 1. Blended pixels at the edges of letters may fall
                // between the two limits and count as neither.
                red += c.red() > 180 && c.green() < 90 && c.blue() < 90;
                black += c.red() < 60 && c.green() < 60 && c.blue() < 60;
            }
        // Black must stay under a quarter of the red: with 100 red pixels, 24 black ones pass and
        // 25 fail.
        QVERIFY2(red > 20 && black < red / 4, qPrintable(QStringLiteral("%1 red, %2 black").arg(red).arg(black)));
    }

    // A digit is completed to a matching item with the added part selected, so the next digit
    // replaces that part: "1" gives "10" with "0" selected, then "2" gives "12". The size reaches
    // the text at each key, not on leaving the box.
    void sizeBoxCompletes()
    {
        sizeBox()->setFocus();
        sizeBox()->lineEdit()->selectAll();
        QTest::keyClick(sizeBox()->lineEdit(), Qt::Key_1);
        QCOMPARE(sizeBox()->currentText(), QStringLiteral("10"));
        QCOMPARE(sizeBox()->lineEdit()->selectedText(), QStringLiteral("0"));
        QCOMPARE(sizeOfFirstCharacter(), 10.0);
        QTest::keyClick(sizeBox()->lineEdit(), Qt::Key_2);
        QCOMPARE(sizeBox()->currentText(), QStringLiteral("12"));
        QCOMPARE(sizeOfFirstCharacter(), 12.0);

        sizeBox()->lineEdit()->clear();
        QTest::keyClick(sizeBox()->lineEdit(), Qt::Key_9); // no item begins with 9
        QCOMPARE(sizeBox()->currentText(), QStringLiteral("9"));
        QCOMPARE(sizeOfFirstCharacter(), 9.0);

        QString shown;
        // Set up before the key, because the box opens while keyClick() is still running.
        // Backspace removes the "9", and the empty text is what the message quotes.
        answerErrorBox(&shown);
        QTest::keyClick(sizeBox()->lineEdit(), Qt::Key_Backspace);
        QCOMPARE(shown, QStringLiteral("'' n'est pas une valeur entière correcte."));
        QCOMPARE(sizeOfFirstCharacter(), 9.0); // nothing changed
    }

    // Entering and leaving the boxes with Tab and Shift+Tab changes nothing.
    void tabbingThroughTheBoxesChangesNothing()
    {
        focusEditor();
        QTextCursor word(editor()->document());
        word.movePosition(QTextCursor::NextWord, QTextCursor::KeepAnchor);
        editor()->setTextCursor(word);
        // The size is 10 while the box reads "8", so a box that applied its value on entry or exit
        // would change the text and be caught.
        editor()->setSelectionPointSize(10);
        const QTextCharFormat before = editor()->textCursor().charFormat();
        QTest::keyClick(editor(), Qt::Key_Tab);
        QTRY_VERIFY(sizeBox()->hasFocus());
        QCOMPARE(sizeBox()->currentText(), QStringLiteral("8"));
        // The key goes to the widget that really holds the focus, which in an editable box may be
        // its inner line edit.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTRY_VERIFY(familyBox()->hasFocus());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        QTRY_VERIFY(sizeBox()->hasFocus());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        QTRY_VERIFY(editor()->hasFocus());
        QCOMPARE(editor()->textCursor().charFormat(), before);
        QCOMPARE(sizeOfFirstCharacter(), 10.0);
    }

    // Down moves one item at a time and applies each: from item 0 to "8", then to 10.
    void arrowKeysPickEachSize()
    {
        sizeBox()->setFocus();
        sizeBox()->setCurrentIndex(0);
        QTest::keyClick(sizeBox(), Qt::Key_Down);
        QCOMPARE(sizeBox()->currentText(), QStringLiteral("8"));
        QCOMPARE(sizeOfFirstCharacter(), 8.0);
        QTest::keyClick(sizeBox(), Qt::Key_Down);
        QCOMPARE(sizeOfFirstCharacter(), 10.0);
    }

    void familyBoxSetsTheFaceNameUnchecked()
    {
        familyBox()->setCurrentIndex(familyBox()->findText(QStringLiteral("Default")));
        emit familyBox()->activated(familyBox()->currentIndex());
        QCOMPARE(editor()->currentCharFormat().fontFamilies().toStringList().value(0), QStringLiteral("Default"));
        // A name of 40 letters reaches the text cut to its first 31; no check is made that such a
        // face exists.
        const QString longName(40, QLatin1Char('x'));
        familyBox()->setEditText(longName);
        emit familyBox()->changed();
        QCOMPARE(editor()->currentCharFormat().fontFamilies().toStringList().value(0), QString(31, QLatin1Char('x')));
    }

    void colorBoxTypeAhead()
    {
        qint64 now = 10000;
        // The box reads the time from `now` by reference, so adding to it stands for a pause and
        // the test never sleeps. Letters sent in one keyClicks() call share one instant.
        colorBox()->setClock([&] { return now; });
        colorBox()->setFocus();
        QCOMPARE(colorBox()->currentText(), QStringLiteral("Noir"));
        QTest::keyClicks(colorBox(), QStringLiteral("v"));
        QCOMPARE(colorBox()->currentText(), QStringLiteral("Vert"));
        now += 100;
        QTest::keyClicks(colorBox(), QStringLiteral("ert c"));
        QCOMPARE(colorBox()->currentText(), QStringLiteral("Vert clair"));
        QCOMPARE(editor()->currentCharFormat().foreground().color(), QColor(0, 255, 0));
        // The pause counts from the last key: after 499 ms "l" still extends "vert c", while after
        // 500 ms "G" starts afresh. Matching ignores case, as "v" finds "Vert".
        now += 499;
        QTest::keyClicks(colorBox(), QStringLiteral("l"));
        QCOMPARE(colorBox()->currentText(), QStringLiteral("Vert clair")); // "vert cl"
        now += 500;
        QTest::keyClicks(colorBox(), QStringLiteral("G"));
        QCOMPARE(colorBox()->currentText(), QStringLiteral("Gris")); // a new prefix
        now += 600;
        QTest::keyClicks(colorBox(), QStringLiteral("n"));
        QCOMPARE(colorBox()->currentText(), QStringLiteral("Noir"));
        // Black is written as an explicit colour, not the automatic one.
        QCOMPARE(editor()->currentCharFormat().foreground().style(), Qt::SolidPattern);
        QCOMPARE(editor()->currentCharFormat().foreground().color(), QColor(Qt::black));
    }

    void styleCommandsMakeAMixedSelectionUniform()
    {
        // Only the "B" becomes italic, which makes the selection mixed.
        QTextCursor first(editor()->document());
        first.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
        QTextCharFormat italic;
        italic.setFontItalic(true);
        first.mergeCharFormat(italic);
        editor()->selectAll();
        focusEditor();
        QVERIFY(command("RichEditBold1")->isEnabled());
        QVERIFY(!command("RichEditBold1")->isChecked());
        QVERIFY(w->ActionList1().execute(command("RichEditBold1")));
        for (QTextBlock::iterator it = editor()->document()->begin().begin(); !it.atEnd(); ++it) {
            QVERIFY(it.fragment().charFormat().fontWeight() >= QFont::Bold);
            // Making the selection bold also spreads the italic of its first character over the
            // rest: the command gives the whole selection one set of styles.
            QVERIFY(it.fragment().charFormat().fontItalic());
        }
        w->idleWork().run();
        QVERIFY(command("RichEditBold1")->isChecked());
        // The second run turns off bold alone and leaves the italic that was spread.
        QVERIFY(w->ActionList1().execute(command("RichEditBold1")));
        const StyleFlags flags = editor()->selectionStyle();
        QVERIFY(!flags.bold);
        QVERIFY(flags.italic);
    }

    void checkedStatesFollowTheCaret()
    {
        focusEditor();
        QTextCursor c(editor()->document());
        // Underlines "Bonjour " with its space, positions 0 to 8. The caret at 2 is therefore
        // inside the underlined part, and at 12, after the "m" of "monde", outside it.
        c.movePosition(QTextCursor::NextWord, QTextCursor::KeepAnchor);
        QTextCharFormat under;
        under.setFontUnderline(true);
        c.mergeCharFormat(under);
        QTextCursor caret(editor()->document());
        caret.setPosition(2);
        editor()->setTextCursor(caret);
        w->idleWork().run();
        QVERIFY(command("RichEditUnderline1")->isChecked());
        QVERIFY(command("RichEditAlignLeft1")->isChecked());
        caret.setPosition(12);
        editor()->setTextCursor(caret);
        w->idleWork().run();
        QVERIFY(!command("RichEditUnderline1")->isChecked());
        QVERIFY(w->ActionList1().execute(command("RichEditAlignCenter1")));
        w->idleWork().run();
        QVERIFY(command("RichEditAlignCenter1")->isChecked());
        // The alignments exclude each other, so checking one must uncheck the one before.
        QVERIFY(!command("RichEditAlignLeft1")->isChecked());
    }

    void bulletsOnAndOff()
    {
        focusEditor();
        editor()->moveCursor(QTextCursor::End);
        QCOMPARE(editor()->hangingIndentPoints(), 0);
        QVERIFY(w->ActionList1().execute(command("RichEditBullets1")));
        QCOMPARE(editor()->paragraphNumbering(), Numbering::Bullet);
        // The command sets the hanging indent together with the bullet and must take both back,
        // from 10 points to 0.
        QCOMPARE(editor()->hangingIndentPoints(), 10);
        w->idleWork().run();
        QVERIFY(command("RichEditBullets1")->isChecked());
        QVERIFY(w->ActionList1().execute(command("RichEditBullets1")));
        QCOMPARE(editor()->paragraphNumbering(), Numbering::None);
        QCOMPARE(editor()->hangingIndentPoints(), 0);
    }

    void formatCommandsGreyAndSilentInABox()
    {
        sizeBox()->setFocus();
        QVERIFY(QTest::qWaitFor([&] { return sizeBox()->hasFocus(); }));
        w->idleWork().run();
        for (const char *name :
             {"RichEditBold1", "RichEditItalic1", "RichEditUnderline1", "RichEditStrikeOut1", "RichEditAlignLeft1",
              "RichEditAlignCenter1", "RichEditAlignRight1", "RichEditBullets1"})
            QVERIFY2(!command(name)->isEnabled(), name);
        // The keys go to the box while the commands are grey. The text is still selected from
        // init(), so a style set by one of them would show in selectionStyle(), and a letter typed
        // would show in the box.
        for (Qt::Key key : {Qt::Key_B, Qt::Key_I, Qt::Key_U})
            QTest::keyClick(QApplication::focusWidget(), key, Qt::ControlModifier);
        QCOMPARE(editor()->selectionStyle(), StyleFlags{});
        QCOMPARE(sizeBox()->currentText(), QStringLiteral("8"));
    }
};

// The widgets need the QApplication that this macro creates. The moc file is included after it
// because the Q_OBJECT class is declared in a .cpp and not in a header.
QTEST_MAIN(TestFormatting)
#include "tst_formatting.moc"
