#pragma once
// The table of the eleven filter classes: for each class id its persistent key, list priority,
// menu entry, commands and where it applies. The table's descriptors are registered under their
// keys at program start (every key resolves through FindFilterClass from then on); the filter
// class of each row supplies the functions that make its filters (FilterFactoryRegistrar, a
// file-local static object beside the class). A row whose class supplies none answers every
// creation with null, so a stored filter of that class is skipped by the list loader.
//
//   id  class                      key                        priority
//   0   AnaFilterEmissivity        "filter_emissivity_cont"   1000
//   1   AnaFilterAverage           "filter_average"           0
//   2   CFilterAverageConst        "filter_average_const"     100   (menu and commands of 1)
//   3   AnaFilterTempOffset        "filter_tempoffset"        0
//   4   AnaFilterTempOffsetConst   "filter_tempoffset_const"  200   (menu and commands of 3)
//   5   AnaFilterConvolution       "filter_convolution"       0
//   6   AnaFilterMedian            "filter_median"            0
//   7   AnaFilterDilation          "filter_dilation"          0
//   8   AnaFilterErosion           "filter_erosion"           0
//   9   AnaFilterMemory            "filter_memoty"            0     (spelled so in every file)
//   10  AnaFilterSubtraction       "filter_subtraction"       900
//
// Threads: descriptors and factories are set up during start-up and only read afterwards.
#include "filters/AnaFilter.h"

namespace tessaro {

class AnaFilterObject;

enum FilterClassId : int
{
    FilterClassEmissivity = 0,
    FilterClassAverage = 1,
    FilterClassAverageConst = 2,
    FilterClassTempOffset = 3,
    FilterClassTempOffsetConst = 4,
    FilterClassConvolution = 5,
    FilterClassMedian = 6,
    FilterClassDilation = 7,
    FilterClassErosion = 8,
    FilterClassMemory = 9,
    FilterClassSubtraction = 10,
    FilterClassCount = 11,
};

// The commands the filter classes answer in CreateFromCommand, and the popup submenus of their
// menu entries.
namespace FilterCommand {
inline constexpr int Memory = 1000;
inline constexpr int Dilation = 1001;
inline constexpr int Erosion = 1002;
inline constexpr int Convolution = 1003;
inline constexpr int TempOffset = 1004;
inline constexpr int Subtraction = 1005;
inline constexpr int AverageRate3 = 33128;
inline constexpr int AverageRate5 = 33129;
inline constexpr int MedianSize3 = 33130;
inline constexpr int MedianSize5 = 33131;
inline constexpr int MedianSize7 = 33132;
inline constexpr int AveragePopup = 27;
inline constexpr int MedianPopup = 28;
} // namespace FilterCommand

// What a filter class supplies to make its filters. `create` answers ClassInfo::Create (command
// 0) and ClassInfo::CreateFromCommand (one of the row's commands); `createForImage`, when set,
// answers ClassInfo::CreateForImage (else that is `create` without the image).
struct FilterClassFactory
{
    using Create = CRefcountPtr<AnaFilter> (*)(const AnaFilter::ClassInfo& info, QWidget* parent,
                                               const QRect* placement, FilterOutsideAccess* access,
                                               int commandId);
    using CreateForImage = CRefcountPtr<AnaFilter> (*)(const AnaFilter::ClassInfo& info, QWidget* parent,
                                                       const QRect* placement, CThermo* image,
                                                       FilterOutsideAccess* access);
    Create create = nullptr;
    CreateForImage createForImage = nullptr;
};

// The descriptor of a class id (0 .. 10). Out-of-range ids are a programming error (asserted).
const AnaFilter::ClassInfo& GetFilterClassInfo(int classId);
// The persistent key of a class id; empty for an unknown id.
CString GetFilterClassKey(int classId);
// True when the class of the id has supplied its creation functions.
bool IsFilterClassAvailable(int classId);

// Installs a class's creation functions for the program's lifetime (a file-local static object
// beside the filter class, like the persistence factories).
class FilterFactoryRegistrar
{
public:
    FilterFactoryRegistrar(int classId, const FilterClassFactory& factory);
    ~FilterFactoryRegistrar();
    FilterFactoryRegistrar(const FilterFactoryRegistrar&) = delete;
    FilterFactoryRegistrar& operator=(const FilterFactoryRegistrar&) = delete;

private:
    int m_classId;
};

} // namespace tessaro
