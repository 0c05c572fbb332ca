/*
 * Checks the text that fatalStartupText builds from an error: a first line made of fixed French
 * wording and eight hexadecimal digits, and an end taken from the error's own message.
 */
#include "Exception.h"
#include "FatalStartupBox.h"

#include <QRegularExpression>
#include <QTest>

using namespace scrivane;

class TestFatalBox : public QObject {
    Q_OBJECT

private slots:
    void text_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("ending");
        QTest::newRow("no stop") << "Classe non enregistrée"
                                 << "Classe non enregistrée.\r\n";
        QTest::newRow("stop") << "Classe non enregistrée."
                              << "Classe non enregistrée.\r\n";
        // Only a full stop counts as an ending here, so "Oups !" still gets one; errorBoxText
        // leaves such a message alone.
        QTest::newRow("exclamation") << "Oups !"
                                     << "Oups !.\r\n";
    }
    void text()
    {
        QFETCH(QString, message);
        QFETCH(QString, ending);
        const QString shown = fatalStartupText(ComponentError(message));
        // Only the eight digits may vary. The class and the module are matched literally, and the
        // module is this test's own name.
        static const QRegularExpression head(
            QStringLiteral("^Exception EComponentError dans le module tst_fatalbox dans [0-9A-F]{8}\\.\r\n"));
        QVERIFY2(head.match(shown).hasMatch(), qPrintable(shown));
        QVERIFY(shown.endsWith(ending));
    }
};

QTEST_MAIN(TestFatalBox)
#include "tst_fatalbox.moc"
