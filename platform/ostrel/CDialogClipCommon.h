#pragma once
// CDialogClipCommon: what the clipboard option dialogs (CDialogClipFormat, CDialogClipImage)
// share: the profile section "Clipboard" and its format key, the formats, whether Shift is held
// (the question that brings a switched-off dialog back; tests answer it through ShiftScope), and
// the format group and "only with Shift" box both dialogs show. User-interface thread only.
#include <QString>

#include <functional>

class QCheckBox;
class QGroupBox;
class QRadioButton;
class QWidget;

namespace tessaro {

class CDialogClipCommon
{
public:
    static constexpr const char* kSection = "Clipboard";
    static constexpr const char* kFormatKey = "ClipFormat";

    // How a picture goes to the clipboard.
    static constexpr int FormatBitmap = 0;
    static constexpr int FormatMetafile = 1;

    // A stored format: 1 is the metafile picture, anything else the bitmap.
    static int ToFormat(int stored) { return stored == FormatMetafile ? FormatMetafile : FormatBitmap; }

    // Whether Shift is held now: the installed question's answer, else the keyboard's state.
    static bool IsShiftHeld();
    // Answers the question instead of the keyboard while it lives.
    class ShiftScope
    {
    public:
        explicit ShiftScope(std::function<bool()> isShiftHeld);
        ~ShiftScope();
        ShiftScope(const ShiftScope&) = delete;
        ShiftScope& operator=(const ShiftScope&) = delete;

    private:
        std::function<bool()> m_previous;
    };

    // The translation of the key, with its English default.
    static QString Text(const char* key, const char* english);

    // The group "Format" (object name "656") with the buttons "231" (bitmap) and "232" (metafile).
    struct FormatGroup
    {
        QGroupBox* group = nullptr;
        QRadioButton* bitmap = nullptr;
        QRadioButton* metafile = nullptr;

        void Check(int format) const;
        int GetChecked() const;
    };
    static FormatGroup MakeFormatGroup(QWidget* parent);
    // The box "233": checked, the dialog is only shown while Shift is held.
    static QCheckBox* MakeOnlyWithShiftBox(QWidget* parent);
};

} // namespace tessaro
