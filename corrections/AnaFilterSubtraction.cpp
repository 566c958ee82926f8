/*
 * Subtracts reference images from an image, either one for the whole frame or one for each part of
 * a composite image. Parameters come from the dialog, SetParams or a load, and RegisterSources
 * then takes a reference in the document's subtrahend cache for each file they use and later gives
 * it back. Each Apply method asks Targets which rectangles of the frame have subtrahend values and
 * writes the differences there. Removal must see the parameters that were registered, so whoever
 * changes m_params gives the old references back first.
 */
#include "corrections/AnaFilterSubtraction.h"

#include "app/SharedHelpers.h"
#include "corrections/FilterSubtractionDialog.h"
#include "corrections/SubtrahendCache.h"
#include "corrections/SubtrahendOverrideHook.h"
#include "corrections/ThermoDocSubtrahendCache.h"
#include "document/ThermoDoc.h"
#include "filters/AnaFilterObject.h"
#include "filters/FilterApplyContext.h"
#include "filters/FilterClassTable.h"
#include "platform/dravune/IIStream.h"
#include "platform/dravune/IOStream.h"
#include "platform/dravune/PEMessageBox.h"
#include "platform/framework/ModalRunner.h"
#include "platform/norvaly/CThermo.h"
#include "platform/norvaly/CompositeThermo.h"
#include "platform/norvaly/ParallelRows.h"
#include "platform/norvaly/VectorClones.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <utility>

