/*
 * Keeps an append-only UTF-16 text in anonymous memory mappings, each Block recording where its
 * first unit sits in the whole text so that blockAt can find the holder of any position by binary
 * search over those starts. append fills the last block and maps a new one only when it is full,
 * doubling the size up to LargestBlockUnits, and undoes everything it did if a mapping fails. at,
 * spanFrom and toString only read, through blockAt or by walking the blocks in order. clear unmaps
 * every block, and the destructor and move assignment rely on it to release memory.
 */
#include "formats/text_blocks.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <sys/mman.h>
#include <utility>

namespace quillory {

namespace {

// Blocks grow from 128 KiB to 8 MiB, so a short text stays small and a long one takes few calls.
constexpr qsizetype FirstBlockUnits = 1 << 16;
constexpr qsizetype LargestBlockUnits = 1 << 22;

} // namespace

TextBlocks::~TextBlocks() {
    clear();
}

// The moved-from object is left with no blocks and size 0, so its destructor unmaps nothing that
// this object now owns.
TextBlocks::TextBlocks(TextBlocks&& other) noexcept
    : m_blocks(std::exchange(other.m_blocks, {})), m_size(std::exchange(other.m_size, 0)) {}

TextBlocks& TextBlocks::operator=(TextBlocks&& other) noexcept {
    // Without this guard a self-move would unmap the blocks in clear() and then take back the
    // emptied list.
    if (this != &other) {
        clear();
        m_blocks = std::exchange(other.m_blocks, {});
        m_size = std::exchange(other.m_size, 0);
    }
    return *this;
}

void TextBlocks::clear() {
    // munmap needs the same length the block was mapped with: capacity units of two bytes each.
    for (const Block& block : m_blocks)
        munmap(block.data, static_cast<std::size_t>(block.capacity) * sizeof(char16_t));
    m_blocks.clear();
    m_size = 0;
}

void TextBlocks::append(QStringView text) {
    // All or nothing: a text cut short would leave the positions the caller counts out of step.
    const std::size_t blocksBefore = m_blocks.size();
    // Kept so the rollback can shrink the block that was last before this call back to what it
    // held, besides dropping blocks mapped during it.
    const qsizetype lastSizeBefore = m_blocks.empty() ? 0 : m_blocks.back().size;
    const qsizetype sizeBefore = m_size;
    const char16_t* s = text.utf16();
    qsizetype n = text.size();
    try {
        while (n > 0) {
            // Sizes run 65536, 131072 and so on, doubling each time; the seventh block and every
            // one after it stays at LargestBlockUnits (4194304 units).
            if (m_blocks.empty() || m_blocks.back().size == m_blocks.back().capacity) {
                const qsizetype units =
                    m_blocks.empty() ? FirstBlockUnits : std::min(2 * m_blocks.back().capacity, LargestBlockUnits);
                const std::size_t bytes = static_cast<std::size_t>(units) * sizeof(char16_t);
                // If reserve throws, nothing has been mapped yet, and the catch below finds the
                // state unchanged.
                m_blocks.reserve(m_blocks.size() + 1); // a mapping made is always recorded
                // The pages come in with the mapping, in one call.
                void* data =
                    mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
                if (data == MAP_FAILED)
                    throw std::bad_alloc();
                // The new block starts at the current total size, which keeps the starts ascending
                // for the upper_bound in blockAt.
                m_blocks.push_back({static_cast<char16_t*>(data), units, m_size, 0});
            }
            Block& block = m_blocks.back();
            // Example: 10 units free in the last block and n = 25 copies 10 here, then maps a new
            // block for the remaining 15.
            const qsizetype take = std::min(n, block.capacity - block.size);
            std::memcpy(block.data + block.size, s, static_cast<std::size_t>(take) * sizeof(char16_t));
            block.size += take;
            m_size += take;
            s += take;
            n -= take;
        }
    } catch (...) {
        // Only blocks mapped during this call sit past blocksBefore; each one is unmapped before
        // it is dropped from the list.
        while (m_blocks.size() > blocksBefore) {
            munmap(m_blocks.back().data, static_cast<std::size_t>(m_blocks.back().capacity) * sizeof(char16_t));
            m_blocks.pop_back();
        }
        // Units already copied into the old last block stay in its memory but fall outside its
        // restored size, so no reader sees them.
        if (!m_blocks.empty())
            m_blocks.back().size = lastSizeBefore;
        m_size = sizeBefore;
        throw;
    }
}

const TextBlocks::Block& TextBlocks::blockAt(qsizetype position) const {
    // The last block whose start is not after the position.
    const auto after = std::upper_bound(m_blocks.begin(), m_blocks.end(), position,
                                        [](qsizetype p, const Block& b) { return p < b.start; });
    // The first block starts at 0, so any position in 0..size()-1 has a block at or before it;
    // otherwise std::prev would step before begin().
    return *std::prev(after);
}

char16_t TextBlocks::at(qsizetype position) const {
    const Block& block = blockAt(position);
    return block.data[position - block.start];
}

QStringView TextBlocks::spanFrom(qsizetype position) const {
    if (position >= m_size)
        return {};
    const Block& block = blockAt(position);
    // Example: a block starting at 100 that holds 50 units gives position 120 a view of 30 units,
    // 120 to 149.
    return QStringView(block.data + (position - block.start), block.size - (position - block.start));
}

QString TextBlocks::toString() const {
    QString text;
    // One reservation of the full size lets each block be appended without the string growing
    // again.
    text.reserve(m_size);
    for (const Block& block : m_blocks)
        text.append(QStringView(block.data, block.size));
    return text;
}

} // namespace quillory
