// Any bytes played as a metafile or decoded as a bitmap draw what they draw
// without a crash, a leak, an allocation beyond the bitmap bounds or a hang.
// The first byte says which format the rest is in.
#include "pictures/Picture.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    // The font system sets itself up once, keeping what it allocates: before
    // the inputs, whose leaks are looked for.
    QImage warm(8, 8, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&warm);
    for (const char *face : {"Arial", "Times New Roman", "Symbol", "Courier New"}) {
        painter.setFont(QFont(QString::fromLatin1(face), 10));
        painter.drawText(0, 8, QStringLiteral("Wy"));
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace scrivane::pictures;
    if (size < 4)
        return 0;
    static constexpr PictureFormat formats[] = {PictureFormat::Wmf, PictureFormat::Emf,     PictureFormat::Dib,
                                                PictureFormat::Ddb, PictureFormat::MacPict, PictureFormat::Compressed};
    static constexpr int depths[] = {1, 4, 8, 16, 24, 32};
    PictureData picture;
    picture.format = formats[data[0] % 6];
    picture.width = data[1] + 1;
    picture.height = data[2] + 1;
    picture.bitsPerPixel = depths[data[3] % 6];
    picture.bytesPerLine = (picture.width * picture.bitsPerPixel + 15) / 16 * 2;
    picture.bytes = QByteArray(reinterpret_cast<const char *>(data) + 4, qsizetype(size) - 4);
    PlayLimits limits;
    limits.milliseconds = 500;
    (void)naturalSizeTwips(picture);
    (void)renderPicture(picture, QSize(64, 48), limits);
    return 0;
}
