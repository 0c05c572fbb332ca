// Recovery copies: their files, the keeper that writes them while the user
// types, and what the main window does with a copy a dead run left behind.
#include "RecoveryKeeper.h"
#include "RecoveryStore.h"
#include "RichEdit.h"
#include "RtfConversion.h"
#include "TestFiles.h"
#include "W2kMain.h"
#include "WindowTest.h"
#include "rtf/Reader.h"

#include <QLockFile>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <sys/stat.h>

using namespace scrivane;
using namespace scrivane::recovery;
using namespace scrivane::testing;

namespace {
int modeOf(const QString &path)
{
    struct stat info = {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 0777) : -1;
}
// A copy as a run that died would leave it: no lock held.
void leaveDeadRunCopy(const QString &folder, const QString &run, const QByteArray &rtf, const QString &name)
{
    QDir().mkpath(folder);
    QVERIFY(writeBytes(folder + QStringLiteral("/run-%1.rtf").arg(run), rtf));
    QVERIFY(writeBytes(folder + QStringLiteral("/run-%1.name").arg(run), name.toUtf8()));
}
// Types two lines, the second one bold.
void typeFormattedLines(RichEdit *editor)
{
    QTest::keyClicks(editor, QStringLiteral("Premiere ligne"));
    QTest::keyClick(editor, Qt::Key_Return);
    editor->setSelectionStyle({true, false, false, false});
    QTest::keyClicks(editor, QStringLiteral("Seconde en gras"));
}
} // namespace

class TestRecovery : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    QString folder() const { return dir.filePath(QStringLiteral("state/scrivane")); }

