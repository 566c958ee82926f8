// The screenshot programs' one way to keep a picture: written as PNG through a save file, so a
// failed run leaves no half picture; what went wrong is said on stderr.
#pragma once

#include <QImage>
#include <QSaveFile>
#include <QString>
#include <QWidget>

#include <cstdio>

namespace tessaro::screenshot {

// Writes the picture to `path` as PNG; false, saying why on stderr, when it cannot.
inline bool SavePicture(const QImage& picture, const QString& path)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || !picture.save(&file, "PNG") || !file.commit()) {
        std::fprintf(stderr, "cannot save %s\n", qPrintable(path));
        return false;
    }
    return true;
}

// Writes the widget's picture as it is drawn now.
inline bool SavePicture(QWidget& widget, const QString& path)
{
    return SavePicture(widget.grab().toImage(), path);
}

inline bool SavePicture(QWidget& widget, const char* path)
{
    return SavePicture(widget, QString::fromLocal8Bit(path));
}

} // namespace tessaro::screenshot
