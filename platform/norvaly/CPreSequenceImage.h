#pragma once
// One frame of a sequence file. The frame is read through the shared open file, whose small
// cache of recent frames bounds memory: the frame object itself keeps no image.
#include "platform/norvaly/CPreloadImage.h"

#include <memory>

namespace tessaro {

class CNorvalySequenceFile;

class CPreSequenceImage : public CPreloadImage
{
public:
    static CRefcountPtr<CPreSequenceImage> Create(std::shared_ptr<CNorvalySequenceFile> file, int index);

    int PreImageClassId() const override { return ClassSequence; }
    CThermoPtr GetThermo() override;
    bool IsLoaded() const override;
    void Unload() override {}
    QDateTime GetTime() const override;
    CString GetPath() const override;
    int GetFrameIndex() const override { return m_index; }
    const std::shared_ptr<CNorvalySequenceFile>& GetFile() const { return m_file; }

private:
    CPreSequenceImage(std::shared_ptr<CNorvalySequenceFile> file, int index)
        : m_file(std::move(file)), m_index(index)
    {}
    std::shared_ptr<CNorvalySequenceFile> m_file;
    int m_index;
};

} // namespace tessaro
