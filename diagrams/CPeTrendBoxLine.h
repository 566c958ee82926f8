#pragma once
// CPeTrendBoxLine: the model of the box-line trend ("Box Line Trend", a full rectangle area) and
// the profile trend envelope ("Profile Trend Envelope", a profile line): over the points along the
// object, the maximum (main source), minimum and average each point reaches over the frames of
// the sequence, and on request the curves of the current frame. It owns the collector that
// measures the object; binding another object replaces it and drops the current-frame curves.
// TrendBoxLineCursor: the cursor on the object's first line marker, with one information line per
// curve. User-interface thread only.
#include "diagrams/CPeDiagram.h"
#include "diagrams/PeDiagramLineCursor.h"

#include <memory>

namespace tessaro {

class CPeTrendSourceBoxLines;
class ThermoDoc;
class TrendDataCollectorBoxEnvelope;

class CPeTrendBoxLine : public CPeDiagram
{
public:
    CPeTrendBoxLine(ThermoDoc& document, IDiagramColorer* colorer);
    // The sources go before the collector they read.
    ~CPeTrendBoxLine() override;

    ThermoDoc& GetDocument() const { return m_document; }
    // Full rectangle areas and profile lines.
    bool AcceptsObject(const AnaObject* object) const override;
    // A new collector and the three envelope curves; `objects` is not used.
    void BindObject(AnaObject* object, const std::vector<AnaObject*>& objects) override;
    // The sources, then the collector with its objects.
    void ReleaseObjects() override;
    CString GetTypeName() const override;
    CString GetCaption() const override;

    TrendDataCollectorBoxEnvelope* GetCollector() const { return m_collector.get(); }
    CPeTrendSourceBoxLines* GetMainBoxSource() const;
    CPeTrendSourceBoxLines* FindCurrentFrameSource(int kind) const;
    // Adds or removes the current frame's curve of the value kind.
    void ToggleCurrentFrameCurve(int kind, bool on);
    // Sets the bound rectangle's scan direction (nothing for a profile).
    void SetVerticalScan(bool vertical);
    bool IsVerticalScan() const;
    // The cursor follows the object's first line marker (made when missing).
    void UpdateCursorFromObject();
    PeDiagramLineCursorFactory GetCursorFactory();

private:
    ThermoDoc& m_document;
    std::unique_ptr<TrendDataCollectorBoxEnvelope> m_collector;
};

class TrendBoxLineCursor : public PeDiagramLineCursor
{
public:
    TrendBoxLineCursor(CPeTrendBoxLine& trend, AnaLineMarkerPtr marker);

    // The marker's index as a point, clamped to the points.
    double GetPosition() const override;
    // One line per curve, in the order of the sources; no axis line.
    bool GetInfoString(int line, CString& name, CString& value, ColorRef& colour) override;
    CString GetLabel() override { return CString(); }
    int Position2I(double position, const IAxis& axis) override;
    double I2Position(int pixel, const IAxis& axis) override;
    AnaObject* GetBoundObject() const override;

private:
    CPeTrendBoxLine& m_trend;
};

} // namespace tessaro
