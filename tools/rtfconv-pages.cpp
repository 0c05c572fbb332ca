// rtfconv-pages --to pdf|saved-rtf INPUT OUTPUT: what rtfconv hands on for
// the page work: the file laid out and painted into a PDF as printing does,
// or opened into the editor and written as saving from the window writes.
#include "ConversionArguments.h"
#include "PdfExport.h"
#include "typography/OutlineFaces.h"

#include <cstdio>

int main(int argc, char *argv[])
{
    scrivane::typography::leaveOutType1Faces(); // laid out as the program lays it out
    const auto [to, args] = readConversionArguments(argc, argv, QString());
    if (args.size() != 2 || (to != QLatin1String("pdf") && to != QLatin1String("saved-rtf"))) {
        std::fputs("usage: rtfconv-pages --to pdf|saved-rtf INPUT OUTPUT\n", stderr);
        return 2;
    }
    return to == QLatin1String("pdf") ? writePdf(argc, argv, args.at(0), args.at(1))
                                      : writeSavedRtf(argc, argv, args.at(0), args.at(1));
}
