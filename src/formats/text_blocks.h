#pragma once

#include <vector>

#include <QString>
#include <QStringView>

namespace quillory {

/// UTF-16 text that only grows at its end, held in blocks that are never moved or copied as it
/// grows. Each block is mapped whole when it is made, so a long text costs one call per block
/// instead of a page fault for every page.
class TextBlocks {
public:
    TextBlocks() = default;
    ~TextBlocks();
    TextBlocks(TextBlocks&& other) noexcept;
    TextBlocks& operator=(TextBlocks&& other) noexcept;
    TextBlocks(const TextBlocks&) = delete;
    TextBlocks& operator=(const TextBlocks&) = delete;

    qsizetype size() const { return m_size; }
    /// Throws std::bad_alloc when no more memory can be had, having appended nothing.
    void append(QStringView text);
    void clear();
    /// The unit at `position`, which must be within the text.
    char16_t at(qsizetype position) const;
    /// The units from `position` to the end of the block that holds it; empty at the end.
    QStringView spanFrom(qsizetype position) const;
    QString toString() const;

private:
    struct Block {
        char16_t* data;
        qsizetype capacity;
        qsizetype start; // the position of its first unit
        qsizetype size;
    };
    const Block& blockAt(qsizetype position) const;

    std::vector<Block> m_blocks;
    qsizetype m_size = 0;
};

} // namespace quillory
