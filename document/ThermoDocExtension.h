#pragma once
// ThermoDocExtension: a per-document service that is not the document's own state: the range of
// interest, the reference images of the subtraction, the diagram commands, the object owner, the
// automatic hot and cold spots, the live source. The document does not know these classes: each
// library registers a factory under an id (ThermoDocExtensions::Register, from a static registrar
// next to its class), every document creates one extension from each registered factory when it
// is built and destroys them all before any of its own members go. Code reaches an extension
// through the document's typed lookup (ThermoDoc::GetExtension<AnalysisExtrema>()) or by its id.
//
// An extension learns of the document's changes through the application bus like every other
// subscriber. The document calls nothing on it beyond its destructor, except that an extension
// which is also a CommandTarget is offered the document's commands before the document itself.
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
