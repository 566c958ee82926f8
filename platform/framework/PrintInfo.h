#pragma once
// CPrintInfo: the state of one print or print-preview job of a view, handed to the view's
// printing operations (OnPreparePrinting, OnBeginPrinting, OnPrint, OnEndPrinting): the printer,
// whether the job is a preview, the page range the print dialog offers, the page being printed
// and its drawing rectangle (painter coordinates), and whether printing goes on after this page.
#include <QRect>

class QPrinter;

namespace tessaro {

struct CPrintInfo
{
    QPrinter* printer = nullptr; // not owned
    bool preview = false;
    int minPage = 1;
    int maxPage = 0xFFFF;
    int currentPage = 1;
    QRect drawRect;
    bool continuePrinting = true;

    void SetMinPage(int page) { minPage = page; }
    void SetMaxPage(int page) { maxPage = page; }
};

} // namespace tessaro
