#include "export/html_text.h"

#include <gtest/gtest.h>

using namespace quillory;

// What a name or a file's text becomes on an HTML page: nothing in it can open a tag, close an
// attribute or break the page's text.
namespace {

TEST(HtmlText, MarkupAndQuotesBecomeTextAndWhatHtmlCannotHoldBecomesVisible) {
    struct Case {
        const char* what;
        QString text;
        QString shown; // as a name
        QString kept;  // as contents in <pre>
    };
    const QString highSurrogate(QChar(0xD800));
    const std::vector<Case> cases = {
        {"plain", "main.c", "main.c", "main.c"},
        {"a tag and an event", "<img src=x onerror=alert(1)>", "&lt;img src=x onerror=alert(1)&gt;",
         "&lt;img src=x onerror=alert(1)&gt;"},
        {"quotes and ampersands", "a\"b'c&amp;", "a&quot;b&#39;c&amp;amp;", "a&quot;b&#39;c&amp;amp;"},
        {"a closing tag", "</pre></script>", "&lt;/pre&gt;&lt;/script&gt;", "&lt;/pre&gt;&lt;/script&gt;"},
        {"breaks", "a\tb\nc\fd", QStringLiteral("a\u2409b\u2424c\u240Cd"), "a\tb\nc\fd"},
        {"a carriage return", "a\rb", QStringLiteral("a\u240Db"), QStringLiteral("a\u240Db")},
        {"controls", QStringLiteral("\x01\x1b\x7f"), QStringLiteral("\u2401\u241B\u2421"),
         QStringLiteral("\u2401\u241B\u2421")},
        {"C1 and noncharacters", QStringLiteral("\u0085\uFDD0\uFFFE"), QStringLiteral("\uFFFD\uFFFD\uFFFD"),
         QStringLiteral("\uFFFD\uFFFD\uFFFD")},
        {"a lone surrogate", highSurrogate + u'x', QStringLiteral("\uFFFDx"), QStringLiteral("\uFFFDx")},
        {"a pair stays whole", QStringLiteral("\U0001F600 caf\u00e9"), QStringLiteral("\U0001F600 caf\u00e9"),
         QStringLiteral("\U0001F600 caf\u00e9")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(HtmlText(c.text).toStdString(), c.shown.toStdString());
        EXPECT_EQ(HtmlText(c.text, HtmlBreaks::Kept).toStdString(), c.kept.toStdString());
    }
}

} // namespace

namespace {

// A name cannot pose as another ("invoice" U+202E "gnp.exe" read as "invoiceexe.png"): its
// deceptive characters show; contents keep every character as the file holds it.
TEST(HtmlText, NamesShowDeceptiveCharactersAndContentsKeepThem) {
    const QString name = QStringLiteral("<b>invoice\u202Egnp.exe\u200B</b>");
    EXPECT_EQ(HtmlText(name), QStringLiteral("&lt;b&gt;invoice&lt;U+202E&gt;gnp.exe&lt;U+200B&gt;&lt;/b&gt;"));
    EXPECT_EQ(HtmlText(QStringLiteral("a\u202Eb\u200Dc"), HtmlBreaks::Kept), QStringLiteral("a\u202Eb\u200Dc"));
    EXPECT_EQ(HtmlText(QStringLiteral("\U0001F468\u200D\U0001F469")), QStringLiteral("\U0001F468\u200D\U0001F469"));
}

} // namespace
