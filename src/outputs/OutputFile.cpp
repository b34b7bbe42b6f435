/*
 * OutputFile wraps QSaveFile so that a result file is written through open(), write() and
 * commit(), in that order. The first step that fails cancels the save, shows the access message
 * once, and makes every later write or commit return false silently. SaveWholeFile runs the three
 * steps for one byte array and stops at the first failure.
 */
#include "OutputFile.h"

#include "Bilingual.h"
#include "Prompt.h"

#include <QDir>

namespace tarvex::outputs {

QString FileAccessMessage(const QString& fileName) {
    return tarvex::Pick(QStringLiteral(
               "Невозможно получить доступ к файлу\r\nIt is impossible to get access to file")) +
           QLatin1Char(' ') + QDir::toNativeSeparators(fileName);
}

OutputFile::OutputFile(const QString& fileName) : fileName_(fileName), file_(fileName) {
    file_.setDirectWriteFallback(true);
}

bool OutputFile::fail() {
    if (!failed_) {
        failed_ = true;
        file_.cancelWriting();
        tarvex::prompt().error(FileAccessMessage(fileName_));
    }
    return false;
}

bool OutputFile::open() {
    if (fileName_.isEmpty() || !file_.open(QIODevice::WriteOnly))
        return fail();
    return true;
}

// Loops because a device may take fewer bytes than asked; a return of zero or less counts as
// failure.
bool OutputFile::write(const char* data, qint64 size) {
    if (failed_)
        return false;
    qint64 done = 0;
    while (done < size) {
        const qint64 n = file_.write(data + done, size - done);
        if (n <= 0)
            return fail();
        done += n;
    }
    return true;
}

bool OutputFile::commit() {
    if (failed_)
        return false;
    if (!file_.commit())
        return fail();
    return true;
}

bool SaveWholeFile(const QString& fileName, const QByteArray& bytes) {
    OutputFile file(fileName);
    return file.open() && file.write(bytes) && file.commit();
}

} // namespace tarvex::outputs
