#pragma once
// CComposeDoc: the document of the image-composition window. The user opens several infrared
// images and places them on a common canvas (CComposeView); the composition is saved as one new
// image (ImageComposer). The pictures are kept in drawing and pasting order; the last one is the
// active one (drawn on top, the target of deletion and keyboard moves). One palette scale is
// shared by all pictures. A canvas larger than MaxCanvasSide pixels a side is refused.
// Threads: user-interface thread only.
#include "modes/ComposePalScaleFrontEnd.h"
#include "modes/ComposedPicture.h"
#include "platform/framework/CommandTarget.h"
#include "platform/framework/Document.h"

#include <QSize>
#include <QStringList>

#include <deque>

class QWidget;

namespace tessaro {

class CComposeDoc;

// Receives the composition document's file commands (before the document itself).
class CComposeCmdTarget : public CommandTarget
{
public:
    explicit CComposeCmdTarget(CComposeDoc& document) : m_document(document) {}

protected:
    bool DispatchCmdMsg(CommandId id, int code, CmdUI* ui) override;

private:
    void OnOpen();
    void OnSave();
    void OnSaveAs();
    void OnUpdateSave(CmdUI* ui);
    void OnDeleteActive();
    void OnUpdateDeleteActive(CmdUI* ui);

    CComposeDoc& m_document;
};

class CComposeDoc : public Document
{
    Q_OBJECT
public:
    // The largest canvas side the composed image's stored size can hold.
    static constexpr int MaxCanvasSide = 65535;
    // View update hints: the pictures changed, the order changed.
    static constexpr long HintPictures = 1;
    static constexpr long HintOrder = 2;

    CComposeDoc();
    ~CComposeDoc() override;

    const std::deque<ComposedPicturePtr>& GetPictures() const { return m_pictures; }
    ComposePalScaleFrontEnd& GetFrontEnd() const { return *m_frontEnd; }

    // The open dialog (several files); true when files were chosen (they are added).
    bool OpenImages(QWidget* parent);
    // Adds each file in order; files that cannot be loaded are skipped silently.
    void AddImages(const QStringList& paths);
    // Deletes the active (last) picture.
    void RemoveLast();
    // Makes the picture the active one.
    void MoveToEnd(ComposedPicture* picture);
    // Places the picture; false (nothing changes) when the canvas would grow over MaxCanvasSide
    // or the offset is negative.
    bool SetPictureOffset(ComposedPicture& picture, const QPoint& offset);
    // (max of x + width, max of y + height) over the pictures, from (0, 0).
    QSize ComputeCanvasSize() const;
    QSize GetCanvasSize() const { return m_canvasSize; }
    void SetCanvasSize(const QSize& size) { m_canvasSize = size; }
    bool IsSaved() const { return m_saved; }
    void ClearSaved() { m_saved = false; }

    // The close prompt; false means the window stays open.
    bool QuerySaveResult();
    // Saves to the path, asking for one when it is empty; false on cancel or failure.
    bool SaveAs(const CString& path);

    bool OnCmdMsg(CommandId id, int code, CmdUI* ui) override;
    // Only stores the path (no title change, no recent-file entry).
    void SetPathName(const CString& path, bool addToRecent = true) override;
    // Composes and writes; false for an empty document or a failure (shown).
    bool OnSaveDocument(const CString& path) override;
    bool SaveModified() override { return QuerySaveResult(); }

private:
    std::deque<ComposedPicturePtr> m_pictures;
    CRefcountPtr<ComposePalScaleFrontEnd> m_frontEnd;
    CComposeCmdTarget m_commandTarget;
    QSize m_canvasSize;
    bool m_saved = false;
};

} // namespace tessaro