namespace tessaro {

namespace {

// Null while no document is open, so each caller has to cope with having no cache.
std::shared_ptr<SubtrahendCache> CurrentCache()
{
    ThermoDoc* document = GetThermoDocInstance();
    return document ? ThermoDocSubtrahendCache::Of(*document) : nullptr;
}

// `params` is overwritten only when the dialog is accepted; after a cancel the caller still holds
// what it passed in.
bool RunDialog(QWidget* parent, CompositeSubtractParams& params)
{
    FilterSubtractionDialog dialog(parent);
    dialog.SetParams(params);
    if (ModalRunner::Run(dialog) != QDialog::Accepted)
        return false;
    params = dialog.GetParams();
    return true;
}

// Without a parent window no dialog can be shown, and the filter starts with default parameters
// and registers nothing. With one, a cancelled dialog yields null instead of a filter.
CRefcountPtr<AnaFilter> CreateSubtraction(const AnaFilter::ClassInfo& info, QWidget* parent, const QRect*,
                                          FilterOutsideAccess*, int)
{
    if (!parent)
        return new AnaFilterSubtraction(info);
    CompositeSubtractParams params;
    if (!RunDialog(parent, params))
        return nullptr;
    return new AnaFilterSubtraction(info, params);
}

// Registers the factory as a side effect of constructing this constant, during the static
// initialisation of the program.
const FilterFactoryRegistrar kSubtractionFactory(FilterClassSubtraction, {CreateSubtraction, nullptr});

// True when the reference image of the entry has the size of its target (the current document's
// image, or its part `index`); otherwise `message` says why. Nothing to compare against passes.
bool SizeFits(SubtrahendCache& cache, const SubtractParams& entry, int index, CString* message)
{
    ThermoDoc* document = GetThermoDocInstance();
    CThermo* image = document ? document->GetThermo() : nullptr;
    if (!image)
        return true;
    QSize target = image->GetImageRect().size();
    if (index >= 0) {
        const CompositeThermo composite(*image);
        // There may be more entries than the image has parts; an entry without a part has nothing
        // to be compared with.
        if (index >= composite.GetImageCount())
            return true;
        target = composite.Images()[std::size_t(index)].GetThermoImageRect().size();
    }
    // A file the cache has no image for passes here: this check is about size alone, and
    // RegisterSources learns of a refused file from AddRef.
    const CRefcountPtr<CThermo> reference = cache.GetImage(entry.image_path);
    if (!reference)
        return true;
    if (reference->GetWidth() == target.width() && reference->GetHeight() == target.height())
        return true;
    if (message)
        *message =
            entry.image_path + "\n" +
            FormatString(TranslateText("CV0203", "The reference image has %d x %d pixels, the image %d x %d.")
                             .GetString(),
                         reference->GetWidth(), reference->GetHeight(), target.width(), target.height());
    return false;
}

// The entries whose files a registration processes.
std::vector<const SubtractParams*> ProcessedEntries(const CompositeSubtractParams& params)
{
    std::vector<const SubtractParams*> entries;
    // A common source hides the individual entries, so their files are neither referenced nor
    // checked. The pointers lead into `params`, which must outlive the list and stay unchanged.
    if (params.common.source != SubtractParams::SourceNone) {
        entries.push_back(&params.common);
        return entries;
    }
    // Entries without a source are kept as well, because RegisterSources uses the position in this
    // list as the part index. With sources none, file, the file stays at index 1 and is compared
    // with part 1.
    for (const SubtractParams& entry : params.individual)
        entries.push_back(&entry);
    return entries;
}

} // namespace

// ---- Parameters -----------------------------------------------------------------------------------

void SubtractParams::Save(IOStream& out) const
{
    out.BeginBlock();
    out.WriteInt(CString("source"), source);
    out.WriteStr(CString("image_path"), image_path);
    out.EndBlock();
}

// Starts from the defaults, so a key absent from the stream does not keep an earlier value.
// Unknown keys are skipped together with their values, which leaves the stream at the next key.
void SubtractParams::Load(IIStream& in)
{
    *this = SubtractParams();
    in.EnterBlock();
    CString key;
    while (in.ReadKey(key)) {
        if (key == "source")
            source = in.ReadInt();
        else if (key == "image_path")
            image_path = in.ReadStr();
        else
            in.SkipValue();
    }
}

// Gives the index of the first part with a source, or -1 when no part has one: for sources none,
// none, file it is 2.
int CompositeSubtractParams::FirstIndividualInUse() const
{
    for (std::size_t i = 0; i < individual.size(); ++i)
        if (individual[i].source != SubtractParams::SourceNone)
            return int(i);
    return -1;
}

void CompositeSubtractParams::Save(IOStream& out) const
{
    out.BeginBlock();
    out.WriteKey(CString("common"));
    common.Save(out);
    // Each part is written under the same repeated key, and its index is given only by the order.
    // Entries without a source are therefore written too; leaving one out would shift the later
    // ones to the wrong parts.
    for (const SubtractParams& entry : individual) {
        out.WriteKey(CString("individual"));
        entry.Save(out);
    }
    out.EndBlock();
}

// Appends to `individual` and does not clear it first. BeginLoad resets the parameters before a
// load; without that, the parts read would follow the old ones.
void CompositeSubtractParams::Load(IIStream& in)
{
    in.EnterBlock();
    CString key;
    while (in.ReadKey(key)) {
        if (key == "common") {
            common.Load(in);
        } else if (key == "individual") {
            individual.emplace_back();
            individual.back().Load(in);
        } else {
            in.SkipValue();
        }
    }
}

// ---- Filter ---------------------------------------------------------------------------------------

const AnaFilter::ClassInfo& AnaFilterSubtraction::GetClassInfo()
{
    return GetFilterClassInfo(FilterClassSubtraction);
}

CRefcountPtr<AnaFilter> AnaFilterSubtraction::CreateDefault()
{
    return new AnaFilterSubtraction(GetClassInfo());
}

AnaFilterSubtraction::AnaFilterSubtraction(const ClassInfo& classInfo) : AnaFilter(classInfo) {}

// No message is asked for here, so a failed registration passes silently: the parameters are kept,
// but no reference is held.
AnaFilterSubtraction::AnaFilterSubtraction(const ClassInfo& classInfo, const CompositeSubtractParams& params)
    : AnaFilter(classInfo), m_params(params)
{
    RegisterSources(m_params, true, nullptr);
}

// Does nothing when registration had failed or the cache is already gone, since m_cache then locks
// to null.
AnaFilterSubtraction::~AnaFilterSubtraction()
{
    RegisterSources(m_params, false, nullptr);
}

void AnaFilterSubtraction::GetName(CString& name) const
{
    name = TranslateText("S0162", "Subtraction");
}

// Takes (`add`) or gives back one reference per file entry, so a file used by two parts is counted
// twice and released twice. Adding is all or nothing: at the first refused file or wrong size,
// everything taken so far is given back, `message` is handed to the check that failed, and m_cache
// stays unset. A set m_cache thus means that the references of the registered parameters are held.
bool AnaFilterSubtraction::RegisterSources(const CompositeSubtractParams& params, bool add, CString* message)
{
    m_nonRadiometric = false;
    // References are given back to the cache they were taken from; new ones go to the cache of
    // the current document.
    const std::shared_ptr<SubtrahendCache> cache = add ? CurrentCache() : m_cache.lock();
    // No cache is not an error. When adding, no document is open and nothing is registered; when
    // removing, either nothing was registered or the cache died before the filter, and the
    // references went with it.
    if (!cache) {
        if (!add)
            m_cache.reset();
        return true;
    }
    const std::vector<const SubtractParams*> entries = ProcessedEntries(params);
    std::vector<const SubtractParams*> taken;
    bool any = false;
    auto rollBack = [&] {
        // Nothing stays registered for parameters that failed.
        for (const SubtractParams* earlier : taken)
            cache->AddRef(earlier->image_path, false, nullptr);
        cache->Purge();
    };
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const SubtractParams* entry = entries[i];
        if (!entry->IsFile())
            continue;
        if (!cache->AddRef(entry->image_path, add, message)) {
            rollBack();
            return false;
        }
        if (!add)
            continue;
        // Noted before the size check, so that a file of the wrong size is given back by the
        // rollback too. A file that AddRef refused is not in the list, as no reference was taken
        // for it.
        taken.push_back(entry);
        // The common entry is recognised by its address and compared with the whole image (-1),
        // any other entry with the part at its position.
        if (!SizeFits(*cache, *entry, entry == &params.common ? -1 : int(i), message)) {
            rollBack();
            return false;
        }
        any = true;
    }
    if (add) {
        m_cache = cache;
        m_nonRadiometric = any;
        // Purging happens after an add or a rollback, not after a plain removal. When SetParams
        // exchanges parameters, a file used by both the old and the new ones is therefore
        // referenced again before the cache is purged.
        cache->Purge();
    } else {
        m_cache.reset();
    }
    return true;
}

