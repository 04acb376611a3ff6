/*
 * Tests PutXmlUnit and CopyEightPlain. XmlText feeds a whole string to PutXmlUnit, one call at a
 * time, and collects the bytes in an Appender. The cases show that markup is escaped and text is
 * written as UTF-8. Surrogates without their partner, and U+FFFE and U+FFFF, become U+FFFD.
 * Quotes, tab, CR, LF and DEL are passed through as they are.
 */
#include "formats/plain_text.h"
#include "formats/xml_text.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>

using namespace quillory;

namespace {

// PutXmlUnit writes through either put overload, so both append to the same buffer in call order.
struct Appender {
    void put(const char* text, qsizetype length) { bytes.append(text, length); }
    void put(char c) { bytes.append(c); }
    QByteArray bytes;
};

// Each PutXmlUnit call returns the next index to read, so a surrogate pair advances i by two.
QByteArray XmlText(const QString& text) {
    const auto* s = reinterpret_cast<const char16_t*>(text.constData());
    Appender out;
    for (qsizetype i = 0; i < text.size();)
        i = PutXmlUnit(out, s, i, text.size());
    return out.bytes;
}

TEST(XmlText, EscapesMarkupEncodesUtf8AndReplacesWhatXmlCannotHold) {
    struct Case {
        QString text;
        QByteArray xml;
    };
    const Case cases[] = {
        {QStringLiteral("a&b<c>d \"q\" 'a'"), "a&amp;b&lt;c&gt;d \"q\" 'a'"},
        {QStringLiteral("\t\r\n_x0041_\x7f"), "\t\r\n_x0041_\x7f"}, // left to each writer
        {QString(QChar(0x85)) + QStringLiteral("é"), "\xC2\x85\xC3\xA9"},
        {QStringLiteral("€\uD7FF\uFFFD"), "\xE2\x82\xAC\xED\x9F\xBF\xEF\xBF\xBD"},
        {QStringLiteral("😀"), "\xF0\x9F\x98\x80"},
        {QString(QChar(0xD83D)) + u'x', "\xEF\xBF\xBDx"},                              // a first half alone
        {QString(QChar(0xDE00)) + QString(QChar(0xD83D)), "\xEF\xBF\xBD\xEF\xBF\xBD"}, // halves the wrong way round
        {QString(QChar(0xFFFE)) + QString(QChar(0xFFFF)), "\xEF\xBF\xBD\xEF\xBF\xBD"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(XmlText(c.text), c.xml) << c.xml.toHex().constData();
}

TEST(CopyEightPlain, CopiesOnlyEightPrintableAsciiUnitsThatAreNotSpecial) {
    struct Case {
        QString units;
        bool copied;
    };
    const Case cases[] = {
        {QStringLiteral("plain ~!"), true},      {QStringLiteral("plain &!"), false},
        {QStringLiteral("plain_it"), false},     {QStringLiteral("tab\there"), false},
        {QStringLiteral("del\x7fhere"), false},  {QStringLiteral("caf\u00e9 abc"), false},
        {QStringLiteral("high \uFF21!"), false},
    };
    for (const Case& c : cases) {
        // Eight dashes plus the terminator; if they are still there afterwards, a refused copy
        // wrote nothing.
        char out[9] = "--------";
        // The last two units are refused alongside non-printable and non-ASCII units, which is why
        // "plain_it" fails.
        const bool copied = CopyEightPlain(reinterpret_cast<const char16_t*>(c.units.constData()), out, u'&', u'_');
        EXPECT_EQ(copied, c.copied) << c.units.toStdString();
        EXPECT_EQ(QByteArray(out), copied ? c.units.toLatin1() : QByteArray("--------")) << c.units.toStdString();
    }
}

} // namespace
