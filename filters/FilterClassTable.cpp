/*
 * Turns a constant table of rows into filter class descriptors and registers each under its key
 * during static initialisation. A descriptor answers menu, command and applicability questions
 * from its row and passes creation on to functions that the filter class installs separately. Rows
 * and descriptors are both indexed by class id, so the enum, the rows and the two initialiser
 * lists must stay in step. Until a factory is installed, creation gives null while the other
 * answers already work.
 */
#include "filters/FilterClassTable.h"

#include "filters/AnaFilterObject.h"
#include "filters/FilterClassRegistry.h"

#include <array>
#include <cassert>

namespace tessaro {

namespace {

// Kinds of IsApplicableToKind as bits (kind 0 -> bit 0, ...).
constexpr unsigned KindNever = 0;
constexpr unsigned Kind0 = 1u << 0;
constexpr unsigned Kind1 = 1u << 1;
constexpr unsigned Kind2 = 1u << 2;

// Tells which objects a class accepts; "no object" is a null pointer passed to
// IsApplicableToObject.
enum class ObjectRule
{
    Always,
    NoObjectOrArea,
    NoObjectOnly,
};

// The rows are initialised by position, so a field added or moved here must be added or moved in
// every row.
struct FilterClassRow
{
    int id;
    const char* key;
    int priority;
    // Menu entry: text key and English text (null: none), command or popup, flags.
    const char* menuKey;
    const char* menuText;
    int menuCommand;
    int menuFlags;
    // Entries a row leaves out become 0, so 0 cannot serve as a real command. Ids 1 and 2 list the
    // same commands, as do 3 and 4, so a command alone does not identify a class.
    std::array<int, 3> commands; // 0: unused
    ObjectRule objects;
    unsigned kinds;
};

constexpr int Popup = FilterMenuItem::FlagPopup;

// One row per class id, in id order.
const FilterClassRow kRows[FilterClassCount] = {
    {FilterClassEmissivity,
     "filter_emissivity_cont",
     1000,
     nullptr,
     nullptr,
     0,
     0,
     {},
     ObjectRule::Always,
     KindNever},
    {FilterClassAverage,
     "filter_average",
     0,
     "S0157",
     "Averaging",
     FilterCommand::AveragePopup,
     Popup,
     {FilterCommand::AverageRate3, FilterCommand::AverageRate5},
     ObjectRule::Always,
     Kind0 | Kind2},
    {FilterClassAverageConst,
     "filter_average_const",
     100,
     "S0157",
     "Averaging",
     FilterCommand::AveragePopup,
     Popup,
     {FilterCommand::AverageRate3, FilterCommand::AverageRate5},
     ObjectRule::Always,
     KindNever},
    {FilterClassTempOffset,
     "filter_tempoffset",
     0,
     "S0158",
     "Temperature Offset",
     FilterCommand::TempOffset,
     0,
     {FilterCommand::TempOffset},
     ObjectRule::Always,
     Kind0 | Kind2},
    {FilterClassTempOffsetConst,
     "filter_tempoffset_const",
     200,
     "S0158",
     "Temperature Offset",
     FilterCommand::TempOffset,
     0,
     {FilterCommand::TempOffset},
     ObjectRule::Always,
     KindNever},
    {FilterClassConvolution,
     "filter_convolution",
     0,
     "SD057",
     "Convolution",
     FilterCommand::Convolution,
     0,
     {FilterCommand::Convolution},
     ObjectRule::Always,
     Kind0 | Kind1 | Kind2},
    {FilterClassMedian,
     "filter_median",
     0,
     "D0209",
     "Median Filter",
     FilterCommand::MedianPopup,
     Popup,
     {FilterCommand::MedianSize3, FilterCommand::MedianSize5, FilterCommand::MedianSize7},
     ObjectRule::Always,
     Kind0 | Kind2},
    {FilterClassDilation,
     "filter_dilation",
     0,
     "S0160",
     "Dilation",
     FilterCommand::Dilation,
     0,
     {FilterCommand::Dilation},
     ObjectRule::Always,
     Kind0 | Kind1 | Kind2},
    {FilterClassErosion,
     "filter_erosion",
     0,
     "S0161",
     "Erosion",
     FilterCommand::Erosion,
     0,
     {FilterCommand::Erosion},
     ObjectRule::NoObjectOrArea,
     Kind0 | Kind1 | Kind2},
    {FilterClassMemory,
     "filter_memoty",
     0,
     "S0159",
     "Memory",
     FilterCommand::Memory,
     0,
     {FilterCommand::Memory},
     ObjectRule::Always,
     Kind0 | Kind1 | Kind2},
    {FilterClassSubtraction,
     "filter_subtraction",
     900,
     "S0162",
     "Subtraction",
     FilterCommand::Subtraction,
     0,
     {FilterCommand::Subtraction},
     ObjectRule::NoObjectOnly,
     Kind0},
};

// The descriptor of one row; the row's filter class supplies its creation functions.
class TableFilterClassInfo final : public AnaFilter::ClassInfo
{
public:
    explicit TableFilterClassInfo(const FilterClassRow& row) : m_row(row) {}

    int GetId() const override { return m_row.id; }
    int GetPriority() const override { return m_row.priority; }
    void GetKey(CString& key) const override { key = m_row.key; }

    bool GetMenuItem(FilterMenuItem& item) const override
    {
        // A row without a menu entry leaves the item untouched.
        if (!m_row.menuKey)
            return false;
        item.textKey = m_row.menuKey;
        item.text = m_row.menuText;
        item.commandOrPopup = m_row.menuCommand;
        item.flags = m_row.menuFlags;
        return true;
    }

