#include "W2kMain.h"

#include "About.h"
#include "CommandList.h"
#include "FontList.h"
#include "FormHelpers.h"
#include "IdleWork.h"
#include "RichEditCommands.h"
#include "ShortcutRouter.h"
#include "StandardEditCommands.h"
#include "Strings.h"
#include "ui_W2kMain.h"

#include <QFontDatabase>

namespace scrivane {

Tscrivane::Tscrivane(QWidget *parent) : QMainWindow(parent), ui(std::make_unique<Ui::Tscrivane>())
{
    ui->setupUi(this);

    // The description gives the client area; the menu bar lies outside it.
    resize(width(), height() + ui->MainMenu1->sizeHint().height());
    placeAsDesigned(this);

    m_actionList = new CommandList(this);
    m_actionList->setObjectName(QStringLiteral("ActionList1"));
    m_actionList->registerBuiltInBehaviours();
    registerStandardEditCommands(*m_actionList);
    registerRichEditCommands(*m_actionList, this);
    m_actionList->linkControls();
    new ShortcutRouter(this, ui->MainMenu1, m_actionList);
    m_idleWork = new IdleWork(this, m_actionList, ui->StatusBar1);

    connect(ui->ComboBox1, &CompletingComboBox::changed, this, &Tscrivane::ComboBox1Change);
    connect(ui->ComboBox2, &CompletingComboBox::changed, this, &Tscrivane::ComboBox2Change);
    connect(ui->ColorBox1, &ColorBox::changed, this, &Tscrivane::ColorBox1Change);
    connect(ui->Button1, &QPushButton::clicked, this, &Tscrivane::Button1Click);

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
}

void Tscrivane::FileNew1Execute()
{
    ui->RichEdit1->clearDocument();
    FCurrentFile = Str::StrUntitled;
}

void Tscrivane::FileOpen1Execute() {}
void Tscrivane::FileSave1Execute() {}
void Tscrivane::FileSaveAs1Execute() {}
void Tscrivane::FileSend1Execute() {}
void Tscrivane::FileprintExecute() {}

void Tscrivane::HelpAbout1Execute()
{
    if (m_aboutBox != nullptr)
        m_aboutBox->exec();
}

void Tscrivane::ComboBox1Change() {}
void Tscrivane::ComboBox2Change() {}
void Tscrivane::ColorBox1Change() {}
void Tscrivane::Button1Click() {}

} // namespace scrivane
