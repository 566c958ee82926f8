#pragma once
// AnaReferenceTempObj: the on-image sign of the image's reference temperature (kind 23,
// "reference"). While a reference temperature is in force, measured temperatures are shown as
// differences to it; this object shows the reference value itself as a small black-on-white text
// box at a position of its own inside the image, and it is where the value is edited: its
// Properties command and its double click run the editor of its class (AnaObjectEditors.h), the
// reference-temperature dialog.
//
// The document creates it when the reference temperature is switched on and removes it when it is
// switched off; it is stored with the collection. Its text is rebuilt whenever the document
// announces a new reference temperature. User-interface thread only.
#include "analysis/AnaObject.h"

#include <functional>

namespace tessaro {

class AnaReferenceTempObj : public AnaObject
{
public:
    static constexpr int Kind = AnaKindReference;
    static constexpr int CommandProperties = 1015;

    AnaReferenceTempObj(const AnaObjectClassInfo& info, AnaObjectOwner* owner, int index);
    // Index -1, at the image's top-left pixel, with no text yet.
    explicit AnaReferenceTempObj(AnaObjectOwner* owner);

    // Moves the object to the pixel, kept inside the owner's thermogram.
    void SetPosition(const QPoint& imagePoint);
    QPoint GetPosition() const { return GetRect().topLeft(); }
    const CString& GetText() const { return m_text; }
    // Rebuilds the text from the owner's reference temperature ("Ref.Temp: <value>").
    void UpdateText();

    // ---- AnaObject --------------------------------------------------------------------------------
    bool MoveBy(const QRect& startRect, const QPoint& from, const QPoint& to) override;
    int GetHandleCount() const override { return 4; }
    QPoint GetHandlePosition(int n) const override;
    Qt::CursorShape GetHandleCursor(int n) const override;
    void SetHidden(bool) override {}
    CString GetLabelText(bool withFilterMark) const override;
    bool GetContextCommand(int command, CString& textKey, CString& defaultText, int& state) const override;
    void GetDefaultCommand(int& command) const override;
    void RunCommand(int command) override;
    void OnAppMessage(const AppMessage& message) override;
    bool ReceivesAppMessages() const override { return true; }
    void SaveBody(IOStream& out) const override;
    bool LoadKey(IIStream& in, const CString& key) override;
    QFont GetFont() const override;
    QRect GetBoundingRect() const override;
    void Paint(QPainter& painter, int paintOption, bool withoutLabel) const override;
    void PaintLabel(QPainter&) const override {}

private:
    // The text's rectangle in view coordinates (not inflated).
    QRect TextRect() const;

    CString m_text;
};

} // namespace tessaro
