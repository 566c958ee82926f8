/*
 * Reads the file as a ThermoPicture first, then places its thermogram in a new ComposedPicture; an
 * unreadable or empty file gives null.
 */
#include "modes/ComposedPicture.h"

namespace tessaro {

ComposedPicturePtr ComposedPicture::LoadComposedPicture(const CString& path)
{
    const ThermoPicturePtr loaded = ThermoPicture::CreateFromFile(NorvalyLoadContext{}, path);
    if (!loaded || loaded->IsEmpty())
        return nullptr;
    ComposedPicturePtr picture(new ComposedPicture(loaded->GetThermo()));
    picture->SetName(path);
    return picture;
}

} // namespace tessaro
