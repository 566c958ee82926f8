#pragma once
// AnaToolGroup: a group of tools behind one drop-down button of the image frame's toolbar. The
// group remembers its current tool (at first its default tool), which its button shows.
#include <vector>

namespace tessaro {

class AnaToolSet;

class AnaToolGroup
{
public:
    explicit AnaToolGroup(int defaultTool) : m_currentTool(defaultTool) {}
    virtual ~AnaToolGroup() = default;

    // The command of the group's toolbar button.
    virtual int GetCommandId() const = 0;
    virtual bool ContainsTool(int toolId) const = 0;
    // The group's place in the toolbar (0 to 5).
    virtual int GetGroupIndex() const = 0;
    // One of the group's tools was made current.
    virtual void OnToolSelected(AnaToolSet& /*toolSet*/) {}

    int GetCurrentTool() const { return m_currentTool; }
    void SetCurrentTool(int toolId) { m_currentTool = toolId; }

private:
    int m_currentTool;
};

// Selection, connection, zoom and clip-rectangle tools.
class AnaToolGroupSelect : public AnaToolGroup
{
public:
    AnaToolGroupSelect();
    int GetCommandId() const override;
    bool ContainsTool(int toolId) const override;
    int GetGroupIndex() const override { return 0; }
};

// The spot tool.
class AnaToolGroupSpot : public AnaToolGroup
{
public:
    AnaToolGroupSpot();
    int GetCommandId() const override;
    bool ContainsTool(int toolId) const override;
    int GetGroupIndex() const override { return 1; }
};

// The profile-line tools.
class AnaToolGroupProfile : public AnaToolGroup
{
public:
    AnaToolGroupProfile();
    int GetCommandId() const override;
    bool ContainsTool(int toolId) const override;
    int GetGroupIndex() const override { return 2; }
    int GetValue() const { return m_value; }
    void SetValue(int value) { m_value = value; }

private:
    int m_value = 0;
};

// The area tools.
class AnaToolGroupHistogram : public AnaToolGroup
{
public:
    AnaToolGroupHistogram();
    int GetCommandId() const override;
    bool ContainsTool(int toolId) const override;
    int GetGroupIndex() const override { return 3; }
};

// Rulers, measure line and measure angle.
class AnaToolGroupMeasure : public AnaToolGroup
{
public:
    AnaToolGroupMeasure();
    int GetCommandId() const override;
    bool ContainsTool(int toolId) const override;
    int GetGroupIndex() const override { return 4; }
};

// Arrow, rectangle, ellipse and note drawings.
class AnaToolGroupDraw : public AnaToolGroup
{
public:
    AnaToolGroupDraw();
    int GetCommandId() const override;
    bool ContainsTool(int toolId) const override;
    int GetGroupIndex() const override { return 5; }
};

} // namespace tessaro
