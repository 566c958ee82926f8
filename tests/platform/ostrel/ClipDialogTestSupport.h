#pragma once
// The clipboard dialogs' tests: a profile of their own, the stored values of the section
// "Clipboard", and Shift held or not as the test says.
#include "platform/dravune/WinAppRegistry.h"
#include "platform/framework/ModalRunner.h"
#include "platform/ostrel/CDialogClipCommon.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <initializer_list>
#include <optional>
#include <utility>

namespace tessaro::test {

class ClipDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_profile.isValid());
        WinAppRegistry::SetProfilePath(m_profile.filePath(QStringLiteral("profile.ini")));
    }
    void TearDown() override { WinAppRegistry::SetProfilePath(QString()); }

    static void Store(std::initializer_list<std::pair<const char*, int>> values)
    {
        WinAppRegistry registry{CString(CDialogClipCommon::kSection)};
        for (const auto& [key, value] : values)
            registry.SetInt(key, value);
    }
    static std::optional<int> Stored(const char* key)
    {
        const WinAppRegistry registry{CString(CDialogClipCommon::kSection)};
        return registry.HasValue(key) ? std::optional<int>(registry.GetInt(key, -1)) : std::nullopt;
    }

    bool m_shiftHeld = false;

private:
    QTemporaryDir m_profile;
    CDialogClipCommon::ShiftScope m_shift{[this] { return m_shiftHeld; }};
};

} // namespace tessaro::test
