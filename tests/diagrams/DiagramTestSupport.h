/*
 * SetUp puts a live gradient image into the document before it asks for the object owner, since
 * AddLine and AddRect build their objects on that owner. Both go through Add, which hands the
 * object to the document and then runs a full update for it alone, so a test gets back an object
 * ready to be shown in a window.
 */
#pragma once
// A document with a temperature image (a horizontal gradient 20..40 °C with a hot spot) and the
// registry of diagram windows, for the diagram tests.
#include "analysis/AnaHistObj.h"
#include "analysis/AnaProfObj.h"
#include "analysis/AnalysisObjects.h"
#include "docobjects/AnaObjectOwnerThermoDoc.h"
#include "common/TestImages.h"
#include "diagrams/CPeDiagramFactory.h"
#include "diagrams/CPeDiagramWindow.h"
#include "document/ThermoDoc.h"
#include "platform/norvaly/CPreMemoryImage.h"

#include <gtest/gtest.h>

#include <memory>

namespace tessaro::test {

class DiagramDocumentTest : public ::testing::Test
{
protected:
    static constexpr int Width = 40;
    static constexpr int Height = 30;

    void SetUp() override
    {
        factory = std::make_unique<CPeDiagramFactory>();
        // Column x reads 20 + 20 * x / 39, so column 10 is about 25.13 and the last column 40.
        ShowImage(HorizontalGradient(20.0, 40.0, Width));
        owner = GetDocumentObjectOwner(document);
        ASSERT_NE(owner, nullptr);
    }
    // The loop runs over a copy of the window list, because deleting a window takes it out of the
    // factory's own list.
    void TearDown() override
    {
        // Windows go before the document they show.
        for (CPeDiagramWindow* window : std::deque<CPeDiagramWindow*>(factory->GetWindows()))
            delete window;
        document.GetAnalysisObjects().RemoveIf([](const AnaObject*) { return true; });
    }

    void ShowImage(const PixelValues& values)
    {
        CThermoPtr thermo = TemperatureImage(Width, Height, values, TemperatureArrays::SourceAndComputed);
        ASSERT_TRUE(document.ShowLiveImage(CPreloadImagePtr(CPreMemoryImage::Create(thermo)), 1));
    }

    template <class T>
    T* Add(std::unique_ptr<T> object)
    {
        // Taken before the move, which leaves object empty.
        T* raw = object.get();
        document.GetAnalysisObjects().Add(std::move(object));
        ObjectsUpdateArea all;
        all.full = true;
        document.UpdateObjects(all, {raw});
        return raw;
    }

    AnaProfObj* AddLine(QPoint from, QPoint to)
    {
        return Add(
            std::make_unique<AnaProfObj>(owner, -1, AnaProfObj::KindLine, std::vector<QPoint>{from, to}));
    }
    AnaHistObj* AddRect(const QRect& rect)
    {
        return Add(std::make_unique<AnaHistObj>(owner, -1, AnaHistObj::KindRect, rect));
    }

    std::unique_ptr<CPeDiagramFactory> factory;
    ThermoDoc document;
    AnaObjectOwnerThermoDoc* owner = nullptr;
};

} // namespace tessaro::test
