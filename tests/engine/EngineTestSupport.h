#pragma once
// Helpers for engine tests: templates written as XML, prepared reports, PDF text.

#include "PreparedReport.h"
#include "Report.h"
#include "UserDataSet.h"

#include <QString>
#include <QStringList>

#include <ostream>

QT_BEGIN_NAMESPACE
// Readable test failure messages.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}
inline void PrintTo(const QStringList& l, std::ostream* os) {
    *os << '{';
    for (const QString& s : l)
        *os << '"' << s.toStdString() << "\" ";
    *os << '}';
}
QT_END_NAMESPACE

namespace enginetest {

/// Records of a data set the test does not have: every field is empty.
class BlankDataSet : public tarvex::engine::UserDataSet {
public:
    using UserDataSet::UserDataSet;
    std::optional<tarvex::engine::Value> fieldValue(const QString&) const override {
        return tarvex::engine::Value();
    }
};

/// A complete template: `pageBody` (bands) inside an A4 page with 10 mm margins, after `head`
/// (Variables, Datasets ...), with the given extra page attributes.
QByteArray templateXml(const QString& pageBody, const QString& head = QString(),
                       const QString& pageAttrs = QString());

/// A memo element 18 units high at the top of its band; `text` is escaped for the attribute, `extra` is
/// written as given (more attributes).
QString memo(const QString& name, double left, double width, const QString& text,
             const QString& extra = QString());

/// Loads the XML into `report`; fails the test with the error when it does not load.
void load(tarvex::engine::Report& report, const QByteArray& xml);

/// Prepares and fails the test on error.
tarvex::engine::PreparedReport prepare(tarvex::engine::Report& report);

/// Texts of one page in placing order.
QStringList texts(const tarvex::engine::PreparedReport& r, int page);

/// Runs pdftotext on a PDF file; empty when it cannot run.
QString pdfText(const QString& pdfPath);

/// The margins of the test pages templateXml writes, in report units.
constexpr double kMargin = 10 * tarvex::engine::kUnitsPerMm;

/// Whether one of the report's warnings contains every one of `parts`.
bool anyWarning(const tarvex::engine::Report& report, const QStringList& parts);

} // namespace enginetest
