#include "W2kMain.h"

#include "About.h"
#include "AccessibleBoxes.h"
#include "CommandList.h"
#include "DesignedFonts.h"
#include "FontList.h"
#include "FormHelpers.h"
#include "IdleWork.h"
#include "RichEditCommands.h"
#include "RichEditSearch.h"
#include "ShortcutRouter.h"
#include "StandardEditCommands.h"
#include "Strings.h"
#include "ui_W2kMain.h"

#include "ErrorBox.h"
#include "Exception.h"
#include "IntegerText.h"
#include "MailSender.h"
#include "MessageBox.h"
#include "PrinterSettings.h"
#include "RecoveryKeeper.h"
#include "RichEdit.h"
#include "SaveChangesQuestion.h"
#include "TAgent.h"
#include "rtf/Reader.h"
#include "rtf/Sink.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QLocale>
#include <QSessionManager>
#include <QShortcut>
#include <QStandardPaths>
#include <QStatusBar>

namespace scrivane {

// The unit's reference to the loaded character: set by start-up, released
// when the unit is finalised, after the main window is gone.
static std::shared_ptr<agent::Character> ReaderCharacter;

Tscrivane::Tscrivane(QWidget *parent) : QMainWindow(parent), ui(std::make_unique<Ui::Tscrivane>())
{
    installAccessibleBoxes();
    ui->setupUi(this);
    // The status bar shows its hints in the window's face, as designed, also
    // where the platform gives status bars a font of their own.
    ui->StatusBar1->setFont(font());
    applyDesignedFonts(this);

    // The description gives the client area; the menu bar lies outside it.
    resize(width(), height() + ui->MainMenu1->sizeHint().height());
    placeAsDesigned(this);

    m_actionList = new CommandList(this);
    m_actionList->setObjectName(QStringLiteral("ActionList1"));
    m_actionList->registerBuiltInBehaviours();
    registerStandardEditCommands(*m_actionList);
    registerRichEditCommands(*m_actionList);
    m_search = new RichEditSearch(ui->RichEdit1, this);
    m_search->registerCommands(*m_actionList);
    m_actionList->linkControls();
    new ShortcutRouter(this, ui->MainMenu1, m_actionList);
    m_idleWork = new IdleWork(this, m_actionList, ui->StatusBar1);
    // Assistive tools read the status bar by its name: it carries the hint
    // shown, and each new hint is announced as a change of name.
    const QString statusBarName = ui->StatusBar1->accessibleName();
    connect(ui->StatusBar1, &QStatusBar::messageChanged, this, [this, statusBarName](const QString &message) {
        ui->StatusBar1->setAccessibleName(message.isEmpty() ? statusBarName : message);
    });

    // Errors are reported here, so that none unwinds through Qt's own code.
    auto reporting = [this](void (Tscrivane::*handler)()) {
        return [this, handler] { reportErrors([this, handler] { (this->*handler)(); }); };
    };
    for (QComboBox *box : {static_cast<QComboBox *>(ui->ComboBox1), static_cast<QComboBox *>(ui->ComboBox2),
                           static_cast<QComboBox *>(ui->ColorBox1)})
        announceChoiceChanges(box);
    connect(ui->ComboBox1, &CompletingComboBox::changed, this, reporting(&Tscrivane::ComboBox1Change));
    connect(ui->ComboBox2, &CompletingComboBox::changed, this, reporting(&Tscrivane::ComboBox2Change));
    connect(ui->ColorBox1, &ColorBox::changed, this, reporting(&Tscrivane::ColorBox1Change));
    connect(ui->Button1, &QPushButton::clicked, this, reporting(&Tscrivane::Button1Click));
    // F6 takes the keyboard to the character's window, where its menu and
    // Escape (stop the reading) are at hand, and F6 there comes back: the
    // key that moves between the parts of a program's window.
    auto *toCharacter = new QShortcut(this);
    toCharacter->setKeys({QKeySequence(Qt::Key_F6), QKeySequence(Qt::SHIFT | Qt::Key_F6)});
    connect(toCharacter, &QShortcut::activated, this, [this] {
        reportErrors([] {
            if (ReaderCharacter)
                TAgent::check(ReaderCharacter->takeKeyboardFocus());
        });
    });

    m_mail = std::make_unique<mapi::MailSender>();
    // The printer settings are taken from the default printer now, when the
    // window is built.
    m_printerSettings = std::make_unique<PrinterSettings>();
    m_actionList->setStandardBehaviour(
        QStringLiteral("FilePageSetup"),
        {{},
         {},
         [this](QAction *, QWidget *) { m_printerSettings->runPageSetupDialog(this, *ui->RichEdit1->document()); },
         [](QAction *command) { command->setEnabled(true); }});

    m_recovery = new recovery::RecoveryKeeper(ui->RichEdit1, std::make_unique<recovery::RecoveryStore>(), this);
    connect(m_recovery, &recovery::RecoveryKeeper::copyFailed, this,
            [](const QString &reason) { showErrorBox(Str::RecoveryUnavailable.arg(reason)); });
    ui->RichEdit1->setFocus();
}

Tscrivane::~Tscrivane() = default;

RichEdit *Tscrivane::RichEdit1() const { return ui->RichEdit1; }
QMenuBar *Tscrivane::MainMenu1() const { return ui->MainMenu1; }

void Tscrivane::FormCreate()
{
    m_actionList->execute(ui->FileNew1);
    ui->ComboBox2->addItems(buildFontList(QFontDatabase::families()));
    ui->ComboBox2->setTextQuietly(ui->RichEdit1->baseFontName());

    // The character, each step only when the one before succeeded.
    ui->Agent1->setConnected(true);
    ui->Agent1->load(QStringLiteral("Robby"), QStringLiteral("Robby.acs"));
    ReaderCharacter = ui->Agent1->character(QStringLiteral("Robby"));
    TAgent::check(ReaderCharacter->show(true));
    TAgent::check(ReaderCharacter->play(QStringLiteral("read")));
}

namespace {
// A document's file: empty or "Sans titre" for an untitled one.
bool isUntitled(const QString &file) { return file.isEmpty() || file == Str::StrUntitled; }
// What the user is shown of it: its file's name without the folder.
QString shownName(const QString &file) { return isUntitled(file) ? Str::StrUntitled : QFileInfo(file).fileName(); }
} // namespace

void Tscrivane::setCurrentFile(const QString &path)
{
    FCurrentFile = path;
    m_recovery->setDocumentName(isUntitled(path) ? QString() : path);
}

bool Tscrivane::QuerySaveChanges()
{
    if (!ui->RichEdit1->isModified())
        return true;
    switch (askToSaveChanges(this, shownName(FCurrentFile))) {
    case SaveChangesAnswer::Save:
        // Its failure shows in the error box; the document stays.
        if (!reportErrors([this] { FileSave1Execute(); }))
            return false;
        return !ui->RichEdit1->isModified(); // still modified: the save dialog was cancelled
    case SaveChangesAnswer::Discard: return true;
    case SaveChangesAnswer::Cancel: break;
    }
    return false;
}

void Tscrivane::closeEvent(QCloseEvent *event)
{
    if (!QuerySaveChanges()) {
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}

void Tscrivane::FileNew1Execute()
{
    if (!QuerySaveChanges())
        return;
    saveDialog()->setDirectory(DefaultDocumentFolder());
    setCurrentFile(Str::StrUntitled);
    ui->RichEdit1->clearDocument();
    m_printerSettings->setUpNewDocument(*ui->RichEdit1->document());
    ui->RichEdit1->setModified(false);
    // A new document is there to be typed into, as after start-up: from a
    // format box, typing would go on picking a colour or a face.
    ui->RichEdit1->setFocus();
}

void Tscrivane::FileOpen1Execute()
{
    QFileDialog *dialog = openDialog();
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty())
        return;
    const QString chosen = QFileInfo(dialog->selectedFiles().constFirst()).absoluteFilePath();
    // The dialog proposes this name next time.
    dialog->setDirectory(QFileInfo(chosen).absolutePath());
    dialog->selectFile(QFileInfo(chosen).fileName());
    if (!QuerySaveChanges())
        return;
    if (!ui->RichEdit1->loadFile(chosen))
        return;
    setCurrentFile(chosen);
    ui->RichEdit1->setFocus();
    ui->RichEdit1->setModified(false);
    ui->RichEdit1->setReadOnly(false);
}

void Tscrivane::FileSave1Execute()
{
    if (isUntitled(FCurrentFile)) {
        FileSaveAs1Execute();
        return;
    }
    ui->RichEdit1->saveFile(FCurrentFile);
    ui->RichEdit1->setModified(false);
}

void Tscrivane::FileSaveAs1Execute()
{
    QFileDialog *dialog = saveDialog();
    dialog->selectFile(FCurrentFile);
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty())
        return;
    const QString chosen = QFileInfo(dialog->selectedFiles().constFirst()).absoluteFilePath();
    if (QFileInfo::exists(chosen) && confirmOverwrite(chosen) != QMessageBox::Yes)
        return;
    ui->RichEdit1->saveFile(chosen);
    setCurrentFile(chosen);
    ui->RichEdit1->setModified(false);
}

