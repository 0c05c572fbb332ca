#pragma once

#include <QString>
#include <QStringList>

/// rtfconv's command line, as rtfconv and rtfconv-pages both read it: what
/// to convert to ("--to KIND", `fallback` without it) and the files named.
struct ConversionArguments {
    QString to;
    QStringList files;
};

inline ConversionArguments readConversionArguments(int argc, char *argv[], const QString &fallback)
{
    ConversionArguments read{fallback, {}};
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if (arg == QLatin1String("--to") && i + 1 < argc)
            read.to = QString::fromLocal8Bit(argv[++i]);
        else
            read.files << arg;
    }
    return read;
}
