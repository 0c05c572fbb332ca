// What opening a file adds to the program's memory at its peak, in a process
// of its own so that no earlier work has left memory behind:
//   build/bin/bench_open_memory FILE.rtf
// Goal: at most 3 × the file's size + 50 MB.
#include "RichEdit.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <cstdio>

namespace {
// A figure of /proc/self/status ("VmRSS", "VmHWM"), in MB.
double statusMegabytes(const QByteArray &field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(field + ':'))
            return line.mid(field.size() + 1).trimmed().split(' ').value(0).toDouble() / 1000;
    return 0;
}

// The kernel's peak drops to what the process holds now.
void restartPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}
} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: bench_open_memory FILE\n");
        return 2;
    }
    const QString path = QString::fromLocal8Bit(argv[1]);
    scrivane::RichEdit editor;
    editor.resize(800, 600);
    editor.show();
    QApplication::processEvents();
    restartPeak();
    const double before = statusMegabytes("VmRSS");
    if (!editor.loadFile(path))
        return 1;
    QApplication::processEvents();
    const double fileMegabytes = double(QFileInfo(path).size()) / 1e6;
    const double added = statusMegabytes("VmHWM") - before;
    std::printf("file %.1f MB; before opening %.1f MB; peak while opening %.1f MB; added %.1f MB; goal %.1f MB\n",
                fileMegabytes, before, statusMegabytes("VmHWM"), added, 3 * fileMegabytes + 50);
    return 0;
}
