/*
 * Checks the texts, sizes, pictures and keyboard behaviour of TAboutBox, and the look of the
 * TForm1 banner. Controls are looked up by object name, so renaming one in a form breaks these
 * tests even if the window looks the same. Apart from the keyboard test, the windows are examined
 * without being shown.
 */
#include "About.h"
#include "Unit1.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace scrivane;

class TestAboutBox : public QObject {
    Q_OBJECT

private slots:
    void texts_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        QTest::newRow("Label1") << "Label1"
                                << "Bonjour, vous utilisez Karvelo Scrivane Edition 2006, merci beaucoup !";
        QTest::newRow("Label4")
            << "Label4"
            << "Vous utilisez actuellement la version 4.0. Sachez que d'autres versions peuvent être disponible";
        // The blank at the end belongs to the expected text, as the comparison is exact.
        QTest::newRow("Label5")
            << "Label5"
            << "sur notre site. Une Version 4.1 aura un module de mises à jour. Pour l'instant visitez notre site ";
        QTest::newRow("Label7") << "Label7"
                                << "Votre version de Karvelo Scrivane Ed 2006 est la";
        QTest::newRow("Label14") << "Label14"
                                 << "4.0.3.1032";
        QTest::newRow("Label13") << "Label13"
                                 << "Service pack :";
        QTest::newRow("Label16") << "Label16"
                                 << "Aucun";
        QTest::newRow("Label10") << "Label10"
                                 << "Cette version date du:";
        QTest::newRow("Label15") << "Label15"
                                 << "23 Décembre 2005";
        QTest::newRow("Label8") << "Label8"
                                << "Merci à mes ami(e)s. Une pensée pour ceux qui sont Corses !";
        QTest::newRow("Label9") << "Label9"
                                << "Merci aussi à ma famille dont ma mère, mon frère, mon oncle...";
        QTest::newRow("Label12") << "Label12"
                                 << "Karvelo vous souhaite, maintenant, une très agréable journée !";
        QTest::newRow("Label11") << "Label11"
                                 << "Cliquez sur la pub google sur le site merci !";
    }
    void texts()
    {
        QFETCH(QString, name);
        QFETCH(QString, text);
        TAboutBox box;
        auto *label = box.findChild<QLabel *>(name);
        // findChild gives null when no label has this name, so the row ends here before the
        // pointer is used.
        QVERIFY(label != nullptr);
        QCOMPARE(label->text(), text);
    }

    void frame()
    {
        TAboutBox box;
        QCOMPARE(box.windowTitle(), QStringLiteral("A propos"));
        QCOMPARE(box.size(), QSize(566, 590));
        QCOMPARE(box.findChild<QGroupBox *>("GroupBox1")->title(), QStringLiteral("A propos du logiciel"));
        QCOMPARE(box.findChild<QGroupBox *>("GroupBox2")->title(), QStringLiteral("Version "));
        QCOMPARE(box.findChild<QGroupBox *>("GroupBox3")->title(), QStringLiteral("Remerciments"));
        // Pictures are drawn at their own size, cut off by their frame.
        auto *image1 = box.findChild<QLabel *>("Image1");
        QCOMPARE(image1->size(), QSize(137, 209));
        // The picture is larger than its 137 by 209 label, so 250 pixels of its width and 6 of its
        // height are hidden. A pixmap scaled to fit would fail here.
        QCOMPARE(image1->pixmap().size(), QSize(387, 215));
        QCOMPARE(box.findChild<QLabel *>("Image2")->pixmap().size(), QSize(368, 161));
    }

    void escapeDoesNotCloseOkDoes()
    {
        TAboutBox box;
        // Neither Accepted (1) nor Rejected (0), so the final comparison depends on what exec()
        // returns.
        int result = -1;
        // exec() runs its own event loop until the dialog closes, so the key presses are queued
        // first and are carried out inside that loop.
        QTimer::singleShot(0, [&] {
            // The application has a focus widget only while one of its windows is active, so the
            // focus check has to wait for activation.
            QVERIFY(QTest::qWaitForWindowActive(&box));
            QCOMPARE(QApplication::focusWidget(), box.findChild<QPushButton *>("OKButton"));
            // A plain QDialog is rejected by Escape. That the box is still visible afterwards
            // shows that this one ignores the key.
            QTest::keyClick(&box, Qt::Key_Escape);
            QVERIFY(box.isVisible());
            // Return goes to the focused OK button, which closes the box with Accepted and lets
            // exec() return.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        });
        result = box.exec();
        QCOMPARE(result, int(QDialog::Accepted));
    }

    void banner()
    {
        TForm1 banner;
        QCOMPARE(banner.windowTitle(), QStringLiteral("Karvelo Scrivane "));
        // The window has not been shown, so no window manager has had a chance to move it from its
        // designed place.
        QCOMPARE(banner.geometry(), QRect(310, 240, 473, 113));
        QCOMPARE(banner.findChild<QLabel *>("Label1")->text(), QStringLiteral("Karvelo Scrivane Version 4.0"));
        QCOMPARE(banner.findChild<QLabel *>("Image1")->pixmap().size(), QSize(468, 60));
        // Building the banner must not show it; that is left to whoever owns it.
        QVERIFY(!banner.isVisible());
    }
};

QTEST_MAIN(TestAboutBox)
#include "tst_aboutbox.moc"
