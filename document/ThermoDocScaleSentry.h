#pragma once
// ThermoDocScaleSentry: keeps a document's palette scale in step with its measurement objects.
// Adding, changing or removing a spot, line or area object, a recompute after a removal, and a
// change of the super-frame mask make the document's sequence front end recompute its range
// (and move a custom range when the correction parameters changed). A batch of additions
// recomputes it once, when its last object is announced.
// Messages about objects count only when their sender is the document; everything is ignored
// while the document is busy selecting a picture, or once it is no longer the live document
// (while it is being destroyed).
// Threads: user-interface thread only.
#include "app/AppMessageSubscriber.h"

namespace tessaro {

class ThermoDoc;

class ThermoDocScaleSentry : public AppMessageSubscriber
{
public:
    explicit ThermoDocScaleSentry(ThermoDoc& document);

    void OnAppMessage(const AppMessage& message) override;

    bool IsRemovalPending() const { return m_removalPending; }

private:
    void ObjectsChanged(bool reconvert);

    ThermoDoc& m_document;
    bool m_removalPending = false;
    bool m_additionPending = false; // a measurement object of an unfinished batch was added
};

} // namespace tessaro
