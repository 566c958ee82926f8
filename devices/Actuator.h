#pragma once
// Actuator and ActuatorSet: the output rules of automation mode. An actuator ties one output port
// of the shared DAQ device to something evaluated on every live processing frame; the alarm and
// signal outputs (type name "Actuator") set digital ports from a condition, the measurement
// outputs (type name "AnalogActuator", AnalogActuator.h) write measured values to analog ports.
// The actuators of one kind form an ActuatorSet: an ordered list with one general update
// condition, kept in one project section under the key "ActuatorsList".
//
// Stored form of a set (ActuatorSet::Save): one block holding, in list order, one record per
// actuator keyed by its type name with the actuator's own block as value, then the record
// "AlterOutputsCondition" with the general update condition. Reading skips records of unknown
// keys and of kinds no registrar made known; both kinds are known to every set, so a stored set
// may mix them. A stored set is outside input: the stream readers are bounds-checked and fail
// with CFormatException; an actuator's own reader refuses what it cannot represent.
//
// Actuator kinds register their maker under their type name (ActuatorKinds, a KeyedRegistry).
//
// Threads: sets and actuators are built and edited on the user-interface thread; a set handed to
// a controller is not edited afterwards, and the controller reads it under its own mutex on the
// live-frame worker thread. The reference counts are atomic.
#include "platform/dravune/KeyedRegistry.h"
#include "platform/dravune/RefCount.h"
#include "platform/framework/CString.h"

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace tessaro {

class ActionConditionSet;
class ActionFunctionSurrounding;
class ActuatorProps;
class CThermo;
class DAQDevicePool;
class IIStream;
class IOStream;
class SettingsProfile;
class ThermoDoc;
struct NorvalyAutomationState;

// Output port name -> number of rules that use it.
using UsedOutputs = std::map<CString, int>;

class Actuator : public IRefCounterT<CRefCountMultiThreadModel>
{
public:
    // Keys of the base fields in the stored blocks of the derived kinds.
    static constexpr const char* OutputPortKey = "output_port";
    static constexpr const char* UpdateConditionKey = "update_condition";
    static constexpr const char* PanelIndexKey = "panel_index";

    Actuator() = default;
    Actuator(const Actuator&) = default;
    Actuator& operator=(const Actuator&) = delete;

    // The persistent type name ("Actuator", "AnalogActuator").
    virtual CString GetTypeName() const = 0;
    // Empties the output port and the personal update condition, panel index -1; a derived kind
    // calls the base and resets its own fields.
    virtual void Reset();
    // The translated kind name (dialog caption, messages).
    virtual CString GetTypeDisplayName() const = 0;
    // The name shown in lists and messages.
    virtual CString GetDisplayName() const = 0;
    virtual int GetColumnCount() const = 0;
    // The text of one list column; the output column marks ports that `used` holds.
    virtual CString GetColumnText(int column, const UsedOutputs& used) const = 0;
    // The property composite filled from this actuator for its property dialog: the current image
    // `document` (null: none) lists the objects and panels, `conditions` the conditions, `device`
    // (null: none) the ports, `used` the ports other rules use. Null when none can be made.
    virtual std::shared_ptr<ActuatorProps> CreateProps(ThermoDoc* document,
                                                       const ActionConditionSet* conditions,
                                                       DAQDevicePool* device,
                                                       const UsedOutputs& used) const = 0;
    // A new actuator built from the edited properties, or null: then `index` names the visible
    // property to focus and `message` (possibly empty) says why.
    virtual CRefcountPtr<Actuator> ApplyProps(const ActuatorProps& props,
                                              ActionFunctionSurrounding* surrounding, int& index,
                                              CString& message) const = 0;
    // Whether the actuator refers to the condition or function of that name. The base does not
    // look at the personal update condition.
    virtual bool UsesActionFunction(const CString& name) const;
    // Replaces references to a condition whose name changed; the base changes nothing.
    virtual void RenameActionFunction(const CString& oldName, const CString& newName);
    // Writes the actuator as one block (the value of the pending key).
    virtual void Save(IOStream& out) const = 0;
    // Resets, then reads such a block (the pending value of the stream).
    virtual void Load(IIStream& in) = 0;

    const CString& GetOutputPort() const { return m_outputPort; }
    void SetOutputPort(const CString& port) { m_outputPort = port; }
    const CString& GetUpdateCondition() const { return m_updateCondition; }
    void SetUpdateCondition(const CString& name) { m_updateCondition = name; }
    int GetPanelIndex() const { return m_panelIndex; }
    void SetPanelIndex(int index) { m_panelIndex = index; }

protected:
    // The longest text a stored block of a kind may carry in one field.
    static constexpr int MaxTextLength = 1024;

    // Reads one base field when `key` is one; false for another key (nothing read).
    bool LoadBaseField(const CString& key, IIStream& in);
    // Reads a text field of a kind's block; a text longer than MaxTextLength fails the load
    // with `what`.
    static CString ReadBoundedText(IIStream& in, const char* what);

private:
    CString m_outputPort;
    CString m_updateCondition;
    int m_panelIndex = -1;
};

using ActuatorPtr = CRefcountPtr<Actuator>;

// Makers of actuator kinds by persistent type name.
using ActuatorMaker = ActuatorPtr (*)();
KeyedRegistry<ActuatorMaker>& ActuatorKinds();
// A new default actuator of that type name; null for a name no kind registered.
ActuatorPtr CreateActuator(const CString& typeName);

class ActuatorSet : public IRefCounterT<CRefCountMultiThreadModel>
{
public:
    // The project key that holds a set's text form, and the record of the general update condition.
    static constexpr const char* ListKey = "ActuatorsList";
    static constexpr const char* AlterOutputsConditionKey = "AlterOutputsCondition";
    // The most actuators a stored set may hold; a longer one fails to load.
    static constexpr int MaxActuators = 1000;

    ActuatorSet();

    // A new default actuator of the set's kind.
    virtual ActuatorPtr CreateActuator() const = 0;
    // The project section the set is kept in.
    virtual CString GetProfileSection() const = 0;
    virtual int GetColumnCount() const = 0;
    virtual CString GetColumnTitle(int column) const = 0;
    virtual int GetColumnWidth(int column) const = 0;

    int Count() const { return int(m_actuators.size()); }
    bool IsEmpty() const { return m_actuators.empty(); }
    // The actuator at the index, or null outside the list.
    Actuator* Get(int index) const;
    const std::vector<ActuatorPtr>& GetActuators() const { return m_actuators; }

    void Append(const ActuatorPtr& actuator);
    // Out-of-range indices change nothing.
    void Remove(int index);
    void Replace(int index, const ActuatorPtr& actuator);
    void Swap(int first, int second);
    // No actuators; the general update condition becomes the constant-true condition.
    void Clear();
    // At least one actuator drives a port.
    bool HasOutputs() const;

    const CString& GetAlterOutputsCondition() const { return m_alterOutputsCondition; }
    void SetAlterOutputsCondition(const CString& name) { m_alterOutputsCondition = name; }
    // IsActuatorConditionMet of the general update condition.
    bool IsAlterOutputsConditionMet(const NorvalyAutomationState* states) const;

    // One block (the pending value of the stream), as described above.
    void Save(IOStream& out) const;
    // Clears, then reads such a block. Throws CException (CFormatException for a broken stream);
    // the set is then cleared again, so a failed read never leaves half a set.
    void Load(IIStream& in);

    // The set's text form (the value of "ActuatorsList").
    CString SaveToText() const;
    // Reads "ActuatorsList" of the section (missing or empty: a cleared set). Throws CException
    // when the stored text cannot be read; the set is then cleared.
    void LoadFromText(const SettingsProfile& section);
    // Reads a text form; `sourceName` names it in errors.
    void LoadFromText(const CString& text, const CString& sourceName);

private:
    std::vector<ActuatorPtr> m_actuators;
    CString m_alterOutputsCondition;
};

using ActuatorSetPtr = CRefcountPtr<ActuatorSet>;

// Whether the frame lets an actuator with that update condition update: an empty name always; a
// constant condition by its constant; otherwise only when the frame's states (null: none) report
// state 1 for that name. An unknown name or any other state blocks.
bool IsActuatorConditionMet(const CString& condition, const NorvalyAutomationState* states);
// Whether the panel of the frame is live: always for -1, otherwise only when the frame has a
// part of that index with an image (CompositeThermo::IsImageSourceLive).
bool IsActuatorPanelLive(int panelIndex, CThermo& frame);

// The port name, with " (in use)" when `used` holds it.
CString FormatOutputPortItem(const CString& port, const UsedOutputs& used);
// Removes that suffix when the text ends with it.
CString StripInUseSuffix(const CString& text);
// The status column of the status lists: 0 "No", 1 "Yes", 2 "Partial", anything else "---".
CString FormatUpdateStatus(int status);

} // namespace tessaro
