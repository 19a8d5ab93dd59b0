#include "dvpaint/DvImageFile.h"

#include <QtGui/QImage>
#include <QtGui/QImageWriter>

#include <cmath>

#include "DvPaintPrivate.h"
#include "dvpaint/DvPaint.h"

namespace dvp {

bool DvSaveImageFile(const DvImage& image, const char* path, const char* format, int dotsPerInch,
                     int quality, std::string* why) {
    auto fail = [&](const std::string& text) {
        if (why)
            *why = text;
        return false;
    };
    if (!path || !*path || !format)
        return fail("no file is named");
    QImage picture = image.impl->image.convertToFormat(QImage::Format_RGB32);
    if (dotsPerInch > 0) {
        const int perMetre = static_cast<int>(std::lround(dotsPerInch / 0.0254));
        picture.setDotsPerMeterX(perMetre);
        picture.setDotsPerMeterY(perMetre);
    }
    QImageWriter writer(QString::fromLocal8Bit(path), QByteArray(format));
    if (!writer.canWrite())
        return fail(writer.errorString().toStdString());
    if (quality >= 0)
        writer.setQuality(quality);
    if (!writer.write(picture))
        return fail(writer.errorString().toStdString());
    return true;
}

} // namespace dvp