QString Tscrivane::DefaultDocumentFolder()
{
    QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && QFileInfo(documents).isDir())
        return documents;
    return QDir::currentPath();
}

QFileDialog *Tscrivane::openDialog()
{
    if (m_openDialog == nullptr) {
        m_openDialog = new QFileDialog(this);
        m_openDialog->setObjectName(QStringLiteral("OpenDialog"));
        m_openDialog->setOption(QFileDialog::DontUseNativeDialog);
        // Any name may be typed; one that does not exist ends in the open message.
        m_openDialog->setFileMode(QFileDialog::AnyFile);
        m_openDialog->setAcceptMode(QFileDialog::AcceptOpen);
        m_openDialog->setLabelText(QFileDialog::Accept, QStringLiteral("&Ouvrir"));
        // Patterns match names in any case, "*.TXT" matching "notes.txt".
        m_openDialog->setFilter(QDir::AllDirs | QDir::Files | QDir::NoDotAndDotDot);
        m_openDialog->setNameFilters({QStringLiteral("Fichier texte (*.TXT)"), QStringLiteral("Fichier Rtf (*.RTF)")});
        closeCompletionsWith(m_openDialog);
    }
    return m_openDialog;
}

QFileDialog *Tscrivane::saveDialog()
{
    if (m_saveDialog == nullptr) {
        m_saveDialog = new QFileDialog(this);
        m_saveDialog->setObjectName(QStringLiteral("SaveDialog"));
        m_saveDialog->setOption(QFileDialog::DontUseNativeDialog);
        // We ask about replacing ourselves, with our own question.
        m_saveDialog->setOption(QFileDialog::DontConfirmOverwrite);
        m_saveDialog->setAcceptMode(QFileDialog::AcceptSave);
        m_saveDialog->setDefaultSuffix(QStringLiteral("rtf"));
        m_saveDialog->setFilter(QDir::AllDirs | QDir::Files | QDir::NoDotAndDotDot);
        m_saveDialog->setNameFilters({QStringLiteral("Format Texte (*.TXT)"), QStringLiteral("Format RTF (*.RTF)"),
                                      QStringLiteral("Format Microsoft Word (*.DOC)")});
        closeCompletionsWith(m_saveDialog);
    }
    return m_saveDialog;
}

