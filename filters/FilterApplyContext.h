#pragma once
// FilterApplyContext: what a filter list hands to each filter of one run (built on the stack).
// Own list: the list being run (the object's list in an object run); parent list: the image's
// list in an object run, null in an image run; border: the sum of the borders of both lists in
// an object run, 0 in an image run; apply-own: true while the own list's filters run, false while
// a run applies the parent list's filters on the object's behalf.
#include "filters/FilterWorkspace.h"

#include <cstddef>

namespace tessaro {

class AnaFilterList;
class CThermo;
class FilterOutsideAccess;
class AnaFilterMetadata;

class FilterApplyContext
{
public:
    FilterApplyContext(AnaFilterList& ownList, AnaFilterList* parentList, CThermo& image, int border,
                       FilterWorkspace& workspace, FilterOutsideAccess& access);

    AnaFilterList& GetOwnList() const { return m_ownList; }
    AnaFilterList* GetParentList() const { return m_parentList; }
    CThermo& GetImage() const { return m_image; }
    int GetBorder() const { return m_border; }
    FilterWorkspace& GetWorkspace() const { return m_workspace; }
    FilterOutsideAccess& GetOutsideAccess() const { return m_access; }
    bool IsApplyingOwn() const { return m_applyOwn; }
    void SetApplyingOwn(bool applyOwn) { m_applyOwn = applyOwn; }

    // Resizes work buffer 1 (pixel values) or 2 (doubles) to exactly n values (values kept, new ones 0; the
    // storage is kept while the workspace lives) and returns its first element, or null for n == 0.
    PixelValue* GetWorkBuffer(std::size_t n);
    double* GetWorkBuffer2(std::size_t n);
    // The own list, when its own filters run; null while the parent's filters run. Filters keep
    // per-run results (AnaFilterList::SetMetadata) only for their own list.
    AnaFilterList* GetMetadataList() const { return m_applyOwn ? &m_ownList : nullptr; }

private:
    AnaFilterList& m_ownList;
    AnaFilterList* m_parentList;
    CThermo& m_image;
    int m_border;
    FilterWorkspace& m_workspace;
    FilterOutsideAccess& m_access;
    bool m_applyOwn = true;
};

// Sets a context's apply-own flag to false for its lifetime and back to true afterwards, also
// when a filter throws.
class ApplyParentScope
{
public:
    explicit ApplyParentScope(FilterApplyContext& context) : m_context(context)
    {
        context.SetApplyingOwn(false);
    }
    ~ApplyParentScope() { m_context.SetApplyingOwn(true); }
    ApplyParentScope(const ApplyParentScope&) = delete;
    ApplyParentScope& operator=(const ApplyParentScope&) = delete;

private:
    FilterApplyContext& m_context;
};

} // namespace tessaro
