#pragma once
// CWaveBlock: one block of recorded or loaded wave data: a 32-bit value, a byte count and the
// bytes it owns. Stored and created under its class name, "CWaveBlock", as its value, its count
// and its bytes; a stored count that disagrees with the bytes is refused.
#include "platform/dravune/IPersistentImpl.h"

#include <cstdint>
#include <vector>

namespace tessaro {

class CWaveBlock : public IPersistentImpl<CWaveBlock>
{
public:
    // Largest block read back from a stream.
    static constexpr std::uint32_t kMaxSize = 64u * 1024 * 1024;

    CWaveBlock() = default;
    // A block of size zeroed bytes.
    explicit CWaveBlock(std::uint32_t size, std::uint32_t value = 0);
    ~CWaveBlock() override;

    std::uint32_t GetValue() const { return m_value; }
    void SetValue(std::uint32_t value) { m_value = value; }
    std::uint32_t GetSize() const { return std::uint32_t(m_data.size()); }
    std::uint8_t* GetData() { return m_data.data(); }
    const std::uint8_t* GetData() const { return m_data.data(); }

protected:
    void SaveImpl(IOStream& out) const override;
    void BeforeLoadImpl(IIStream& in) override;
    bool LoadImpl(IIStream& in, const CString& key) override;
    void AfterLoadImpl(IIStream& in) override;

private:
    std::uint32_t m_value = 0;
    std::vector<std::uint8_t> m_data;
    std::int64_t m_storedCount = -1; // while loading: the count read, -1 when none yet
};

} // namespace tessaro
