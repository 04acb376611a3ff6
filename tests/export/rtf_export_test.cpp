/*
 * Checks that RTF export marks each name bold at its true position once the listing passes 2^31
 * characters. CountingRichText keeps only a running length and a record of each bold or plain
 * call, so the huge text costs no memory. The test drives the format's steps directly for each
 * entry, builds the expected ranges alongside, and compares them one by one.
 */
#include "core/entry_list.h"
#include "core/workspace.h"
#include "export/rtf_export.h"
#include "fakes.h"
#include "formats/office_stand_in.h"
#include "platform/posix_file_system.h"
#include "platform/rich_text.h"
#include "scripted_ui.h"

#include <gtest/gtest.h>
#include <vector>

using namespace quillory;

namespace {

// A control that keeps only the length of its text and the formats set on it, so a listing of
// more than 2^31 characters costs no memory.
class CountingRichText : public RichText {
public:
    struct Format {
        qint64 start;
        qint64 length;
        bool bold;
        bool operator==(const Format&) const = default;
    };

    QString text() const override { return {}; }
    // Setting the text starts over: the length becomes the new text's and earlier formats are
    // dropped.
    void setText(const QString& text) override {
        size = text.size();
        formats.clear();
    }
    void appendText(const QString& piece) override { size += piece.size(); }
    void select(qsizetype start, qsizetype length) override {
        m_start = start;
        m_length = length;
    }
    // Each bold or plain call is recorded against the last selection made.
    void setSelectionBold(bool bold) override { formats.push_back({m_start, m_length, bold}); }
    void saveRtf(const QString&) override {}

    qint64 size = 0;
    std::vector<Format> formats;

private:
    qint64 m_start = 0;
    qint64 m_length = 0;
};

TEST(RtfExport, EveryNameIsMadeBoldWhereItStandsPastTwoBillionCharacters) {
    ScriptedUi ui;
    FakeSettings settings;
    PosixFileSystem fs;
    FakeShell shell;
    OfficeStandIn office;
    CountingRichText control;
    EntryList files, folders, combined;
    Workspace ws(Platform{ui, settings, fs, shell, office, control}, files, folders, combined);

    // Names of a mebibyte each with three characters of contents: the listing passes 2^31
    // characters at the 2,048th entry.
    const QString target = QStringLiteral("/nowhere/out.rtf");
    const QString name(1 << 20, u'n');
    const int entries = 2100;
    ExportFormat format = RtfExportFormat(ws);
    format.documentStart(target);
    std::vector<CountingRichText::Format> expected;
    qint64 at = 0;
    for (int i = 1; i <= entries; ++i) {
        const ExportEntry entry{i, QString(), name};
        format.entryHeader(target, entry);
        format.contentsChunk(target, entry, "abc");
        format.endOfContents(target, entry);
        format.endOfEntry(target, entry);
        // A name is bold with its CR LF, then its 3 characters of contents are plain. Each entry
        // advances by 1,048,576 + 2 + 3 + 2 + 2 = 1,048,585, so 2,048 entries reach 2,147,502,080,
        // just past 2^31 = 2,147,483,648.
        expected.push_back({at, name.size() + 2, true});
        expected.push_back({at + name.size() + 2, 3, false});
        at += name.size() + 2 + 3 + 2 + 2;
    }
    format.save(target);

    ASSERT_GT(at, qint64(1) << 31);
    EXPECT_EQ(control.size, at);
    ASSERT_EQ(control.formats.size(), expected.size());
    for (std::size_t k = 0; k < expected.size(); ++k) {
        const CountingRichText::Format& got = control.formats[k];
        ASSERT_TRUE(got == expected[k]) << "entry " << k / 2 + 1 << (k % 2 ? " contents" : " name") << ": at "
                                        << got.start << " for " << got.length << ", expected at " << expected[k].start
                                        << " for " << expected[k].length;
    }
}

} // namespace
