#pragma once
// A thermal image document with two spots, a line and an area (real objects, measured on a
// gradient image) for asking the office tag replacer arbitrary texts: ReplaceOrKeep checks that
// every text which is no %...% piece comes back unchanged and that the answer is a text. Used by
// the fuzz target and by the test that replays its corpus.
#include "analysis/AnaHistObj.h"
#include "analysis/AnaPointObj.h"
#include "analysis/AnaProfObj.h"
#include "analysis/AnalysisObjects.h"
#include "docobjects/AnaObjectOwnerThermoDoc.h"
#include "document/ThermoDoc.h"
#include "platform/norvaly/CPreMemoryImage.h"
#include "reports/CMsoTagReplacer.h"
#include "tests/common/TestImages.h"

#include <QString>

#include <cstdlib>
#include <memory>

namespace tessaro::test {

class MsoTagFixture
{
public:
    MsoTagFixture()
    {
        CThermoPtr image = GradientWithHotSpot(32, 24, 20, 10);
        image->SetFileName("fixture.irt");
        image->SetMessageText("fixture");
        document.ShowLiveImage(CPreloadImagePtr(CPreMemoryImage::Create(image)), 1);
        AnaObjectOwnerThermoDoc* owner = GetDocumentObjectOwner(document);
        Add(std::make_unique<AnaPointObj>(owner, -1, QPoint(3, 4)));
        Add(std::make_unique<AnaPointObj>(owner, -1, QPoint(20, 10)));
        Add(std::make_unique<AnaProfObj>(owner, -1, AnaProfObj::KindLine,
                                         std::vector<QPoint>{{1, 1}, {30, 20}}));
        Add(std::make_unique<AnaHistObj>(owner, -1, AnaHistObj::KindRect, QRect(4, 4, 10, 8)));
    }

    // The replacer's answer; aborts when a text that is no %...% piece was changed.
    QString ReplaceOrKeep(const QByteArray& bytes)
    {
        const QString text = QString::fromUtf8(bytes);
        const QString answer = CMsoTagReplacer::Instance().Replace(&document, text);
        const bool piece = text.size() >= 2 && text.startsWith(u'%') && text.endsWith(u'%');
        if (!piece && answer != text)
            std::abort();
        return answer;
    }

    ThermoDoc document;

private:
    void Add(std::unique_ptr<AnaObject> object)
    {
        AnaObject* raw = object.get();
        document.GetAnalysisObjects().Add(std::move(object));
        ObjectsUpdateArea all;
        all.full = true;
        document.UpdateObjects(all, {raw});
    }
};

} // namespace tessaro::test
