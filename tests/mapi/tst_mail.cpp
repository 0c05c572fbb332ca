// Sending the text to a real mail handler: xdg-open, and a handler of our own
// registered for mailto: in a private XDG folder, that records the URI it got.
#include "MailSender.h"
#include "RichEdit.h"
#include "W2kMain.h"

#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace scrivane;

namespace {
// Presses OK on each error box and counts them.
class BoxCounter : public QObject {
public:
    BoxCounter()
    {
        // The send call blocks while an error box is open, but the box's event loop keeps this
        // timer going, so the box is recorded and closed and the call can return.
        connect(&m_poll, &QTimer::timeout, this, [this] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                texts << box->windowTitle() + QLatin1Char('|') + box->text();
                box->button(QMessageBox::Ok)->click();
            }
        });
        m_poll.start(10);
    }
    QStringList texts;

private:
    QTimer m_poll;
};
} // namespace

// Each sending test registers a small shell script as the mailto: handler, sends the editor's text
// from a real window and reads back the URI that the script wrote to a file. Error boxes are
// closed and recorded by a BoxCounter that must exist before the send. The XDG variables set in
// initTestCase() keep all of this inside a temporary folder.
class TestMail : public QObject {
    Q_OBJECT

    QTemporaryDir xdg;
    // The file exists only if the handler ran, so its absence proves that nothing was delivered.
    QString record() const { return xdg.filePath(QStringLiteral("received")); }

    // Installs the script and makes it the default for mailto:. The script records its argument
    // first and then exits with exitCode, which lets a test play a mail program that fails.
    void registerHandler(int exitCode)
    {
        const QString script = xdg.filePath(QStringLiteral("mail-handler"));
        QFile s(script);
        QVERIFY(s.open(QIODevice::WriteOnly));
        // arg() fills only numbered places, so the shell's '%s' is left as it is. Printing through
        // '%s' also keeps the percent codes of the URI from being read as a printf format.
        s.write(QStringLiteral("#!/bin/sh\nprintf '%s' \"$1\" > '%1'\nexit %2\n").arg(record()).arg(exitCode).toUtf8());
        s.close();
        // Without the execute permission the desktop entry could not start the script.
        s.setPermissions(s.permissions() | QFile::ExeOwner);
        QDir().mkpath(xdg.filePath(QStringLiteral("data/applications")));
        QFile desktop(xdg.filePath(QStringLiteral("data/applications/scrivane-test-mail.desktop")));
        QVERIFY(desktop.open(QIODevice::WriteOnly));
        // %1 becomes the script's path, while %u stays in the file: it is the desktop entry code
        // for the single URL handed over.
        desktop.write(QStringLiteral("[Desktop Entry]\nType=Application\nName=Courrier de test\nExec=%1 %u\n"
                                     "MimeType=x-scheme-handler/mailto;\nNoDisplay=true\n")
                          .arg(script)
                          .toUtf8());
        desktop.close();
        QCOMPARE(QProcess::execute(QStringLiteral("xdg-mime"),
                                   {QStringLiteral("default"), QStringLiteral("scrivane-test-mail.desktop"),
                                    QStringLiteral("x-scheme-handler/mailto")}),
                 0);
    }

