/*
 * Feeds texts to integerFromText and compares the optional 32-bit result. The rows cover blanks,
 * signs, hexadecimal prefixes and the limits of the range; where conversion must fail, the 0 in
 * the value column is a filler.
 */
#include "IntegerText.h"

#include <QTest>

using namespace scrivane;

class TestIntegerText : public QObject {
    Q_OBJECT

private slots:
    void convert_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("value");
        QTest::newRow("plain") << "14" << true << 14;
        QTest::newRow("blank in front") << " 14" << true << 14;
        QTest::newRow("plus") << "+14" << true << 14;
        QTest::newRow("minus zero") << "-0" << true << 0;
        QTest::newRow("negative") << "-12" << true << -12;
        // A blank is accepted in front of the number but not behind it.
        QTest::newRow("trailing blank") << "14 " << false << 0;
        QTest::newRow("decimal point") << "1.5" << false << 0;
        // The digits after the prefix are read in base 16: 1 * 16 + 0 = 16.
        QTest::newRow("dollar hex") << "$10" << true << 16;
        QTest::newRow("0x hex") << "0x10" << true << 16;
        QTest::newRow("x hex") << "x10" << true << 16;
        QTest::newRow("upper hex digits") << "$FF" << true << 255;
        QTest::newRow("largest") << "2147483647" << true << 2147483647;
        // 2147483648 does not fit an int, so the literal is made a long long, negated, and then
        // narrowed to the smallest int.
        QTest::newRow("smallest") << "-2147483648" << true << int(-2147483648LL);
        QTest::newRow("beyond 32 bits") << "2147483648" << false << 0;
        // This is 2 to the power 32. Cut to 32 bits it would pass for 0, so the conversion has to
        // fail instead.
        QTest::newRow("hex beyond 32 bits") << "$100000000" << false << 0;
        QTest::newRow("empty") << "" << false << 0;
        QTest::newRow("blank only") << " " << false << 0;
        QTest::newRow("sign only") << "-" << false << 0;
        QTest::newRow("hex prefix only") << "$" << false << 0;
        QTest::newRow("letters") << "abc" << false << 0;
        QTest::newRow("hex digit in decimal") << "1a" << false << 0;
        // U+0661 is a digit to Unicode, but it is not accepted as one here.
        QTest::newRow("arabic digit") << QString::fromUtf8("١") << false << 0;
    }
    void convert()
    {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(int, value);
        const std::optional<qint32> result = integerFromText(text);
        QCOMPARE(result.has_value(), ok);
        // An empty optional must not be dereferenced, so rows that expect failure stop at the
        // check above.
        if (ok)
            QCOMPARE(*result, value);
    }
};

QTEST_MAIN(TestIntegerText)
#include "tst_integertext.moc"
