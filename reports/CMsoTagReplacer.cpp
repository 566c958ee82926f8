/*
 * Replaces a text that consists of one %tag% with a value from the thermal image, its measuring
 * objects or the note. Replace strips the percent signs and offers the tag to a fixed chain of
 * handlers, and the first that accepts it supplies the result. Image tags are compared whole,
 * while object tags are split into a family word, a quantity and an optional caption. A handler
 * that does not know the tag or has no value for it returns false, and when none accepts, the
 * caller gets its text back unchanged.
 */
#include "reports/CMsoTagReplacer.h"

#include "analysis/AnaObject.h"
#include "analysis/AnalysisObjects.h"
#include "app/CCoFrameWorkImpl.h"
#include "document/ThermoDoc.h"
#include "document/ThermoPicture.h"
#include "platform/dravune/CDateTime.h"
#include "platform/dravune/CDecimalByLocale.h"
#include "platform/norvaly/CThermo.h"
#include "platform/norvaly/TempUnitConv.h"
#include "platform/norvaly/ValueText.h"
#include "reports/CameraFields.h"
#include "reports/ReportFieldFormatting.h"

#include <functional>

namespace tessaro {

namespace {

bool IsTagSeparator(QChar c)
{
    return c == u'\t' || c == u' ' || c == u'(' || c == u')' || c == u'[' || c == u']' || c == u'_';
}

// The next token of `rest`: leading separators skipped, the token up to the next separator; the
// token and the separators after it leave `rest`.
QString NextTagToken(QString& rest)
{
    // For "SPOT_VALUE_P1" the first call returns "SPOT" and leaves "VALUE_P1", the next returns
    // "VALUE" and leaves "P1". When nothing is left the token is empty, which later counts as no
    // caption.
    qsizetype first = 0;
    while (first < rest.size() && IsTagSeparator(rest[first]))
        ++first;
    qsizetype end = first;
    while (end < rest.size() && !IsTagSeparator(rest[end]))
        ++end;
    const QString token = rest.mid(first, end - first);
    qsizetype next = end;
    while (next < rest.size() && IsTagSeparator(rest[next]))
        ++next;
    rest.remove(0, next);
    return token;
}

bool SameWord(const QString& a, const char* b)
{
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

QString Emissivity2S(double emissivity)
{
    return FormatString("%.2f", emissivity).toQString();
}

QString ObjectEmissivity(const AnaObject& object)
{
    double emissivity = 0.0;
    double ambient = 0.0;
    object.GetEmissivityAndAmbient(emissivity, ambient);
    return Emissivity2S(emissivity);
}

} // namespace

// Compares the tag as a whole instead of splitting it, because the underscore in names such as
// IMAGE_DATE would otherwise act as a separator.
class CMsoTagReplacer::trTVSInfo : public tr
{
public:
    bool Replace(ThermoDoc& document, const QString& tag, QString& result) const override
    {
        const CThermo* image = document.GetThermo();
        if (!image)
            return false;
        const CThermo& thermo = *image;
        if (SameWord(tag, "U"))
            result = TempUnitConv::Instance().GetUnitSymbol().toQString();
        else if (SameWord(tag, "CAMERA"))
            result = CameraFields::GetCameraName(thermo).toQString();
        else if (SameWord(tag, "IMAGE_FILENAME"))
            result = thermo.GetFileName().toQString();
        else if (SameWord(tag, "IMAGE_DATE") || SameWord(tag, "IMAGE_TIME")) {
            // An image without time stamp has no date to give: the tag stays as it is.
            if (!(thermo.GetFlags() & CThermo::FlagTimeStamp))
                return false;
            const CDateTime taken = CDateTime::FromQDateTime(thermo.LocalDateTime());
            result = (SameWord(tag, "IMAGE_DATE") ? taken.GetDateString(-1) : taken.GetTimeString(true))
                         .toQString();
        } else if (SameWord(tag, "IMAGE_EMIS"))
            result = Emissivity2S(thermo.GetEmissivity());
        else if (SameWord(tag, "IMAGE_AMBIENT"))
            result = T2S(&thermo, thermo.GetAmbient(), -1).toQString();
        else if (SameWord(tag, "IMAGE_SCALEMIN") || SameWord(tag, "IMAGE_SCALEMAX")) {
            double minimum = 0.0;
            double maximum = 0.0;
            const ThermoPicture* picture = document.GetPicture();
            // Without a picture or a valid scale range the tag stays as it is, so no zero limits
            // get into the report.
            if (!picture || !picture->GetPalScale().GetRangeMinMax(minimum, maximum))
                return false;
            result = T2S(&thermo, SameWord(tag, "IMAGE_SCALEMIN") ? minimum : maximum, -1).toQString();
        } else if (SameWord(tag, "IMAGE_MESSAGE"))
            result = thermo.GetMessageText().toQString();
        else
            // "IMAGE_SENSITIVITY" is not known either: the image library keeps no sensitivity with
            // an image, and a made-up number would be a wrong value in the user's document.
            return false;
        return true;
    }
};

// The objects of one family named by a caption.
class CMsoTagReplacer::trObject : public tr
{
protected:
    explicit trObject(bool (*isOfFamily)(const AnaObject*)) : m_isOfFamily(isOfFamily) {}

