// The web page and PDF views, and the office conversion.
#include "dvbrowser/DvBrowser.h"

#include <QtCore/QDir>
#include <QtCore/QEventLoop>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>
#include <QtCore/QTimer>
#include <QtCore/QUrl>
#include <QtGui/QPainter>
#include <QtPdf/QPdfDocument>
#include <QtPdfWidgets/QPdfView>
#include <QtPdf/QPdfPageNavigator>
#include <QtPrintSupport/QPrintDialog>
#include <QtPrintSupport/QPrintPreviewDialog>
#include <QtPrintSupport/QPrinter>
#include <QtWebEngineCore/QWebEngineHistory>
#include <QtWebEngineCore/QWebEnginePage>
#include <QtWebEngineCore/QWebEngineProfile>
#include <QtWebEngineCore/QWebEngineSettings>
#include <QtWebEngineCore/QWebEngineUrlRequestInterceptor>
#include <QtWebEngineWidgets/QWebEngineView>
#include <QtWidgets/QApplication>

#include <cmath>
#include <cstdio>
#include <unistd.h>

namespace dvb {

namespace {

// Runs events until done() holds or ms passed.
template <class Done> bool RunUntil(Done done, int ms) {
    if (done())
        return true;
    QEventLoop loop;
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    limit.start(ms);
    poll.start(20);
    loop.exec();
    return done();
}

// The user turned the engine's sandbox off.
bool SandboxTurnedOff() {
    const QByteArray off = qgetenv("QTWEBENGINE_DISABLE_SANDBOX");
    return (!off.isEmpty() && off != "0") ||
           qgetenv("QTWEBENGINE_CHROMIUM_FLAGS").contains("--no-sandbox");
}

// Only local files (and the page's own data) are loaded.
class LocalOnly : public QWebEngineUrlRequestInterceptor {
public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;
    void interceptRequest(QWebEngineUrlRequestInfo& info) override {
        const QString scheme = info.requestUrl().scheme();
        if (scheme != QLatin1String("file") && scheme != QLatin1String("data"))
            info.block(true);
    }
};

class HtmlView final : public DvDocumentView {
public:
    HtmlView(QWidget* parent, const QString& path) {
        // Off the record: no cache, cookies or history on disk.
        profile_ = new QWebEngineProfile(static_cast<QObject*>(nullptr));
        interceptor_ = new LocalOnly(profile_);
        profile_->setUrlRequestInterceptor(interceptor_);
        view_ = new QWebEngineView(parent);
        page_ = new QWebEnginePage(profile_, view_);
        QWebEngineSettings* s = page_->settings();
        s->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
        s->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
        s->setAttribute(QWebEngineSettings::PluginsEnabled, false);
        s->setAttribute(QWebEngineSettings::AutoLoadIconsForPage, false);
        view_->setPage(page_);
        QObject::connect(page_, &QWebEnginePage::loadStarted, [this] { loading_ = true; });
        QObject::connect(page_, &QWebEnginePage::loadFinished, [this](bool ok) {
            loading_ = false;
            loaded_ = ok;
        });
        QObject::connect(page_, &QWebEnginePage::pdfPrintingFinished,
                         [this](const QString&, bool ok) { printed_ = ok ? 1 : -1; });
        loading_ = true;
        view_->load(QUrl::fromLocalFile(path));
        view_->show();
    }
    ~HtmlView() override {
        // The page goes before its profile.
        delete view_;
        delete profile_;
    }
    void* Window() const override { return view_; }
    void Resize(int w, int h) override {
        view_->setGeometry(0, 0, w, h);
        view_->show();
    }
    void FitParent() override {
        if (QWidget* p = view_->parentWidget())
            Resize(p->width(), p->height());
    }
    bool Back() override {
        if (!page_->history()->canGoBack())
            return false;
        loading_ = true;
        page_->history()->back();
        return true;
    }
    bool Forward() override {
        if (!page_->history()->canGoForward())
            return false;
        loading_ = true;
        page_->history()->forward();
        return true;
    }
    bool WaitLoaded(int ms) override {
        return RunUntil([this] { return !loading_; }, ms) && loaded_;
    }
    int PageCount() const override { return 1; }
    int CurrentPage() const override { return 1; }
    std::string Title() const override { return page_->title().toStdString(); }
    std::string Url() const { return page_->url().toLocalFile().toStdString(); }
    void Print(bool preview) override {
        QPrinter printer;
        auto printOn = [this](QPrinter* p) {
            bool done = false;
            QObject::connect(
                view_, &QWebEngineView::printFinished, view_, [&done](bool) { done = true; },
                Qt::SingleShotConnection);
            view_->print(p);
            RunUntil([&] { return done; }, 120000);
        };
        if (preview) {
            QPrintPreviewDialog dialog(&printer, view_);
            QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, printOn);
            dialog.exec();
        } else {
            QPrintDialog dialog(&printer, view_);
            if (dialog.exec() == QDialog::Accepted)
                printOn(&printer);
        }
    }
    bool PrintToPdf(const std::string& file, int ms) override {
        printed_ = 0;
        page_->printToPdf(QString::fromStdString(file));
        return RunUntil([this] { return printed_ != 0; }, ms) && printed_ == 1;
    }
    bool SavePicture(const std::string& png) override {
        // The engine paints on its own time: the picture is taken once two
        // looks a while apart agree.
        QImage last;
        QImage now;
        for (int look = 0; look < 100; ++look) {
            RunUntil([] { return false; }, 100);
            now = view_->grab().toImage();
            if (look >= 2 && now == last)
                break;
            last = now;
        }
        return !now.isNull() && now.save(QString::fromStdString(png), "PNG");
    }

private:
    QWebEngineProfile* profile_ = nullptr;
    LocalOnly* interceptor_ = nullptr;
    QWebEngineView* view_ = nullptr;
    QWebEnginePage* page_ = nullptr;
    bool loading_ = false;
    bool loaded_ = false;
    int printed_ = 0;
};

class PdfView final : public DvDocumentView {
public:
    PdfView(QWidget* parent, QPdfDocument* doc) : doc_(doc) {
        view_ = new QPdfView(parent);
        view_->setDocument(doc_);
        view_->setPageMode(QPdfView::PageMode::SinglePage);
        view_->setZoomMode(QPdfView::ZoomMode::FitInView);
        view_->show();
    }
    ~PdfView() override {
        delete view_;
        delete doc_;
    }
    void* Window() const override { return view_; }
    void Resize(int w, int h) override {
        view_->setGeometry(0, 0, w, h);
        view_->show();
    }
    void FitParent() override {
        if (QWidget* p = view_->parentWidget())
            Resize(p->width(), p->height());
    }
    bool Back() override { return Go(CurrentPage() - 1); }
    bool Forward() override { return Go(CurrentPage() + 1); }
    bool WaitLoaded(int) override { return doc_->status() == QPdfDocument::Status::Ready; }
    int PageCount() const override { return doc_->pageCount(); }
    int CurrentPage() const override { return view_->pageNavigator()->currentPage() + 1; }
    std::string Title() const override {
        return doc_->metaData(QPdfDocument::MetaDataField::Title).toString().toStdString();
    }
    void Print(bool preview) override {
        QPrinter printer;
        if (preview) {
            QPrintPreviewDialog dialog(&printer, view_);
            QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested,
                             [this](QPrinter* p) { PrintOn(*p); });
            dialog.exec();
        } else {
            QPrintDialog dialog(&printer, view_);
            if (dialog.exec() == QDialog::Accepted)
                PrintOn(printer);
        }
    }
    bool PrintToPdf(const std::string& file, int) override {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(file));
        return PrintOn(printer) && QFileInfo(QString::fromStdString(file)).size() > 0;
    }
    bool SavePicture(const std::string& png) override {
        // The current page fitted into the window, as the view shows it.
        QSizeF size = doc_->pagePointSize(CurrentPage() - 1);
        if (size.isEmpty())
            return false;
        // A window never shown: the page at twice its size in points, but
        // never more pixels than a picture of the viewer holds (a file's
        // page may claim any size).
        QSize window = view_->size();
        if (window.isEmpty()) {
            QSizeF twice = size * 2;
            constexpr double kMostPixels = 64.0 * 1024 * 1024, kMostSide = 32768;
            const double area = twice.width() * twice.height();
            if (area > kMostPixels)
                twice *= std::sqrt(kMostPixels / area);
            if (twice.width() > kMostSide || twice.height() > kMostSide)
                twice.scale(kMostSide, kMostSide, Qt::KeepAspectRatio);
            window = twice.toSize();
            if (window.isEmpty())
                return false;
        }
        size.scale(QSizeF(window), Qt::KeepAspectRatio);
        const QImage page = doc_->render(CurrentPage() - 1, size.toSize());
        if (page.isNull())
            return false;
        QImage picture(window, QImage::Format_RGB32);
        picture.fill(QColor(128, 128, 128));
        QPainter painter(&picture);
        // The paper is white where the document leaves it clear.
        const QRect paper(
            QPoint((window.width() - page.width()) / 2, (window.height() - page.height()) / 2),
            page.size());
        painter.fillRect(paper, Qt::white);
        painter.drawImage(paper.topLeft(), page);
        painter.end();
        return picture.save(QString::fromStdString(png), "PNG");
    }

