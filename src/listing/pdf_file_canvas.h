#pragma once

#include "listing/listing_target.h"

#include <memory>
#include <optional>

#include <QLocale>
#include <QPageLayout>
#include <QString>

namespace quillory {

/// A listing written straight into a PDF file: one byte a glyph, fonts embedded with the glyphs
/// used, pages compressed on a second thread. Every page reads "Page N of M" at its foot; the file
/// has an outline with an entry for every file, nested by folder where names are paths, and, when
/// asked, a table of contents before the listing whose rows link to the pages.
class PdfFileCanvas : public ListingTarget {
public:
    /// A file at `path` on the paper of the options, by `locale` where they name none; or on
    /// `sheet`'s paper and orientation when given (a printer printing to a file).
    PdfFileCanvas(const QString& path, const QLocale& locale, std::optional<QPageLayout> sheet = std::nullopt);
    ~PdfFileCanvas() override;

    ListingLayout::Frame open(const ListingPages::Options& options) override;
    void close() override;
    void abandon() override;
    bool canStartOver() const override;
    void startOver() override;

    qreal prepareHeading(const QString& displayName, qreal room) override;
    void startPage(int number, const QString& entryName, const QDateTime& modified) override;
    void drawHeading(qreal top, qreal ruleY) override;
    void drawNote(qreal top, const QString& text) override;
    void startRow(qreal top) override;
    void drawGutterMark(char32_t c, int column) override;
    bool draws(char32_t c) override;
    void drawCharacter(char32_t c, int cells, int column) override;
    void skipCell() override;
    void endRow() override;
    void setInk(HighlightKind kind) override;
    void markEntry(const QString& displayName, qreal top) override;

private:
    struct State;
    std::unique_ptr<State> m_state;
};

} // namespace quillory
