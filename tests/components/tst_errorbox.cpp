/*
 * Checks the closing full stop that errorBoxText adds, and the way reportErrors turns an exception
 * from its callable into a modal box and a false result. The box blocks its caller, so the test
 * that expects one queues its inspection before making the call.
 */
#include "ErrorBox.h"
#include "MessageBox.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace scrivane;

class TestErrorBox : public QObject {
    Q_OBJECT

private slots:
    void fullStopRule_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("shown");
        QTest::newRow("letter") << "Fichier introuvable"
                                << "Fichier introuvable.";
        QTest::newRow("digit") << "Erreur 42"
                               << "Erreur 42.";
        QTest::newRow("accented letter") << "Opération refusée"
                                         << "Opération refusée.";
        // The rule goes by the order of the last character. "/" is U+002F, just after "." at
        // U+002E, so a stop is added; "!", ",", the blank and the straight quote sort before it
        // and stay as they are.
        QTest::newRow("slash sorts after the stop") << "a/"
                                                    << "a/.";
        QTest::newRow("full stop") << "Fini."
                                   << "Fini.";
        QTest::newRow("exclamation") << "Attention !"
                                     << "Attention !";
        QTest::newRow("comma") << "alors,"
                               << "alors,";
        QTest::newRow("space") << "fin "
                               << "fin ";
        QTest::newRow("closing quote") << "\"a\""
                                       << "\"a\"";
        // There is no last character to judge, so nothing is added.
        QTest::newRow("empty") << ""
                               << "";
    }
    void fullStopRule()
    {
        QFETCH(QString, message);
        QFETCH(QString, shown);
        QCOMPARE(errorBoxText(message), shown);
    }

    void errorReachesTheBoxAndProgramGoesOn()
    {
        QString caption, text;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        int buttons = 0;
        // reportErrors returns only once the box is closed. The timer is therefore set first,
        // fires inside the box's own event loop, copies what the box shows and clicks OK to let
        // the call end.
        QTimer::singleShot(0, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            QVERIFY(box != nullptr);
            caption = box->windowTitle();
            text = box->text();
            icon = box->icon();
            buttons = static_cast<int>(box->buttons().size());
            box->button(QMessageBox::Ok)->click();
        });
        // Stays false if the exception escapes reportErrors, since the assignment below the call
        // would then be skipped.
        bool after = false;
        const bool ok = reportErrors([] { throw Exception(QStringLiteral("Disque plein")); });
        after = true;
        QVERIFY(!ok);
        QVERIFY(after);
        QCOMPARE(text, QStringLiteral("Disque plein."));
        QCOMPARE(icon, QMessageBox::Critical);
        // OK was clicked above, so a count of one means that it is the sole button.
        QCOMPARE(buttons, 1);
        Q_UNUSED(caption);
    }

    void silentAbortShowsNothing()
    {
        // The result is false as for a real error, but no box may open: no timer is waiting here
        // to close one, and the test would hang.
        QVERIFY(!reportErrors([] { throw SilentAbort(); }));
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
    }
};

QTEST_MAIN(TestErrorBox)
#include "tst_errorbox.moc"
