#pragma once
// DocumentFilterCommands: the commands of a thermal image document that create or edit the
// image's own correction filters: the correction parameters (emissivity, ambient temperature,
// atmosphere and dew point) in the correction dialog, the main temperature offset (filter class
// 4) in its dialog, and the subtraction filter the automation's image-subtraction action needs.
// Each change is recorded for undo, recomputes the image and is announced on the bus (object
// changed, aspect filters or correction, no object). A one-pointer object; make one on the stack.
// User-interface thread only.
#include <QPointer>

class QRect;
class QWidget;

namespace tessaro {

class CCorrectParameterSet;
class FilterTempOffsetDialog;
class ThermoDoc;

class DocumentFilterCommands
{
public:
    explicit DocumentFilterCommands(ThermoDoc& document);

    // The correction dialog over the image's parameters; `focusEmissivity` puts the focus on the
    // emissivity (true) or on the ambient temperature (false). True when parameters were applied;
    // OK without a change applies nothing and leaves the document unmodified.
    bool EditCorrectionParameters(QWidget* parent, bool focusEmissivity);
    // Edits the image's main temperature offset, or creates one when the image has none. True
    // when the offset changed.
    bool EditTemperatureOffset(QWidget* parent);
    // Makes the image list hold a subtraction filter (no undo step, the document stays unmodified).
    void AddSubtractionFilter();

private:
    QPointer<ThermoDoc> m_document;
};

// The correction parameters the document's image computes with: its emissivity filter's set,
// else the current thermogram's own; false without a thermogram.
bool GetDocumentCorrectParameterSet(ThermoDoc& document, CCorrectParameterSet& set);
// Where the document's dialogs open: beside the visible image of its view grown by 10 pixels, in
// screen coordinates; false without a shown view.
bool GetDocumentDialogPlacement(ThermoDoc& document, QRect& placement);

} // namespace tessaro
