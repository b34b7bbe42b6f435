/*
 * Builds a signed PDF by appending one incremental update to the original bytes. signPdf reads the
 * last revision through PdfRevision and uses PdfUpdateWriter to add an AcroForm, an invisible
 * locked widget on the last page and a signature dictionary whose /Contents is zero-filled. It
 * then fills /ByteRange and signs everything except the /Contents hexadecimal.
 * cmsDetachedSignature makes the CMS, removes the library's signing-time attribute, signs the
 * attributes again through resignAttributes and checks that the result verifies. signPdfFile
 * writes only the appended part back to the file. Every failure path reports through
 * failWithSslReason and yields an empty array or false.
 */
#include "PdfSigner.h"

#include "PdfUpdate.h"

#include <QFile>

#include <openssl/cms.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/x509.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace tarvex::signing {

namespace {

// Stores `message` in *error when error is given, and appends the text of the newest OpenSSL error
// if the queue holds one. The queue is cleared either way, so a stale error is not attached to a
// later, unrelated message. It always returns false, so callers can return its result directly.
bool failWithSslReason(QString* error, const QString& message) {
    if (error) {
        *error = message;
        const unsigned long code = ERR_peek_last_error();
        if (code != 0) {
            char text[256];
            ERR_error_string_n(code, text, sizeof text);
            *error += QStringLiteral(" (%1)").arg(QString::fromLatin1(text));
        }
    }
    ERR_clear_error();
    return false;
}

// A DER length octet sequence.
QByteArray derLength(qsizetype n) {
    // Short form below 128, e.g. 45 is the single byte 0x2D. Otherwise the long form is a count
    // byte 0x80|k followed by k big-endian bytes, e.g. 300 gives 82 01 2C.
    if (n < 0x80)
        return QByteArray(1, char(n));
    QByteArray bytes;
    for (; n > 0; n >>= 8)
        bytes.prepend(char(n & 0xff));
    return QByteArray(1, char(0x80 | bytes.size())) + bytes;
}

// Signs the signer's signed attributes again, after one was removed: the signature covers their DER
// encoding as a SET OF, whose elements DER orders by their encodings.
bool resignAttributes(CMS_SignerInfo* si, EVP_PKEY* key, QString* error) {
    // Each attribute is encoded on its own, so the set can be rebuilt in DER order from the
    // remaining ones.
    std::vector<QByteArray> encoded;
    for (int i = 0; i < CMS_signed_get_attr_count(si); ++i) {
        unsigned char* der = nullptr;
        const int len = i2d_X509_ATTRIBUTE(CMS_signed_get_attr(si, i), &der);
        if (len <= 0)
            return failWithSslReason(error, QStringLiteral("cannot encode a signed attribute"));
        encoded.emplace_back(reinterpret_cast<const char*>(der), len);
        OPENSSL_free(der);
    }
    // QByteArray compares bytewise, which puts the encodings in the ascending order DER gives SET
    // OF elements.
    std::sort(encoded.begin(), encoded.end());
    QByteArray content;
    for (const QByteArray& e : encoded)
        content += e;
    // The signature covers the attributes as an explicit SET (tag 0x31), not the implicit [0] tag
    // they carry inside SignerInfo. For example, 230 bytes of attributes give the header 31 81 E6.
    const QByteArray set = QByteArray(1, char(0x31)) + derLength(content.size()) + content;

    // Uses the key's own algorithm with SHA-256. The first EVP_DigestSign call, with a null
    // buffer, only reports the largest signature length.
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    size_t sigLen = 0;
    if (!ctx || EVP_DigestSignInit(ctx.get(), nullptr, EVP_sha256(), nullptr, key) != 1 ||
        EVP_DigestSign(ctx.get(), nullptr, &sigLen, reinterpret_cast<const unsigned char*>(set.constData()),
                       size_t(set.size())) != 1)
        return failWithSslReason(error, QStringLiteral("cannot sign"));
    // The second call signs and sets sigLen to the actual length, which can be below the maximum.
    // The SignerInfo's signature value is then replaced with exactly those bytes.
    std::vector<unsigned char> sig(sigLen);
    if (EVP_DigestSign(ctx.get(), sig.data(), &sigLen,
                       reinterpret_cast<const unsigned char*>(set.constData()), size_t(set.size())) != 1 ||
        ASN1_STRING_set(CMS_SignerInfo_get0_signature(si), sig.data(), int(sigLen)) != 1)
        return failWithSslReason(error, QStringLiteral("cannot sign"));
    return true;
}

using Cms = std::unique_ptr<CMS_ContentInfo, decltype(&CMS_ContentInfo_free)>;
using Bio = std::unique_ptr<BIO, decltype(&BIO_free)>;

// BIO_new_mem_buf does not copy, so `data` must outlive the returned BIO.
Bio memory(const QByteArray& data) {
    return Bio(BIO_new_mem_buf(data.constData(), int(data.size())), BIO_free);
}

} // namespace

