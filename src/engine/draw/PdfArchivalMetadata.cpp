/*
 * Builds an XMP packet whose two dates are fixed-length placeholders. After the PDF is written,
 * the file is patched in place with its /CreationDate in XMP form. archivalXmp must go into the
 * file before fillArchivalXmpDates runs. The patch finds each placeholder by its bytes and
 * overwrites exactly the same span, so the file's size and offsets stay unchanged.
 */
#include "PdfArchivalMetadata.h"

#include <QFile>
#include <QRegularExpression>

namespace tarvex::engine {

namespace {

// Each date placeholder stands for the date and the end tag of its element, padded with blanks.
constexpr int kDateSlot = 48;
// Padded with '@' to 48 bytes so the replacement can take the same span. A date with zone offset
// is 25 characters, plus the 17-character end tag makes 42, which is blank-padded to 48.
const QByteArray kCreatePlaceholder = QByteArray("@@create-date@@").leftJustified(kDateSlot, '@');
const QByteArray kModifyPlaceholder = QByteArray("@@modify-date@@").leftJustified(kDateSlot, '@');

// Escapes the characters that are special in XML text, then encodes the result as UTF-8.
QByteArray xml(const QString& text) {
    return text.toHtmlEscaped().toUtf8();
}

// "D:20261213033803Z" or "D:20261213033803+03'00'" -> "2026-12-13T03:38:03Z" or "...+03:00".
QByteArray xmpDateOf(const QByteArray& pdfDate) {
    // The match is anchored only at the start and the zone is optional, so trailing text is
    // ignored. A date without a zone gives a result without an offset.
    static const QRegularExpression re(
        QStringLiteral("^D:(\\d{4})(\\d{2})(\\d{2})(\\d{2})(\\d{2})(\\d{2})(Z|[+-]\\d{2}'\\d{2}'?)?"));
    const auto m = re.match(QString::fromLatin1(pdfDate));
    if (!m.hasMatch())
        return {};
    QString zone = m.captured(7);
    // "Z" is a single character and is kept as it is. For "+03'00'", left(3) gives "+03" and
    // mid(4,2) gives "00", which joins to "+03:00".
    if (zone.size() > 1)
        zone = zone.left(3) + QLatin1Char(':') + zone.mid(4, 2);
    return QStringLiteral("%1-%2-%3T%4:%5:%6%7")
        .arg(m.captured(1), m.captured(2), m.captured(3), m.captured(4), m.captured(5), m.captured(6), zone)
        .toLatin1();
}

bool fail(QString* error, const QString& message) {
    if (error)
        *error = message;
    return false;
}

} // namespace

QByteArray archivalXmp(const QString& title, const QString& author) {
    QByteArray x;
    // Each placeholder is followed directly by a newline and the next element, because its closing
    // tag is written later as part of the date slot.
    x += "<?xpacket begin='' id='W5M0MpCehiHzreSzNTczkc9d'?>\n"
         "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">\n"
         "<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">\n"
         "<rdf:Description rdf:about=\"\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\">\n"
         "<dc:title><rdf:Alt><rdf:li xml:lang=\"x-default\">" +
         xml(title) +
         "</rdf:li></rdf:Alt></dc:title>\n"
         "<dc:creator><rdf:Seq><rdf:li>" +
         xml(author) +
         "</rdf:li></rdf:Seq></dc:creator>\n"
         "</rdf:Description>\n"
         "<rdf:Description rdf:about=\"\" xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\">\n"
         "<xmp:CreatorTool>" +
         xml(kPdfCreator) + "</xmp:CreatorTool>\n<xmp:CreateDate>" + kCreatePlaceholder +
         "\n<xmp:ModifyDate>" + kModifyPlaceholder +
         "\n</rdf:Description>\n"
         "<rdf:Description rdf:about=\"\" xmlns:pdf=\"http://ns.adobe.com/pdf/1.3/\">\n"
         // The writer names itself as the producer in the document information; the metadata must agree.
         "<pdf:Producer>Qt " +
         QByteArray(qVersion()) +
         "</pdf:Producer>\n"
         "</rdf:Description>\n"
         "<rdf:Description rdf:about=\"\" xmlns:pdfaid=\"http://www.aiim.org/pdfa/ns/id/\">\n"
         "<pdfaid:part>1</pdfaid:part>\n<pdfaid:conformance>B</pdfaid:conformance>\n"
         "</rdf:Description>\n"
         "</rdf:RDF>\n"
         "</x:xmpmeta>\n"
         "<?xpacket end='w'?>";
    return x;
}

bool fillArchivalXmpDates(const QString& file, QString* error) {
    QFile f(file);
    if (!f.open(QIODevice::ReadWrite))
        return fail(error, QStringLiteral("cannot open %1: %2").arg(file, f.errorString()));
    const QByteArray bytes = f.readAll();
    const qsizetype create = bytes.indexOf(kCreatePlaceholder);
    const qsizetype modify = bytes.indexOf(kModifyPlaceholder);
    // Only the first "/CreationDate (" in the file is used.
    const qsizetype dateAt = bytes.indexOf("/CreationDate (");
    if (create < 0 || modify < 0 || dateAt < 0)
        return fail(error, QStringLiteral("%1: the archival metadata was not written as expected").arg(file));
    // sizeof counts the terminating null, hence the -1, so the offset lands on the first character
    // after the opening parenthesis.
    const qsizetype from = dateAt + int(sizeof("/CreationDate (")) - 1;
    // The date is taken as the text up to the next ')'.
    const QByteArray date = xmpDateOf(bytes.mid(from, bytes.indexOf(')', from) - from));
    if (date.isEmpty())
        return fail(error, QStringLiteral("%1: the document has no creation date").arg(file));
    const std::pair<qsizetype, const char*> places[] = {{create, "</xmp:CreateDate>"},
                                                        {modify, "</xmp:ModifyDate>"}};
    for (const auto& [at, endTag] : places) {
        // Each slot is filled with the date plus its end tag, blank-padded to the slot length.
        const QByteArray text = (date + endTag).leftJustified(kDateSlot, ' ');
        // The file is open for reading and writing, so seeking to the placeholder's offset and
        // writing overwrites those bytes in place.
        if (!f.seek(at) || f.write(text) != text.size())
            return fail(error, QStringLiteral("cannot write %1: %2").arg(file, f.errorString()));
    }
    return true;
}

} // namespace tarvex::engine
