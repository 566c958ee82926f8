#pragma once
// ThermoDocNotations: the notations of the image a thermal image document shows, kept in the
// document's extension list (id "notations"). They are made on first use: in the single-frame
// workflow from the active notation set of the image's folder (the main frame's notations
// briefcase), otherwise empty. The image's note text is their edit value. User-interface thread
// only.
#include "document/ThermoDocExtension.h"
#include "platform/pellisk/CLegacyNotations.h"

#include <memory>

namespace tessaro {

class ThermoDoc;

class ThermoDocNotations final : public ThermoDocExtension
{
public:
    static constexpr const char* ExtensionId = "notations";

    explicit ThermoDocNotations(ThermoDoc& document) : m_document(document) {}

    // The notations, made when there are none yet.
    CLegacyNotations& Get();
    // The notations made so far, or null.
    const CLegacyNotations* Peek() const { return m_notations.get(); }
    // Replaces the notations (none: they are made again on next use). Unless replaceAll, the
    // note text and read-only state of the notations replaced pass to the new ones.
    void Set(std::unique_ptr<CLegacyNotations> notations, bool replaceAll);

private:
    ThermoDoc& m_document;
    std::unique_ptr<CLegacyNotations> m_notations;
};

} // namespace tessaro
