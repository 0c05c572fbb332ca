#pragma once

#include <QString>

/// Lays the file out as the notepad opens it and paints it as printing does,
/// into a PDF on the document's own paper and margins. Returns a process exit
/// code, having said what failed on standard error.
int writePdf(int &argc, char **argv, const QString &input, const QString &output);

/// Opens the file into the notepad's editor and writes what saving it from
/// the window writes (rtfconv --to rtf writes as the reader reads instead).
int writeSavedRtf(int &argc, char **argv, const QString &input, const QString &output);
