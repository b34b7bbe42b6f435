#include "PdfPageWriter.h"

#include "PdfArchivalMetadata.h"

#include <QFile>
#include <QPageSize>
#include <QPdfWriter>

#include <cstdio>

namespace tarvex::engine {

namespace {

// Fine enough for any position a report unit can express; the page content is scaled to it once per page.
constexpr int kDpi = 600;

QPageSize pageSizeOf(const PreparedPage& p) {
    return QPageSize(QSizeF(p.size.width() / kUnitsPerMm, p.size.height() / kUnitsPerMm),
                     QPageSize::Millimeter);
}

} // namespace

PdfPageWriter::PdfPageWriter(QString path, RenderOptions options, PdfDocumentOptions document)
    : path_(std::move(path)), options_(options), document_(std::move(document)) {}

PdfPageWriter::~PdfPageWriter() {
    if (finished_ || !writer_)
        return;
    if (painter_.isActive())
        painter_.end();
    writer_.reset();
    QFile::remove(partialPath());
}

QString PdfPageWriter::partialPath() const {
    return path_ + QStringLiteral(".partial");
}

void PdfPageWriter::addPage(const PreparedPage& page) {
    if (failed_ || finished_)
        return;
    if (!writer_) {
        writer_ = std::make_unique<QPdfWriter>(partialPath());
        writer_->setResolution(kDpi);
        writer_->setCreator(kPdfCreator);
        writer_->setTitle(document_.title);
        if (document_.archival) {
            writer_->setPdfVersion(QPagedPaintDevice::PdfVersion_A1b);
            // The writer's own metadata has no author; ours carries it, with dates filled in later.
            if (!document_.author.isEmpty())
                writer_->setDocumentXmpMetadata(archivalXmp(document_.title, document_.author));
        }
        writer_->setPageMargins(QMarginsF(0, 0, 0, 0));
        writer_->setPageSize(pageSizeOf(page));
        if (!painter_.begin(writer_.get())) {
            failed_ = true;
            return;
        }
    } else {
        writer_->setPageSize(pageSizeOf(page));
        writer_->newPage();
    }
    // Pictures such as the chromatogram go into the file as they are: a lossy encoding rings beside
    // thin lines at print resolution.
    painter_.setRenderHint(QPainter::LosslessImageRendering, true);
    painter_.save();
    painter_.scale(kDpi / 96.0, kDpi / 96.0);
    render(page, painter_, options_);
    painter_.restore();
    ++pages_;
}

PageSink PdfPageWriter::sink() {
    return [this](PreparedPage&& page) { addPage(page); };
}

bool PdfPageWriter::finish(QString* error) {
    if (finished_)
        return !failed_;
    auto fail = [&](const QString& message) {
        if (error)
            *error = message;
        return false;
    };
    if (failed_)
        return fail(QStringLiteral("cannot write %1").arg(path_));
    if (pages_ == 0)
        return fail(QStringLiteral("the report has no pages"));
    finished_ = true;
    auto abandon = [&](const QString& message) {
        failed_ = true;
        writer_.reset();
        QFile::remove(partialPath());
        return fail(message);
    };
    if (!painter_.end())
        return abandon(QStringLiteral("cannot finish %1").arg(path_));
    writer_.reset();
    QString stepError;
    if (document_.archival && !document_.author.isEmpty() && !fillArchivalXmpDates(partialPath(), &stepError))
        return abandon(stepError);
    if (document_.seal && !document_.seal(partialPath(), &stepError))
        return abandon(stepError);
    // The file appears only when it is complete, and replaces an older one in one step: a report
    // that fails half-way leaves the older file as it was.
    if (std::rename(QFile::encodeName(partialPath()).constData(), QFile::encodeName(path_).constData()) != 0)
        return abandon(QStringLiteral("cannot write %1").arg(path_));
    if (error)
        error->clear();
    return true;
}

} // namespace tarvex::engine
