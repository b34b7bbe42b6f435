/*
 * Shared helpers for the exporters. Each failure path goes through exportFailed, so *error is set
 * in one place and false is returned. Messages come from uiText, and whole files are written
 * through QSaveFile, so a failed write keeps the old file.
 */
#include "ExportSupport.h"

#include "UiStrings.h"

#include <QSaveFile>

namespace tarvex::engine {

bool exportFailed(QString* error, const QString& message) {
    if (error)
        *error = message;
    return false;
}

QString cannotWriteMessage(const QString& path, const QString& reason) {
    QString text = uiText("export.cannotWrite", "Cannot write the file %1").arg(path);
    if (!reason.isEmpty())
        text += QStringLiteral(": ") + reason;
    return text;
}

QString noPagesMessage() {
    return uiText("export.noPages", "The report has no pages");
}

bool reportProgress(const ExportOptions& options, int done, int total, QString* error) {
    // No callback means the export is never cancelled. A callback that returns false becomes the
    // cancelled message.
    if (!options.progress || options.progress(done, total))
        return true;
    return exportFailed(error, uiText("export.cancelled", "Cancelled by the user"));
}

bool writeWholeFile(const QString& path, const QByteArray& bytes, QString* error) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return exportFailed(error, cannotWriteMessage(path, file.errorString()));
    if (file.write(bytes) != bytes.size() || !file.commit())
        return exportFailed(error, cannotWriteMessage(path, file.errorString()));
    return true;
}

QString workSheetName() {
    QString name = uiText("export.sheetName", "Report");
    // Example: "Q1/Q2" becomes "Q1_Q2". The cut to 31 characters comes after the replacement, and
    // an empty result falls back to "Sheet1".
    static const QString forbidden = QStringLiteral("[]:*?/\\'");
    for (QChar& ch : name)
        if (forbidden.contains(ch))
            ch = QLatin1Char('_');
    name = name.left(31);
    return name.isEmpty() ? QStringLiteral("Sheet1") : name;
}

} // namespace tarvex::engine
