#pragma once
// GdiStylerModeScope: sets the drawing mode of the program's styler (GetGdiStyler) for the length
// of a scope and sets the mode it found again when the scope ends, also when the scope is left by
// an exception. Printing, metafile rendering and picture exports use it. User-interface thread
// only, like the styler.
namespace tessaro {

class GdiStylerModeScope
{
public:
    explicit GdiStylerModeScope(int mode);
    ~GdiStylerModeScope();
    GdiStylerModeScope(const GdiStylerModeScope&) = delete;
    GdiStylerModeScope& operator=(const GdiStylerModeScope&) = delete;

    int GetSavedMode() const { return m_savedMode; }

private:
    int m_savedMode;
};

} // namespace tessaro
