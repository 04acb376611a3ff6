#pragma once

#include <memory>

#include <QByteArray>
#include <QByteArrayView>

namespace quillory {

/// One block deflated. Blocks deflated one after another by `ParallelDeflate`, then one by
/// `DeflateLastBlock`, make a single raw deflate stream when their bytes are joined in order.
struct DeflatedBlock {
    QByteArray data;
    quint32 crc = 0;   // CRC-32 of the block's own input
    qint64 length = 0; // input bytes
};

/// Deflates blocks at the fastest level on worker threads while the caller makes the next ones,
/// handing them back in the order given. Each block starts afresh and ends on a byte boundary
/// (a sync flush), so only a mebibyte or so is ever held undeflated per worker.
class ParallelDeflate {
public:
    ParallelDeflate();
    /// Waits for the workers; blocks not taken are dropped.
    ~ParallelDeflate();
    ParallelDeflate(const ParallelDeflate&) = delete;
    ParallelDeflate& operator=(const ParallelDeflate&) = delete;

    /// Queues the bytes of `block` and leaves it empty, with the room of a block already deflated
    /// when there is one, so the caller fills memory that is already mapped. Waits while the
    /// workers are behind, so the blocks waiting stay few.
    void add(QByteArray& block);
    /// How many blocks were added and not taken yet.
    qsizetype pending() const;
    /// The oldest block not taken yet, once deflated; throws std::bad_alloc when zlib ran out of
    /// memory for it, and again at every later call, as the stream cannot go on without it.
    DeflatedBlock take();

private:
    struct Shared;
    std::unique_ptr<Shared> m_shared;
};

/// Deflates the block that ends a stream, here and now.
DeflatedBlock DeflateLastBlock(QByteArrayView data);

/// The CRC-32 of two pieces one after the other, from theirs and the second one's length.
quint32 CombineCrc(quint32 first, quint32 second, qint64 secondLength);

} // namespace quillory
