#pragma once
// ActionFunctionSet: an ordered set of uniquely named automation functions (names compared
// without case), with what every kind of set answers: lookup by name, the traits present, the
// longest look-back in time, and activation with the devices its functions use.
//
// Activate checks that each device the functions' traits need is given (ActionIO) and throws
// CCustomException naming the first missing one; Deactivate releases them.
#include "platform/dravune/RefCount.h"
#include "platform/zentaro/ActionFunction.h"
#include "platform/zentaro/ActionIO.h"

namespace tessaro {

class ActionFunctionSet : public IRefCounterT<CRefCountMultiThreadModel>
{
public:
    virtual int Count() const = 0;
    virtual ActionFunction* GetFunction(int index) const = 0;
    // Exchanges the places of two functions (indexes in range; nothing otherwise).
    virtual void Swap(int a, int b) = 0;
    virtual void Clear() = 0;

    // The index of the function of that name, or -1.
    int Find(const CString& name) const;
    // Whether a function has any of the trait bits.
    bool CheckTraitPresent(int traits) const;
    // The longest time shift of its functions in seconds; 0 for none.
    double GetMaxPastMeasurementTime() const;
    void Activate(const ActionIO& io);
    void Deactivate() { m_io = ActionIO(); }
    const ActionIO& GetIO() const { return m_io; }

private:
    ActionIO m_io;
};

} // namespace tessaro
