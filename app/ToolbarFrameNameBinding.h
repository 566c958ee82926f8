#pragma once
// ToolbarFrameNameBinding: the main frame's handle on its toolbar frame-name sentry, which lives in
// a higher layer (it reads the image document). The sentry's library registers one maker from a
// static initialiser; each main frame makes its sentry with it at construction and binds it to the
// image-name edit box (ID_FRAME_NAME_EDIT) of whichever of the Offline and Real-time toolbars is shown,
// or to none when the shown toolbar has no such box. Without a maker the frame has no sentry.
// User-interface thread only.
#include <functional>
#include <memory>

class QLineEdit;

namespace tessaro {

class ToolbarFrameNameBinding
{
public:
    virtual ~ToolbarFrameNameBinding() = default;

    // Binds the edit box (not owned; it may be destroyed first); null binds none.
    virtual void SetEdit(QLineEdit* edit) = 0;

    using Maker = std::function<std::unique_ptr<ToolbarFrameNameBinding>()>;
    // Registers the maker; a second one is refused (false).
    static bool SetMaker(Maker make);
    // A new sentry from the registered maker, or null without one.
    static std::unique_ptr<ToolbarFrameNameBinding> Make();
};

} // namespace tessaro
