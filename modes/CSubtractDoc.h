#pragma once
// CSubtractDoc: the document of the image-subtraction window. The user loads a first and a second
// infrared image of the same size; the document computes their difference (first minus second),
// over the whole image (region mode 0) or only inside a pair of linked selection rectangles, one
// on each image (region mode 1), as a new thermogram that can be saved as an image file. It lays
// out the three image areas its view draws (first and second side by side, the difference under
// the first) and owns the two selections and the two palette-scale front ends: one shared by the
// source images, one of the difference ("Midgray", its own range around 0).
// Threads: user-interface thread only.
#include "document/SubtractResultPalScaleFrontEnd.h"
#include "document/ThermoPicture.h"
#include "modes/SubtractPalScaleFrontEnd.h"
#include "modes/SubtractRegionTracker.h"
#include "platform/framework/Document.h"

#include <QSize>

#include <array>
#include <memory>
#include <vector>

namespace tessaro {

class CSubtractDoc : public Document
{
    Q_OBJECT
public:
    CSubtractDoc();
    ~CSubtractDoc() override;

    // 0 first image, 1 second image, 2 difference; null for a missing picture or another index.
    ThermoPicturePtr GetPicture(int index) const;
    // The first picture when there is one, else the second.
    ThermoPicturePtr GetReferencePicture() const;
    // Tracker 1 for index 1, tracker 0 for any other; null before both images are loaded.
    SubtractRegionTracker* GetTracker(int index) const;
    // The three image rectangles in view coordinates.
    void GetImageRects(SubtractRect& first, SubtractRect& second, SubtractRect& difference) const;
    // The size at which every image is shown.
    QSize GetDisplaySize() const;
    int GetDpi() const { return m_dpi; }
    // Lays the areas out again for another resolution; the selections follow.
    void SetDpi(int dpi);
    // The largest client size the window could have (the layout's W x H); set by the view.
    void SetMaximumClientSize(const QSize& size);

    // The open dialog, then LoadImage of the chosen file.
    void OpenImage(int index, QWidget* parent);
    // Loads a file as the first (0) or second (1) image; false (with a message) when the file
    // is no image or differs in size from the other image.
    bool LoadImage(const CString& path, int index);
    int GetRegionMode() const { return m_regionMode; }
    void SetRegionMode(int mode);
    // A selection was moved, resized, nudged or aligned: the difference follows in mode 1.
    void OnTrackerChanged();
    // Drops all three pictures and both selections.
    void Clear();

    // The close prompt; false means the window stays open.
    bool QuerySaveResult();
    // Saves the difference: to `path`, or (empty path) where a save dialog says.
    void SaveResult(const CString& path);
    // stem(first) + "_sub_" + stem(second) + ".irt" (see the implementation).
    CString GetResultName() const;
    const CString& GetResultPath() const { return m_resultPath; }
    bool IsResultSaved() const { return m_resultSaved; }

    SubtractPalScaleFrontEnd& GetSourceFrontEnd() const { return *m_sourceFrontEnd; }
    SubtractResultPalScaleFrontEnd& GetResultFrontEnd() const { return *m_resultFrontEnd; }

    // Only stores the path as the result path (no title change, no recent-file entry).
    void SetPathName(const CString& path, bool addToRecent = true) override;
    // Writes the difference; true at once without one.
    bool OnSaveDocument(const CString& path) override;
    // The window's close asks QuerySaveResult instead.
    bool SaveModified() override { return QuerySaveResult(); }

    // The difference picture made from the first thermogram's layout and the values.
    static ThermoPicturePtr MakeDifferencePicture(const CThermo& first, const std::vector<double>& values);
    // The difference of the two images' values (each width x height) in region mode 0, or inside
    // the region rectangles (image pixels) in mode 1: result[p] = first[p] - second[q] where q is
    // at the same offset from the second rectangle's top-left. Positions whose partner lies
    // outside the second image receive NoValue; outside the first rectangles 0.0.
    static std::vector<double>
    ComputeValues(const PixelValue* first, const PixelValue* second, int width, int height,
                  const std::vector<std::pair<SubtractRect, SubtractRect>>* regions);

protected:
    bool DispatchCmdMsg(CommandId id, int code, CmdUI* ui) override;

private:
    void UpdateLayout();
    void CreateTrackers();
    void ComputeDifference();
    void ReleasePictures();
    void OnSave();
    void OnSaveAs();
    void OnUpdateSave(CmdUI* ui);

    int m_dpi = 96;
    std::array<ThermoPicturePtr, 3> m_pictures;
    CRefcountPtr<SubtractPalScaleFrontEnd> m_sourceFrontEnd;
    CRefcountPtr<SubtractResultPalScaleFrontEnd> m_resultFrontEnd;
    bool m_resultSaved = false;
    CString m_resultPath;
    int m_regionMode = 0;
    std::array<std::unique_ptr<SubtractRegionTracker>, 2> m_trackers;
    QSize m_maximumClientSize;
    QSize m_imageArea;
    QSize m_margin;
};

} // namespace tessaro