// The old references are released first, while m_params still names them. If the new parameters
// fail, the old ones are registered again and m_params is left as it was, without a change
// notification.
bool AnaFilterSubtraction::SetParams(const CompositeSubtractParams& params, CString* message)
{
    RegisterSources(m_params, false, nullptr);
    if (!RegisterSources(params, true, message)) {
        RegisterSources(m_params, true, nullptr);
        return false;
    }
    m_params = params;
    NotifyChanged();
    return true;
}

bool AnaFilterSubtraction::Edit(AnaFilterObject*, QWidget* parent, const QRect*, FilterOutsideAccess*)
{
    CompositeSubtractParams params = m_params;
    if (!RunDialog(parent, params))
        return false;
    CString message;
    if (SetParams(params, &message))
        return true;
    // Reached only when the accepted parameters could not be registered. SetParams has put the
    // previous ones back by then, so the filter goes on as before the edit.
    PEMessageBox(message, PE_MB_OK | PE_MB_ICONERROR);
    return false;
}

// Opens a load: the references must be given back before the reset, because afterwards the paths
// they were taken for are lost. LoadParameter then fills the empty parameters and EndLoad
// registers them.
void AnaFilterSubtraction::BeginLoad()
{
    RegisterSources(m_params, false, nullptr);
    m_params.Reset();
}

