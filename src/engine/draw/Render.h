#pragma once
// Drawing prepared pages and exporting them: QPainter, PDF, page pictures.

#include "PreparedReport.h"

#include <QPainter>
#include <QString>
#include <QStringList>

namespace tarvex::engine {

struct RenderOptions {
    bool monochrome = false;          ///< every colour becomes a grey of the same lightness
    bool includeNonPrintable = false; ///< draw objects marked non-printable (previews)
};

/// Resolution of the bitmap that formats holding only bitmaps get for a picture that draws itself.
constexpr int kVectorBitmapDpi = 300;

/// The picture of `item` as a bitmap of just the part it shows: the image's part, or a picture
/// that draws itself rasterised for the item's size at `dpi`. Grey when `monochrome`.
QImage itemBitmap(const ImageItem& item, bool monochrome, int dpi = kVectorBitmapDpi);

/// Draws `page` with `painter`. The painter's coordinates must be report units (1/96 inch) with the
/// page's top-left corner at the origin: scale the painter by device resolution / 96 first.
void render(const PreparedPage& page, QPainter& painter, const RenderOptions& options = {});

/// Writes all pages to a PDF file (fonts embedded, text selectable). Returns false with *error on failure.
bool exportPdf(const PreparedReport& report, const QString& path, QString* error = nullptr,
               const RenderOptions& options = {});

struct PdfDocumentOptions;
/// The same with the document's title, author, archival form and a step before the file takes its name.
bool exportPdf(const PreparedReport& report, const QString& path, const PdfDocumentOptions& document,
               QString* error = nullptr, const RenderOptions& options = {});

/// One picture file per page, in `format` ("PNG", "JPEG"/"JPG", "BMP") at `dpi`. The page number
/// (from 1) replaces "%1" in `pathPattern`, or is put before the extension ("out.png" -> "out-1.png").
/// Returns the files written, or an empty list with *error set.
QStringList exportImages(const PreparedReport& report, const QString& pathPattern, const QString& format,
                         int dpi = 96, QString* error = nullptr, const RenderOptions& options = {});

} // namespace tarvex::engine
