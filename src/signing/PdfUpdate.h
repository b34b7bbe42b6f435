#pragma once
// Reading the object table of a PDF file with a classic cross-reference table, and writing an
// incremental update: new objects and new versions of old ones, appended after the original bytes.

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <map>
#include <optional>
#include <vector>

namespace tarvex::signing {

/// The last revision of a PDF file as its trailer describes it.
class PdfRevision {
public:
    /// Reads the trailer and the cross-reference table that startxref points to. Cross-reference
    /// streams are not read: false with *error for such a file.
    bool read(const QByteArray& pdf, QString* error);

    /// The dictionary or array text of object `number` (between "obj" and "endobj"), trimmed.
    std::optional<QByteArray> object(int number) const;
    /// The object number an entry like "/Root 6 0 R" of `dictionary` refers to.
    static std::optional<int> reference(const QByteArray& dictionary, const char* key);

    int size() const { return size_; }
    int root() const { return root_; }
    qint64 xrefOffset() const { return xrefOffset_; }
    /// The trailer entries an update carries over unchanged (/Info, /ID).
    const QByteArray& keptTrailerEntries() const { return kept_; }
    /// The page objects in order (the page tree walked from the catalog).
    std::vector<int> pages() const;

private:
    const QByteArray* pdf_ = nullptr;
    std::map<int, qint64> offsets_;
    int size_ = 0;
    int root_ = 0;
    qint64 xrefOffset_ = 0;
    QByteArray kept_;
};

/// Objects appended to a file as one incremental update.
class PdfUpdateWriter {
public:
    explicit PdfUpdateWriter(const PdfRevision& revision) : revision_(revision), next_(revision.size()) {}
    /// A number for a new object.
    int allocate() { return next_++; }
    /// Adds object `number` (new or a new version of an old one) with `body` as its content.
    void put(int number, const QByteArray& body) { objects_[number] = body; }
    /// The update's bytes when appended to a file of `originalLength` bytes.
    QByteArray bytes(qint64 originalLength) const;

private:
    const PdfRevision& revision_;
    int next_;
    std::map<int, QByteArray> objects_;
};

/// A PDF text string: UTF-16BE with its byte-order mark, as hexadecimal.
QByteArray pdfTextString(const QString& text);
/// A PDF date: D:YYYYMMDDHHmmSS+HH'mm'.
QByteArray pdfDate(const QDateTime& time);

} // namespace tarvex::signing
