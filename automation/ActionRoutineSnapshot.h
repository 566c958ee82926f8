#pragma once
// ActionRoutineSnapshot: the action that saves the live frame its condition fired on and, when
// asked, shows a picture of it in a preview window. Files go to a recording location (folder and
// name pattern with tags, numbered on from snapshot to snapshot while the action is active). The
// file is the analysed image, a JPEG picture of it with the temperature scale, or the image's data
// as a CSV table, a text table or binary data; the data files are written on the session's
// background worker, at most one at a time, so that the user-interface thread goes on.
//
// Option bits (SnapshotActionRoutineParams::options): 1 also a JPEG preview beside a file of another
// type, 2 show on screen, 4 do not save, 8 CSV, 16 text, 32 binary, 64 JPEG (the highest type bit
// wins; none: the analysed image).
//
// The JPEG and data writers belong to the export subsystem above this one: it installs them at
// start-up (SetSnapshotExport); without them those types fail with a logged error.
//
// Reference counted. Edited, activated and deactivated on the user-interface thread; executions
// are made on the frame worker and run on the user-interface thread.
#include "acquisition/RecordingLocation.h"
#include "acquisition/RunningRecordingLocation.h"
#include "automation/CalvetroActionRoutine.h"
#include "platform/dravune/Lock.h"
#include "platform/norvaly/CThermo.h"
#include "platform/zentaro/ActionRoutineFactory.h"

#include <functional>

namespace tessaro {

class AsyncWorker;
class ThermoDoc;

// Export format codes of the snapshot's file types.
enum SnapshotFormat : unsigned
{
    SnapshotFormatJpeg = 2,
    SnapshotFormatText = 4,
    SnapshotFormatCsv = 8,
    SnapshotFormatBinary = 16,
    SnapshotFormatAnalysedImage = 256,
};

// The writers of the export subsystem the snapshot uses.
struct SnapshotExport
{
    // The document's picture at its size with the temperature scale as a JPEG file; false on failure.
    std::function<bool(ThermoDoc& document, const CString& path)> writePicture;
    // The image's data (text 4, CSV 8 or binary 16); false on failure. Runs on the background worker.
    using DataWriter = std::function<bool(const CThermoPtr& image, const CString& path, unsigned format)>;
    DataWriter writeData;
};
void SetSnapshotExport(SnapshotExport writers);
const SnapshotExport& GetSnapshotExport();

// The file extension of a snapshot format ("jpg", "txt", "csv", "bin", or the analysed image's).
CString GetSnapshotFileExtension(unsigned format);

struct SnapshotActionRoutineParams
{
    enum Option : int
    {
        OptionJpegPreview = 1,
        OptionShowOnScreen = 2,
        OptionDoNotSave = 4,
        OptionCsv = 8,
        OptionText = 16,
        OptionBinary = 32,
        OptionJpeg = 64,
    };
    RecordingLocationPtr location; // null: the default location
    int options = 0;

    // The format code the type bits choose.
    unsigned GetFormat() const;
};

class ActionRoutineSnapshot final : public CalvetroActionRoutine
{
public:
    static constexpr const char* TypeId = "snapshot";
    // The worker operation kind of the background data writes.
    static constexpr const char* OperationKind = "ActionRoutineSnapshot";

    CString GetTypeId() const override;
    CString GetTypeDisplayName() const override;
    CString GetDescription() const override;
    QWidget* CreateOptionsDialog(QWidget* parent, const ActionConstIO& io) override;
    bool ValidateOptions(QWidget* page) override;
    // Builds the running location; throws CCustomException with the validation's text when the
    // location is not usable.
    void Activate(const ActionIO& io) override;
    void Deactivate() override;

    // The parameters' location, or the default one named after the translated "snapshot".
    RecordingLocationPtr GetLocation() const;
    const SnapshotActionRoutineParams& GetParams() const { return m_params; }
    void SetParams(const SnapshotActionRoutineParams& params) { m_params = params; }

protected:
    bool CreateExecutionObject(ProcessControlSession* session,
                               CRefcountPtr<ActionRoutineExe>& execution) const override;
    void SaveImpl(IOStream& out) const override;
    void BeforeLoadImpl(IIStream& in) override;
    bool LoadImpl(IIStream& in, const CString& key) override;

private:
    SnapshotActionRoutineParams m_params;
    mutable CMutex m_mutex; // guards m_running (user-interface thread and frame worker)
    RunningRecordingLocationPtr m_running;
};

class ActionRoutineSnapshotFactory final : public ActionRoutineFactory
{
public:
    void GetTypeIds(std::vector<CString>& ids) const override;
    CString GetTypeDisplayName(const CString& typeId) const override;
    bool CreateRoutine(const CString& typeId, CRefcountPtr<ActionRoutine>& routine) const override;
};

// Saves the document's snapshot at the running location's next path (the image's local time and
// frame tag) and logs the outcome; `jpegPreview` adds a JPEG beside a file of another format.
void SaveSnapshot(ThermoDoc* document, const CThermo& image, RunningRecordingLocation& location,
                  AsyncWorker& worker, unsigned format, bool jpegPreview);
// Writes the file: `path` comes without extension and leaves with it. False with a reason in
// `error` when there is one to tell.
bool SaveSnapshotFile(ThermoDoc& document, CString& path, unsigned format, AsyncWorker& worker,
                      CString& error);
// Takes the file name at once (an empty file) and posts the data write of a clone of the image to
// the worker; false when a data snapshot is still being written or the file cannot be made. A
// failed background write logs the snapshot error and removes the file.
bool PostSnapshotDataSave(const CThermo& image, const CString& path, unsigned format, AsyncWorker& worker,
                          CString& error);

} // namespace tessaro
