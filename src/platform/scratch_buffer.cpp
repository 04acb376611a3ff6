#include "platform/file_system.h"

namespace {

class MemoryScratch : public ScratchBuffer {
public:
    void append(QByteArrayView bytes) override { m_data.append(bytes); }
    void rewind() override { m_read = 0; }
    QByteArray read(qint64 maxBytes) override {
        const QByteArray out = m_data.mid(m_read, maxBytes);
        m_read += out.size();
        return out;
    }

private:
    QByteArray m_data;
    qsizetype m_read = 0;
};

} // namespace

std::unique_ptr<ScratchBuffer> FileSystem::makeScratch() {
    return std::make_unique<MemoryScratch>();
}
