#pragma once

// What the window tests share: a started main window, and answering the
// modal dialogs and boxes that commands open.

#include "W2kMain.h"

#include <QAbstractButton>
#include <QApplication>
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
