#include "dvui/DvPrint.h"

#include <QtCore/QTimer>
#include <QtGui/QPageSize>
#include <QtGui/QPainter>
#include <QtPrintSupport/QPrintDialog>
#include <QtPrintSupport/QPrintPreviewDialog>
#include <QtPrintSupport/QPrintPreviewWidget>
#include <QtPrintSupport/QPrinter>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QGraphicsItem>
#include <QtWidgets/QGraphicsScene>
#include <QtWidgets/QGraphicsView>
#include <QtWidgets/QRadioButton>

#include <algorithm>
#include <cmath>
#include <vector>

#include "dvpaint/DvPaintQt.h"
#include "dvplatform/DvMessageBox.h"

#include "dvui/DvApp.h"
#include "dvui/DvQt.h"

namespace dvui {

namespace {

DvPrintDialogHook& PrintHook() {
    static DvPrintDialogHook hook;
    return hook;
}

DvPageSetupHook& SetupHook() {
    static DvPageSetupHook hook;
    return hook;
}

DvPrintPreviewHook& PreviewHook() {
    static DvPrintPreviewHook hook;
    return hook;
}

// The preview widget's pages: items of its scene, each the paper with a
// border of a 25th of its longer side around it (and a shadow in it).
class PreviewPages : public DvPreviewPages {
public:
    PreviewPages(QPrintPreviewDialog& dialog, QPrintPreviewWidget& widget, QPrinter& printer)
        : dialog_(dialog), widget_(widget), printer_(printer) {}

    int PageCount() const override { return widget_.pageCount(); }

    std::unique_ptr<dvp::DvImage> RenderPage(int index, int width) const override {
        std::vector<QGraphicsItem*> pages = Pages();
        if (index < 0 || index >= int(pages.size()) || width < 1)
            return nullptr;
        QGraphicsItem* item = pages[std::size_t(index)];
        const QRectF paper = Paper(item->boundingRect());
        if (paper.width() <= 0)
            return nullptr;
        const int height = std::max(1, int(std::lround(width * paper.height() / paper.width())));
        auto image = std::make_unique<dvp::DvImage>(width, height);
        QImage& target = dvp::DvQImage(*image);
        target.fill(Qt::white);
        QPainter p(&target);
        item->scene()->render(&p, QRectF(0, 0, width, height), item->mapRectToScene(paper),
                              Qt::IgnoreAspectRatio);
        return image;
    }

    bool Landscape() const override {
        return printer_.pageLayout().orientation() == QPageLayout::Landscape;
    }

    void SetLandscape(bool landscape) override {
        if (landscape)
            widget_.setLandscapeOrientation();
        else
            widget_.setPortraitOrientation();
        widget_.updatePreview();
    }

    void Close() override { dialog_.reject(); }

private:
    std::vector<QGraphicsItem*> Pages() const {
        std::vector<QGraphicsItem*> items;
        if (auto* view = widget_.findChild<QGraphicsView*>())
            if (QGraphicsScene* scene = view->scene())
                for (QGraphicsItem* item : scene->items())
                    if (!item->parentItem())
                        items.push_back(item);
        std::sort(items.begin(), items.end(), [](QGraphicsItem* a, QGraphicsItem* b) {
            const QPointF pa = a->scenePos(), pb = b->scenePos();
            return pa.y() != pb.y() ? pa.y() < pb.y() : pa.x() < pb.x();
        });
        return items;
    }

    // The paper inside an item's bounds: the border is the paper's longer
    // side divided by 25, in whole units.
    static QRectF Paper(const QRectF& bounds) {
        const double outer = std::max(bounds.width(), bounds.height());
        double border = std::floor(outer / 27.0);
        for (int i = 0; i < 4; ++i)
            border = std::floor((outer - 2 * border) / 25.0);
        return bounds.adjusted(border, border, -border, -border);
    }

