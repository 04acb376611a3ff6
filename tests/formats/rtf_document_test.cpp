#include "formats/rtf_document.h"
#include "platform/app_error.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace quillory;

namespace {

// Names in Arial, contents in a fixed-pitch font (Courier New); plain text starts in the latter.
const QByteArray Head = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}"
                        "{\\f1\\fmodern\\fprq1\\fcharset0 Courier New;}}\r\n"
                        "\\viewkind4\\uc1\\pard\\f1\\fs18 ";

// The document body between the header and the closing brace.
QByteArray Body(const RtfDocument& doc) {
    QByteArray rtf = doc.toRtf();
    EXPECT_TRUE(rtf.startsWith(Head)) << rtf.constData();
    EXPECT_TRUE(rtf.endsWith("}\r\n")) << rtf.constData();
    return rtf.mid(Head.size(), rtf.size() - Head.size() - 3);
}

RtfDocument Plain(const QString& text) {
    RtfDocument doc;
    doc.setText(QString());
    doc.appendText(text);
    return doc;
}

TEST(RtfDocument, WritesEveryCharacterSafely) {
    struct Case {
        const char* what;
        QString text;
        QByteArray body;
    };
    const Case cases[] = {
        {"plain ASCII", QStringLiteral("abc 123"), "abc 123"},
        {"RTF's own characters", QStringLiteral("}{\\rtf1 \\b"), "\\}\\{\\\\rtf1 \\\\b"},
        {"CR LF, lone CR, lone LF", QStringLiteral("a\r\nb\rc\nd"), "a\\par\r\nb\\par\r\nc\\par\r\nd"},
        {"tab", QStringLiteral("a\tb"), "a\\tab b"},
        {"Latin-1 and beyond", QString::fromUtf8("é中☃"), "\\u233?\\u20013?\\u9731?"},
        {"above 32767 as negative", QString(QChar(0xFF01)), "\\u-255?"},
        {"surrogate pair", QString::fromUtf8("😀"), "\\u-10179?\\u-8704?"},
        {"control characters", QString::fromUtf16(u"a\u0000\u0001\u001B\u007F\u0085b", 7),
         "a\\u-3?\\u-3?\\u-3?\\u-3?\\u-3?b"},
        {"lone surrogates", QString::fromUtf16(u"\xD800x\xDC00", 3), "\\u-3?x\\u-3?"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Body(Plain(c.text)), c.body) << c.what;
}

TEST(RtfDocument, LongTextIsWrittenWholeWhereverItsCharactersFall) {
    // Seven units that each take a different path. Repeated after every shift from none to six,
    // they land at every offset of the writer's spans and of the blocks the text is held in, so a
    // CR LF or a surrogate pair is now and then split between two of them.
    const QString unit = QString::fromUtf8("ab\r\n😀{");
    const QByteArray written = "ab\\par\r\n\\u-10179?\\u-8704?\\{";
    const int repeats = 60000;
    struct Case {
        const char* what;
        qsizetype boldFrom; // within the repeats; -1: nothing bold
    };
    const Case cases[] = {
        {"plain", -1},
        {"bold from the middle of a repeat on", 7 * 15000 + 1},
    };
    for (const Case& c : cases) {
        for (int shift = 0; shift < 7; ++shift) {
            RtfDocument doc = Plain(QString(shift, u'x') + unit.repeated(repeats));
            QByteArray body = QByteArray(shift, 'x') + written.repeated(repeats);
            if (c.boldFrom >= 0) {
                doc.select(static_cast<int>(shift + c.boldFrom), static_cast<int>(7 * repeats - c.boldFrom));
                doc.setSelectionBold(true);
                body.insert(shift + written.size() * (c.boldFrom / 7) + 1, "\\b\\f0 ");
            }
            EXPECT_EQ(Body(doc), body) << c.what << ", shifted by " << shift;
            EXPECT_EQ(doc.text(), QString(shift, u'x') + unit.repeated(repeats)) << c.what << ", shifted by " << shift;

            QTemporaryDir dir;
            const QString target = dir.filePath(QStringLiteral("long.rtf"));
            doc.saveRtf(target);
            QFile saved(target);
            ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
            EXPECT_TRUE(saved.readAll() == doc.toRtf()) << c.what << ", shifted by " << shift;
        }
    }
}

TEST(RtfDocument, BoldMayChangeAtAnyPositionOfALongText) {
    // Around the sizes the text is held in and written in, and at both ends.
    const qsizetype n = 300000;
    const QString text(n, u'x');
    for (qsizetype at : {qsizetype(1), qsizetype(4095), qsizetype(4096), qsizetype(65535), qsizetype(65536),
                         qsizetype(65537), qsizetype(196607), qsizetype(196608), qsizetype(196609), n - 1}) {
        RtfDocument doc = Plain(text);
        doc.select(at, n - at);
        doc.setSelectionBold(true);
        EXPECT_TRUE(Body(doc) == QByteArray(at, 'x') + "\\b\\f0 " + QByteArray(n - at, 'x')) << "bold from " << at;
    }
}

TEST(RtfDocument, NoTextCanLeaveTheDocumentGroup) {
    // Every UTF-16 unit once: the output stays ASCII and the outermost group closes only at the end.
    QString all;
    for (int u = 0; u <= 0xFFFF; ++u)
        all.append(QChar(static_cast<char16_t>(u)));
    const QByteArray rtf = Plain(all).toRtf();
    int depth = 0;
    for (qsizetype i = 0; i < rtf.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(rtf[i]);
        ASSERT_LT(c, 0x80) << "at " << i;
        ASSERT_TRUE(c >= 0x20 || c == '\r' || c == '\n') << "at " << i;
        if (c == '\\') {
            ++i; // an escaped character or the first letter of a control word
        } else if (c == '{') {
            ++depth;
        } else if (c == '}') {
            --depth;
            ASSERT_TRUE(depth > 0 || i == rtf.size() - 3) << "group closed early at " << i;
        }
    }
    EXPECT_EQ(depth, 0);
}

TEST(RtfDocument, BoldRunsAreExactlyTheSelectionsMadeBold) {
    RtfDocument doc;
    EXPECT_EQ(doc.text(), QStringLiteral("RichTextBox1"));
    EXPECT_TRUE(doc.isBold(0)); // the control's stored initial content

    doc.setText(QString());
    doc.appendText(QStringLiteral("a.txt\r\n"));
    doc.select(0, 7);
    doc.setSelectionBold(true);
    doc.appendText(QStringLiteral("abc"));
    doc.select(7, 3);
    doc.setSelectionBold(false);
    doc.appendText(QStringLiteral("\r\n\r\n"));
    doc.appendText(QStringLiteral("b\r\n"));
    doc.select(14, 3);
    doc.setSelectionBold(true);
    EXPECT_EQ(doc.text(), QStringLiteral("a.txt\r\nabc\r\n\r\nb\r\n"));
    EXPECT_EQ(Body(doc), "\\b\\f0 a.txt\\par\r\n\\b0\\f1 abc\\par\r\n\\par\r\n\\b\\f0 b\\par\r\n");

    // A selection inside a bold run splits it; one reaching past the end stops at the end.
    doc.select(2, 1);
    doc.setSelectionBold(false);
    doc.select(15, 100);
    doc.setSelectionBold(false);
    EXPECT_EQ(Body(doc), "\\b\\f0 a.\\b0\\f1 t\\b\\f0 xt\\par\r\n\\b0\\f1 abc\\par\r\n\\par\r\n\\b\\f0 b\\b0\\f1 "
                         "\\par\r\n");

    doc.setText(QStringLiteral("x"));
    EXPECT_FALSE(doc.isBold(0));
    EXPECT_EQ(Body(doc), "x");
}

TEST(RtfDocument, SavesTheSameBytesOrReportsWhyNot) {
    QTemporaryDir dir;
    RtfDocument doc = Plain(QString::fromUtf8("caf\u00e9\r\n"));
    const QString target = dir.filePath(QStringLiteral("out.rtf"));
    QFile old(target);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write(QByteArray(100000, 'x')); // a longer file is replaced, not overwritten in part
    old.close();
    doc.saveRtf(target);
    QFile saved(target);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), doc.toRtf());

    try {
        doc.saveRtf(dir.filePath(QStringLiteral("missing/out.rtf")));
        ADD_FAILURE() << "saved into a missing folder";
    } catch (const AppError& e) {
        EXPECT_EQ(e.description(), QStringLiteral("Path not found"));
        EXPECT_EQ(e.number(), AppError::PathNotFound);
    }
}

} // namespace
