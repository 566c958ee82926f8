/*
 * Stacks picture rows whose controls come into being late: a place is an empty widget until LayOut
 * calls its Create, and until then its setters do nothing and its state queries answer false.
 * Clicks on the check boxes and the painting of the picture are passed to the subclass through
 * virtual methods. The list keeps guarded pointers, so a place deleted elsewhere reads as null and
 * is dropped by the next LayOut.
 */
#include "panes/CDialogImagePlaceList.h"

#include "app/SharedHelpers.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

namespace tessaro {

// The rectangle the place's picture is painted into.
class CDialogILPlace::PictureFrame : public QWidget
{
public:
    explicit PictureFrame(CDialogILPlace& place) : QWidget(&place), m_place(place)
    {
        setObjectName(QString::number(ctrlPicture));
        setFixedSize(96, 72);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        m_place.PaintPicture(painter, rect());
    }

private:
    // The place is also the parent widget and deletes this frame, so the reference holds for as
    // long as the frame is painted.
    CDialogILPlace& m_place;
};

CDialogILPlace::CDialogILPlace() = default;

CDialogILPlace::~CDialogILPlace() = default;

bool CDialogILPlace::Create(QWidget* list)
{
    // A second call keeps the existing controls and their connections and still reports success.
    if (m_created)
        return true;
    // Changing the parent leaves a widget hidden; LayOut shows it once it is in the layout.
    setParent(list);
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(2, 2, 2, 2);
    m_caption = new QLabel(QStringLiteral("Image Caption"), this);
    m_caption->setObjectName(QString::number(ctrlCaption));
    grid->addWidget(m_caption, 0, 0, 1, 2);
    // The caption spans both columns in row 0. The picture covers rows 1 to 4 on the left, beside
    // the two value lines (rows 1 and 2), Apply (3) and Analyze (4).
    grid->addWidget(new PictureFrame(*this), 1, 0, 4, 1);
    for (int line = 0; line < 2; ++line) {
        m_values[line] = new QLabel(this);
        m_values[line]->setObjectName(QString::number(line == 0 ? ctrlValue0 : ctrlValue1));
        grid->addWidget(m_values[line], 1 + line, 1);
    }
    m_apply = new QCheckBox(TranslateText("D0004", "Apply").toQString(), this);
    m_apply->setObjectName(QString::number(ctrlApply));
    m_analyze = new QCheckBox(TranslateText("D0232", "Analyze").toQString(), this);
    m_analyze->setObjectName(QString::number(ctrlAnalyze));
    grid->addWidget(m_apply, 3, 1);
    grid->addWidget(m_analyze, 4, 1);
    // Extra width goes to the text column; the picture keeps its fixed size.
    grid->setColumnStretch(1, 1);
    // Only the user's clicks reach the handlers, not the code's own SetApplyCheck.
    connect(m_apply, &QCheckBox::clicked, this, [this](bool checked) { OnApplyChanged(checked); });
    connect(m_analyze, &QCheckBox::clicked, this, [this](bool checked) { OnAnalyzeChanged(checked); });
    m_created = true;
    return true;
}

// Text given before Create is dropped, not kept for later, so captions and values must be set once
// the controls exist.
void CDialogILPlace::SetCaption(const QString& text)
{
    if (m_caption)
        m_caption->setText(text);
}

void CDialogILPlace::SetValueLine(int line, const QString& text)
{
    // A line other than 0 or 1 is ignored, which also keeps the index inside the array.
    if (line >= 0 && line < 2 && m_values[line])
        m_values[line]->setText(text);
}

void CDialogILPlace::SetApplyCheck(bool checked)
{
    if (m_apply)
        m_apply->setChecked(checked);
}

bool CDialogILPlace::IsApplyChecked() const
{
    return m_apply && m_apply->isChecked();
}

void CDialogILPlace::EnableApply(bool enable)
{
    if (m_apply)
        m_apply->setEnabled(enable);
}

bool CDialogILPlace::IsApplyEnabled() const
{
    return m_apply && m_apply->isEnabled();
}

void CDialogILPlace::SetAnalyzeCheck(bool checked)
{
    if (m_analyze)
        m_analyze->setChecked(checked);
}

bool CDialogILPlace::IsAnalyzeChecked() const
{
    return m_analyze && m_analyze->isChecked();
}

void CDialogILPlace::EnableAnalyze(bool enable)
{
    if (m_analyze)
        m_analyze->setEnabled(enable);
}

bool CDialogILPlace::IsAnalyzeEnabled() const
{
    return m_analyze && m_analyze->isEnabled();
}

// ---- list -------------------------------------------------------------------------------------

CDialogImagePlaceList::CDialogImagePlaceList(QWidget* parent) : QWidget(parent)
{
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    // Without spacing or margins the stacked heights add up exactly, which the size computed in
    // LayOut relies on.
    m_layout->setSpacing(0);
    m_layout->setAlignment(Qt::AlignTop);
}

CDialogImagePlaceList::~CDialogImagePlaceList() = default;

void CDialogImagePlaceList::AddPlace(CDialogILPlace* place)
{
    if (!place)
        return;
    // A place without a parent is owned by the list at once, even if LayOut is never called; one
    // that has a parent keeps it until Create moves it.
    if (!place->parent())
        place->setParent(this);
    m_places.emplace_back(place);
}

void CDialogImagePlaceList::Clear()
{
    for (const QPointer<CDialogILPlace>& place : m_places)
        if (place) {
            // Deletion waits for the event loop, so the place is hidden and taken out of the
            // layout now; otherwise it would stay on screen and keep its room until then.
            place->hide();
            m_layout->removeWidget(place);
            place->deleteLater();
        }
    m_places.clear();
}

CDialogILPlace* CDialogImagePlaceList::GetPlace(int index) const
{
    // Null can also come from a valid index, when the place there was deleted elsewhere and its
    // entry has not been dropped yet.
    if (index < 0 || std::size_t(index) >= m_places.size())
        return nullptr;
    return m_places[std::size_t(index)].data();
}

void CDialogImagePlaceList::LayOut()
{
    for (auto it = m_places.begin(); it != m_places.end();) {
        CDialogILPlace* place = it->data();
        if (!place || (!place->IsCreated() && !place->Create(this))) {
            if (place)
                place->deleteLater();
            // erase answers the entry after the removed one, so only places that are kept advance
            // the iterator. GetCount can therefore be smaller after LayOut.
            it = m_places.erase(it);
            continue;
        }
        ++it;
    }
    int width = 0;
    int height = 0;
    for (const QPointer<CDialogILPlace>& place : m_places) {
        // LayOut may run repeatedly: places already in the layout keep their position and only new
        // ones are appended, which matches the order of m_places.
        if (m_layout->indexOf(place) < 0)
            m_layout->addWidget(place);
        place->show();
        // Size hints of 200x90 and 220x90 give a list of 220x180, plus the widget's own margins.
        const QSize size = place->sizeHint();
        width = std::max(width, size.width());
        height += size.height();
    }
    const QMargins margins = contentsMargins();
    resize(width + margins.left() + margins.right(), height + margins.top() + margins.bottom());
    updateGeometry();
}

} // namespace tessaro
