#pragma once
// The data sources of the program's diagrams and the list that holds them.
//
// CPeDiagramSource: a curve of a diagram bound to one analysis object; the chart engine pulls its
// values (IDiagramDataSource) and the diagram window hands it the bus messages and palette
// changes, to which it answers how it is affected (a DiagramChangeCode). CPeDiagramSourceImpl
// adds the colouring by the image's palette (IValueToColor), the common reactions to the bus (its
// curve's smoothing follows the application mode) and the axes and table rows the sources over an
// object's values share.
// CPeDiagramSourceList: the sources of one diagram in order; it owns them.
// User-interface thread only.
#include "analysis/AnaObject.h"
#include "platform/dravune/CDiagramDataSourceList.h"
#include "platform/dravune/DiagramInterfaces.h"
#include "platform/framework/CString.h"

namespace tessaro {

class CPlotter;

// A diagram command switched how an object's diagrams show it (the envelope's scan direction);
// data: the object.
TESSARO_APP_MESSAGE_DATA(AppMsg::DiagramDisplaySwitched, AnaObject);

class CPeDiagramSource : public IDiagramDataSource, public IDestroyable
{
public:
    explicit CPeDiagramSource(AnaObject* object) : m_object(object) {}
    ~CPeDiagramSource() override = default;

    AnaObject* GetBoundObject() const { return m_object; }

    // How a bus message affects the source (DiagramChangeCode).
    virtual int HandleAppMessage(const AppMessage& message);
    // How a palette change affects it: bits 0 and 1 of the palette event.
    virtual int HandlePalScaleChange(bool firstPart, bool secondPart);
    // Caption, whether NextValue gives a lower and an upper value, whether x is the temperature.
    // Each pointer may be null.
    virtual void GetSourceInfo(CString* caption, bool* twoValues, bool* valueOnX);
    virtual void SetBoundType(int type) { m_boundType = type; }
    virtual int GetBoundType() const { return m_boundType; }

protected:
    AnaObject* m_object; // not owned
    int m_boundType = 1;
};

class CPeDiagramSourceImpl : public CPeDiagramSource, public IValueToColor
{
public:
    explicit CPeDiagramSourceImpl(AnaObject* object) : CPeDiagramSource(object) {}

    int HandleAppMessage(const AppMessage& message) override;
    int HandlePalScaleChange(bool firstPart, bool secondPart) override;
    void GetSourceInfo(CString* caption, bool* twoValues, bool* valueOnX) override;

    // The range of the owner's palette scale; 0 to 100 without one.
    virtual void GetImageRange(double& minimum, double& maximum);

    // IValueToColor: the palette range is cached by PrepareRange; GetColor takes the palette
    // colour of the value (0 without a palette scale).
    void PrepareRange() override;
    ColorRef GetColor(double value) override;

    // Smooth curves unless the application shows live images (mode 1).
    static void ApplySmoothing(CPlotter& plotter, int applicationMode);
    // The application's current mode (0 without an application object).
    static int GetCurrentApplicationMode();

    // Whether lengths along the object are in pixels (no coordinate system, or its pixel unit).
    bool IsPixelUnit() const;

protected:
    // The plotter whose smoothing follows the application mode, set now and on every change of
    // the mode (not owned; it lives as long as the source).
    void SetSmoothedPlotter(CPlotter& plotter);
    // The axes of a curve of the object's values over the position along it: the value axis in the
    // image's value unit, the position axis in the coordinate system's length unit.
    void GetValueOverPositionAxisText(bool valueAxis, int& axisFlags, CString& unit, CString& name) const;
    // The value axis range of such a curve: the palette range when bound to the image (type 0),
    // else the object's minimum and maximum widened by 5 % of their span (a flat curve by one unit).
    bool GetObjectValueRange(double& minimum, double& maximum);
    // The details row that names the object (its caption, no value).
    bool GetCaptionRow(CString& name, CString& value) const;

    double m_cachedMinimum = 0.0;
    double m_cachedMaximum = -1.0;

private:
    CPlotter* m_smoothedPlotter = nullptr;
};

// Value rows shared by the sources: the colours of "Max", "Min", "Avg" and "Threshold".
inline constexpr ColorRef DiagramColorMax = 0x5050C0;
inline constexpr ColorRef DiagramColorMin = 0xC05050;
inline constexpr ColorRef DiagramColorAvg = 0x38A038;
inline constexpr ColorRef DiagramColorThreshold = 0x333333;

class CPeDiagramSourceList : public CDiagramDataSourceList
{
public:
    CPeDiagramSourceList() = default;
    // Deletes the sources.
    ~CPeDiagramSourceList() override;

    // Adds the source (taking ownership) and gives it the list's bound type.
    void AddSource(CPeDiagramSource* source, bool main);
    // Deletes every source, empties the list and clears the main source.
    void RemoveAndDeleteAll();
    // Removes one source from the list and deletes it.
    void RemoveAndDelete(CPeDiagramSource* source);
    void SetBoundType(int type);
    int GetBoundType() const { return m_boundType; }
    // The sources as the program's sources, in order.
    std::vector<CPeDiagramSource*> GetSources() const;
    CPeDiagramSource* GetMainPeSource() const;

private:
    int m_boundType = 1;
};

} // namespace tessaro