QByteArray cmsDetachedSignature(const QByteArray& data, const SigningCredentials& credentials,
                                QString* error) {
    // The credentials keep ownership of these OpenSSL objects; nothing here frees them.
    auto* key = static_cast<EVP_PKEY*>(credentials.key());
    auto* cert = static_cast<X509*>(credentials.certificate());
    auto* chain = static_cast<STACK_OF(X509)*>(credentials.chain());
    constexpr unsigned kFlags = CMS_DETACHED | CMS_BINARY | CMS_PARTIAL | CMS_NOSMIMECAP;
    // CMS_PARTIAL creates the signed-data with the chain but no signer yet, so the signer can be
    // added with CMS_CADES before CMS_final digests `data`. CMS_NOSMIMECAP leaves out the S/MIME
    // capabilities attribute, and CMS_BINARY keeps the bytes unconverted.
    Cms cms(CMS_sign(nullptr, nullptr, chain, nullptr, kFlags), CMS_ContentInfo_free);
    if (!cms)
        return failWithSslReason(error, QStringLiteral("cannot start the signature")), QByteArray();
    // CMS_CADES adds the signing-certificate-v2 attribute that binds the certificate to the signature.
    CMS_SignerInfo* si = CMS_add1_signer(cms.get(), cert, key, EVP_sha256(), kFlags | CMS_CADES);
    Bio in = memory(data);
    if (!si || !in || CMS_final(cms.get(), in.get(), nullptr, CMS_DETACHED | CMS_BINARY) != 1)
        return failWithSslReason(error, QStringLiteral("cannot make the signature")), QByteArray();
    // The library adds a signing time of its own; PAdES baseline keeps the claimed time in the
    // signature dictionary only, so it goes and the attributes are signed again.
    const int at = CMS_signed_get_attr_by_NID(si, NID_pkcs9_signingTime, -1);
    // Removing the attribute breaks the signature CMS_final computed over the attribute set, hence
    // the re-signing. When no signing-time attribute is present, nothing changes.
    if (at >= 0) {
        // CMS_signed_delete_attr hands the removed attribute back, and it is freed here.
        X509_ATTRIBUTE_free(CMS_signed_delete_attr(si, at));
        if (!resignAttributes(si, key, error))
            return {};
    }
    unsigned char* der = nullptr;
    const int len = i2d_CMS_ContentInfo(cms.get(), &der);
    if (len <= 0)
        return failWithSslReason(error, QStringLiteral("cannot encode the signature")), QByteArray();
    QByteArray signature(reinterpret_cast<const char*>(der), len);
    OPENSSL_free(der);

    // What is written must verify as a reader will check it: decoded again, against the data.
    const unsigned char* p = reinterpret_cast<const unsigned char*>(signature.constData());
    // d2i advances p. Decoding the written DER again makes the check cover exactly the bytes
    // returned.
    Cms check(d2i_CMS_ContentInfo(nullptr, &p, signature.size()), CMS_ContentInfo_free);
    Bio content = memory(data);
    // CMS_NO_SIGNER_CERT_VERIFY skips any chain check, so this tests only the signature and the
    // digest against `data`.
    if (!check || CMS_verify(check.get(), nullptr, nullptr, content.get(), nullptr,
                             CMS_DETACHED | CMS_BINARY | CMS_NO_SIGNER_CERT_VERIFY) != 1)
        return failWithSslReason(error, QStringLiteral("the new signature does not verify")), QByteArray();
    return signature;
}