void AnaFilterSubtraction::EndLoad()
{
    CString message;
    // A failure is reported, but the loaded parameters stay in the filter, so saving it again
    // writes the same paths.
    if (!RegisterSources(m_params, true, &message))
        ReportFilterError(*this, message);
}

void AnaFilterSubtraction::SaveParameters(IOStream& out) const
{
    out.WriteKey(CString("params"));
    m_params.Save(out);
}

// Besides the block that SaveParameters writes, the single keys "frame" and "template" are
// accepted and fill the common entry. "apply_filters" is read past without effect. For any other
// key the result is false and its value is still unread.
bool AnaFilterSubtraction::LoadParameter(IIStream& in, const CString& key)
{
    if (key == "params")
        m_params.Load(in);
    else if (key == "frame")
        m_params.common.source = in.ReadInt();
    else if (key == "template")
        m_params.common.image_path = in.ReadStr();
    else if (key == "apply_filters")
        in.SkipValue();
    else
        return false;
    return true;
}

CRefcountPtr<CThermo> AnaFilterSubtraction::FindSubtrahend(CThermo& image, int index,
                                                           const SubtractParams& entry) const
{
    // A subtrahend live automation attached to the frame replaces the filter's own.
    if (CRefcountPtr<CThermo> attached = FindSubtrahendOverride(image, index)) {
        // Once something is attached, the entry's file is not tried any more, even if the cache
        // gives no image for the attached one.
        const std::shared_ptr<SubtrahendCache> cache = CurrentCache();
        return cache ? cache->GetImageFor(attached.Get()) : nullptr;
    }
    if (!entry.IsFile())
        return nullptr;
    const std::shared_ptr<SubtrahendCache> cache = CurrentCache();
    return cache ? cache->GetImage(entry.image_path) : nullptr;
}

// ---- Application ----------------------------------------------------------------------------------

std::vector<AnaFilterSubtraction::Overlap> AnaFilterSubtraction::Targets(CThermo& image, int width,
                                                                         int height) const
{
    std::vector<Overlap> targets;
    const QRect frame(0, 0, width, height);
    auto add = [&](const QRect& target, CRefcountPtr<CThermo> subtrahend) {
        // Also covers a null subtrahend: both a missing image and one without a result array leave
        // the target out.
        const PixelValue* values = subtrahend ? std::as_const(*subtrahend).GetResultArray() : nullptr;
        if (!values)
            return;
        // Aligned on the target's top-left corner and clipped to the target, the subtrahend and
        // the frame: nothing is read outside either array.
        const QRect rect = QRect(target.topLeft(), QSize(std::min(target.width(), subtrahend->GetWidth()),
                                                         std::min(target.height(), subtrahend->GetHeight())))
                               .intersected(frame);
        if (rect.isEmpty())
            return;
        Overlap overlap;
        overlap.rect = rect;
        // The origin stays that of the unclipped target, since subtrahend pixel (0, 0) belongs
        // there. For a target starting at x = -5 the clipped rectangle begins at column 0, and
        // column 0 reads subtrahend column 5.
        overlap.origin = target.topLeft();
        // `values` points into this image's array, so the overlap holds a reference to the image
        // for as long as it is used.
        overlap.subtrahend = subtrahend;
        overlap.values = values;
        overlap.stride = subtrahend->GetWidth();
        targets.push_back(std::move(overlap));
    };
    // A common subtrahend excludes those of the parts, even when it has no values and the list
    // comes back empty.
    if (CRefcountPtr<CThermo> common = FindSubtrahend(image, -1, m_params.common)) {
        add(frame, common);
        return targets;
    }
    // Every part: a part without an entry of its own may still carry an attached subtrahend.
    const CompositeThermo composite(image);
    // Must live outside the loop, because `entry` refers to it for parts beyond the end of
    // `individual`.
    const SubtractParams none;
    for (int i = 0; i < composite.GetImageCount(); ++i) {
        const SubtractParams& entry =
            std::size_t(i) < m_params.individual.size() ? m_params.individual[std::size_t(i)] : none;
        if (CRefcountPtr<CThermo> part = FindSubtrahend(image, i, entry))
            add(composite.Images()[std::size_t(i)].GetThermoImageRect(), part);
    }
    return targets;
}

