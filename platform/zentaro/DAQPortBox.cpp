/*
 * Fills a combo box with the pool's input ports, or turns it into a text field when there are
 * none. The item count after filling decides between the two, which is why the box must come in
 * empty.
 */
#include "platform/zentaro/DAQPortBox.h"

#include "platform/framework/Exceptions.h"
#include "platform/zentaro/DAQDevicePool.h"

#include <QComboBox>
#include <QLineEdit>

#include <algorithm>

namespace tessaro {

bool FillDAQPortBox(QComboBox& box, DAQDevicePool* pool, const std::vector<int>& kinds,
                    const CString& current)
{
    if (pool) {
        // A pool that cannot list its inputs is treated as none: the port is typed in.
        try {
            for (const int kind : kinds)
                for (const CString& name : pool->GetInputPortNames(kind))
                    box.addItem(name.toQString(), kind);
        } catch (const CException&) {
            // Drops the names added before the failure, so that a partial list is not offered as
            // the whole.
            box.clear();
        }
    }
    const bool listed = box.count() > 0;
    box.setEditable(!listed);
    if (!listed) {
        box.setEditText(current.toQString());
        // The line edit exists only once the box is editable; setMaxLength also cuts a current
        // port that is longer.
        box.lineEdit()->setMaxLength(DAQDevicePool::MaxPortNameLength);
        return false;
    }
    int index = -1;
    for (int i = 0; i < box.count() && index < 0; ++i)
        if (CString(box.itemText(i)).CompareNoCase(current) == 0)
            index = i;
    if (index < 0 && !current.IsEmpty()) {
        box.insertItem(0, current.toQString(), -1);
        index = 0;
    }
    // An empty current port that matches nothing leaves the index at -1, and the first item is
    // selected.
    box.setCurrentIndex(std::max(index, 0));
    return true;
}

} // namespace tessaro