QByteArray signPdf(const QByteArray& pdf, const SigningCredentials& credentials,
                   const SignatureDetails& details, QString* error) {
    // read() keeps a pointer to `pdf`, which outlives `revision` here.
    PdfRevision revision;
    QString why;
    if (!revision.read(pdf, &why))
        return failWithSslReason(error, QStringLiteral("cannot sign this PDF: %1").arg(why)), QByteArray();
    const std::vector<int> pages = revision.pages();
    const auto catalog = revision.object(revision.root());
    // An existing /AcroForm is refused, not merged. The catalog must end with ">>" because the new
    // entry is inserted just before those two bytes.
    if (pages.empty() || !catalog || catalog->contains("/AcroForm") || !catalog->endsWith(">>"))
        return failWithSslReason(
                   error, QStringLiteral("cannot sign this PDF: its catalog or pages cannot be extended")),
               QByteArray();
    // The signature field sits on the last page, where a signature on paper would be.
    const int page = pages.back();
    const auto pageDict = revision.object(page);
    if (!pageDict || !pageDict->endsWith(">>"))
        return failWithSslReason(error,
                                 QStringLiteral("cannot sign this PDF: its last page cannot be extended")),
               QByteArray();

    // New numbers start at the old trailer's /Size, so they never reuse an existing object number.
    PdfUpdateWriter update(revision);
    const int sig = update.allocate();
    const int widget = update.allocate();
    const QByteArray widgetRef = QByteArray::number(widget) + " 0 R";
    QByteArray newCatalog = *catalog;
    // /SigFlags 3 sets both flags: signatures exist, and the file is to be changed only by
    // appending.
    newCatalog.insert(newCatalog.size() - 2, "/AcroForm << /Fields [" + widgetRef + "] /SigFlags 3 >>\n");
    update.put(revision.root(), newCatalog);
    // The page's annotations: an array object of their own, an array in the page, or none yet.
    if (const auto annots = PdfRevision::reference(*pageDict, "/Annots")) {
        const auto array = revision.object(*annots);
        if (!array || !array->startsWith('[') || !array->endsWith(']'))
            return failWithSslReason(
                       error,
                       QStringLiteral("cannot sign this PDF: the page's annotations cannot be extended")),
                   QByteArray();
        // Drops the closing ']' and appends the reference, e.g. "[4 0 R]" becomes "[4 0 R 12 0 R
        // ]".
        update.put(*annots, array->left(array->size() - 1) + " " + widgetRef + " ]");
    } else if (const qsizetype at = pageDict->indexOf("/Annots"); at >= 0) {
        // The first ']' after the key is taken as the end of the inline array; the reference goes
        // just before it.
        const qsizetype close = pageDict->indexOf(']', at);
        if (close < 0)
            return failWithSslReason(error, QStringLiteral("cannot sign this PDF: damaged page annotations")),
                   QByteArray();
        QByteArray newPage = *pageDict;
        newPage.insert(close, " " + widgetRef + " ");
        update.put(page, newPage);
    } else {
        QByteArray newPage = *pageDict;
        // Inserted before the page's final ">>", as was done for the catalog.
        newPage.insert(newPage.size() - 2, "/Annots [" + widgetRef + "]\n");
        update.put(page, newPage);
    }
    // An invisible signature field: no area on the page, printed flag and locked (PDF/A asks for the
    // printed flag on every annotation).
    update.put(widget, "<< /Type /Annot /Subtype /Widget /FT /Sig /T (Signature1) /V " +
                           QByteArray::number(sig) + " 0 R /P " + QByteArray::number(page) +
                           " 0 R /Rect [0 0 0 0] /F 132 >>");

    // The signature's room: hexadecimal of the largest CMS it can be, given the certificates.
    qsizetype certBytes = i2d_X509(static_cast<X509*>(credentials.certificate()), nullptr);
    auto* chain = static_cast<STACK_OF(X509)*>(credentials.chain());
    for (int i = 0; chain && i < sk_X509_num(chain); ++i)
        certBytes += i2d_X509(sk_X509_value(chain, i), nullptr);
    // Each CMS byte takes two hex digits, and 8192 bytes are kept for the structure beyond the
    // certificates. For example, 3000 bytes of certificates give 2 * 11192 = 22384 digits.
    const qsizetype room = 2 * (certBytes + 8192);
    // The 43 spaces hold "0" and three numbers of up to ten digits each, at most 34 characters
    // with separators. They are overwritten later at the same length.
    const QByteArray rangePlaceholder = "/ByteRange [" + QByteArray(43, ' ') + "]";
    // An invalid details.time means the current local time; pdfDate writes its UTC offset.
    const QDateTime time = details.time.isValid() ? details.time : QDateTime::currentDateTime();
    QByteArray sigDict = "<< /Type /Sig /Filter /Adobe.PPKLite /SubFilter /ETSI.CAdES.detached\n" +
                         rangePlaceholder + "\n/Contents <" + QByteArray(room, '0') + ">\n/M (" +
                         pdfDate(time) + ")\n/Name " + pdfTextString(credentials.signerName());
    if (!details.reason.isEmpty())
        sigDict += "\n/Reason " + pdfTextString(details.reason);
    if (!details.location.isEmpty())
        sigDict += "\n/Location " + pdfTextString(details.location);
    sigDict += "\n>>";
    update.put(sig, sigDict);

    // The length passed to bytes() includes any added newline, because the update's
    // cross-reference offsets are absolute positions in `out`.
    QByteArray out = pdf;
    if (!out.endsWith('\n'))
        out += '\n';
    out += update.bytes(out.size());

    // The signed ranges: everything but the hexadecimal of /Contents, angle brackets included.
    const qsizetype rangeAt = out.lastIndexOf(rangePlaceholder);
    // "/Contents " is 10 bytes, so contentsStart is the offset of '<', and contentsEnd is just
    // past '>' after room digits. For example, '<' at 5000 with room 22384 gives contentsEnd 27386
    // and /ByteRange [0 5000 27386 N].
    const qsizetype contentsStart = out.indexOf("/Contents <", rangeAt) + 10;
    const qsizetype contentsEnd = contentsStart + room + 2;
    const QByteArray ranges = "0 " + QByteArray::number(contentsStart) + " " +
                              QByteArray::number(contentsEnd) + " " +
                              QByteArray::number(out.size() - contentsEnd);
    // Padded to the placeholder's length, so contentsStart and contentsEnd still point at the same
    // bytes.
    out.replace(rangeAt, rangePlaceholder.size(),
                ("/ByteRange [" + ranges + "]").leftJustified(rangePlaceholder.size(), ' '));
    // Exactly the two ranges written in /ByteRange, with the filled-in ranges already included.
    const QByteArray signedBytes = out.left(contentsStart) + out.mid(contentsEnd);
    const QByteArray cms = cmsDetachedSignature(signedBytes, credentials, error);
    if (cms.isEmpty())
        return {};
    const QByteArray hex = cms.toHex().toUpper();
    if (hex.size() > room)
        return failWithSslReason(error, QStringLiteral("the signature is larger than the room kept for it")),
               QByteArray();
    // Written just after '<' over the leading zeros. Any zeros left after it pad the rest of the
    // room and lie outside the signed ranges.
    out.replace(contentsStart + 1, hex.size(), hex);
    return out;
}

bool signPdfFile(const QString& path, const SigningCredentials& credentials, const SignatureDetails& details,
                 QString* error) {
    // ReadWrite, so the same handle reads the file and then appends to it.
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        return failWithSslReason(error, QStringLiteral("cannot open %1: %2").arg(path, file.errorString()));
    const QByteArray pdf = file.readAll();
    // signPdf's result starts with the original bytes, so only the part from pdf.size() onward is
    // written, at the old end of the file.
    const QByteArray signedPdf = signPdf(pdf, credentials, details, error);
    if (signedPdf.isEmpty())
        return false;
    // Only the update is new: it is appended after the bytes already there.
    if (!file.seek(pdf.size()) || file.write(signedPdf.mid(pdf.size())) != signedPdf.size() - pdf.size() ||
        !file.flush())
        return failWithSslReason(error, QStringLiteral("cannot write %1: %2").arg(path, file.errorString()));
    return true;
}

} // namespace tarvex::signing
