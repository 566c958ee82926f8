#pragma once
// TemperatureScaleSentry: keeps the temperature-scale window bound to the scale it should edit.
// While a document is loaded the window edits the document's sequence front end; without one it
// edits a stand-alone front end that starts with the remembered scale defaults. After the
// document's analysis collection was reset or applied, the document's scale gets the remembered
// defaults again. Created together with the window, which it must not outlive.
// Threads: user-interface thread only.
#include "app/AppMessageSubscriber.h"

namespace tessaro {

class ITemperatureScaleDialog;
class ThermoDoc;

class TemperatureScaleSentry : public AppMessageSubscriber
{
public:
    // Unbinds at once: the window gets a stand-alone front end.
    explicit TemperatureScaleSentry(ITemperatureScaleDialog& dialog);

    // The window gets a stand-alone front end with the remembered defaults applied.
    void Unbind();
    // The window gets the document's sequence front end; null unbinds.
    void Bind(ThermoDoc* document);
    // The main frame enters (true) or leaves (false) print preview; on leaving the window is bound
    // to the current document again.
    void Rebind(bool entering);
    ThermoDoc* GetBoundDocument() const { return m_document; }

    // 15: defaults to the resetting document's scale; 25: binds to the sending document;
    // 26: unbinds.
    void OnAppMessage(const AppMessage& message) override;

private:
    ITemperatureScaleDialog& m_dialog;
    ThermoDoc* m_document = nullptr; // not owned; unbound when the document closes
};

} // namespace tessaro
