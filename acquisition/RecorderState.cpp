/*
 * Maps a recorder state number to the text and the two colours of the status pane, through two
 * independent switches that keep no state. A number outside the cases takes each function's
 * default: 5, for example, reads "Stopped" on button colours.
 */
#include "acquisition/RecorderState.h"

#include "app/SharedHelpers.h"

#include <QGuiApplication>
#include <QPalette>

namespace tessaro {

CString GetRecorderStateText(int state)
{
    switch (state) {
    case RecorderStateStarted:
    case RecorderStateArmed:
        return TranslateText("TA001900", "Waiting");
    case RecorderStateRecording:
        return TranslateText("TA001901", "Recording");
    case RecorderStateFramesAfter:
        return TranslateText("TA001902", "Recording P.S.");
    case RecorderStateError:
        return TranslateText("L0119", "Error");
    default:
        return TranslateText("L0121", "Stopped");
    }
}

void GetRecorderStateColours(int state, QColor& text, QColor& background)
{
    switch (state) {
    case RecorderStateArmed:
        text = Qt::white;
        background = QColor(82, 125, 117);
        return;
    case RecorderStateRecording:
    case RecorderStateFramesAfter:
        text = Qt::white;
        background = QColor(89, 89, 171);
        return;
    case RecorderStateError:
        text = Qt::white;
        background = QColor(193, 64, 64);
        return;
    // RecorderStateStarted lands here too, so only its colours tell it from an armed recorder,
    // whose text is the same.
    default: {
        const QPalette palette = QGuiApplication::palette();
        text = palette.color(QPalette::ButtonText);
        background = palette.color(QPalette::Button);
        return;
    }
    }
}

} // namespace tessaro
