/*
 * Turns the connections between analysis objects into numbered temperature differences.
 * CollectPairs lists and sorts the connected pairs, Compile numbers them by position, and
 * CompilePair subtracts the maxima and adds the value under that number.
 */
#include "reports/DeltaFields.h"

#include "analysis/AnaObject.h"
#include "platform/norvaly/NoValue.h"
#include "platform/quillet/CReportFieldValueCollection.h"
#include "reports/ReportFieldFormatting.h"

#include <algorithm>
#include <tuple>

namespace tessaro {

namespace {

const ReportFieldDefinition kDefinitions[] = {
    {"CNX_DIF", ReportFieldIndexObject, "Delta", "", "TA000460-2", "Delta", "S0097", "Value", "TA000460-3",
     "Two objects temperature difference.", "100.0", 1.0},
};

double Maximum(const AnaObject& object)
{
    double minimum = 0.0;
    double maximum = 0.0;
    double average = 0.0;
    object.GetMinMaxAvg(minimum, maximum, average);
    return maximum;
}

} // namespace

void DeltaFields::Build()
{
    MakeGroup("TA000460-2", "Delta");
    AddFields(kDefinitions);
}

std::vector<DeltaFields::Pair> DeltaFields::CollectPairs(const std::vector<AnaObject*>& objects)
{
    std::vector<Pair> pairs;
    for (const AnaObject* object : objects) {
        if (!object)
            continue;
        // A connection is taken from the side that lists it, so two objects that list each other
        // give two pairs, one for each direction.
        for (const AnaObject* connected : object->GetConnections())
            if (connected)
                pairs.push_back({object, connected});
    }
    const auto order = [](const Pair& pair) {
        return std::make_tuple(pair.first->GetKind(), pair.first->GetIndex(), pair.second->GetKind(),
                               pair.second->GetIndex());
    };
    // The tuples compare element by element: (1, 2, 1, 3) comes after (1, 1, 2, 1) because the
    // first object's index 2 exceeds 1. The sort is stable, so pairs with equal keys keep their
    // collection order and the numbering is repeatable.
    std::stable_sort(pairs.begin(), pairs.end(),
                     [&order](const Pair& a, const Pair& b) { return order(a) < order(b); });
    return pairs;
}

void DeltaFields::Compile(int framePosition, const std::vector<AnaObject*>& objects,
                          CReportFieldValueCollection& values) const
{
    const std::vector<Pair> pairs = CollectPairs(objects);
    for (std::size_t i = 0; i < pairs.size(); ++i)
        CompilePair(framePosition, pairs[i], int(i), values);
}

void DeltaFields::CompilePair(int framePosition, const Pair& pair, int index,
                              CReportFieldValueCollection& values) const
{
    const CReportFieldTraits* field = FindField("CNX_DIF");
    if (!field)
        return;
    const CString caption = FormatString("%s - %s", pair.first->GetLabelText(false).GetString(),
                                         pair.second->GetLabelText(false).GetString());
    const double first = Maximum(*pair.first);
    const double second = Maximum(*pair.second);
    // The sign is kept: maxima of 20 and 35 give -15. The no-value marker is tested first so that
    // it does not enter the subtraction and come out as a plausible number.
    const double difference = IsNoValue(first) || IsNoValue(second) ? NoValue : first - second;
    values.AddFieldValue(framePosition, field->GetKey(), index, caption,
                         FormatTemperatureDifferenceWithUnit(difference, pair.first->GetThermo()));
}

} // namespace tessaro
