// The scene the object screenshots share: a sample image opened in its image window (maximised in
// an MDI area) beside the Analysis Objects pane, and the saving of a widget's picture.
#pragma once

#include "document/ThermoDoc.h"
#include "document/ThermoFrame.h"
#include "document/ThermoView.h"
#include "panes/CAnalysisView.h"
#include "tests/screenshot/ScreenshotSave.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QWidget>

#include <cstdio>
#include <memory>

namespace tessaro::screenshot {

// Opens the sample and shows it in its image window beside the Analysis Objects pane. `Open`
// answers false (and says why on stderr) when the sample cannot be read.
class ImageWindowBesidePane
{
public:
    bool Open(const char* samplePath, QSize windowSize)
    {
        if (!document.OnOpenDocument(CString(QString::fromLocal8Bit(samplePath)))) {
            std::fprintf(stderr, "cannot open %s\n", samplePath);
            return false;
        }
        window.resize(windowSize);
        auto* layout = new QHBoxLayout(&window);
        auto* area = new QMdiArea(&window);
        layout->addWidget(area, 3);
        auto frame = std::make_unique<ThermoFrame>();
        ThermoFrame* frameRaw = frame.get();
        QMdiSubWindow* sub = area->addSubWindow(frame.release());
        auto ownView = std::make_unique<ThermoView>();
        view = ownView.get();
        document.AddView(view);
        frameRaw->InsertView(std::move(ownView));
        frameRaw->InitialUpdateFrame(&document, true);
        pane = new CAnalysisView(&window);
        layout->addWidget(pane, 2);
        window.show();
        QApplication::processEvents();
        sub->showMaximized();
        QApplication::processEvents();
        return true;
    }

    // The document outlives the window, whose view it holds.
    ThermoDoc document;
    QWidget window;
    ThermoView* view = nullptr;    // owned by the image window
    CAnalysisView* pane = nullptr; // owned by `window`
};

} // namespace tessaro::screenshot