    // The first object of the family labelled `caption` (letter case ignored); else the family's
    // only object, or its first one when no caption is given; else none.
    const AnaObject* FindObjectByCaption(ThermoDoc& document, const QString& caption) const
    {
        const AnaObject* first = nullptr;
        int count = 0;
        const std::string label = caption.toStdString();
        for (const AnaObject* object : document.GetAnalysisObjects().GetObjects()) {
            if (!m_isOfFamily(object))
                continue;
            // A matching label wins at once, even if other objects of the family came before it.
            if (object->IsLabelText(label.c_str()))
                return object;
            if (!first)
                first = object;
            ++count;
        }
        // With a single area, an unknown caption still finds that area. With two areas an unknown
        // caption finds none, as the choice would be a guess, while an empty caption gives the
        // first. A family without objects gives null.
        return count == 1 || (count > 1 && caption.isEmpty()) ? first : nullptr;
    }

private:
    bool (*m_isOfFamily)(const AnaObject*);
};

// Knows only VALUE and EMIS; a tag such as SPOT_MAX is refused and stays in the text.
class CMsoTagReplacer::trSpot : public trObject
{
public:
    trSpot() : trObject(IsSpotObject) {}

    bool Replace(ThermoDoc& document, const QString& tag, QString& result) const override
    {
        QString rest = tag;
        if (!SameWord(NextTagToken(rest), "SPOT"))
            return false;
        const QString quantity = NextTagToken(rest);
        const bool value = SameWord(quantity, "VALUE");
        if (!value && !SameWord(quantity, "EMIS"))
            return false;
        const AnaObject* spot = FindObjectByCaption(document, NextTagToken(rest));
        if (!spot)
            return false;
        if (value) {
            // A spot's minimum, maximum and average are all its temperature.
            double minimum = 0.0;
            double maximum = 0.0;
            double average = 0.0;
            // Any of the three values would do here; the maximum is the one used.
            spot->GetMinMaxAvg(minimum, maximum, average);
            result = FormatObjectTemperature(maximum, *spot).toQString();
        } else
            result = ObjectEmissivity(*spot);
        return true;
    }
};

// Common part of the area and line tags: the derived class supplies the family test and the
// keyword, this one the quantities. "AREA_MAX_AR1" splits into the keyword AREA, the quantity MAX
// and the caption AR1, and gives the maximum of the area labelled AR1.
class CMsoTagReplacer::trMinMaxAvrEmis : public trObject
{
public:
    bool Replace(ThermoDoc& document, const QString& tag, QString& result) const override
    {
        QString rest = tag;
        if (!IsKeyword(NextTagToken(rest)))
            return false;
        const QString quantity = NextTagToken(rest);
        enum
        {
            Min,
            Max,
            Avg,
            Emis
        } which;
        if (SameWord(quantity, "MIN"))
            which = Min;
        else if (SameWord(quantity, "MAX"))
            which = Max;
        else if (SameWord(quantity, "AVG") || SameWord(quantity, "AVR"))
            which = Avg;
        else if (SameWord(quantity, "EMIS"))
            which = Emis;
        else
            return false;
        const AnaObject* object = FindObject(document, NextTagToken(rest));
        if (!object)
            return false;
        // Emissivity is answered first, as it needs no measured values.
        if (which == Emis) {
            result = ObjectEmissivity(*object);
            return true;
        }
        double minimum = 0.0;
        double maximum = 0.0;
        double average = 0.0;
        object->GetMinMaxAvg(minimum, maximum, average);
        const double value = which == Min ? minimum : which == Max ? maximum : average;
        result = FormatObjectTemperature(value, *object).toQString();
        return true;
    }