private slots:
    void init()
    {
        qputenv("XDG_STATE_HOME", dir.filePath(QStringLiteral("state")).toLocal8Bit());
        QDir(folder()).removeRecursively();
    }
    void cleanup() { qDeleteAll(pendingWaits()->children()); }
    void cleanupTestCase() { finalizeW2kMain(); }

    void folderAndCopiesAreTheUsersAlone()
    {
        QCOMPARE(RecoveryStore::defaultFolder(), folder());
        RecoveryStore store;
        QVERIFY(store.writeCopy("{\\rtf1 a}", QStringLiteral("/docs/lettre.rtf")));
        QCOMPARE(modeOf(folder()), 0700);
        QCOMPARE(modeOf(store.copyPath()), 0600);
        QCOMPARE(fileBytes(store.copyPath()), QByteArray("{\\rtf1 a}"));
        QVERIFY(store.writeCopy("{\\rtf1 b}", QStringLiteral("/docs/lettre.rtf")));
        QCOMPARE(fileBytes(store.copyPath()), QByteArray("{\\rtf1 b}"));
        // Nothing is left beside the copy but its name and lock.
        QCOMPARE(QDir(folder()).entryList(QDir::Files | QDir::Hidden).size(), 3);
        store.removeCopy();
        QVERIFY(!QFile::exists(store.copyPath()));
    }

    void onlyCopiesOfEndedRunsAreOffered()
    {
        leaveDeadRunCopy(folder(), QStringLiteral("1-100"), "{\\rtf1 ancien}", QStringLiteral("/d/a.rtf"));
        QTest::qWait(20); // file times differ
        leaveDeadRunCopy(folder(), QStringLiteral("2-200"), "{\\rtf1 recent}", QString());
        // A run still going: its lock is held (here, by this process).
        leaveDeadRunCopy(folder(), QStringLiteral("3-300"), "{\\rtf1 vivant}", QString());
        QLockFile alive(folder() + QStringLiteral("/run-3-300.lock"));
        alive.setStaleLockTime(0);
        QVERIFY(alive.tryLock(0));
        QVERIFY(writeBytes(folder() + QStringLiteral("/notes.rtf"), "{\\rtf1 pas une copie}"));

        RecoveryStore store;
        QVERIFY(store.writeCopy("{\\rtf1 le mien}", QString())); // this run's own copy is never offered
        const QList<RecoveryStore::Orphan> orphans = store.orphans();
        QCOMPARE(orphans.size(), 2);
        QVERIFY(orphans.at(0).copyPath.endsWith(QStringLiteral("run-2-200.rtf"))); // newest first
        QCOMPARE(orphans.at(0).documentName, QString());
        QCOMPARE(orphans.at(1).documentName, QStringLiteral("/d/a.rtf"));

        // Adopted, a copy becomes this run's own; discarded, it goes.
        QVERIFY(store.adopt(orphans.at(1)));
        QCOMPARE(fileBytes(store.copyPath()), QByteArray("{\\rtf1 ancien}"));
        store.discard(orphans.at(0));
        QVERIFY(store.orphans().isEmpty());
        QVERIFY(QFile::exists(folder() + QStringLiteral("/run-3-300.rtf")));
    }

    void keeperWritesAfterAPauseAndRemovesOnSave()
    {
        RichEdit editor;
        RecoveryKeeper keeper(&editor, std::make_unique<RecoveryStore>());
        keeper.setDelays(100, 5000);
        keeper.setDocumentName(QStringLiteral("/docs/lettre.rtf"));
        QSignalSpy written(&keeper, &RecoveryKeeper::copyWritten);
        typeFormattedLines(&editor);
        QVERIFY(written.wait(3000));
        // The copy is the program's own RTF: it reads back exactly.
        const rtf::ReadResult copy = rtf::readRtf(fileBytes(keeper.store().copyPath()));
        QVERIFY(copy.ok());
        QVERIFY(copy.document == toRtfDocument(*editor.document()));
        QCOMPARE(copy.document.plainText(), QStringLiteral("Premiere ligne\nSeconde en gras"));
        QVERIFY(copy.document.paragraphs.at(1).runs.at(0).format.bold);
        QCOMPARE(fileBytes(folder() + QLatin1Char('/') + QFileInfo(keeper.store().copyPath()).completeBaseName() +
                           QStringLiteral(".name")),
                 QByteArray("/docs/lettre.rtf"));

        // Saved (unmodified): the copy goes.
        editor.setModified(false);
        QTRY_VERIFY(!QFile::exists(keeper.store().copyPath()));
        // Typing unmodified text again brings it back; New removes it.
        QTest::keyClicks(&editor, QStringLiteral("x"));
        QVERIFY(written.wait(3000));
        editor.clearDocument();
        QTRY_VERIFY(!QFile::exists(keeper.store().copyPath()));
    }

    void keeperWritesWhileTypingGoesOn()
    {
        RichEdit editor;
        RecoveryKeeper keeper(&editor, std::make_unique<RecoveryStore>());
        keeper.setDelays(400, 600);
        QSignalSpy written(&keeper, &RecoveryKeeper::copyWritten);
        QElapsedTimer typing;
        typing.start();
        // The longest wait ends typing well before this; the bound only stops
        // a keeper that never writes (a loaded machine may take its time).
        while (written.isEmpty() && typing.elapsed() < 10000) {
            QTest::keyClick(&editor, Qt::Key_A); // faster than the pause
            QTest::qWait(50);
        }
        QCOMPARE(written.size(), 1);
    }

    void keeperGoingRemovesTheCopyUnlessKept()
    {
        QString path;
        for (const bool kept : {false, true}) {
            RichEdit editor;
            auto keeper = std::make_unique<RecoveryKeeper>(&editor, std::make_unique<RecoveryStore>());
            QTest::keyClicks(&editor, QStringLiteral("texte"));
            keeper->writeNow(); // on disk when it returns
            path = keeper->store().copyPath();
            QVERIFY(QFile::exists(path));
            if (kept)
                keeper->keepCopyOnExit();
            keeper.reset();
            QCOMPARE(QFile::exists(path), kept);
        }
        // A kept copy is an ended run's: the next run is offered it.
        QCOMPARE(RecoveryStore().orphans().size(), 1);
    }

    void aFolderThatCannotBeWrittenIsReportedOnceAndTypingGoesOn()
    {
        QDir().mkpath(dir.filePath(QStringLiteral("state")));
        QVERIFY(writeBytes(folder(), "un fichier, pas un dossier"));
        RichEdit editor;
        RecoveryKeeper keeper(&editor, std::make_unique<RecoveryStore>());
        keeper.setDelays(20, 100);
        QSignalSpy failed(&keeper, &RecoveryKeeper::copyFailed);
        QTest::keyClicks(&editor, QStringLiteral("un"));
        QVERIFY(failed.wait(3000));
        QVERIFY2(failed.at(0).at(0).toString().contains(folder()), qPrintable(failed.at(0).at(0).toString()));
        QTest::keyClicks(&editor, QStringLiteral(" deux"));
        QTest::qWait(300);
        QCOMPARE(failed.size(), 1); // once per run
        QCOMPARE(editor.toPlainText(), QStringLiteral("un deux"));
        QFile::remove(folder());
    }

    // The main window at start: yes gives the document back as it was, modified,
    // under its former name; no deletes the copy; a damaged copy is set aside.
    void offeredAtStart_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("yes");
        QTest::newRow("named, yes") << dir.filePath(QStringLiteral("lettre.rtf")) << true;
        QTest::newRow("untitled, yes") << QString() << true;
        QTest::newRow("no") << QString() << false;
    }
    void offeredAtStart()
    {
        QFETCH(QString, name);
        QFETCH(bool, yes);
        QByteArray copy;
        {
            RichEdit editor;
            typeFormattedLines(&editor);
            copy = toRtf(*editor.document(), editor.baseFontName());
        }
        leaveDeadRunCopy(folder(), QStringLiteral("7-700"), copy, name);
        auto w = startedMainWindow();
        QVERIFY(w != nullptr);
        QString question;
        onNextModal([&](QWidget *modal) {
            auto *box = qobject_cast<QMessageBox *>(modal);
            question = box->text();
            box->button(yes ? QMessageBox::Yes : QMessageBox::No)->click();
        });
        w->OfferRecovery();
        const QString shown = name.isEmpty() ? QStringLiteral("Sans titre") : QStringLiteral("lettre.rtf");
        QVERIFY2(question.contains(QStringLiteral("« %1 »").arg(shown)), qPrintable(question));
        QVERIFY2(question.contains(QString::number(QDate::currentDate().year())), qPrintable(question));
        if (yes) {
            QCOMPARE(w->RichEdit1()->toPlainText(), QStringLiteral("Premiere ligne\nSeconde en gras"));
            QVERIFY(rtf::readRtf(copy).document == toRtfDocument(*w->RichEdit1()->document()));
            QVERIFY(w->RichEdit1()->isModified());
            QCOMPARE(w->currentFile(), name.isEmpty() ? QStringLiteral("Sans titre") : name);
            // The copy is now this run's: kept until the document is saved.
            QCOMPARE(fileBytes(w->recoveryKeeper().store().copyPath()), copy);
        }
        QVERIFY(!QFile::exists(folder() + QStringLiteral("/run-7-700.rtf")));
        QVERIFY(w->recoveryKeeper().store().orphans().isEmpty());
    }

    void aDamagedCopyIsSetAsideAndReported()
    {
        leaveDeadRunCopy(folder(), QStringLiteral("8-800"), "pas du tout du RTF", QStringLiteral("/d/x.rtf"));
        auto w = startedMainWindow();
        QVERIFY(w != nullptr);
        QString message;
        onNextModal([&](QWidget *modal) {
            message = qobject_cast<QMessageBox *>(modal)->text();
            QTest::keyClick(modal, Qt::Key_Return);
        });
        w->OfferRecovery();
        const QString aside = folder() + QStringLiteral("/run-8-800.rtf.illisible");
        QCOMPARE(message,
                 QStringLiteral("La copie de secours de « x.rtf » est illisible : elle a été mise de côté sous le "
                                "nom « %1 ».")
                     .arg(aside));
        QCOMPARE(fileBytes(aside), QByteArray("pas du tout du RTF"));
        QVERIFY(w->RichEdit1()->toPlainText().isEmpty());
    }

    // The logout: a copy first, then the question when the session allows it.
    void logoutKeepsACopyAndAsks()
    {
        auto w = startedMainWindow();
        QVERIFY(w != nullptr);
        QTest::keyClicks(w->RichEdit1(), QStringLiteral("avant la deconnexion"));
        const QString copy = w->recoveryKeeper().store().copyPath();
        QVERIFY(!w->commitData(false)); // no question possible: the logout is refused
        QVERIFY(QFile::exists(copy));
        bool asked = false;
        onNextModal([&](QWidget *box) {
            asked = true;
            QVERIFY(clickButton(box, QStringLiteral("&Annuler")));
        });
        QVERIFY(!w->commitData(true));
        QVERIFY(asked);
        QVERIFY(QFile::exists(copy));
        onNextModal([&](QWidget *box) { QVERIFY(clickButton(box, QStringLiteral("&Ne pas enregistrer"))); });
        QVERIFY(w->commitData(true)); // the changes may go, and their copy with them
        QTRY_VERIFY(!QFile::exists(copy));
    }
};

QTEST_MAIN(TestRecovery)
#include "tst_recovery.moc"