namespace {

// One frame row of a run with one subtrahend: the pixels of [left, right) become the difference in
// both arrays, the others take the result array's value into the working array, as the copy of
// the whole result array after a run does.
CALVETRO_VECTOR_BODY void SubtractRowBody(PixelValue* __restrict working, PixelValue* __restrict result,
                                          const PixelValue* __restrict subtrahend, int left, int right,
                                          int width)
{
    for (int x = 0; x < left; ++x)
        working[x] = result[x];
    // `subtrahend` already points at the value for column `left`, hence the index x - left. The
    // three arrays must not overlap, as __restrict promises the compiler; ApplyToImage checks this
    // before it comes here.
    for (int x = left; x < right; ++x) {
        const PixelValue value = working[x] - subtrahend[x - left];
        result[x] = value;
        working[x] = value;
    }
    for (int x = right; x < width; ++x)
        working[x] = result[x];
}
CALVETRO_VECTOR_CLONES(void, SubtractRow,
                       (PixelValue* __restrict working, PixelValue* __restrict result,
                        const PixelValue* __restrict subtrahend, int left, int right, int width),
                       (working, result, subtrahend, left, right, width))

// Every frame row of a run with one target, in parallel: `outside(row)` for the rows the target
// misses, `inside(row, subtrahend, left, right, width)` for the others, with the target's
// subtrahend values at the target's left edge and the target's columns [left, right) of a row of
// `width` values (`row` is the index of the row's first pixel). A target over whole rows of a
// subtrahend as wide as the frame reads and writes one run of values in every array: then a block
// of its rows is one call, with a row as long as the block.
template <class Target, class Outside, class Inside>
void ForEachFrameRow(const Target& o, int width, int height, Outside outside, Inside inside)
{
    const int top = o.rect.top();
    // QRect::bottom() is the last row inside the rectangle; adding one makes [top, bottom) a
    // half-open range.
    const int bottom = o.rect.bottom() + 1;
    const auto subtrahendRow = [&](int y) {
        // Start of the target's values in frame row y. With origin (10, 20), a stride of 60 and a
        // rectangle starting at column 10, row 22 begins at offset 2 * 60 + 0 = 120.
        return o.values + std::size_t(y - o.origin.y()) * std::size_t(o.stride) +
               std::size_t(o.rect.left() - o.origin.x());
    };
    // All three conditions are needed: if the stride differed from the width, or the rectangle
    // left columns out, the next subtrahend row would not follow directly on the last one. The
    // rectangle is never empty, so `width` is at least 1 in the division below.
    if (o.rect.left() == 0 && o.rect.right() == width - 1 && o.stride == width) {
        // Blocks of at most 32 rows (a simple partitioner never hands out more than the grain),
        // short enough that their length stays an int.
        const int blockRows = std::min(std::numeric_limits<int>::max() / width, 32);
        tbb::parallel_for(
            tbb::blocked_range<int>(top, bottom, blockRows),
            [&](const tbb::blocked_range<int>& rows) {
                // For example, 32 rows of 640 values become one call with left 0 and right and
                // width both 20480.
                const int length = int(rows.size()) * width;
                inside(std::size_t(rows.begin()) * std::size_t(width), subtrahendRow(rows.begin()), 0, length,
                       length);
            },
            tbb::simple_partitioner());
        const auto outsideRow = [&](int y) { outside(std::size_t(y) * std::size_t(width)); };
        // The rows above and below the target. Either range is empty when the target reaches that
        // edge of the frame.
        ParallelForRows(0, top, outsideRow);
        ParallelForRows(bottom, height, outsideRow);
        return;
    }
    ParallelForRows(0, height, [&](int y) {
        const std::size_t row = std::size_t(y) * std::size_t(width);
        if (y < top || y >= bottom) {
            outside(row);
            return;
        }
        inside(row, subtrahendRow(y), o.rect.left(), o.rect.right() + 1, width);
    });
}

// One frame row of an image step with one subtrahend: the pixels of [left, right) get the
// difference in `output` (and with `writeBack` in `working` too), the others the input.
CALVETRO_VECTOR_BODY void SubtractRowOnceBody(PixelValue* __restrict working, PixelValue* __restrict output,
                                              const PixelValue* __restrict subtrahend, int left, int right,
                                              int width, bool writeBack)
{
    std::memcpy(output, working, sizeof(PixelValue) * std::size_t(left));
    // Decided once per row, which keeps the test out of the pixel loops. Without write-back the
    // input in `working` stays untouched.
    if (writeBack) {
        for (int x = left; x < right; ++x) {
            const PixelValue value = working[x] - subtrahend[x - left];
            output[x] = value;
            working[x] = value;
        }
    } else {
        for (int x = left; x < right; ++x)
            output[x] = working[x] - subtrahend[x - left];
    }
    std::memcpy(output + right, working + right, sizeof(PixelValue) * std::size_t(width - right));
}
CALVETRO_VECTOR_CLONES(void, SubtractRowOnce,
                       (PixelValue* __restrict working, PixelValue* __restrict output,
                        const PixelValue* __restrict subtrahend, int left, int right, int width,
                        bool writeBack),
                       (working, output, subtrahend, left, right, width, writeBack))

} // namespace

