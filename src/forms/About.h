#pragma once

#include <QDialog>
#include <memory>

namespace Ui {
class TAboutBox;
}

namespace scrivane {

/// The About box: a fixed dialog that the About command shows modally.
class TAboutBox : public QDialog {
    Q_OBJECT

public:
    explicit TAboutBox(QWidget *parent = nullptr);
    ~TAboutBox() override;

protected:
    // The box has no cancel button, so Escape does not close it.
    void keyPressEvent(QKeyEvent *event) override;

private:
    std::unique_ptr<Ui::TAboutBox> ui;
};

} // namespace scrivane
