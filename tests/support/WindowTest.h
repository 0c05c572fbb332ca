#pragma once

// What the window tests share: a started main window, and answering the
// modal dialogs and boxes that commands open.

#include "W2kMain.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

namespace scrivane::testing {

/// A main window as start-up leaves it: created, FormCreate run, shown and
/// active. Returns null (and fails the test) when it does not become active.
inline std::unique_ptr<Tscrivane> startedMainWindow()
{
    auto window = std::make_unique<Tscrivane>();
    window->FormCreate();
    window->show();
    QApplication::setActiveWindow(window.get());
    if (!QTest::qWaitForWindowActive(window.get()))
        return nullptr;
    return window;
}

/// Runs `act` on the next modal window that opens (a dialog or a box). The
/// wait belongs to `owner`, so that it cannot outlive the test.
inline void onNextModal(QObject *owner, std::function<void(QWidget *)> act)
{
    auto *poll = new QTimer(owner);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, act = std::move(act)] {
        QWidget *modal = QApplication::activeModalWidget();
        if (modal == nullptr || !modal->isVisible())
            return;
        poll->stop();
        poll->deleteLater();
        act(modal);
    });
    poll->start(10);
}

/// Owns the waits for modal windows that the tests below start, so that none
/// outlives its test: a test's cleanup deletes its children.
inline QObject *pendingWaits()
{
    static QObject owner;
    return &owner;
}
inline void onNextModal(std::function<void(QWidget *)> act) { onNextModal(pendingWaits(), std::move(act)); }

/// Types a name into a file dialog (choosing the file type at `filter` first,
/// when given) and presses Return, as a user would.
inline void typeNameAndAccept(QWidget *modal, const QString &name, int filter = -1)
{
    auto *dialog = qobject_cast<QFileDialog *>(modal);
    QVERIFY(dialog != nullptr);
    if (filter >= 0) {
        auto *types = dialog->findChild<QComboBox *>(QStringLiteral("fileTypeCombo"));
        types->setCurrentIndex(filter);
        emit types->activated(filter);
    }
    auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    QVERIFY(edit != nullptr);
    edit->setText(name);
    QTest::keyClick(edit, Qt::Key_Return);
}

/// Clicks the button of a box or dialog that shows this text (with its "&").
inline bool clickButton(QWidget *window, const QString &text)
{
    for (QAbstractButton *button : window->findChildren<QAbstractButton *>())
        if (button->text() == text && button->isVisible()) {
            button->click();
            return true;
        }
    return false;
}

} // namespace scrivane::testing
