#include "PdfSignatureCheck.h"

#include "SigningCredentials.h"

#include <QRegularExpression>

#include <openssl/cms.h>
#include <openssl/err.h>
#include <openssl/x509.h>

#include <memory>

namespace tarvex::signing {

namespace {

// "D:YYYYMMDDHHmmSS+HH'mm'" (parts after the year optional) as a date and time.
QDateTime parsePdfDate(const QString& text) {
    static const QRegularExpression re(QStringLiteral(
        "D:(\\d{4})(\\d{2})?(\\d{2})?(\\d{2})?(\\d{2})?(\\d{2})?(?:(Z)|([+-])(\\d{2})'?(\\d{2})?'?)?"));
    const auto m = re.match(text);
    if (!m.hasMatch())
        return {};
    auto part = [&](int i, int fallback) {
        return m.captured(i).isEmpty() ? fallback : m.captured(i).toInt();
    };
    const QDate date(part(1, 1), part(2, 1), part(3, 1));
    const QTime time(part(4, 0), part(5, 0), part(6, 0));
    if (!m.captured(8).isEmpty()) {
        const int offset =
            (part(9, 0) * 60 + part(10, 0)) * 60 * (m.captured(8) == QLatin1String("-") ? -1 : 1);
        return QDateTime(date, time, Qt::OffsetFromUTC, offset);
    }
    return QDateTime(date, time, Qt::UTC);
}

// The text of a PDF string value: literal (...) or hexadecimal <...>, UTF-16BE when it says so.
QString pdfString(const QByteArray& dict, const char* key) {
    const qsizetype at = dict.indexOf(key);
    if (at < 0)
        return {};
    qsizetype pos = at + qsizetype(qstrlen(key));
    while (pos < dict.size() && (dict[pos] == ' ' || dict[pos] == '\n' || dict[pos] == '\r'))
        ++pos;
    QByteArray raw;
    if (pos < dict.size() && dict[pos] == '<') {
        const qsizetype end = dict.indexOf('>', pos);
        raw = QByteArray::fromHex(dict.mid(pos + 1, end - pos - 1));
    } else if (pos < dict.size() && dict[pos] == '(') {
        const qsizetype end = dict.indexOf(')', pos);
        raw = dict.mid(pos + 1, end - pos - 1);
    }
    if (raw.startsWith("\xFE\xFF")) {
        QString s;
        for (qsizetype i = 2; i + 1 < raw.size(); i += 2)
            s += QChar(char16_t((uchar(raw[i]) << 8) | uchar(raw[i + 1])));
        return s;
    }
    return QString::fromLatin1(raw);
}

} // namespace

SignatureCheck checkPdfSignature(const QByteArray& pdf) {
    SignatureCheck r;
    const qsizetype rangeAt = pdf.lastIndexOf("/ByteRange");
    if (rangeAt < 0) {
        r.problem = QStringLiteral("the file is not signed");
        return r;
    }
    r.found = true;
    // The signature dictionary around /ByteRange.
    const qsizetype dictStart = pdf.lastIndexOf("obj", rangeAt);
    const qsizetype dictEnd = pdf.indexOf("endobj", rangeAt);
    const QByteArray dict = pdf.mid(dictStart, (dictEnd < 0 ? pdf.size() : dictEnd) - dictStart);
    static const QRegularExpression rangeRe(
        QStringLiteral("^/ByteRange\\s*\\[\\s*(\\d+)\\s+(\\d+)\\s+(\\d+)\\s+(\\d+)\\s*\\]"));
    const auto m = rangeRe.match(QString::fromLatin1(pdf.mid(rangeAt, 120)));
    if (!m.hasMatch()) {
        r.problem = QStringLiteral("the signed byte ranges cannot be read");
        return r;
    }
    const qint64 a = m.captured(1).toLongLong(), b = m.captured(2).toLongLong(),
                 c = m.captured(3).toLongLong(), d = m.captured(4).toLongLong();
    if (a != 0 || b <= 0 || c <= b + 1 || c + d > pdf.size() || pdf[b] != '<' || pdf[c - 1] != '>') {
        r.problem = QStringLiteral("the signed byte ranges do not frame the signature");
        return r;
    }
    r.bytesAfter = pdf.size() - (c + d);
    r.wholeFile = r.bytesAfter == 0;
    static const QRegularExpression subFilterRe(QStringLiteral("/SubFilter\\s*/([A-Za-z0-9.#_-]+)"));
    r.subFilter = subFilterRe.match(QString::fromLatin1(dict)).captured(1);
    r.signingTime = parsePdfDate(pdfString(dict, "/M"));

    const QByteArray der = QByteArray::fromHex(pdf.mid(b + 1, c - b - 2));
    const unsigned char* p = reinterpret_cast<const unsigned char*>(der.constData());
    std::unique_ptr<CMS_ContentInfo, decltype(&CMS_ContentInfo_free)> cms(
        d2i_CMS_ContentInfo(nullptr, &p, der.size()), CMS_ContentInfo_free);
    if (!cms) {
        ERR_clear_error();
        r.problem = QStringLiteral("the signature is not a CMS structure");
        return r;
    }
    // The signer's certificate from those the signature carries, found before checking.
    CMS_set1_signers_certs(cms.get(), nullptr, 0);
    const QByteArray signedBytes = pdf.left(b) + pdf.mid(c, d);
    std::unique_ptr<BIO, decltype(&BIO_free)> content(
        BIO_new_mem_buf(signedBytes.constData(), int(signedBytes.size())), BIO_free);
    r.signatureValid = CMS_verify(cms.get(), nullptr, nullptr, content.get(), nullptr,
                                  CMS_DETACHED | CMS_BINARY | CMS_NO_SIGNER_CERT_VERIFY) == 1;
    ERR_clear_error();
    if (STACK_OF(X509)* signers = CMS_get0_signers(cms.get())) {
        if (sk_X509_num(signers) > 0) {
            X509* cert = sk_X509_value(signers, 0);
            r.signer = certificateName(cert);
            r.certificateValidUntil = asn1Time(X509_get0_notAfter(cert));
        }
        sk_X509_free(signers);
    }
    if (!r.signatureValid)
        r.problem = QStringLiteral("the signed bytes were changed, or the signature does not match them");
    else if (!r.wholeFile)
        r.problem = QStringLiteral("%1 byte(s) were added after the signature").arg(r.bytesAfter);
    return r;
}

} // namespace tarvex::signing