QMessageBox::StandardButton Tscrivane::confirmOverwrite(const QString &path)
{
    return messageBox(this, QMessageBox::Question, QStringLiteral("Confirmation"),
                      Str::StrConfirmOverwrite.arg(QDir::toNativeSeparators(path)),
                      QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes);
}
void Tscrivane::FileSend1Execute()
{
    // Every line as laid out, each followed by CR LF.
    QString body;
    for (const QString &line : ui->RichEdit1->lines())
        body += line + QLatin1String("\r\n");
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const int result = m_mail->sendMail(body);
    QApplication::restoreOverrideCursor();
    if (result != 0)
        messageBox(this, QMessageBox::Critical, QStringLiteral("Erreur"), Str::StrMailError);
}
void Tscrivane::FileprintExecute()
{
    if (!m_printerSettings->runPrintDialog(this))
        return;
    m_printerSettings->print(*ui->RichEdit1->document(), FCurrentFile);
}

void Tscrivane::HelpAbout1Execute()
{
    if (m_aboutBox != nullptr)
        m_aboutBox->exec();
}

void Tscrivane::ComboBox1Change()
{
    const std::optional<qint32> size = integerFromText(ui->ComboBox1->currentText());
    if (!size)
        throw Exception(Str::NotAnInteger.arg(ui->ComboBox1->currentText()));
    // Sizes the editor cannot show are brought to the nearest it can.
    ui->RichEdit1->setSelectionPointSize(std::clamp<qint32>(*size, 1, 1638));
}

