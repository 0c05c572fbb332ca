#pragma once

#include <QMainWindow>
#include <QMessageBox>

class QFileDialog;
class QSessionManager;
#include <memory>

namespace Ui {
class Tscrivane;
}

namespace scrivane {

namespace mapi {
class MailSender;
}
namespace recovery {
class RecoveryKeeper;
}
class CommandList;
class IdleWork;
class PrinterSettings;
class RichEditSearch;
class RichEdit;
class TAboutBox;

/// The main window. It holds the handlers that the description links to its
/// commands and boxes; the work itself is done by the layers underneath.
class Tscrivane : public QMainWindow {
    Q_OBJECT

public:
    explicit Tscrivane(QWidget *parent = nullptr);
    ~Tscrivane() override;

    /// The creation handler, run once after the window is built.
    void FormCreate();

    /// The About box that the About command shows; created after this window.
    void setAboutBox(TAboutBox *box) { m_aboutBox = box; }

    CommandList &ActionList1() const { return *m_actionList; }
    IdleWork &idleWork() const { return *m_idleWork; }
    RichEdit *RichEdit1() const;
    QMenuBar *MainMenu1() const;
    const QString &currentFile() const { return FCurrentFile; }

public slots:
    void FileNew1Execute();
    void FileOpen1Execute();
    void FileSave1Execute();
    void FileSaveAs1Execute();
    void FileSend1Execute();
    void FileprintExecute();
    void HelpAbout1Execute();
    void ComboBox1Change();
    void ComboBox2Change();
    void ColorBox1Change();
    void Button1Click();

    /// Offers the newest recovery copy that a run which ended without saving
    /// left behind (start-up, once the window shows).
    void OfferRecovery();
    /// The program is being ended from outside (SIGTERM, SIGHUP): a modified
    /// document is kept as a recovery copy, then the run ends with code 0.
    void KeepForRecoveryAndQuit();
    /// The desktop's logout: asks about unsaved changes when it may, and
    /// cancels the logout when the changes would be lost.
    void CommitData(QSessionManager &manager);

public:
    /// The user's documents folder, or the current directory when it cannot be told.
    static QString DefaultDocumentFolder();
    QFileDialog *openDialog();
    QFileDialog *saveDialog();

    /// Before a modified document is thrown away: asks whether to save it, and
    /// saves when asked. False when the document must stay (cancelled, or the
    /// save was cancelled or failed).
    bool QuerySaveChanges();
    /// The answer to the logout's question, apart from the session manager (tests).
    bool commitData(bool interactionAllowed);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QMessageBox::StandardButton confirmOverwrite(const QString &path);
    void setCurrentFile(const QString &path);

    std::unique_ptr<Ui::Tscrivane> ui;
    QFileDialog *m_openDialog = nullptr;
    QFileDialog *m_saveDialog = nullptr;
    CommandList *m_actionList = nullptr;
    TAboutBox *m_aboutBox = nullptr;
    IdleWork *m_idleWork = nullptr;
    RichEditSearch *m_search = nullptr;
    std::unique_ptr<mapi::MailSender> m_mail;
    std::unique_ptr<PrinterSettings> m_printerSettings;
    recovery::RecoveryKeeper *m_recovery = nullptr;
    QString FCurrentFile;

public:
    mapi::MailSender &mailSender() const { return *m_mail; }
    RichEditSearch &search() const { return *m_search; }
    PrinterSettings &printerSettings() const { return *m_printerSettings; }
    recovery::RecoveryKeeper &recoveryKeeper() const { return *m_recovery; }
};

/// Releases what the main window's unit holds beyond its window (the
/// character), at shut-down after the window has been destroyed.
void finalizeW2kMain();

} // namespace scrivane
