#include "About.h"

#include "DesignedFonts.h"
#include "FormHelpers.h"
#include "ui_About.h"

#include <QKeyEvent>
#include <QLabel>
#include <QStyle>

namespace scrivane {

TAboutBox::TAboutBox(QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui::TAboutBox>())
{
    ui->setupUi(this);
    applyDesignedFonts(this);
    // The box's labels have designed colours, most of them black: on a dark
    // desktop it keeps a light face of its own, where they stay readable.
    if (palette().color(QPalette::Window).lightness() < 128) {
        setPalette(style()->standardPalette());
        setAutoFillBackground(true);
    }
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(566, 590);
    sizeLabelsToText(this);
    ui->OKButton->setFocus();
}

TAboutBox::~TAboutBox() = default;

void TAboutBox::keyPressEvent(QKeyEvent *event)
{
    // Accepted and not passed on, since QDialog would reject the box on Escape.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace scrivane
