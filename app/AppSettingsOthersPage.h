#pragma once
// AppSettingsOthersPage: the Others page of the settings sheet: the GPS receiver, switched on or
// off and its serial port chosen among the ports of this system. Changes take effect at once (the
// current position is shown every second); Cancel restores the settings found when the page
// opened.
#include "app/AppSettingsPage.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QTimer;

namespace tessaro {

class AppSettingsOthersPage : public AppSettingsPage
{
    Q_OBJECT
public:
    static constexpr int IDC_GPS_ENABLE = 435;
    static constexpr int IDC_GPS_PORT = 198;
    static constexpr int IDC_GPS_POSITION = 607;
    static constexpr int kPositionTimerMs = 1000;

    explicit AppSettingsOthersPage(QWidget* parent = nullptr);
    ~AppSettingsOthersPage() override;

    void OnCancel() override;
    // Shows the tracker's current position (the timer does so every second).
    void UpdatePosition();

protected:
    void OnInitDialog() override;

private:
    void ApplySettings();

    bool m_keptEnabled = false;
    CString m_keptPort;
    QCheckBox* m_enable = nullptr; // the controls and the timer are owned through the widget tree
    QComboBox* m_port = nullptr;
    QLabel* m_position = nullptr;
    QTimer* m_timer = nullptr;
};

} // namespace tessaro
