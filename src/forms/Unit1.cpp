#include "Unit1.h"

#include "ui_Unit1.h"

namespace scrivane {

void sizeLabelsToText(QWidget *window);

TForm1::TForm1(QWidget *parent) : QWidget(parent), ui(std::make_unique<Ui::TForm1>())
{
    ui->setupUi(this);
    sizeLabelsToText(this);
}

TForm1::~TForm1() = default;

} // namespace scrivane
