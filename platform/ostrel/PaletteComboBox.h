#pragma once
// PaletteComboBox: a drop-down list of the image library's palettes, each entry with a small strip
// of its colours. The owner fills it (LoadPalettes), selects a palette by name and reads the
// chosen one back; PaletteSelected tells when the user chose a palette.
// User-interface thread only.
#include "platform/framework/CString.h"

#include <QComboBox>

namespace tessaro {

class PaletteComboBox : public QComboBox
{
    Q_OBJECT
public:
    explicit PaletteComboBox(QWidget* parent = nullptr);
    ~PaletteComboBox() override;

    // Fills the list with every palette of the image library, in its display order.
    void LoadPalettes();
    // Selects the palette of that name (letter case ignored); an unknown name leaves no entry
    // selected and answers false.
    bool SelectPalette(const CString& name);
    // The selected palette's name; empty when none is selected.
    CString GetSelectedPalette() const;

Q_SIGNALS:
    // The user chose a palette from the list.
    void PaletteSelected(const QString& name);
};

} // namespace tessaro
