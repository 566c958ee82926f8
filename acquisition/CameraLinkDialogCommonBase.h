#pragma once
// CameraLinkDialogCommonBase: the acquisition parameters shared by the camera-link setup and
// adjust dialogs, with their rules: the acquisition rate and unit, and behind the "+" box (the
// "More" area) the processing rate and unit and the frames averaged; the number of frames the
// live document keeps, with the time they cover at the processing rate.
//
// Rules: in frames per second a rate is at least 0.1, in the period units at least 0; the
// processing rate may not be faster than the acquisition rate (its upper bound in frames per
// second, or its lower bound in a period unit). With "+" unchecked the processing rate and unit
// equal the acquisition ones and nothing is averaged. Handlers of the controls are muted while
// the dialog fills them. User-interface thread only.
#include "acquisition/CameraLinkSettings.h"

#include <QDialog>

#include <array>

class QCheckBox;
class QComboBox;
class QGridLayout;
class QLabel;
class QSpinBox;
class QVBoxLayout;
class QWidget;

namespace tessaro {

class CDoubleSpinButtonCtrl;

class CameraLinkDialogCommonBase : public QDialog
{
public:
    static constexpr int AcquisitionRate = 0;
    static constexpr int ProcessingRate = 1;
    // The upper bound of a rate (the rates have none of their own).
    static constexpr double RateLimit = 1e9;

    // The values shown, as settings (the driver left empty); false when the controls are missing.
    bool ReadControls(CameraLinkSettings& settings) const;

    // The controls, for tests (object names: "acquisitionRate", "acquisitionUnit",
    // "processingRate", "processingUnit", "more", "averaging", "bufferLength", "bufferText").
    CDoubleSpinButtonCtrl* RateBox(int index) const { return m_rate[std::size_t(index)]; }
    QComboBox* UnitBox(int index) const { return m_unit[std::size_t(index)]; }
    QCheckBox* MoreBox() const { return m_more; }
    QWidget* MoreArea() const { return m_moreArea; }
    QComboBox* AveragingBox() const { return m_averaging; }
    QSpinBox* BufferBox() const { return m_buffer; }
    QLabel* BufferText() const { return m_bufferText; }

protected:
    explicit CameraLinkDialogCommonBase(QWidget* parent);

    // The dialog's own layout: derived dialogs add their controls above (insert at 0) and their
    // buttons below the parameters.
    QVBoxLayout* GetLayout() const { return m_layout; }
    // Fills all parameter controls from the values (rates, averaging, buffer, More state, text).
    void FillParameters(const CameraLinkSettings& settings);
    void FillRate(int index, double rate, e_FrameRateUnit unit);
    void FillAveraging(int frames);
    void FillBufferLength(int frames);
    void FillMore();
    void UpdateBufferText();

private:
    e_FrameRateUnit SelectedUnit(int index) const;
    double AcquisitionFps() const;
    void UpdateRange(int index);
    void OnAcquisitionChanged(bool unitChanged);
    void OnProcessingChanged(bool rateChanged);

    QVBoxLayout* m_layout;
    std::array<CDoubleSpinButtonCtrl*, 2> m_rate{};
    std::array<QComboBox*, 2> m_unit{};
    QCheckBox* m_more;
    QWidget* m_moreArea;
    QComboBox* m_averaging;
    QSpinBox* m_buffer;
    QLabel* m_bufferText;
    bool m_filling = false;
    double m_processingRate = 60.0; // kept while the acquisition rate moves the processing range
};

} // namespace tessaro
