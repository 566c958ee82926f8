#pragma once
// CDialogImagePlaceList and CDialogILPlace: a child window that stacks "places" from the top, and
// one place: a small picture with a caption, two value lines, an "Apply" and an "Analyze" check
// box. Subclasses paint the picture and answer the two check boxes. A cleared place is closed
// later (deleteLater), so a place may clear its own list from one of its handlers.
// User-interface thread only.
#include <QPointer>
#include <QWidget>

#include <deque>

class QCheckBox;
class QLabel;
class QVBoxLayout;

namespace tessaro {

class CDialogILPlace : public QWidget
{
public:
    // Control ids (object names of the controls).
    enum Control : int
    {
        ctrlCaption = 472,
        ctrlValue0 = 474,
        ctrlValue1 = 475,
        ctrlApply = 522,
        ctrlAnalyze = 477,
        ctrlPicture = 13003,
    };

    CDialogILPlace();
    ~CDialogILPlace() override;

    // Creates the place's controls inside the list; false when the place cannot be shown.
    virtual bool Create(QWidget* list);
    bool IsCreated() const { return m_created; }

    void SetCaption(const QString& text);
    // Line 0 or 1.
    void SetValueLine(int line, const QString& text);
    void SetApplyCheck(bool checked);
    bool IsApplyChecked() const;
    void EnableApply(bool enable);
    bool IsApplyEnabled() const;
    void SetAnalyzeCheck(bool checked);
    bool IsAnalyzeChecked() const;
    void EnableAnalyze(bool enable);
    bool IsAnalyzeEnabled() const;

protected:
    // The user switched a check box (the box shows the new state already).
    virtual void OnApplyChanged(bool checked) = 0;
    virtual void OnAnalyzeChanged(bool checked) = 0;
    // Paints the picture into the picture rectangle.
    virtual void PaintPicture(QPainter& painter, const QRect& target) = 0;

private:
    class PictureFrame;

    bool m_created = false;
    QLabel* m_caption = nullptr; // owned by the place
    QLabel* m_values[2] = {nullptr, nullptr};
    QCheckBox* m_apply = nullptr;
    QCheckBox* m_analyze = nullptr;
};

class CDialogImagePlaceList : public QWidget
{
public:
    explicit CDialogImagePlaceList(QWidget* parent = nullptr);
    ~CDialogImagePlaceList() override;

    // Adds a place at the end; the list's window owns it from then on.
    void AddPlace(CDialogILPlace* place);
    // Closes every place (later) and empties the list.
    void Clear();
    int GetCount() const { return int(m_places.size()); }
    CDialogILPlace* GetFirst() const { return m_places.empty() ? nullptr : m_places.front().data(); }
    CDialogILPlace* GetPlace(int index) const;
    // Creates the places not created yet (a place that fails is dropped) and stacks them from the
    // top; the list takes the widest place's width and the sum of their heights.
    void LayOut();

private:
    std::deque<QPointer<CDialogILPlace>> m_places;
    QVBoxLayout* m_layout = nullptr; // owned by the list
};

} // namespace tessaro