    // The body the handler received, decoded.
    QString receivedBody()
    {
        // The bracketed results match none of the expected bodies, so a failed comparison shows at
        // which step delivery broke down.
        QFile f(record());
        if (!f.open(QIODevice::ReadOnly))
            return QStringLiteral("<nothing received>");
        const QByteArray uri = f.readAll();
        if (!uri.startsWith("mailto:?body="))
            return QStringLiteral("<bad uri>");
        // "mailto:?body=" has 13 characters; the rest is percent-decoded to bytes first and only
        // then read as UTF-8.
        return QString::fromUtf8(QByteArray::fromPercentEncoding(uri.mid(13)));
    }

private slots:
    void initTestCase()
    {
        // Set before any child process starts, since xdg-mime and xdg-open inherit these values.
        // The data dirs point to a folder that is not created here, which keeps the system's own
        // mail programs out of the search.
        qputenv("XDG_DATA_HOME", xdg.filePath(QStringLiteral("data")).toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", xdg.filePath(QStringLiteral("config")).toLocal8Bit());
        qputenv("XDG_DATA_DIRS", xdg.filePath(QStringLiteral("none")).toLocal8Bit());
        QDir().mkpath(xdg.filePath(QStringLiteral("config")));
        // xdg-open hands URIs to handlers only inside a desktop session.
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            qputenv("DISPLAY", ":0");
    }
    void init() { QFile::remove(record()); }

    void uriEncodesEverythingButUnreserved()
    {
        // A bare & would end the body and begin another field, so it has to become %26.
        QCOMPARE(mapi::mailtoUri(QStringLiteral("a b&c\r\n")), QStringLiteral("mailto:?body=a%20b%26c%0D%0A"));
    }

    void noHandlerFailsEveryTimeCheckingOnce()
    {
        // Removes the default that registerHandler() may have set in another test.
        QFile::remove(xdg.filePath(QStringLiteral("config/mimeapps.list")));
        Tscrivane w;
        w.FormCreate();
        BoxCounter boxes;
        w.FileSend1Execute();
        w.FileSend1Execute();
        QCOMPARE(boxes.texts,
                 QStringList({"Erreur|Erreur à l'envoi du courrier", "Erreur|Erreur à l'envoi du courrier"}));
        // Both sends fail with a box, yet the handler was looked for only once: the second send
        // reuses the first answer.
        QCOMPARE(w.mailSender().presenceChecks(), 1);
        QVERIFY(!QFile::exists(record()));
    }

    void bodyReachesTheMailProgram_data()
    {
        // Every line of the text ends with CR LF in the body, the last one included, so "Bonjour"
        // arrives with a break that the editor does not hold.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("body");
        QTest::newRow("one line") << "Bonjour"
                                  << "Bonjour\r\n";
        QTest::newRow("three lines") << "un\ndeux\ntrois"
                                     << "un\r\ndeux\r\ntrois\r\n";
        QTest::newRow("empty middle line") << "un\n\ntrois"
                                           << "un\r\n\r\ntrois\r\n";
        // An empty document has no line to end, so the URI stops right after "body=".
        QTest::newRow("empty document") << ""
                                        << "";
        QTest::newRow("characters that mean something in a URI")
            << QString::fromUtf8("a&b?c#d%e+f\\g\tété 😀 \"q\" $HOME `x`")
            << QString::fromUtf8("a&b?c#d%e+f\\g\tété 😀 \"q\" $HOME `x`\r\n");
    }
    void bodyReachesTheMailProgram()
    {
        QFETCH(QString, text);
        QFETCH(QString, body);
        registerHandler(0);
        Tscrivane w;
        w.FormCreate();
        w.RichEdit1()->setPlainText(text);
        // Starts from a clean flag, so the check at the end would show a send that marks the text
        // as modified.
        w.RichEdit1()->setModified(false);
        BoxCounter boxes;
        w.FileSend1Execute();
        QCOMPARE(boxes.texts, QStringList());
        QCOMPARE(receivedBody(), body);
        QCOMPARE(w.RichEdit1()->toPlainText(), text);
        QVERIFY(!w.RichEdit1()->isModified());
        QCOMPARE(w.currentFile(), QStringLiteral("Sans titre"));
    }

    void wrappedLinesEachEndWithABreak()
    {
        registerHandler(0);
        Tscrivane w;
        w.FormCreate();
        // Narrow enough to wrap the sentence typed below; the window must be shown first, as
        // wrapping depends on its laid-out width.
        w.resize(200, 300);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.RichEdit1()->setPlainText(QStringLiteral("un deux trois quatre cinq six sept huit neuf dix"));
        const QStringList lines = w.RichEdit1()->lines();
        // Without at least one wrapped line the comparison would prove nothing about wrapping.
        QVERIFY(lines.size() > 1);
        w.FileSend1Execute();
        QCOMPARE(receivedBody(), lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
    }

    void failingHandlerShowsTheMessage()
    {
        // Any status but 0 means failure, and it has to come back through xdg-open to the sender.
        registerHandler(3);
        Tscrivane w;
        w.FormCreate();
        w.RichEdit1()->setPlainText(QStringLiteral("texte"));
        BoxCounter boxes;
        w.FileSend1Execute();
        QCOMPARE(boxes.texts, QStringList({"Erreur|Erreur à l'envoi du courrier"}));
    }

    void tooLongForACommandLineFailsWithoutCutting()
    {
        registerHandler(0);
        Tscrivane w;
        w.FormCreate();
        // That makes 300,000 bytes for the letters alone, while Linux limits a single argument to
        // 128 KiB (131,072 bytes).
        w.RichEdit1()->setPlainText(QString(50000, QChar(0x00E9))); // 6 bytes each once encoded
        BoxCounter boxes;
        w.FileSend1Execute();
        QCOMPARE(boxes.texts.size(), 1);
        // No record means that the handler did not receive a shortened text either.
        QVERIFY(!QFile::exists(record()));
    }
};

QTEST_MAIN(TestMail)
#include "tst_mail.moc"
