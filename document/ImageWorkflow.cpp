/*
 * Tests a whole image list against one workflow, stopping at the first refusal; a null workflow
 * takes nothing, not even an empty list.
 */
#include "document/ImageWorkflow.h"

#include <algorithm>

namespace tessaro {

bool ImageWorkflow::AcceptsAll(const ImageWorkflow* workflow, const CPreloadImageList& images)
{
    if (!workflow)
        return false;
    return std::all_of(images.begin(), images.end(),
                       [workflow](const CPreloadImagePtr& image) { return workflow->AcceptsImage(image.Get()); });
}

} // namespace tessaro
