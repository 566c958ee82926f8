#pragma once
// CDialogGPSCoordinates: the modal "GPS Coordinates" dialog in which the user types the latitude
// and longitude the GPS Data pane searches a sequence for. Valid coordinates given beforehand
// show as degrees, minutes and seconds; OK reads both fields (the forms of
// CGPSCoordinates::Parse) and keeps the dialog open with a warning when they do not read.
// User-interface thread only.
#include "platform/dravune/CGPSCoordinates.h"
#include "platform/framework/KeyedDialog.h"

class QLineEdit;

namespace tessaro {

class CDialogGPSCoordinates : public KeyedDialog
{
    Q_OBJECT
public:
    explicit CDialogGPSCoordinates(QWidget* parent = nullptr);
    ~CDialogGPSCoordinates() override;

    // Takes the coordinates and, once the dialog is initialised, shows them.
    void SetCoordinates(const CGPSCoordinates& coordinates);
    // The coordinates read on OK (before: those given).
    CGPSCoordinates GetCoordinates() const { return m_coordinates; }

    QLineEdit* GetLatitudeEdit() const { return m_latitude; }
    QLineEdit* GetLongitudeEdit() const { return m_longitude; }

protected:
    void OnInitDialog() override;
    void OnOK() override;

private:
    void ShowCoordinates();

    CGPSCoordinates m_coordinates;
    QLineEdit* m_latitude = nullptr;  // "587", owned through the widget tree
    QLineEdit* m_longitude = nullptr; // "621"
    bool m_initialised = false;
};

} // namespace tessaro
