#pragma once
// C3DNorvalyImageView: the 3D view of a thermogram. Its values become heights over the image
// plane, coloured through a palette scale's palette and range, drawn as a shaded surface, as the
// surface's lattice or as a cloud of dots (e_Norvaly3dDisplayMode) by Qt Data Visualization. The
// user turns and zooms the scene with the mouse (right button drag, wheel); when a turn or zoom
// ends, the view sends its parent chain the scene-changed event (SceneChangedEventType), which
// the first widget that handles it takes.
//
// OpenGL: the scene is drawn only where an OpenGL context can be made (IsOpenGLAvailable); else
// the view keeps its image, mode, scale and orientation and shows a notice instead of the scene,
// and the picture operations (copy, print, export) fail. The mode, orientation and data logic does
// not depend on it.
//
// The view holds its own copy of the thermogram; a palette scale given with the follow flag is
// listened to until another scale (or none) is given or the view is destroyed, so the scale must
// outlive that. User-interface thread only.
#include "platform/dravune/RefCount.h"
#include "platform/framework/CString.h"
#include "platform/norvaly/PalScaleEventSink.h"
#include "platform/norvaly3d/Norvaly3dDisplayMode.h"
#include "platform/norvaly3d/Norvaly3dHeightField.h"
#include "platform/norvaly3d/Norvaly3dSceneOrientation.h"

#include <QEvent>
#include <QImage>
#include <QWidget>

#include <functional>

class QLabel;
class QPrinter;
class QStackedLayout;
class Q3DScatter;
class Q3DSurface;
class QAbstract3DGraph;

namespace tessaro {

class CThermo;
class PalScale;
using CThermoPtr = CRefcountPtr<CThermo>;

class C3DNorvalyImageView : public QWidget, private PalScaleEventSink
{
    Q_OBJECT
public:
    // The notice a view sends its parent when the user has turned or zoomed the scene (message
    // 1171 of the windows that hold it).
    static constexpr int kSceneChangedMessage = 1171;
    static QEvent::Type SceneChangedEventType();

    // Flags of SetPalScale.
    static constexpr int kFollowScale = 1; // recolour whenever the scale changes

    // Points per side of the drawn grid, at most (surface and lattice, and dots).
    static constexpr int kMaxSurfaceSide = 200;
    static constexpr int kMaxDotsSide = 160;

    explicit C3DNorvalyImageView(QWidget* parent = nullptr);
    ~C3DNorvalyImageView() override;

    // True when this display can make an OpenGL context (asked once per run).
    static bool IsOpenGLAvailable();
    // True when the scene is drawn (OpenGL was available when the view was made).
    bool HasScene() const { return m_surface != nullptr; }

    // The image the view draws (flags: 0; a copy is kept, null clears the view).
    void SetImage(const CThermoPtr& thermogram, int flags);
    const CThermoPtr& GetImage() const { return m_thermogram; }
    const Norvaly3dHeightField& GetHeightField() const { return m_field; }
    // The palette scale whose palette and range colour the heights (null: a grey ramp over the
    // image's own range). With kFollowScale the view follows the scale's changes.
    void SetPalScale(PalScale* scale, int flags);
    PalScale* GetPalScale() const { return m_scale; }
    // The scale was destroyed: the view lets go of it without touching it, and keeps its colours.
    void ReleasePalScale();

    void SetDisplayMode(e_Norvaly3dDisplayMode mode);
    e_Norvaly3dDisplayMode GetDisplayMode() const { return m_mode; }
    void SetSceneOrientation(const Norvaly3dSceneOrientation& orientation);
    // The orientation as the user left it.
    Norvaly3dSceneOrientation GetSceneOrientation() const { return m_orientation; }

    // The scene drawn into a picture of the given size (the view's size when empty); a null
    // picture without a scene.
    QImage RenderImage(QSize size = QSize());
    // Puts the picture on the clipboard; false without a scene.
    bool CopyImageToClipboard();
    // Asks for a printer (PrintDialog) and prints the picture under a heading of the company and
    // the image source; false when cancelled or nothing could be printed.
    bool PrintImage(const CString& companyName, const CString& sourceName);
    // The same on a configured printer, without asking.
    bool PrintImageTo(QPrinter& printer, const CString& companyName, const CString& sourceName);
    // Writes the picture to a file: format 1 PNG, 2 JPEG (the picture formats of the export
    // dialogs). False for another format, without a scene, or when the file cannot be written
    // (nothing is left behind then).
    bool ExportImage(const CString& path, unsigned format);
    // Sizes the scene's labels for the view's current DPI.
    void UpdateDpi();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OnPalScaleChanged(PalScale& scale, unsigned flags, const void* sender) override;
    void CreateScene();
    void RebuildData();
    void RecolourSeries();
    void ShowModeGraph();
    void ApplyOrientation();
    void TakeUserOrientation();
    void NotifySceneChanged();
    QAbstract3DGraph* ModeGraph() const;

    CThermoPtr m_thermogram;
    Norvaly3dHeightField m_field;
    Norvaly3dHeightField m_dots;
    PalScale* m_scale = nullptr;
    bool m_followScale = false;
    e_Norvaly3dDisplayMode m_mode = Norvaly3dSurface;
    Norvaly3dSceneOrientation m_orientation;
    QStackedLayout* m_stack = nullptr; // owned by the view
    QLabel* m_notice = nullptr;        // owned by the view
    Q3DSurface* m_surface = nullptr;   // the surface and lattice graph, owned by its container widget
    Q3DScatter* m_scatter = nullptr;   // the dots graph, owned by its container widget
    QWidget* m_surfaceBox = nullptr;   // their containers, owned by the view
    QWidget* m_scatterBox = nullptr;
    bool m_applying = false;
};

} // namespace tessaro
