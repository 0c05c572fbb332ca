#pragma once

#include <QString>

/// Lays the file out as the notepad opens it and paints it as printing does,
/// into a PDF on the document's own paper and margins. Returns a process exit
/// code, having said what failed on standard error.
int writePdf(int &argc, char **argv, const QString &input, const QString &output);