    virtual bool IsKeyword(const QString& token) const = 0;
    // Virtual, so a derived class can look up its object in another way; the area and line
    // handlers keep this one.
    virtual const AnaObject* FindObject(ThermoDoc& document, const QString& caption) const
    {
        return FindObjectByCaption(document, caption);
    }

protected:
    using trObject::trObject;
};

class CMsoTagReplacer::trArea : public trMinMaxAvrEmis
{
public:
    trArea() : trMinMaxAvrEmis(IsAreaObject) {}
    bool IsKeyword(const QString& token) const override { return SameWord(token, "AREA"); }
};

class CMsoTagReplacer::trLine : public trMinMaxAvrEmis
{
public:
    trLine() : trMinMaxAvrEmis(IsLineObject) {}
    bool IsKeyword(const QString& token) const override { return SameWord(token, "LINE"); }
};

class CMsoTagReplacer::trNote : public tr
{
public:
    // Keeps a pointer to the replacer's source rather than a copy, so a source set after
    // construction is used too. The pointed-to member must outlive this handler.
    explicit trNote(const NoteSource* source) : m_source(source) {}

    bool Replace(ThermoDoc&, const QString& tag, QString& result) const override
    {
        if (!SameWord(tag, "NOTE"))
            return false;
        // Without a source the tag is still accepted and replaced by an empty text, unlike the
        // tags of absent objects, which stay visible.
        result = *m_source ? (*m_source)() : QString();
        return true;
    }

private:
    const NoteSource* m_source;
};

CMsoTagReplacer& CMsoTagReplacer::Instance()
{
    static CMsoTagReplacer replacer;
    return replacer;
}

CMsoTagReplacer::CMsoTagReplacer()
{
    // No two handlers accept the same tag, so their order does not change a result. A new handler
    // should keep to that or be placed with care, since the first match wins.
    m_handlers.push_back(std::make_unique<trTVSInfo>());
    m_handlers.push_back(std::make_unique<trSpot>());
    m_handlers.push_back(std::make_unique<trArea>());
    m_handlers.push_back(std::make_unique<trLine>());
    m_handlers.push_back(std::make_unique<trNote>(&m_noteSource));
}

CMsoTagReplacer::~CMsoTagReplacer() = default;

QString CMsoTagReplacer::Replace(const QString& text) const
{
    return Replace(GetThermoDocInstance(), text);
}

QString CMsoTagReplacer::Replace(ThermoDoc* document, const QString& text) const
{
    // The whole text must be one tag: "%U%" is replaced, "Max %U%" is not. The length test is
    // needed because a lone "%" both starts and ends with the sign.
    if (!document || text.size() < 2 || !text.startsWith(u'%') || !text.endsWith(u'%'))
        return text;
    // Blanks inside the signs are allowed, so "% U %" is read as "U".
    const QString tag = text.mid(1, text.size() - 2).trimmed();
    // Numbers are written with a decimal point, as the image library formats them for files.
    const CDecimalByLocale numbers(false);
    QString result;
    for (const std::unique_ptr<tr>& handler : m_handlers)
        if (handler->Replace(*document, tag, result))
            return result;
    // Returns the original text with its percent signs and blanks, not the trimmed tag.
    return text;
}

void InstallOfficeTagReplacer()
{
    // The function given here returns a text in every case, never an empty optional; for an
    // unknown tag that is the tag itself.
    CCoFrameWorkImpl::SetTagReplacer([](const QString& tag) -> std::optional<QString> {
        return CMsoTagReplacer::Instance().Replace(tag);
    });
}

} // namespace tessaro
