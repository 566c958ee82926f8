#pragma once
// The heavy state of the thermal image document. It is the document's image sequence (the frame
// list and its workflow) and owns the members the analysis of the current picture needs, built in
// this order: the image filter list, the document watch, the analysis objects, the list of the
// document's extensions (filled by ThermoDoc once it is built, ThermoDocExtensions.h: the range of
// interest, the subtraction's reference images, the diagram commands, the automatic hot- and
// cold-spot search, ...), the undo record, the analysis collection, the reference temperature,
// the visual-layer information, the note text and the measurement timer. User-interface thread
// only.
#include "analysis/AnalysisObjects.h"
#include "document/CCollection.h"
#include "document/ImageSequence.h"
#include "document/ThermoDocExtensions.h"
#include "document/ThermoDocWatch.h"
#include "document/UndoManager.h"
#include "filters/AnaFilterList.h"
#include "platform/norvaly/CNorvalyVisualLayerInfo.h"
#include "platform/norvaly/CReferenceTemperature.h"

#include <QTimer>

#include <memory>

namespace tessaro {

class ThermoDoc;

class ThermoDocImpl : public ImageSequence
{
public:
    explicit ThermoDocImpl(ThermoDoc& document);
    ~ThermoDocImpl() override;

    AnaFilterList m_filters;
    ThermoDocWatch m_watch;
    AnalysisObjects m_objects;
    // Destroyed first of all, before the frames are cleared (see the destructor).
    ThermoDocExtensions m_extensions;
    UndoManager m_undoManager;
    CCollection m_collection;
    CReferenceTemperature m_referenceTemperature;
    bool m_visualLayerSet = false;
    CNorvalyVisualLayerInfo m_visualLayerInfo;
    // The note text of the current image's notations.
    // Started at construction with 2 x the update rate known at that moment.
    QTimer m_measurementTimer;
};

} // namespace tessaro
