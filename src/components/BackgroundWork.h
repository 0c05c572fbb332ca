#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace scrivane {

/// Runs `work` on a thread of its own while the window stays painted: a wait
/// cursor at once and, when the work lasts over half a second, a progress
/// dialog with `label`. With `cancellable`, the dialog has a cancel button:
/// the dialog closes at once and the work's result is thrown away when it
/// ends. Returns false when cancelled. An exception raised by the work is raised
/// again here, on the calling thread.
bool runInBackground(QWidget *parent, const QString &label, bool cancellable, const std::function<void()> &work);

} // namespace scrivane
