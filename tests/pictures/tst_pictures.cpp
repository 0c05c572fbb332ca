#include "TestFiles.h"
#include "pictures/Bitmaps.h"
#include "pictures/Picture.h"
#include "rtf/Reader.h"
#include "rtf/Sink.h"

#include <QElapsedTimer>
#include <QPainter>
#include <QtEndian>
#include <QtTest>

using namespace scrivane;
using namespace scrivane::pictures;
using namespace scrivane::testing;

namespace {

// The pictures a file holds that are drawn here, in order.
QList<PictureData> picturesOf(const QString &path)
{
    rtf::DocumentSink sink;
    if (rtf::readRtf(fileBytes(path), sink) != rtf::ReadError::None)
        return {};
    QList<PictureData> found;
    for (const rtf::Paragraph &p : sink.take().paragraphs)
        for (const rtf::Run &run : p.runs)
            if (run.kept && run.kept->picture) {
                const rtf::Picture &picture = *run.kept->picture;
                found << PictureData{formatNamed(picture.type),  picture.data,
                                     picture.bitmapWidth,        picture.bitmapHeight,
                                     picture.bitmapBitsPerPixel, picture.bitmapBytesPerLine};
            }
    return found;
}

bool near(QRgb pixel, QColor expected)
{
    return qAbs(qRed(pixel) - expected.red()) < 40 && qAbs(qGreen(pixel) - expected.green()) < 40 &&
           qAbs(qBlue(pixel) - expected.blue()) < 40 && qAlpha(pixel) > 200;
}

// Whether some pixel of the box has the colour (text is thin: look around).
bool boxHas(const QImage &image, const QRect &box, QColor expected)
{
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x)
            if (near(image.pixel(x, y), expected))
                return true;
    return false;
}

QByteArray le16(int v)
{
    QByteArray b(2, 0);
    qToLittleEndian<qint16>(qint16(v), b.data());
    return b;
}
QByteArray le32(quint32 v)
{
    QByteArray b(4, 0);
    qToLittleEndian<quint32>(v, b.data());
    return b;
}

QByteArray wmfRecord(quint16 function, const QList<int> &words, const QByteArray &data = {})
{
    QByteArray body;
    for (int w : words)
        body += le16(w);
    body += data;
    if (body.size() % 2)
        body += '\0';
    return le32(3 + body.size() / 2) + le16(function) + body;
}

QByteArray wmf(const QByteArray &records)
{
    return le16(1) + le16(9) + le16(0x300) + le32(9 + records.size() / 2) + le16(8) + le32(100) + le16(0) + records;
}

} // namespace

