#pragma once
// The Qt objects behind the layer's bitmaps and printers.
#include <QtGui/QImage>
#include <QtGui/QPageLayout>

#include <memory>
#include <string>

#include "dvpaint/DvPaint.h"
#include "dvpaint/DvPrinter.h"

class QPrinter;

namespace dvp {

struct DvImage::Impl {
    QImage image;
};

struct DvPrinter::Impl {
    Impl();
    ~Impl();
    std::unique_ptr<QPrinter> owned;
    QPrinter* printer = nullptr; // owned's, or a preview's
    bool preview = false;
    std::string outputFile;

    // The page layout and resolution a job of the printer draws with.
    QPageLayout Layout() const;
    int Dpi() const;
    // The paper size's name for the print system ("A4", "Custom.WxHmm").
    std::string MediaName() const;
};

namespace detail {

// Hands a finished PDF file to the system printer; false with the print
// system's reason when it refused the job.
bool SubmitToPrintSystem(const std::string& printer, const std::string& file,
                         const std::string& title, int copies, const std::string& media,
                         std::string* why);

} // namespace detail

} // namespace dvp
