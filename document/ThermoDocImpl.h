#pragma once
// The heavy state of the thermal image document. It is the document's image sequence (the frame
// list and its workflow) and owns the members the analysis of the current picture needs, built in
// this order: the image filter list, the diagram command target, the document watch, the analysis
// objects, the automatic hot- and cold-spot search (through its registered factory), the undo
// record, the analysis collection, the reference temperature, the visual-layer information and
// the measurement timer. User-interface thread only.
#include "analysis/AnalysisObjects.h"
#include "document/CCollection.h"
#include "document/ImageSequence.h"
#include "document/ThermoCommandTargetDiagrams.h"
#include "document/ThermoDocWatch.h"
#include "document/UndoManager.h"
#include "filters/AnaFilterList.h"
#include "platform/norvaly/CNorvalyVisualLayerInfo.h"
#include "platform/norvaly/CReferenceTemperature.h"

#include <QTimer>

#include <functional>
#include <memory>

namespace tessaro {

class AnalysisExtrema;
class ThermoDoc;

class ThermoDocImpl : public ImageSequence
{
public:
    // Creates the automatic hot- and cold-spot search of a document; the analysis layer above the
    // document registers it at start-up. The deleter destroys what the factory made.
    struct ExtremaFactory
    {
        std::function<AnalysisExtrema*(ThermoDoc&)> create;
        std::function<void(AnalysisExtrema*)> destroy;
    };
    static void RegisterExtremaFactory(ExtremaFactory factory);

    explicit ThermoDocImpl(ThermoDoc& document);
    ~ThermoDocImpl() override;

    AnaFilterList m_filters;
    ThermoCommandTargetDiagrams m_commandTargetDiagrams;
    ThermoDocWatch m_watch;
    AnalysisObjects m_objects;
    std::unique_ptr<AnalysisExtrema, std::function<void(AnalysisExtrema*)>> m_extrema;
    UndoManager m_undoManager;
    CCollection m_collection;
    CReferenceTemperature m_referenceTemperature;
    bool m_visualLayerSet = false;
    CNorvalyVisualLayerInfo m_visualLayerInfo;
    // Started at construction with 2 x the update rate known at that moment.
    QTimer m_measurementTimer;
};

} // namespace tessaro
