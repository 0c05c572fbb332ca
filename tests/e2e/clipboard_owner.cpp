// Another program on the clipboard, as a word processor puts a copy there:
// the RTF of a file under "text/rtf", and its plain text. Stays until killed.
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QMimeData>
#include <cstdio>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: clipboard_owner FILE.rtf PLAIN-TEXT\n");
        return 2;
    }
    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::ReadOnly))
        return 1;
    auto *data = new QMimeData;
    data->setData(QStringLiteral("text/rtf"), file.readAll());
    data->setText(QString::fromUtf8(argv[2]));
    QApplication::clipboard()->setMimeData(data);
    std::printf("offered\n");
    std::fflush(stdout);
    return QApplication::exec();
}
