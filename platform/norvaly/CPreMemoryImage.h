#pragma once
// An image already in memory, wrapped without copying (the wrapper shares the reference).
#include "platform/norvaly/CPreloadImage.h"

namespace tessaro {

class CPreMemoryImage : public CPreloadImage
{
public:
    static CRefcountPtr<CPreMemoryImage> Create(CThermoPtr thermo);

    int PreImageClassId() const override { return ClassMemory; }
    CThermoPtr GetThermo() override { return m_thermo; }
    bool IsLoaded() const override { return true; }
    // A memory image cannot be reloaded, so it stays.
    void Unload() override {}
    QDateTime GetTime() const override { return m_thermo->UTCDateTime(); }
    CString GetPath() const override { return m_path; }
    // The path the image is known by (for example the file it was composed from).
    void SetSingleImagePath(const CString& path) { m_path = path; }

private:
    explicit CPreMemoryImage(CThermoPtr thermo) : m_thermo(std::move(thermo)) {}
    CThermoPtr m_thermo;
    CString m_path;
};

} // namespace tessaro
