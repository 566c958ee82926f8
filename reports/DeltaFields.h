#pragma once
// DeltaFields: the Delta group of the report fields ("CNX_DIF", the difference of the maxima of
// two connected objects) and its values for every connected pair of a document's objects.
#include "reports/ReportFieldGroupHolder.h"

#include <vector>

namespace tessaro {

class AnaObject;
class CReportFieldValueCollection;

class DeltaFields : public ReportFieldGroupHolder
{
public:
    struct Pair
    {
        const AnaObject* first;
        const AnaObject* second;
    };

    void Build();
    // Every connection of every object (in collection order) gives a pair (object, connected
    // object); the pairs, sorted by the first object's kind and index, then the second's, are
    // numbered from 0 and that number is the value's index.
    void Compile(int framePosition, const std::vector<AnaObject*>& objects,
                 CReportFieldValueCollection& values) const;
    static std::vector<Pair> CollectPairs(const std::vector<AnaObject*>& objects);

private:
    // "first - second" of the label texts; the first maximum less the second, in the unit of
    // differences of the first object's image; the no-value text when either has no maximum.
    void CompilePair(int framePosition, const Pair& pair, int index,
                     CReportFieldValueCollection& values) const;
};

} // namespace tessaro