// Without targets neither array is written, `output` included, and Unchanged tells the caller so.
// Otherwise `output` is filled for the whole frame, with the input wherever no target lies, and
// `working` follows only with `writeBack`.
AnaFilter::ImageStep AnaFilterSubtraction::ApplyImageStep(PixelValue* working, PixelValue* output,
                                                          bool writeBack, int width, int height,
                                                          FilterApplyContext& context)
{
    const std::vector<Overlap> targets = Targets(context.GetImage(), width, height);
    if (targets.empty())
        return ImageStep::Unchanged;
    const ImageStep written = writeBack ? ImageStep::Both : ImageStep::OutputOnly;
    const std::size_t frameBytes = sizeof(PixelValue) * std::size_t(width) * std::size_t(height);
    const bool readsItself = std::any_of(targets.begin(), targets.end(), [&](const Overlap& o) {
        return o.subtrahend.Get() == &context.GetImage();
    });
    // The row functions take __restrict pointers, so this path is closed to equal arrays and to a
    // subtrahend that may share its values with `output`.
    if (targets.size() == 1 && !readsItself && working != output) {
        // One pass: each row is read once and written once (twice with write-back).
        const Overlap& o = targets.front();
        ForEachFrameRow(
            o, width, height,
            [&](std::size_t row) {
                std::memcpy(output + row, working + row, sizeof(PixelValue) * std::size_t(width));
            },
            [&](std::size_t row, const PixelValue* subtrahend, int left, int right, int length) {
                SubtractRowOnce(working + row, output + row, subtrahend, left, right, length, writeBack);
            });
        return written;
    }
    // Several parts, or a subtrahend that is the image itself (whose result array may be
    // `output`): the output starts as the input, as both arrays do in a run of ApplyToImage.
    if (working != output)
        std::memcpy(output, working, frameBytes);
    // The differences are taken from `working`, which stays unchanged until the copy below if the
    // arrays are distinct. Where two targets overlap, the later one then wins: 10 with subtrahends
    // 3 and 4 gives 6, not 3.
    for (const Overlap& o : targets) {
        ParallelForRows(o.rect.top(), o.rect.bottom() + 1, [&](int y) {
            const std::size_t row = std::size_t(y) * std::size_t(width);
            for (int x = o.rect.left(); x <= o.rect.right(); ++x)
                output[row + std::size_t(x)] = working[row + std::size_t(x)] - o.At(x, y);
        });
    }
    if (writeBack && working != output)
        std::memcpy(working, output, frameBytes);
    return written;
}

