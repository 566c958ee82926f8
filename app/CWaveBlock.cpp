/*
 * Saves a block as value, count and data, and rebuilds it from those keys. Loading first clears
 * the old state, then takes the keys in whatever order they come, and compares the count with the
 * bytes only at the end.
 */
#include "app/CWaveBlock.h"

#include "app/SharedHelpers.h"
#include "platform/dravune/IIStream.h"
#include "platform/dravune/IOStream.h"
#include "platform/framework/Exceptions.h"

namespace tessaro {

static IPersistentImpl<CWaveBlock>::Factory s_waveBlockFactory("CWaveBlock");

CWaveBlock::CWaveBlock(std::uint32_t size, std::uint32_t value) : m_value(value), m_data(size, 0) {}

CWaveBlock::~CWaveBlock() = default;

void CWaveBlock::SaveImpl(IOStream& out) const
{
    // The cast keeps the bit pattern: 0xFFFFFFFF is written as -1, and LoadImpl casts it back.
    out.WriteInt("value", std::int32_t(m_value));
    out.WriteInt("count", std::int32_t(m_data.size()));
    out.WriteBin("data", m_data.data(), m_data.size());
}

void CWaveBlock::BeforeLoadImpl(IIStream&)
{
    m_value = 0;
    m_data.clear();
    m_storedCount = -1;
}

bool CWaveBlock::LoadImpl(IIStream& in, const CString& key)
{
    if (key == "value") {
        m_value = std::uint32_t(in.ReadInt());
        return true;
    }
    if (key == "count") {
        // Widened from an unsigned 32-bit number, so no stored count can equal the -1 that means
        // none was read.
        m_storedCount = std::uint32_t(in.ReadInt());
        return true;
    }
    if (key == "data") {
        const QByteArray data = in.ReadBin();
        if (std::uint64_t(data.size()) > kMaxSize)
            throw CFormatException(TranslateText("CV0864", "A wave block is too large."));
        m_data.assign(data.begin(), data.end());
        return true;
    }
    return false;
}

void CWaveBlock::AfterLoadImpl(IIStream&)
{
    // A missing count is still -1 here and is refused too, even for an empty block.
    if (m_storedCount != std::int64_t(m_data.size())) {
        m_data.clear();
        throw CFormatException(TranslateText("CV0865", "A wave block's byte count does not match its data."));
    }
    m_storedCount = -1;
}

} // namespace tessaro