void Tscrivane::ComboBox2Change() { ui->RichEdit1->setSelectionFaceName(ui->ComboBox2->currentText()); }

void Tscrivane::ColorBox1Change() { ui->RichEdit1->setSelectionColor(ui->ColorBox1->selectedColor()); }
void Tscrivane::Button1Click()
{
    if (!ReaderCharacter)
        throw Exception(Str::NoCharacter);
    // Each line as it is now; the character speaks them while the user works.
    const QStringList lines = ui->RichEdit1->lines();
    const int count = static_cast<int>(lines.size());
    for (int i = 0; i < count; ++i)
        TAgent::check(ReaderCharacter->speak(lines.at(i).left(RichEdit::MaxLineLength), QString()));
}

namespace {
// A copy worth offering: RTF that reads to its end.
bool isReadableCopy(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    rtf::CountingSink counted;
    return rtf::readRtf(file, counted) == rtf::ReadError::None;
}
} // namespace

void Tscrivane::OfferRecovery()
{
    recovery::RecoveryStore &store = m_recovery->store();
    // The newest readable copy is offered; older ones wait for a later start.
    for (const recovery::RecoveryStore::Orphan &copy : store.orphans()) {
        const QString name = shownName(copy.documentName);
        if (!isReadableCopy(copy.copyPath)) {
            const QString aside = store.setAside(copy);
            showErrorBox(Str::RecoveryUnreadable.arg(name, QDir::toNativeSeparators(aside)));
            continue;
        }
        const QString when =
            QLocale(QLocale::French, QLocale::France).toString(copy.written, QStringLiteral("d MMMM yyyy 'à' HH:mm"));
        if (messageBox(this, QMessageBox::Question, QStringLiteral("Récupération"),
                       Str::RecoveryQuestion.arg(name, when), QMessageBox::Yes | QMessageBox::No,
                       QMessageBox::Yes) != QMessageBox::Yes) {
            store.discard(copy);
            return;
        }
        if (!ui->RichEdit1->loadFile(copy.copyPath))
            return;        // a long load cancelled: the copy waits for the next start
        store.adopt(copy); // when it cannot be moved, it stays for the next start
        setCurrentFile(isUntitled(copy.documentName) ? Str::StrUntitled : copy.documentName);
        ui->RichEdit1->setModified(true);
        ui->RichEdit1->setFocus();
        return;
    }
}

void Tscrivane::KeepForRecoveryAndQuit()
{
    if (ui->RichEdit1->isModified()) {
        m_recovery->writeNow();
        m_recovery->keepCopyOnExit();
    }
    QCoreApplication::exit(0); // the window is then destroyed, not closed: nothing is asked
}

bool Tscrivane::commitData(bool interactionAllowed)
{
    if (!ui->RichEdit1->isModified())
        return true;
    // Whatever comes next, the session may end the program: the copy is on disk first.
    m_recovery->writeNow();
    if (interactionAllowed && QuerySaveChanges()) {
        // Saved, or the user chose to lose the changes: then nothing is left
        // to keep or to ask about, whatever ends the program (its copy goes).
        ui->RichEdit1->setModified(false);
        return true;
    }
    // The copy stays on disk: if the session ends the program anyway (a signal,
    // or worse), the next start offers it.
    return false;
}

void Tscrivane::CommitData(QSessionManager &manager)
{
    const bool proceed = commitData(manager.allowsInteraction());
    manager.release();
    if (!proceed)
        manager.cancel();
}

void finalizeW2kMain() { ReaderCharacter.reset(); }

} // namespace scrivane
