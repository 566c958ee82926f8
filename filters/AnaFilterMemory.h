#pragma once
// AnaFilterMemory (class id 9, "filter_memoty", spelled so in every stored file) keeps one value
// per image pixel from one run of a filter list to the next and combines it with the values that
// reach it by one fixed action (MemoryAction): load, add, subtract, exchange or clear. Only the
// exchange changes what the filter passes on (the memory as it was); the others pass the values on
// unchanged.
//
// The memory is work buffer 2 of the workspace the running list is bound to, one per owner (the
// document), shared by every memory filter of that owner's lists. It is cleared when frames of
// another size arrive, so values never meet pixels of another geometry. While it holds pixel
// values only (zeros, or after a whole-frame load, exchange or reset) it is kept as one float a
// pixel instead (FilterWorkspace::memoryFrame), which holds those values exactly; adding or
// subtracting turns it into doubles, so sums over many frames keep their digits. Each application
// acts once on every pixel it covers (a line's overlapping neighbourhoods included).
// Stored key: "action" (int), taken as stored; an action outside 0 .. 4 leaves the memory alone
// and passes the values on.
// Threads: runs on the user-interface and the live worker thread; runs bound to one workspace
// never overlap. The action changes only on the user-interface thread.
#include "filters/AnaFilter.h"
#include "filters/FilterWorkspace.h"

#include <vector>

namespace tessaro {

enum class MemoryAction : int
{
    Load = 0,
    Plus = 1,
    Minus = 2,
    Swap = 3,
    Reset = 4,
};

class AnaFilterMemory final : public AnaFilter
{
public:
    static const ClassInfo& GetClassInfo();

    AnaFilterMemory(const ClassInfo& classInfo, int action);

    int GetAction() const { return m_action; }
    // Takes the action (the listeners are not told).
    void SetAction(int action) { m_action = action; }

    bool KeepsToObjectReach() const override { return true; }
    // An image step reads only the working array; only the exchange writes an output (the memory as
    // it was, at every pixel), the other actions pass the values on by writing nothing.
    bool HasSingleOutputImageStep() const override { return true; }
    bool ChangesNoValue() const override { return m_action != int(MemoryAction::Swap); }
    using AnaFilter::GetName;
    void GetName(CString& name) const override;
    bool Edit(AnaFilterObject* object, QWidget* parent, const QRect* placement,
              FilterOutsideAccess* access) override;

protected:
    ~AnaFilterMemory() override = default;

    void SaveParameters(IOStream& out) const override;
    bool LoadParameter(IIStream& in, const CString& key) override;

    void ApplyToImage(PixelValue* working, PixelValue* result, int width, int height,
                      FilterApplyContext& context) override;
    ImageStep ApplyImageStep(PixelValue* working, PixelValue* output, bool writeBack, int width, int height,
                             FilterApplyContext& context) override;
    void ApplyToSpot(AnaFilterObject& object, PixelValue* working, PixelValue* result, int width, int height,
                     FilterApplyContext& context) override;
    void ApplyToArea(AnaFilterObject& object, PixelValue* working, PixelValue* result, int width, int height,
                     FilterApplyContext& context) override;
    void ApplyToLine(AnaFilterObject& object, PixelValue* working, PixelValue* result, int width, int height,
                     FilterApplyContext& context) override;

private:
    int m_action;
};

// The memory the filters of `workspace` keep, as doubles (W x H of the frame size it was built for,
// row-major), whichever of its two forms holds it (FilterWorkspace).
std::vector<double> FilterMemoryValues(const FilterWorkspace& workspace);

} // namespace tessaro
