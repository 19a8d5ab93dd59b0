#include "dvpaint/DvClipboard.h"

#include <QtCore/QBuffer>
#include <QtCore/QMimeData>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>

namespace dvp {

bool DvClipboardPicture(std::vector<std::uint8_t>& png, std::string* why) {
    png.clear();
    auto fail = [&](const char* reason) {
        if (why)
            *why = reason;
        return false;
    };
    // The clipboard belongs to a running application; none is made here.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return fail("no clipboard: the program runs without a display");
    QClipboard* clipboard = QGuiApplication::clipboard();
    const QMimeData* data = clipboard ? clipboard->mimeData() : nullptr;
    if (!data || !data->hasImage())
        return fail("the clipboard holds no picture");
    const QImage image = qvariant_cast<QImage>(data->imageData());
    if (image.isNull())
        return fail("the clipboard holds no picture");
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG"))
        return fail("the clipboard's picture could not be encoded");
    png.assign(bytes.begin(), bytes.end());
    return true;
}

} // namespace dvp
