#pragma once
// ThermoDocExtension: a per-document service of a subsystem above the document (the automatic
// hot and cold spots now; probes, live source, recorders, diagrams and notations as they come).
// The document does not know these classes: each subsystem registers a factory under an id
// (ThermoDocExtensions::Register, from a static registrar next to its class), every document
// creates one extension from each registered factory when it is built and destroys them all
// before any of its own members go. Code reaches an extension through the document's typed
// lookup (ThermoDoc::GetExtension<AnalysisExtrema>()) or by its id.
//
// An extension learns of the document's changes through the application bus like every other
// subscriber; the document calls nothing on it beyond its destructor.
// User-interface thread only.

namespace tessaro {

class ThermoDocExtension
{
public:
    virtual ~ThermoDocExtension() = default;

protected:
    ThermoDocExtension() = default;
    ThermoDocExtension(const ThermoDocExtension&) = delete;
    ThermoDocExtension& operator=(const ThermoDocExtension&) = delete;
};

} // namespace tessaro