private:
    bool Go(int page) {
        if (page < 1 || page > PageCount())
            return false;
        view_->pageNavigator()->jump(page - 1, {}, view_->pageNavigator()->currentZoom());
        return true;
    }
    // Every page fitted to the printer's page.
    bool PrintOn(QPrinter& printer) {
        QPainter painter;
        if (!painter.begin(&printer))
            return false;
        for (int i = 0; i < doc_->pageCount(); ++i) {
            if (i > 0 && !printer.newPage())
                return false;
            const QRect area = painter.viewport();
            QSizeF size = doc_->pagePointSize(i);
            size.scale(area.size(), Qt::KeepAspectRatio);
            const QImage image = doc_->render(i, size.toSize());
            painter.drawImage(QPointF(0, 0), image);
        }
        return painter.end();
    }

    QPdfDocument* doc_;
    QPdfView* view_ = nullptr;
};

} // namespace

DvDocumentView::~DvDocumentView() = default;

std::unique_ptr<DvDocumentView> DvDocumentView::Open(void* parent, const std::string& path,
                                                     DvDocKind kind, std::string& why) {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
        why = "no window system is running";
        return nullptr;
    }
    // A page's own files are found from its place: the address is whole.
    const QString file = QFileInfo(QString::fromStdString(path)).absoluteFilePath();
    if (!QFileInfo(file).isFile()) {
        why = "the file cannot be opened";
        return nullptr;
    }
    auto* widget = static_cast<QWidget*>(parent);
    if (kind == DvDocKind::Html) {
        // The engine's sandbox cannot run for root, and the engine ends the
        // whole process rather than start without it unless told to. A page
        // here runs no script and loads nothing remote, so for root it is
        // shown without the sandbox, and the user is told once.
        if (geteuid() == 0 && !SandboxTurnedOff()) {
            qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
            std::fprintf(stderr, "web pages are shown without the web engine's sandbox: it does "
                                 "not run for the root user\n");
        }
        return std::make_unique<HtmlView>(widget, file);
    }
    auto* doc = new QPdfDocument(nullptr);
    if (doc->load(file) != QPdfDocument::Error::None || doc->pageCount() < 1) {
        delete doc;
        why = "the PDF file cannot be read";
        return nullptr;
    }
    return std::make_unique<PdfView>(widget, doc);
}