// Unlike ApplyImageStep, pixels outside the targets keep the value of `result`, and `working`
// takes it over. Without targets both arrays stay as they are.
void AnaFilterSubtraction::ApplyToImage(PixelValue* working, PixelValue* result, int width, int height,
                                        FilterApplyContext& context)
{
    const std::vector<Overlap> targets = Targets(context.GetImage(), width, height);
    if (targets.empty())
        return;
    if (targets.size() == 1 && working != result && targets.front().subtrahend.Get() != &context.GetImage()) {
        // One pass over three distinct arrays: each row is subtracted and passed on to the
        // working array while it is hot.
        const Overlap& o = targets.front();
        ForEachFrameRow(
            o, width, height,
            [&](std::size_t row) {
                std::memcpy(working + row, result + row, sizeof(PixelValue) * std::size_t(width));
            },
            [&](std::size_t row, const PixelValue* subtrahend, int left, int right, int length) {
                SubtractRow(working + row, result + row, subtrahend, left, right, length);
            });
        return;
    }
    // Every target reads `working` and writes `result`, so `working` may be replaced only after
    // the last target.
    for (const Overlap& o : targets) {
        ParallelForRows(o.rect.top(), o.rect.bottom() + 1, [&](int y) {
            const std::size_t row = std::size_t(y) * std::size_t(width);
            for (int x = o.rect.left(); x <= o.rect.right(); ++x)
                result[row + std::size_t(x)] = working[row + std::size_t(x)] - o.At(x, y);
        });
    }
    std::memcpy(working, result, sizeof(PixelValue) * std::size_t(width) * std::size_t(height));
}

namespace {

// The square of half size r around a pixel (right and bottom exclusive), within `clip`.
QRect Square(const QPoint& pixel, int r, const QRect& clip)
{
    // A negative border counts as 0. A QRect made from two corner points includes both, so r = 2
    // around (10, 10) covers columns and rows 8 to 12, and r = 0 covers just the pixel.
    const int b = std::max(0, r);
    return QRect(QPoint(pixel.x() - b, pixel.y() - b), QPoint(pixel.x() + b, pixel.y() + b))
        .intersected(clip);
}

} // namespace

// `working` gets the differences in the whole square of the border around the spot, `result` only
// at the spot itself. If the spot lies outside a target that its square still reaches, only
// `working` changes.
void AnaFilterSubtraction::ApplyToSpot(AnaFilterObject& object, PixelValue* working, PixelValue* result,
                                       int width, int height, FilterApplyContext& context)
{
    const QPoint spot = object.GetSpotPixel();
    for (const Overlap& o : Targets(context.GetImage(), width, height)) {
        const QRect n = Square(spot, context.GetBorder(), o.rect);
        if (!n.isEmpty()) {
            // The differences are gathered here and written back in a second pass in the same row
            // order, so no subtraction reads a value that this target has already changed.
            PixelValue* scratch = context.GetWorkBuffer(std::size_t(n.width()) * std::size_t(n.height()));
            PixelValue* out = scratch;
            for (int y = n.top(); y <= n.bottom(); ++y)
                for (int x = n.left(); x <= n.right(); ++x)
                    *out++ = working[std::size_t(y) * std::size_t(width) + std::size_t(x)] - o.At(x, y);
            out = scratch;
            for (int y = n.top(); y <= n.bottom(); ++y)
                for (int x = n.left(); x <= n.right(); ++x)
                    working[std::size_t(y) * std::size_t(width) + std::size_t(x)] = *out++;
        }
        if (o.rect.contains(spot)) {
            const std::size_t index = std::size_t(spot.y()) * std::size_t(width) + std::size_t(spot.x());
            result[index] = working[index];
        }
    }
}

