#include "document/ThermoDocRangeOI.h"

#include "document/ThermoDoc.h"

namespace tessaro {

namespace {
// Every document built from now on gets its range of interest.
const bool registered = ThermoDocExtensions::Register<ThermoDocRangeOI>();
} // namespace

std::shared_ptr<ImageRangeOI> ThermoDocRangeOI::Of(const ThermoDoc& document)
{
    const auto* extension = dynamic_cast<const ThermoDocRangeOI*>(document.GetExtension(ExtensionId));
    return extension ? extension->Get() : nullptr;
}

} // namespace tessaro