std::string OfficeConverter() {
    return QStandardPaths::findExecutable(QStringLiteral("soffice")).toStdString();
}

DvConversion ConvertOfficeToPdf(const std::string& path, const std::string& outDir, int timeoutMs) {
    DvConversion c;
    const QString program = QString::fromStdString(OfficeConverter());
    if (program.isEmpty()) {
        c.why = "the office converter LibreOffice (soffice) is not installed";
        return c;
    }
    const QDir dir(QString::fromStdString(outDir));
    const QString profile = dir.filePath(QStringLiteral("profile"));
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program,
            {QStringLiteral("--headless"), QStringLiteral("--norestore"),
             QStringLiteral("--nologo"), QStringLiteral("--nolockcheck"),
             QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(profile).toString(),
             QStringLiteral("--convert-to"), QStringLiteral("pdf"), QStringLiteral("--outdir"),
             dir.path(), QString::fromStdString(path)});
    if (!p.waitForStarted(30000)) {
        c.why = "LibreOffice could not be started";
        return c;
    }
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished(10000);
        c.why = "LibreOffice did not finish converting within " + std::to_string(timeoutMs / 1000) +
                " seconds";
        return c;
    }
    const QString pdf = dir.filePath(QFileInfo(QString::fromStdString(path)).completeBaseName() +
                                     QStringLiteral(".pdf"));
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0 || !QFileInfo(pdf).isFile() ||
        QFileInfo(pdf).size() == 0) {
        c.why = "LibreOffice could not convert the file";
        return c;
    }
    c.ok = true;
    c.pdf = pdf.toStdString();
    return c;
}

} // namespace dvb