// Without targets it returns before CopyPixels, and `result` is not touched.
void AnaFilterSubtraction::ApplyToArea(AnaFilterObject& object, PixelValue* working, PixelValue* result,
                                       int width, int height, FilterApplyContext& context)
{
    const std::vector<Overlap> targets = Targets(context.GetImage(), width, height);
    if (targets.empty())
        return;
    const int b = std::max(0, context.GetBorder());
    for (const Overlap& o : targets) {
        // The rectangle is normalised first, as it may have been drawn from any corner; growing
        // swapped edges would shrink it. Columns 10 to 19 with a border of 2 become 8 to 21, then
        // the target clips them.
        const QRect n = object.GetRect().normalized().adjusted(-b, -b, b, b).intersected(o.rect);
        if (n.isEmpty())
            continue;
        const std::size_t stride = std::size_t(n.width());
        PixelValue* scratch = context.GetWorkBuffer(stride * std::size_t(n.height()));
        ParallelForRows(n.top(), n.bottom() + 1, [&](int y) {
            PixelValue* out = scratch + std::size_t(y - n.top()) * stride;
            const PixelValue* in = working + std::size_t(y) * std::size_t(width);
            for (int x = n.left(); x <= n.right(); ++x)
                out[x - n.left()] = in[x] - o.At(x, y);
        });
        ParallelForRows(n.top(), n.bottom() + 1, [&](int y) {
            std::memcpy(working + std::size_t(y) * std::size_t(width) + std::size_t(n.left()),
                        scratch + std::size_t(y - n.top()) * stride, sizeof(PixelValue) * stride);
        });
    }
    // Comes after the loop, so that CopyPixels finds the differences of all targets in `working`.
    object.CopyPixels(working, result, width, height);
}

void AnaFilterSubtraction::ApplyToLine(AnaFilterObject& object, PixelValue* working, PixelValue* result,
                                       int width, int height, FilterApplyContext& context)
{
    const std::vector<Overlap> targets = Targets(context.GetImage(), width, height);
    if (targets.empty())
        return;
    std::vector<QPoint> pixels;
    object.GetPixelList(pixels);
    const int r = context.GetBorder();
    for (const Overlap& o : targets) {
        // As large as the frame and indexed like it, so squares of neighbouring line pixels share
        // their entries. Only entries inside the squares are set, and the second pass visits the
        // same squares and reads no others.
        PixelValue* scratch = context.GetWorkBuffer(std::size_t(width) * std::size_t(height));
        // Every difference is computed from the unchanged working array before any is written.
        for (const QPoint& pixel : pixels) {
            const QRect n = Square(pixel, r, o.rect);
            for (int y = n.top(); y <= n.bottom(); ++y)
                for (int x = n.left(); x <= n.right(); ++x) {
                    const std::size_t index = std::size_t(y) * std::size_t(width) + std::size_t(x);
                    // A pixel in several squares is computed again with the same outcome: 10 minus
                    // 3 is 7 each time. Subtracting in place would give 7 and then 4.
                    scratch[index] = working[index] - o.At(x, y);
                }
        }
        for (const QPoint& pixel : pixels) {
            const QRect n = Square(pixel, r, o.rect);
            for (int y = n.top(); y <= n.bottom(); ++y)
                for (int x = n.left(); x <= n.right(); ++x) {
                    const std::size_t index = std::size_t(y) * std::size_t(width) + std::size_t(x);
                    working[index] = scratch[index];
                }
            // Only the line's own pixels reach `result`. Each lies in its own square, so `working`
            // already holds its difference here.
            if (o.rect.contains(pixel)) {
                const std::size_t index =
                    std::size_t(pixel.y()) * std::size_t(width) + std::size_t(pixel.x());
                result[index] = working[index];
            }
        }
    }
}

} // namespace tessaro