    // Makes a filter only for a command listed in the row and passes that command on, so one
    // factory can serve several variants. For the median row, 33131 reaches the factory, while
    // 1000 gives null.
    CRefcountPtr<AnaFilter> CreateFromCommand(QWidget* parent, const QRect* placement,
                                              FilterOutsideAccess* access, int commandId) const override
    {
        for (int command : m_row.commands) {
            // Without the test for 0, a commandId of 0 would match the unused entries.
            if (command != 0 && command == commandId)
                return m_factory.create ? m_factory.create(*this, parent, placement, access, commandId)
                                        : nullptr;
        }
        return nullptr;
    }

    bool IsApplicableToObject(const AnaFilterObject* object) const override
    {
        switch (m_row.objects) {
        case ObjectRule::NoObjectOrArea:
            // The null test must come first, since the family is read from the object.
            return !object || object->GetAnaObjectFamily() == AnaFilterObject::FamilyArea;
        case ObjectRule::NoObjectOnly:
            return !object;
        case ObjectRule::Always:
            break;
        }
        return true;
    }

    bool IsApplicableToKind(int kind) const override
    {
        // The range test comes before the shift, which is undefined for a negative or too large
        // count. A row with Kind0 | Kind2 holds 5, so kinds 0 and 2 pass and kind 1 does not.
        return kind >= 0 && kind < 3 && (m_row.kinds & (1u << unsigned(kind))) != 0;
    }

    CRefcountPtr<AnaFilter> CreateForImage(QWidget* parent, const QRect* placement, CThermo* image,
                                           FilterOutsideAccess* access) const override
    {
        // The image-specific function is optional; without it the image is dropped and plain
        // creation takes over.
        if (m_factory.createForImage)
            return m_factory.createForImage(*this, parent, placement, image, access);
        return Create(parent, placement, access);
    }

    CRefcountPtr<AnaFilter> Create(QWidget* parent, const QRect* placement,
                                   FilterOutsideAccess* access) const override
    {
        // Command 0 tells the factory that no menu command is behind the request.
        return m_factory.create ? m_factory.create(*this, parent, placement, access, 0) : nullptr;
    }

    void SetFactory(const FilterClassFactory& factory) { m_factory = factory; }
    bool HasFactory() const { return m_factory.create != nullptr; }

private:
    // Refers into kRows, which has static storage, so the row stays valid as long as the
    // descriptor can be used.
    const FilterClassRow& m_row;
    FilterClassFactory m_factory;
};

// Built on first use: registrars of other files may run first.
std::array<TableFilterClassInfo, FilterClassCount>& Descriptors()
{
    // The row type of this array has no default constructor, so a new class needs its own
    // initialiser here as well as a row and a registrar.
    static std::array<TableFilterClassInfo, FilterClassCount> descriptors{
        TableFilterClassInfo(kRows[0]), TableFilterClassInfo(kRows[1]),  TableFilterClassInfo(kRows[2]),
        TableFilterClassInfo(kRows[3]), TableFilterClassInfo(kRows[4]),  TableFilterClassInfo(kRows[5]),
        TableFilterClassInfo(kRows[6]), TableFilterClassInfo(kRows[7]),  TableFilterClassInfo(kRows[8]),
        TableFilterClassInfo(kRows[9]), TableFilterClassInfo(kRows[10]),
    };
    return descriptors;
}

TableFilterClassInfo& Descriptor(int classId)
{
    // The id must already be in range, since the assertion disappears in builds with NDEBUG. Code
    // that may hold an unknown id tests it first, as IsFilterClassAvailable does.
    assert(classId >= 0 && classId < FilterClassCount);
    return Descriptors()[std::size_t(classId)];
}

// Every class of the table resolves by its key from program start.
const FilterClassRegistrar kRegistrars[FilterClassCount] = {
    FilterClassRegistrar(Descriptor(0)),  FilterClassRegistrar(Descriptor(1)),
    FilterClassRegistrar(Descriptor(2)),  FilterClassRegistrar(Descriptor(3)),
    FilterClassRegistrar(Descriptor(4)),  FilterClassRegistrar(Descriptor(5)),
    FilterClassRegistrar(Descriptor(6)),  FilterClassRegistrar(Descriptor(7)),
    FilterClassRegistrar(Descriptor(8)),  FilterClassRegistrar(Descriptor(9)),
    FilterClassRegistrar(Descriptor(10)),
};

} // namespace

const AnaFilter::ClassInfo& GetFilterClassInfo(int classId)
{
    return Descriptor(classId);
}

CString GetFilterClassKey(int classId)
{
    if (classId < 0 || classId >= FilterClassCount)
        return CString();
    // Read straight from the rows, so this needs neither the descriptors nor an installed factory.
    return kRows[classId].key;
}

bool IsFilterClassAvailable(int classId)
{
    // The range test must precede the lookup. Only the create function counts; a factory with
    // createForImage alone is reported as not available.
    return classId >= 0 && classId < FilterClassCount && Descriptor(classId).HasFactory();
}

FilterFactoryRegistrar::FilterFactoryRegistrar(int classId, const FilterClassFactory& factory)
    : m_classId(classId)
{
    // This call finishes building the descriptor array before the registrar itself is complete.
    // For static registrars the array is therefore destroyed later, and the destructor can still
    // reach it.
    Descriptor(classId).SetFactory(factory);
}

FilterFactoryRegistrar::~FilterFactoryRegistrar()
{
    // An empty factory makes creation answer null again, so no call goes to functions whose
    // registrar has gone.
    Descriptor(m_classId).SetFactory({});
}

} // namespace tessaro
