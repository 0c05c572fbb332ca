/*
 * Shows a modal message box in the middle of the primary screen, after noting its text in a log
 * when an environment variable names one. The call returns only once the box is closed.
 */
#include "MessageBox.h"

#include <QApplication>
#include <QFile>
#include <QScreen>

namespace scrivane {

void logMessageBox(const QString &caption, const QString &text)
{
    const QString path = qEnvironmentVariable("SCRIVANE_BOX_LOG");
    if (path.isEmpty())
        return;
    QFile log(path);
    if (log.open(QIODevice::Append | QIODevice::Text)) {
        // Backslashes are doubled first, or those put in for line breaks would be doubled too. A
        // text of two lines thus stays on one line of the log.
        QString escaped = text;
        escaped.replace(QLatin1Char('\\'), QLatin1String("\\\\"))
            .replace(QLatin1Char('\r'), QLatin1String("\\r"))
            .replace(QLatin1Char('\n'), QLatin1String("\\n"));
        log.write((caption + QLatin1Char('\t') + escaped + QLatin1Char('\n')).toUtf8());
    }
}

QMessageBox::StandardButton messageBox(QWidget *parent, QMessageBox::Icon icon, const QString &caption,
                                       const QString &text, QMessageBox::StandardButtons buttons,
                                       QMessageBox::StandardButton defaultButton)
{
    logMessageBox(caption, text);
    QMessageBox box(icon, caption, text, buttons, parent);
    box.setObjectName(QStringLiteral("MessageBox"));
    box.setDefaultButton(defaultButton);
    // The box has not been laid out yet; without this the centring would work from a provisional
    // size.
    box.adjustSize();
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        QRect frame = box.frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        box.move(frame.topLeft());
    }
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

} // namespace scrivane
