/*
 * Builds the banner window from its form, applying fonts before labels are measured, then places
 * it as designed.
 */
#include "Unit1.h"

#include "DesignedFonts.h"
#include "FormHelpers.h"
#include "ui_Unit1.h"

namespace scrivane {

TForm1::TForm1(QWidget *parent) : QWidget(parent), ui(std::make_unique<Ui::TForm1>())
{
    ui->setupUi(this);
    applyDesignedFonts(this);
    sizeLabelsToText(this);
    placeAsDesigned(this);
}

TForm1::~TForm1() = default;

} // namespace scrivane
