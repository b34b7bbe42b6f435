#pragma once
// Writing a PDF one prepared page at a time, so that a report can be drawn while it is prepared and
// no page has to stay in memory once it is written.

#include "Render.h"

#include <QPainter>
#include <QString>

#include <functional>
#include <memory>

class QPdfWriter;

namespace tarvex::engine {

/// What a PDF file says about itself, and what is done to it before it takes its name.
struct PdfDocumentOptions {
    QString title;
    QString author;
    /// PDF/A-1b: fonts embedded, the sRGB output intent and XMP metadata with the PDF/A identification.
    bool archival = false;
    /// Runs on the complete file (still under its temporary name) before it is renamed; false with
    /// *error stops the export and the file is removed. A signature is added here.
    std::function<bool(const QString& file, QString* error)> seal;
};

class PdfPageWriter {
public:
    explicit PdfPageWriter(QString path, RenderOptions options = {}, PdfDocumentOptions document = {});
    /// A writer not finished removes its partial file and leaves `path` as it was.
    ~PdfPageWriter();
    PdfPageWriter(const PdfPageWriter&) = delete;
    PdfPageWriter& operator=(const PdfPageWriter&) = delete;

    /// Draws `page` as the next page of the file (the file is created with the first page).
    void addPage(const PreparedPage& page);
    /// A sink for Report::prepare that writes each page as it is finished.
    PageSink sink();
    /// Closes the file. False with *error when no page was written or the file could not be written.
    bool finish(QString* error = nullptr);
    int pageCount() const { return pages_; }

private:
    QString partialPath() const;

    QString path_;
    RenderOptions options_;
    PdfDocumentOptions document_;
    std::unique_ptr<QPdfWriter> writer_;
    QPainter painter_;
    int pages_ = 0;
    bool failed_ = false;
    bool finished_ = false;
};

} // namespace tarvex::engine
