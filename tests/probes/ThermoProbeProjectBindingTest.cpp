// The switch capacities follow the current project: bound to its own section at once, read again
// when another project is loaded and when changes are discarded, and not before (written values
// wait for a reload as ever).
#include "probes/ThermoProbeProjectBinding.h"
#include "app/Project.h"
#include "platform/dravune/SettingsProfile.h"
#include "platform/dravune/WinAppRegistry.h"
#include "probes/ThermoProbeGlobalParamsStore.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tessaro::probe_binding_test {
namespace {

// Writes small project files into a temporary folder and checks that the process-wide store
// follows whichever project is current, through a binding that connects the two. Each file holds
// one capacity for unit 0, so the cached value tells which project it came from. The project and
// binding live in an inner scope; the store's section and the profile path outlive them and are
// reset at the end.
void WriteProject(const QString& path, double capacity)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("calvetro-stream 1\nThermoProbeGlobalParams {\n  " +
               QByteArray(SwitchCapacityKey(e_MeasurementUnit(0)).GetString()) + " d " +
               QByteArray::number(capacity) + "\n}\n");
}

TEST(ThermoProbeProjectBinding, TheStoreReadsTheCurrentProjectsSectionAfterLoadsAndReverts)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath("Projects");
    ASSERT_TRUE(QDir().mkpath(folder));
    WinAppRegistry::SetProfilePath(dir.filePath("profile.ini"));
    // The profile path has to be set before this entry is written, and the entry before the
    // Project is constructed, which starts on the project named here.
    ASSERT_TRUE(WinAppRegistry("").SetString("CurrentProject", "first"));
    WriteProject(folder + "/first.pproj", 1.5);
    WriteProject(folder + "/second.pproj", 2.5);
    ThermoProbeGlobalParamsStore& store = ThermoProbeGlobalParamsStore::Instance();
    {
        Project project(folder, 0);
        ThermoProbeProjectBinding binding(project, store);
        EXPECT_EQ(store.GetCachedValue(0), 1.5);

        project.Load("second");
        EXPECT_EQ(store.GetCachedValue(0), 2.5);

        ASSERT_TRUE(store.WriteValue(0, 4.0));
        EXPECT_EQ(store.GetCachedValue(0), 2.5) << "written values wait for a reload";
        // The section already holds 4 while the cache still reads 2.5, which tells a delayed cache
        // from a lost write.
        EXPECT_EQ(project.GetSection(ThermoProbeGlobalParamsStore::SectionName)
                      ->GetDouble(SwitchCapacityKey(e_MeasurementUnit(0)), 0),
                  4.0);
        store.Reload();
        EXPECT_EQ(store.GetCachedValue(0), 4.0);
        ASSERT_TRUE(project.DiscardChanges());
        EXPECT_EQ(store.GetCachedValue(0), 2.5) << "read again after the revert";

        project.Load("none");
        EXPECT_EQ(store.GetCachedValue(0), 0.0) << "a project without the section";
    }
    store.SetSection(nullptr);
    WinAppRegistry::SetProfilePath(QString());
}

} // namespace
} // namespace tessaro::probe_binding_test