class TestPictures : public QObject {
    Q_OBJECT

private slots:
    // Each kind is drawn with its shapes, bitmaps and text where the file
    // puts them, at any size.
    void picturesDrawWhatTheyHold_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QList<QPoint>>("points"); // in hundredths of the width and height
        QTest::addColumn<QList<QColor>>("colors");
        const QColor red(255, 0, 0), blue(0, 0, 255), green(0, 160, 0), darkGreen(0, 160, 0);
        QTest::newRow("metafile") << 0 << QSize(192, 96) << QList<QPoint>{{25, 25}, {75, 25}, {25, 75}, {5, 95}}
                                  << QList<QColor>{red, blue, green, green};
        QTest::newRow("metafile, enlarged") << 0 << QSize(600, 300) << QList<QPoint>{{25, 25}, {75, 25}, {25, 75}}
                                            << QList<QColor>{red, blue, darkGreen};
        QTest::newRow("enhanced metafile")
            << 1 << QSize(200, 100) << QList<QPoint>{{25, 25}, {75, 25}} << QList<QColor>{QColor(0, 160, 0), red};
        QTest::newRow("bitmap") << 2 << QSize(40, 20) << QList<QPoint>{{50, 50}} << QList<QColor>{QColor(255, 255, 0)};
        QTest::newRow("device bitmap") << 3 << QSize(80, 20) << QList<QPoint>{{12, 25}, {62, 25}, {62, 75}}
                                       << QList<QColor>{QColor(0, 0, 0), QColor(255, 255, 255), QColor(0, 0, 0)};
        QTest::newRow("mac picture") << 5 << QSize(80, 40) << QList<QPoint>{{25, 25}, {75, 25}, {50, 75}}
                                     << QList<QColor>{red, blue, QColor(0, 0, 0)};
    }
    void picturesDrawWhatTheyHold()
    {
        QFETCH(int, index);
        QFETCH(QSize, size);
        QFETCH(QList<QPoint>, points);
        QFETCH(QList<QColor>, colors);
        const QList<PictureData> pictures = picturesOf(fixturePath(QStringLiteral("picture-metafiles.rtf")));
        QCOMPARE(pictures.size(), 7);
        const QImage image = renderPicture(pictures.at(index), size);
        QVERIFY(!image.isNull());
        for (qsizetype i = 0; i < points.size(); ++i) {
            const QPoint at(points[i].x() * (size.width() - 1) / 100, points[i].y() * (size.height() - 1) / 100);
            QVERIFY2(near(image.pixel(at), colors[i]),
                     qPrintable(QStringLiteral("at %1,%2: %3").arg(at.x()).arg(at.y()).arg(image.pixel(at), 8, 16)));
        }
    }

    // Text is drawn upright, in its colour, where its record puts it.
    void textIsDrawn()
    {
        const QList<PictureData> pictures = picturesOf(fixturePath(QStringLiteral("picture-metafiles.rtf")));
        const QImage wmf = renderPicture(pictures.at(0), QSize(400, 200));
        QVERIFY(boxHas(wmf, QRect(240, 120, 150, 75), Qt::black)); // "WMF", bottom right
        QVERIFY(!boxHas(wmf, QRect(240, 0, 150, 100), Qt::black));
        const QImage emf = renderPicture(pictures.at(1), QSize(200, 100));
        QVERIFY(boxHas(emf, QRect(5, 60, 60, 30), Qt::blue)); // "EMF" above its baseline at y = 90
        QVERIFY(!boxHas(emf, QRect(5, 91, 60, 9), Qt::blue));
    }

    // The picture's own size, where it gives one.
    void naturalSizes()
    {
        const QList<PictureData> pictures = picturesOf(fixturePath(QStringLiteral("picture-metafiles.rtf")));
        const QSizeF emf = naturalSizeTwips(pictures.at(1));
        QVERIFY(qAbs(emf.width() - 3000) < 20 && qAbs(emf.height() - 1500) < 20);
        QCOMPARE(naturalSizeTwips(pictures.at(2)), QSizeF(60, 30));   // 4 x 2 pixels
        QCOMPARE(naturalSizeTwips(pictures.at(5)), QSizeF(800, 400)); // 40 x 20 points
        QVERIFY(naturalSizeTwips(pictures.at(0)).isEmpty());          // a metafile without a placeable header says none
    }

    // A picture's bytes come from unknown files: a header claiming a huge
    // bitmap, records claiming more than they hold, endless records and
    // garbage draw nothing wrong, allocate nothing huge and end.
    void untrustedBytesAreBounded()
    {
        QByteArray huge = le32(40) + le32(60000) + le32(60000) + le16(1) + le16(24) + QByteArray(24, 0);
        huge += QByteArray(64, '\xff');
        QElapsedTimer clock;
        clock.start();
        QVERIFY(decodeDib(huge).isNull());
        QVERIFY(renderPicture({PictureFormat::Dib, huge}, QSize(10, 10)).isNull());
        // a metafile whose only record draws that bitmap: played, nothing drawn
        const QByteArray stretch =
            wmfRecord(0x0F43, {0x20, 0xCC, 0, 60000, 60000, 0, 0, 100, 100, 0, 0}, huge) + wmfRecord(0, {});
        QVERIFY(!renderPicture({PictureFormat::Wmf, wmf(stretch)}, QSize(10, 10)).isNull());
        QVERIFY(clock.elapsed() < 5000);

        // records claiming more than the file holds, or nothing
        for (const QByteArray &records :
             {le32(1000) + le16(0x0418) + le16(1), le32(0) + le16(0x0418), wmfRecord(0x0324, {30000, 1, 2})})
            QVERIFY(!renderPicture({PictureFormat::Wmf, wmf(records)}, QSize(10, 10)).isNull());
        // not a metafile at all
        QVERIFY(renderPicture({PictureFormat::Wmf, QByteArray("GIF89a....")}, QSize(10, 10)).isNull());
        QVERIFY(renderPicture({PictureFormat::Emf, QByteArray(200, 'x')}, QSize(10, 10)).isNull());

        // letters a million pixels tall in a picture of 10: drawn as outlines, clipped
        auto emfRecord = [](quint32 type, const QByteArray &body) { return le32(type) + le32(8 + body.size()) + body; };
        QByteArray font = le32(2) + le32(quint32(-1000000)) + QByteArray(16, 0) + le32(400) + QByteArray(8, 0);
        font += QByteArray("A\0r\0i\0a\0l\0", 10).leftJustified(64, '\0');
        QByteArray text = QByteArray(16, 0) + le32(1) + le32(0) + le32(0);                      // bounds, mode, scales
        text += le32(0) + le32(0) + le32(2) + le32(76) + le32(0) + QByteArray(16, 0) + le32(0); // at 0,0; 2 letters
        text += QByteArray("W\0W\0", 4);
        QByteArray records =
            emfRecord(82, font) + emfRecord(37, le32(2)) + emfRecord(84, text) + emfRecord(14, QByteArray(12, 0));
        QByteArray header = le32(0) + le32(0) + le32(9) + le32(9) + le32(0) + le32(0) + le32(100) + le32(100);
        header += le32(0x464D4520) + le32(0x10000) + le32(88 + records.size()) + le32(5) + le16(3) + le16(0);
        header += le32(0) + le32(0) + le32(0) + le32(1024) + le32(768) + le32(271) + le32(203);
        QVERIFY(!renderPicture({PictureFormat::Emf, emfRecord(1, header) + records}, QSize(10, 10)).isNull());

        // letters squeezed to a fraction of a pixel's height (a window a unit
        // wide and 4596 high), which Qt's glyph cache fails on: drawn as outlines
        const QByteArray squeezed = QByteArray::fromHex(
            "010009000003a10000000400c80000000000050000000b0200000000050000000c02f4110100070000001b04fa00f401"
            "0000000007000000fc0200000000ff000000040000002d010200070000001804fa00e8030000f4012a000000430f2000"
            "cc0000000200020000000000fa00f401fa00000028000000020000000200000001001800000026000000000000000000"
            "00000000000000000000000000a00000a000000000a00000a0000000050000000902000000001c000000fb226aff0000"
            "00000000bc020000000000000000417269616c0000000000000000000000000000000000000000000000000000000400"
            "00002d05030004000000020101000800000021050300574d46002c0158000800000021050300574d46002c0158020203"
            "0000000000");
        QVERIFY(!renderPicture({PictureFormat::Wmf, squeezed}, QSize(64, 48)).isNull());

        // a packed pixel map claiming 65,535 planes a pixel: each of its rows
        // would be unpacked to thousands of times its width; no picture drawn
        const QByteArray planes = QByteArray::fromHex(
            "01500000000000140028001102ff0c0000000000000000000000000000ce00000000000000000000001e0001000a0000"
            "000000140028009880100000000000ff3f000000000000000000000000ac140000560a000020454d4600230100280200"
            "0000000000000002ff0c0000000000000000000000000000ce2a00000000000000000000001e0001000a000000000014"
            "0028009880100000000000f8f8100000000000000000000000ac140000560a000020454d460000010028020000000000"
            "000000000000000000000000000069626d3533343970313030313939370000000000ff0000ff00000000ff0000ff0000"
            "510000006832000002000000e2ffff0065283201000000be02000000000000ce00000000000000000000001e0001000a"
            "000000000014002800980000000000000000000000000000000000000000000000000000000000000000000000000000"
            "000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
            "00000000000000");
        clock.restart();
        (void)renderPicture({PictureFormat::MacPict, planes}, QSize(64, 48));
        QVERIFY(clock.elapsed() < 2000);

        // a million records: stopped at the bound
        QByteArray many;
        const QByteArray line = wmfRecord(0x0213, {5, 5});
        for (int i = 0; i < 200000; ++i)
            many += line;
        PlayLimits limits;
        limits.records = 1000;
        clock.restart();
        QImage image(10, 10, QImage::Format_ARGB32);
        QPainter painter(&image);
        QVERIFY(drawPicture(painter, QRectF(0, 0, 10, 10), {PictureFormat::Wmf, wmf(many)}, limits));
        QVERIFY(clock.elapsed() < 2000);
    }
};

QTEST_MAIN(TestPictures)
#include "tst_pictures.moc"
