#pragma once
// CDoubleSpinButtonCtrl: a number edit with up and down arrows, as the core library's dialogs use
// it. The text is free (the dialog validates it when OK is pressed); the arrows and the arrow
// keys step the value by one unit of the last decimal within the range, starting from the
// default value when the text is no number. Numbers are shown with "." and read with "." or the
// locale's separator (StringToDouble).
// User-interface thread only.
#include <QAbstractSpinBox>

namespace tessaro {

class CDoubleSpinButtonCtrl : public QAbstractSpinBox
{
public:
    explicit CDoubleSpinButtonCtrl(QWidget* parent = nullptr);

    void SetRange(double minimum, double maximum);
    // Decimals shown (0 .. maxPrecision).
    void SetPrecision(int precision, int maxPrecision = 10);
    // Shows the value (limited to the range).
    void SetPosition(double value);
    // Shows the value (limited to the range) with every significant digit it has, up to ten,
    // however few decimals the precision shows: a slow rate is not rounded away.
    void SetPositionWithAllDigits(double value);
    // The typed value limited to the range; the default value when the text is no number.
    double GetPosition() const;
    void SetDefaultValue(double value) { m_default = value; }
    // The text as typed, and a text to show as it is.
    QString GetText() const;
    void SetText(const QString& text);
    void SelectAll();
    double GetMinimum() const { return m_minimum; }
    double GetMaximum() const { return m_maximum; }
    int GetPrecision() const { return m_precision; }

    void stepBy(int steps) override;

protected:
    StepEnabled stepEnabled() const override;

private:
    double m_minimum = 0.0;
    double m_maximum = 100.0;
    int m_precision = 2;
    double m_default = 0.0;
};

} // namespace tessaro