    QPrintPreviewDialog& dialog_;
    QPrintPreviewWidget& widget_;
    QPrinter& printer_;
};

} // namespace

void DvSetPrintDialogHook(DvPrintDialogHook hook) {
    PrintHook() = std::move(hook);
}

void DvSetPageSetupHook(DvPageSetupHook hook) {
    SetupHook() = std::move(hook);
}

void DvSetPrintPreviewHook(DvPrintPreviewHook hook) {
    PreviewHook() = std::move(hook);
}

int DvPrintDialog(DvWnd* parent, dvp::DvPrinter& printer, DvPrintDlgData& data,
                  const char* suggestedFile) {
    if (DvPrintDialogHook hook = PrintHook())
        return hook(printer, data);
    QPrinter* q = dvp::DvQPrinter(printer);
    if (DvIsHeadless() || !q)
        return dvp::IDCANCEL;
    if (printer.IsPdf())
        q->setOutputFileName(QString::fromStdString(printer.OutputFile().empty()
                                                        ? (suggestedFile ? suggestedFile : "")
                                                        : printer.OutputFile()));
    q->setCopyCount(std::max(1, data.copies));
    QPrintDialog dialog(q, DvFrameWidget(parent));
    // The PDF printer is one of the printers here, so printing to a file is
    // always offered.
    QAbstractPrintDialog::PrintDialogOptions options = QAbstractPrintDialog::PrintToFile |
                                                       QAbstractPrintDialog::PrintShowPageSize |
                                                       QAbstractPrintDialog::PrintCollateCopies;
    if (!(data.flags & PD_NOSELECTION))
        options |= QAbstractPrintDialog::PrintSelection;
    if (!(data.flags & PD_NOPAGENUMS))
        options |= QAbstractPrintDialog::PrintPageRange;
    dialog.setOptions(options);
    dialog.setMinMax(data.minPage, std::max(data.minPage, data.maxPage));
    if (!(data.flags & PD_NOPAGENUMS) && data.fromPage >= data.minPage &&
        data.toPage >= data.fromPage)
        q->setFromTo(data.fromPage, data.toPage);
    if (data.flags & PD_SELECTION)
        dialog.setPrintRange(QAbstractPrintDialog::Selection);
    else if (data.flags & PD_PAGENUMS)
        dialog.setPrintRange(QAbstractPrintDialog::PageRange);
    else
        dialog.setPrintRange(QAbstractPrintDialog::AllPages);
    if (dialog.exec() != QDialog::Accepted)
        return dvp::IDCANCEL;
    data.flags &= ~(PD_SELECTION | PD_PAGENUMS);
    if (dialog.printRange() == QAbstractPrintDialog::Selection) {
        data.flags |= PD_SELECTION;
    } else if (dialog.printRange() == QAbstractPrintDialog::PageRange) {
        data.flags |= PD_PAGENUMS;
        data.fromPage = q->fromPage();
        data.toPage = q->toPage();
    }
    data.copies = q->copyCount();
    dvp::DvPrinterChanged(printer);
    return dvp::IDOK;
}

int DvPageSetupDialog(DvWnd* parent, dvp::DvPrinter& printer) {
    if (DvPageSetupHook hook = SetupHook())
        return hook(printer);
    if (DvIsHeadless())
        return dvp::IDCANCEL;
    // Qt's own page set-up serves system printers only; this one serves the
    // PDF printer too: the printer, its paper and the orientation.
    QDialog dialog(DvFrameWidget(parent));
    dialog.setWindowTitle(QStringLiteral("Print Setup"));
    auto* form = new QFormLayout(&dialog);
    auto* printers = new QComboBox(&dialog);
    printers->addItem(QStringLiteral("PDF file"), QString());
    for (const std::string& name : dvp::DvPrinter::SystemPrinters())
        printers->addItem(QString::fromStdString(name), QString::fromStdString(name));
    printers->setCurrentIndex(
        std::max(0, printers->findData(QString::fromStdString(printer.PrinterName()))));
    form->addRow(QStringLiteral("Printer"), printers);
    const QPageSize::PageSizeId kPapers[] = {
        QPageSize::A3,     QPageSize::A4,        QPageSize::A5,    QPageSize::B4,
        QPageSize::B5,     QPageSize::Letter,    QPageSize::Legal, QPageSize::Tabloid,
        QPageSize::Ledger, QPageSize::Executive, QPageSize::Folio, QPageSize::Statement};
    auto* papers = new QComboBox(&dialog);
    double w = 0, h = 0;
    printer.GetPaper(&w, &h);
    const QPageSize current(QSizeF(w, h), QPageSize::Millimeter, QString(), QPageSize::FuzzyMatch);
    for (QPageSize::PageSizeId id : kPapers) {
        papers->addItem(QPageSize::name(id), int(id));
        if (id == current.id())
            papers->setCurrentIndex(papers->count() - 1);
    }
    form->addRow(QStringLiteral("Paper"), papers);
    auto* portrait = new QRadioButton(QStringLiteral("Portrait"), &dialog);
    auto* landscape = new QRadioButton(QStringLiteral("Landscape"), &dialog);
    (printer.IsLandscape() ? landscape : portrait)->setChecked(true);
    form->addRow(QStringLiteral("Orientation"), portrait);
    form->addRow(QString(), landscape);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    form->addRow(buttons);
    if (dialog.exec() != QDialog::Accepted)
        return dvp::IDCANCEL;
    const std::string name = printers->currentData().toString().toStdString();
    if (name.empty() || !printer.SelectPrinter(name))
        printer.SelectPdf();
    const QSizeF size =
        QPageSize(QPageSize::PageSizeId(papers->currentData().toInt())).size(QPageSize::Millimeter);
    printer.SetPaper(size.width(), size.height());
    printer.SetLandscape(landscape->isChecked());
    return dvp::IDOK;
}

void DvPrintPreview(DvWnd* parent, dvp::DvPrinter& printer,
                    const std::function<void(dvp::DvPrinter& preview)>& paint) {
    QPrinter* q = dvp::DvQPrinter(printer);
    DvPrintPreviewHook hook = PreviewHook();
    if (!q || (DvIsHeadless() && !hook))
        return;
    QPrintPreviewDialog dialog(q, DvFrameWidget(parent));
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, [&paint](QPrinter* shown) {
        if (!shown)
            return;
        std::unique_ptr<dvp::DvPrinter> preview = dvp::DvPreviewPrinter(*shown);
        paint(*preview);
    });
    auto* widget = dialog.findChild<QPrintPreviewWidget*>();
    if (hook && widget) {
        QTimer::singleShot(0, &dialog, [&] {
            PreviewPages pages(dialog, *widget, *q);
            hook(pages);
            dialog.reject();
        });
    }
    dialog.exec();
}

} // namespace dvui
