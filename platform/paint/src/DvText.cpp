// Text: the viewer's code pages, fonts, text output and the system font's
// glyphs.
#include "dvpaint/DvPaint.h"

#include <QtGui/QFont>
#include <QtGui/QFontMetrics>
#include <QtGui/QImage>
#include <QtGui/QPainter>

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <string>

#include "DvPaintPrivate.h"

namespace dvp {

using detail::Decode;
using detail::SystemFont;
using detail::ToQColor;

namespace detail {

QString Decode(const char* text, int length, int charSet) {
    const std::u32string s = DvDecodeText(text, length, charSet);
    return QString::fromUcs4(s.data(), qsizetype(s.size()));
}

namespace {

const char* kDefaultFace = "DejaVu Sans";

} // namespace

QFont MakeFont(const DvLogFont& lf) {
    QFont f(lf.lfFaceName[0] ? QString::fromLatin1(lf.lfFaceName) : QString(kDefaultFace));
    f.setStyleStrategy(QFont::NoAntialias);
    int height = lf.lfHeight;
    if (height == 0)
        height = -13;
    if (height < 0) {
        f.setPixelSize(std::max(1, -height));
    } else {
        // A cell height: scale the em so that ascent plus descent matches it.
        f.setPixelSize(std::max(1, height));
        QFontMetricsF m(f);
        double cell = m.ascent() + m.descent();
        if (cell > 0)
            f.setPixelSize(std::max(1, int(std::lround(height * height / cell))));
    }
    if (lf.lfWeight > 0)
        f.setWeight(QFont::Weight(std::clamp(int(lf.lfWeight), 100, 900)));
    f.setItalic(lf.lfItalic != 0);
    f.setUnderline(lf.lfUnderline != 0);
    f.setStrikeOut(lf.lfStrikeOut != 0);
    if (lf.lfWidth > 0) {
        QFontMetricsF m(f);
        double natural = m.averageCharWidth();
        if (natural > 0)
            f.setStretch(std::clamp(int(std::lround(100.0 * lf.lfWidth / natural)), 1, 4000));
    }
    return f;
}

QFont SystemFont() {
    QFont f(kDefaultFace);
    f.setPixelSize(13);
    f.setStyleStrategy(QFont::NoAntialias);
    return f;
}

} // namespace detail

QFont DvDC::Impl::CurrentFont() const {
    if (!font)
        return SystemFont();
    if (!font->impl) {
        font->impl = std::make_unique<DvFont::Impl>();
        font->impl->font = detail::MakeFont(font->log);
    }
    return font->impl->font;
}

void DvDC::TextOut(int x, int y, const char* text, int length) {
    Impl& d = *impl_;
    if (!d.Active() || !text || length <= 0 || !DvPaintInit())
        return;
    QString s = Decode(text, length, d.CharSet());
    QFont f = d.CurrentFont();
    QFontMetrics m(f);
    d.painter.save();
    d.painter.setFont(f);
    d.painter.setPen(QPen(ToQColor(d.textColor)));
    d.painter.translate(x, y);
    if (d.font && d.font->log.lfEscapement != 0)
        d.painter.rotate(-d.font->log.lfEscapement / 10.0);
    if (d.bkMode == DV_OPAQUE)
        d.painter.fillRect(QRect(0, 0, m.horizontalAdvance(s), m.height()), ToQColor(d.bkColor));
    d.painter.setBackgroundMode(Qt::TransparentMode);
    d.painter.drawText(QPoint(0, m.ascent()), s);
    d.painter.restore();
}

void DvDC::GetTextExtent(const char* text, int length, int* width, int* height) {
    int w = 0, h = 0;
    if (DvPaintInit()) {
        QFontMetrics m(impl_->CurrentFont());
        w = m.horizontalAdvance(Decode(text, length, impl_->CharSet()));
        h = m.height();
    }
    if (width)
        *width = w;
    if (height)
        *height = h;
}

int DvDC::DrawText(const char* text, int length, int left, int top, int right, int bottom,
                   unsigned format) {
    Impl& d = *impl_;
    if (!d.Active() || !text || !DvPaintInit())
        return 0;
    if (length < 0)
        length = int(std::strlen(text));
    QString s = Decode(text, length, d.CharSet());
    s.remove(QChar('\r'));
    QStringList lines;
    if (format & DV_DT_SINGLELINE)
        lines << s.replace(QChar('\n'), QChar(' '));
    else
        lines = s.split(QChar('\n'));
    QFont f = d.CurrentFont();
    QFontMetrics m(f);
    const int lineHeight = m.height();
    int y = top;
    if (format & DV_DT_SINGLELINE) {
        if (format & DV_DT_VCENTER)
            y = top + (bottom - top - lineHeight) / 2;
        else if (format & DV_DT_BOTTOM)
            y = bottom - lineHeight;
    }
    d.painter.save();
    if (!(format & DV_DT_NOCLIP))
        d.painter.setClipRect(QRect(left, top, right - left, bottom - top), Qt::IntersectClip);
    d.painter.setFont(f);
    d.painter.setPen(QPen(ToQColor(d.textColor)));
    d.painter.setBackgroundMode(Qt::TransparentMode);
    for (const QString& line : lines) {
        const int w = m.horizontalAdvance(line);
        int x = left;
        if (format & DV_DT_CENTER)
            x = left + (right - left - w) / 2;
        else if (format & DV_DT_RIGHT)
            x = right - w;
        if (d.bkMode == DV_OPAQUE)
            d.painter.fillRect(QRect(x, y, w, lineHeight), ToQColor(d.bkColor));
        d.painter.drawText(QPoint(x, y + m.ascent()), line);
        y += lineHeight;
    }
    d.painter.restore();
    return lineHeight * int(lines.size());
}

namespace {

// The bytes in the encoding through iconv, as code points: false when
// iconv has no such encoding, and without skip when a byte cannot be read
// (with skip it reads as '?').
bool Convert(const char* text, int length, const char* encoding, bool skip, std::u32string* out) {
    iconv_t cd = iconv_open("UTF-32LE", encoding);
    if (cd == reinterpret_cast<iconv_t>(-1))
        return false;
    std::string buffer(std::size_t(length) * 4 + 4, '\0');
    char* in = const_cast<char*>(text);
    std::size_t inLeft = std::size_t(length);
    char* o = buffer.data();
    std::size_t outLeft = buffer.size();
    bool read = true;
    while (inLeft > 0) {
        if (iconv(cd, &in, &inLeft, &o, &outLeft) != std::size_t(-1))
            break;
        if (!skip || (errno != EILSEQ && errno != EINVAL)) {
            read = skip;
            break;
        }
        ++in;
        --inLeft;
        if (outLeft >= 4) {
            std::memcpy(o, "?\0\0\0", 4);
            o += 4;
            outLeft -= 4;
        }
    }
    iconv_close(cd);
    if (!read)
        return false;
    const auto* b = reinterpret_cast<const unsigned char*>(buffer.data());
    for (std::size_t i = 0; i + 4 <= std::size_t(o - buffer.data()); i += 4)
        out->push_back(char32_t(b[i]) | char32_t(b[i + 1]) << 8 | char32_t(b[i + 2]) << 16 |
                       char32_t(b[i + 3]) << 24);
    return true;
}

} // namespace

std::u32string DvDecodeText(const char* text, int length, int charSet) {
    std::u32string out;
    if (!text || length <= 0)
        return out;
    if ((charSet == 129 || charSet == 130) &&
        Convert(text, length, charSet == 129 ? "CP949" : "JOHAB", true, &out))
        return out;
    out.clear();
    if (Convert(text, length, "UTF-8", false, &out))
        return out;
    out.clear();
    for (int i = 0; i < length; ++i)
        out.push_back(char32_t(static_cast<unsigned char>(text[i])));
    return out;
}

bool DvSystemGlyph(unsigned char character, DvGlyphBitmap* out) {
    if (!out || !DvPaintInit())
        return false;
    QFont f = SystemFont();
    QFontMetrics m(f);
    QString s = QString(QChar(char16_t(character)));
    int advance = m.horizontalAdvance(s);
    int w = std::max(1, advance);
    int h = std::max(1, m.height());
    QImage img(w, h, QImage::Format_Grayscale8);
    img.fill(0);
    if (character >= 32) {
        QPainter p(&img);
        p.setFont(f);
        p.setPen(Qt::white);
        p.drawText(QPoint(0, m.ascent()), s);
    }
    int rowBytes = (w + 7) / 8;
    out->width = w;
    out->height = h;
    out->xOrigin = 0;
    out->yOrigin = float(m.descent());
    out->advance = float(advance);
    out->bits = std::make_unique<std::uint8_t[]>(std::size_t(rowBytes) * h);
    std::fill_n(out->bits.get(), std::size_t(rowBytes) * h, std::uint8_t(0));
    for (int y = 0; y < h; ++y) {
        const uchar* src = img.constScanLine(h - 1 - y);
        std::uint8_t* dst = out->bits.get() + std::size_t(y) * rowBytes;
        for (int x = 0; x < w; ++x)
            if (src[x] >= 128)
                dst[x / 8] |= std::uint8_t(0x80 >> (x % 8));
    }
    return true;
}

} // namespace dvp
