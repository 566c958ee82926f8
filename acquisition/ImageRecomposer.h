#pragma once
// ImageRecomposer: builds the processed frame of live acquisition from a raw camera frame. With
// image composition off (the only state this class knows) it passes the raw frame through; the
// image-composition automation derives from it and composes several cameras' images into one
// frame. Obtained by a live supply from ImageRecomposerRegistry.
//
// Threads: ComposeFrame runs on the live-frame worker, ApplyPendingLayout on the user-interface
// thread; m_mutex serialises them (a derived class keeps its layout under it).
#include "platform/dravune/Lock.h"
#include "platform/dravune/RefCount.h"
#include "platform/norvaly/CThermo.h"

namespace tessaro {

class ImageRecomposer : public IRefCounterT<CRefCountMultiThreadModel>
{
public:
    ImageRecomposer() = default;
    ImageRecomposer(const ImageRecomposer&) = delete;
    ImageRecomposer& operator=(const ImageRecomposer&) = delete;

    // The processed frame for the raw frame (worker thread). Here: the raw frame itself.
    CThermoPtr ComposeFrame(const CThermoPtr& raw);
    // Makes a layout chosen while running the active one (user-interface thread). Here: nothing.
    void ApplyPendingLayout();

protected:
    ~ImageRecomposer() override = default;
    // Called under m_mutex.
    virtual CThermoPtr OnComposeFrame(const CThermoPtr& raw) { return raw; }
    virtual void OnApplyPendingLayout() {}

    CMutex m_mutex; // serialises composing and layout changes
};

using ImageRecomposerPtr = CRefcountPtr<ImageRecomposer>;

} // namespace tessaro
