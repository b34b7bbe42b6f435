#pragma once
// Throw-away signing certificates made by the openssl command, for tests of signed PDF files.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>

namespace testcert {

/// Runs openssl with `args` in `dir`; true when it succeeded.
inline bool openssl(const QString& dir, const QStringList& args) {
    QProcess p;
    p.setWorkingDirectory(dir);
    p.start(QStringLiteral("openssl"), args);
    return p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

/**
 * Makes NAME.p12 in `dir`: a self-signed RSA certificate for common name `cn`, valid `days` days
 * from now (a negative count gives one that has already expired), with its key, protected by
 * `password`. Returns the file's path, or an empty text when openssl failed.
 */
inline QString makePkcs12(const QString& dir, const QString& name, const QString& cn, int days,
                          const QString& password) {
    const QString key = name + QStringLiteral(".key"), csr = name + QStringLiteral(".csr"),
                  pem = name + QStringLiteral(".pem"), p12 = name + QStringLiteral(".p12");
    const bool ok =
        openssl(dir, {QStringLiteral("genrsa"), QStringLiteral("-out"), key, QStringLiteral("2048")}) &&
        openssl(dir, {QStringLiteral("req"), QStringLiteral("-new"), QStringLiteral("-utf8"),
                      QStringLiteral("-key"), key, QStringLiteral("-subj"),
                      QStringLiteral("/CN=") + cn + QStringLiteral("/O=Test laboratory"),
                      QStringLiteral("-out"), csr}) &&
        openssl(dir, {QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"), csr,
                      QStringLiteral("-signkey"), key, QStringLiteral("-days"), QString::number(days),
                      QStringLiteral("-out"), pem}) &&
        openssl(dir, {QStringLiteral("pkcs12"), QStringLiteral("-export"), QStringLiteral("-inkey"), key,
                      QStringLiteral("-in"), pem, QStringLiteral("-out"), p12, QStringLiteral("-passout"),
                      QStringLiteral("pass:") + password});
    return ok ? QDir(dir).filePath(p12) : QString();
}

/// Writes `password` and a line end to `path` with the given permission bits (e.g. 0600).
inline bool writePasswordFile(const QString& path, const QByteArray& password,
                              QFile::Permissions permissions) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        f.write(password + "\n") != password.size() + 1)
        return false;
    f.close();
    return QFile::setPermissions(path, permissions);
}

} // namespace testcert
