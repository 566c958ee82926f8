// Shows the wait cursor for the lifetime of the object, around a step the user must wait for.
// Without an application that has a screen (a console run, a test without widgets) it does nothing.
#pragma once

#include <QApplication>

namespace tessaro {

class CWaitCursor
{
public:
    CWaitCursor()
    {
        if (qobject_cast<QApplication*>(QCoreApplication::instance())) {
            QApplication::setOverrideCursor(Qt::WaitCursor);
            m_set = true;
        }
    }
    ~CWaitCursor()
    {
        if (m_set)
            QApplication::restoreOverrideCursor();
    }
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;

private:
    bool m_set = false;
};

} // namespace tessaro
