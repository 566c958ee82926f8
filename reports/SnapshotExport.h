#pragma once
// InstallSnapshotExport: hands the automation's snapshot action the export writers it saves JPEG
// pictures (the whole image at its size with the temperature scale) and data files with. Called
// once at start-up, before automation mode can run.
namespace tessaro {

void InstallSnapshotExport();

} // namespace tessaro
