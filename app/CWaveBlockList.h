#pragma once
// CWaveBlockList: the ordered blocks of a wave, owned by the list. Stored and created under its
// class name, "CWaveBlockList", as its blocks in order.
#include "app/CWaveBlock.h"

#include <memory>
#include <vector>

namespace tessaro {

class CWaveBlockList : public IPersistentImpl<CWaveBlockList>
{
public:
    CWaveBlockList();
    ~CWaveBlockList() override;
    CWaveBlockList(const CWaveBlockList&) = delete;
    CWaveBlockList& operator=(const CWaveBlockList&) = delete;

    void AddTail(std::unique_ptr<CWaveBlock> block);
    void RemoveAll() { m_blocks.clear(); }
    int GetCount() const { return int(m_blocks.size()); }
    bool IsEmpty() const { return m_blocks.empty(); }
    CWaveBlock* GetAt(int index) const { return m_blocks.at(std::size_t(index)).get(); }
    // The bytes of all blocks.
    std::uint64_t GetTotalSize() const;

protected:
    void SaveImpl(IOStream& out) const override;
    void BeforeLoadImpl(IIStream& in) override;
    bool LoadImpl(IIStream& in, const CString& key) override;

private:
    std::vector<std::unique_ptr<CWaveBlock>> m_blocks;
};

} // namespace tessaro
