#include "BackgroundWork.h"

#include <QApplication>
#include <QEventLoop>
#include <QProgressDialog>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <exception>
#include <memory>

namespace scrivane {

namespace {
struct Outcome {
    std::exception_ptr error;
    std::atomic<bool> done{false};
};
} // namespace

bool runInBackground(QWidget *parent, const QString &label, bool cancellable, const std::function<void()> &work)
{
    // Shared with the thread, which may outlive a cancelled wait.
    auto outcome = std::make_shared<Outcome>();
    QEventLoop loop;
    QThread *thread = QThread::create([work, outcome] {
        try {
            work();
        } catch (...) {
            outcome->error = std::current_exception();
        }
        outcome->done = true;
    });
    QObject::connect(thread, &QThread::finished, &loop, &QEventLoop::quit);
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);

    QApplication::setOverrideCursor(Qt::WaitCursor);
    QProgressDialog progress(label, cancellable ? QStringLiteral("Annuler") : QString(), 0, 0, parent);
    progress.setObjectName(QStringLiteral("ProgressDialog"));
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(500);
    if (!cancellable)
        progress.setCancelButton(nullptr);
    bool cancelled = false;
    QObject::connect(&progress, &QProgressDialog::canceled, &loop, [&] { cancelled = true; });
    thread->start();
    // The work uses the caller's data: even after a cancel, wait for it to
    // end (the window stays painted), then throw its result away.
    while (!outcome->done) {
        loop.exec(QEventLoop::ExcludeUserInputEvents);
        if (cancelled)
            progress.hide();
    }
    QApplication::restoreOverrideCursor();
    if (cancelled)
        return false;
    if (outcome->error)
        std::rethrow_exception(outcome->error);
    return true;
}

} // namespace scrivane
