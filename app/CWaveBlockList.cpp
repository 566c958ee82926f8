/*
 * Keeps a wave's blocks in order and streams them one after another, each block saving and loading
 * itself.
 */
#include "app/CWaveBlockList.h"

#include "platform/dravune/IIStream.h"
#include "platform/dravune/IOStream.h"

namespace tessaro {

static IPersistentImpl<CWaveBlockList>::Factory s_waveBlockListFactory("CWaveBlockList");

CWaveBlockList::CWaveBlockList() = default;
CWaveBlockList::~CWaveBlockList() = default;

void CWaveBlockList::AddTail(std::unique_ptr<CWaveBlock> block)
{
    // Null is dropped here, so the loops below can dereference the entries unchecked.
    if (block)
        m_blocks.push_back(std::move(block));
}

std::uint64_t CWaveBlockList::GetTotalSize() const
{
    // 64 bits wide, because 64 blocks of 64 MiB already reach 2^32 bytes.
    std::uint64_t total = 0;
    for (const auto& block : m_blocks)
        total += block->GetSize();
    return total;
}

void CWaveBlockList::SaveImpl(IOStream& out) const
{
    for (const auto& block : m_blocks)
        block->Save(out);
}

void CWaveBlockList::BeforeLoadImpl(IIStream&)
{
    m_blocks.clear();
}

bool CWaveBlockList::LoadImpl(IIStream& in, const CString& key)
{
    if (key != "CWaveBlock")
        return false;
    // Appended only once loaded, so a block whose load throws is freed and not listed.
    auto block = std::make_unique<CWaveBlock>();
    block->Load(in);
    m_blocks.push_back(std::move(block));
    return true;
}

} // namespace tessaro
