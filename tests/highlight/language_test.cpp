/*
 * Checks which language the highlighter picks for a file from its name and first line, and that it
 * behaves properly once that language is started. One table drives two tests: one compares each
 * picked name with the expected one, the other starts each picked language and checks that the
 * highlighter turns active exactly when the name is non-empty. A last test starts a made-up
 * language and expects the highlighter to stay inactive and leave a whole line as one plain span.
 */
#include "highlight/highlighter.h"

#include <gtest/gtest.h>

#include <QString>

using namespace quillory;

namespace {

// One row of the table: the name and first line passed to language(), and the name it must return.
struct LanguageCase {
    const char* fileName;
    // Empty when the name alone should decide; one row puts a UTF-8 byte order mark before
    // "<?xml".
    const char* firstLine;
    const char* language; // "" for plain text
};

// Source-highlight's own map where it is right, and our corrections where it is wrong or silent.
const LanguageCase LanguageCases[] = {
    {"main.c", "", "c"},
    {"widget.H", "", "cpp"},
    {"src/LOUD.CPP", "", "cpp"},
    {"setup.py", "", "python"},
    {"lib/Module.pm", "", "perl"},
    {"tool.pl", "", "perl"}, // Source-highlight takes .pl for Prolog
    {"app.ts", "", "javascript"},
    {"view.tsx", "", "javascript"},
    {"ci.yaml", "", "conf"},
    {"ci.yml", "", "conf"},
    {"Cargo.toml", "", "desktop"},
    {"CMakeLists.txt", "", "conf"},
    {"deps/cmake/Find.cmake", "", "conf"},
    {"Dockerfile", "", "sh"},
    {"Main.kt", "", "scala"},
    {"App.swift", "", "scala"},
    {"build.ps1", "", "sh"},
    {"run.cmd", "", "bat"},
    {"Makefile", "", "makefile"},
    {"changelog", "", "changelog"},
    {"README.md", "", ""},
    {"notes.txt", "#!/bin/sh", ""}, // a known extension decides
    {"data.csv", "", ""},
    {"a.json", "", "json"},
    {"script", "#!/bin/sh", "sh"},
    {"script", "#!/usr/bin/env python3", "python"},
    {"script", "#!/usr/bin/env -S python3.11 -u", "python"},
    {"script", "#!/usr/bin/perl -w", "perl"},
    {"script", "#!/usr/bin/env bash", "sh"},
    {"script", "#!/usr/bin/env node", "javascript"},
    {"run.v2", "#!/bin/bash", "sh"}, // an extension nobody knows: the first line speaks
    {"conf", "<?xml version=\"1.0\"?>", "xml"},
    {"conf", "\xEF\xBB\xBF<?xml version=\"1.0\"?>", "xml"},
    {"conf", "", "conf"},
    {"x", "# -*- mode: python -*-", "python"},
    {"x", "#!/opt/unknown-interpreter", ""},
    {"x", "plain words", ""},
    {"/a/b.c/README", "", ""},
};

TEST(HighlighterLanguage, FromNameAndFirstLine) {
    Highlighter highlighter;
    // The trace prints the file name and first line, so a failing row can be told apart from the
    // rest.
    for (const LanguageCase& c : LanguageCases)
        EXPECT_EQ(highlighter.language(QString::fromUtf8(c.fileName), c.firstLine), QString::fromUtf8(c.language))
            << c.fileName << " / " << c.firstLine;
}

// Every language the overlay names is shipped and loads: the file gets coloured.
TEST(HighlighterLanguage, EveryLanguageGivenLoads) {
    // One highlighter serves every row, so each startFile must replace whatever the row before it
    // loaded.
    Highlighter highlighter;
    for (const LanguageCase& c : LanguageCases) {
        const QString language = highlighter.language(QString::fromUtf8(c.fileName), c.firstLine);
        highlighter.startFile(language);
        // An empty name must leave it inactive; any other name must load and turn it active.
        EXPECT_EQ(highlighter.active(), !language.isEmpty()) << c.fileName;
    }
}

TEST(HighlighterLanguage, UnknownLanguageIsPlain) {
    Highlighter highlighter;
    highlighter.startFile(QStringLiteral("no-such-language"));
    EXPECT_FALSE(highlighter.active());
    const HighlightSpans spans = highlighter.spans("int x = 1;");
    // All 10 bytes of "int x = 1;" come back as one Plain span from byte 0, with no keyword or
    // type picked out.
    ASSERT_EQ(spans.size(), 1);
    EXPECT_EQ(spans[0], (HighlightSpan{0, 10, HighlightKind::Plain}));
}

} // namespace
