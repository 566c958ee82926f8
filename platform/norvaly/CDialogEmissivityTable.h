#pragma once
// CDialogEmissivityTable: the image library's table of typical emissivities of materials; the
// user picks a row and GetEmissivity gives its value after OK (double-click picks and closes).
// The values are common textbook figures for the long-wave infrared band.
// User-interface thread only.
#include "platform/framework/KeyedDialog.h"

class QTableWidget;

namespace tessaro {

class CDialogEmissivityTable : public KeyedDialog
{
    Q_OBJECT
public:
    explicit CDialogEmissivityTable(QWidget* parent = nullptr);
    ~CDialogEmissivityTable() override;

    // The emissivity of the chosen row (of the first row when none is chosen).
    double GetEmissivity() const;
    int GetRowCount() const;
    void SelectRow(int row);

private:
    QTableWidget* m_table;
};

} // namespace tessaro
