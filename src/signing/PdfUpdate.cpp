/*
 * Parses just enough of a PDF to extend it and writes the appended update. PdfRevision::read finds
 * the cross-reference table through the last startxref, records the offsets of in-use objects and
 * takes /Size, /Root, /Info and /ID from the trailer. object() then slices object text out of the
 * same bytes, which read() keeps by pointer, so the array must outlive the revision.
 * PdfUpdateWriter collects object bodies, and bytes() lays them out with their own table and a
 * trailer whose /Prev points back to the old one. pdfTextString and pdfDate format values for a
 * signature dictionary.
 */
#include "PdfUpdate.h"

#include <QDateTime>
#include <QRegularExpression>

namespace tarvex::signing {

namespace {

bool fail(QString* error, const QString& message) {
    if (error)
        *error = message;
    return false;
}

// The PDF whitespace characters, NUL included.
bool isSpace(char c) {
    return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\0';
}

// Skips blanks and reads an unsigned decimal number at *pos.
std::optional<qint64> readNumber(const QByteArray& s, qsizetype* pos) {
    while (*pos < s.size() && isSpace(s[*pos]))
        ++*pos;
    const qsizetype start = *pos;
    qint64 value = 0;
    // At most 18 digits, so value stays below 10^18 and cannot overflow qint64; a longer run stops
    // there.
    while (*pos < s.size() && s[*pos] >= '0' && s[*pos] <= '9' && *pos - start < 18)
        value = value * 10 + (s[(*pos)++] - '0');
    // No digit found gives nullopt, with *pos left just after the blanks.
    if (*pos == start)
        return std::nullopt;
    return value;
}

} // namespace

bool PdfRevision::read(const QByteArray& pdf, QString* error) {
    pdf_ = &pdf;
    offsets_.clear();
    // The last startxref belongs to the newest revision; +9 skips the keyword itself.
    const qsizetype startxref = pdf.lastIndexOf("startxref");
    if (startxref < 0)
        return fail(error, QStringLiteral("no startxref"));
    qsizetype pos = startxref + 9;
    const auto xref = readNumber(pdf, &pos);
    if (!xref || *xref >= pdf.size())
        return fail(error, QStringLiteral("startxref points outside the file"));
    xrefOffset_ = *xref;
    pos = *xref;
    // A cross-reference stream starts with an object header rather than "xref", so it is refused
    // here.
    if (!pdf.mid(pos, 4).startsWith("xref"))
        return fail(error, QStringLiteral("the cross-reference data is not a classic table"));
    pos += 4;
    // Subsections: "first count", then count entries of 20 bytes each.
    for (;;) {
        // probe moves pos forward only after a whole subsection is read. The loop ends at the
        // first token that is not a number, normally "trailer".
        qsizetype probe = pos;
        const auto first = readNumber(pdf, &probe);
        if (!first)
            break;
        const auto count = readNumber(pdf, &probe);
        if (!count || *count > 10'000'000)
            return fail(error, QStringLiteral("damaged cross-reference table"));
        while (probe < pdf.size() && isSpace(pdf[probe]))
            ++probe;
        // Each entry is 20 bytes: a 10-digit offset, a 5-digit generation, the type at index 17
        // and a two-byte line end. For example, "0000012345 00000 n" records offset 12345; free
        // entries are not recorded.
        if (probe + *count * 20 > pdf.size())
            return fail(error, QStringLiteral("cross-reference table past the end of the file"));
        for (qint64 i = 0; i < *count; ++i) {
            const QByteArray entry = pdf.mid(probe + i * 20, 18);
            if (entry.size() == 18 && entry[17] == 'n')
                offsets_[int(*first + i)] = entry.left(10).toLongLong();
        }
        pos = probe + *count * 20;
    }
    const qsizetype trailer = pdf.indexOf("trailer", pos);
    if (trailer < 0)
        return fail(error, QStringLiteral("no trailer"));
    // The trailer text is everything from "trailer" up to the last startxref.
    const QByteArray dict = pdf.mid(trailer, startxref - trailer);
    static const QRegularExpression sizeRe(QStringLiteral("/Size\\s+(\\d+)"));
    const auto size = sizeRe.match(QString::fromLatin1(dict));
    const auto root = reference(dict, "/Root");
    if (!size.hasMatch() || !root)
        return fail(error, QStringLiteral("the trailer names no size or no catalog"));
    if (dict.contains("/Encrypt"))
        return fail(error, QStringLiteral("the file is encrypted"));
    size_ = size.captured(1).toInt();
    root_ = *root;
    // kept_ is rebuilt on each read; /Info and /ID pass unchanged into the update's trailer.
    kept_.clear();
    if (const auto info = reference(dict, "/Info"))
        kept_ += "/Info " + QByteArray::number(*info) + " 0 R\n";
    static const QRegularExpression idRe(QStringLiteral("/ID\\s*(\\[[^\\]]*\\])"));
    const auto id = idRe.match(QString::fromLatin1(dict));
    if (id.hasMatch())
        kept_ += "/ID " + id.captured(1).toLatin1() + "\n";
    return true;
}

std::optional<QByteArray> PdfRevision::object(int number) const {
    const auto it = offsets_.find(number);
    if (!pdf_ || it == offsets_.end())
        return std::nullopt;
    const QByteArray& pdf = *pdf_;
    // Looks only for generation 0, exactly at the recorded offset; anything else gives nullopt.
    const QByteArray head = QByteArray::number(number) + " 0 obj";
    if (pdf.mid(it->second, head.size()) != head)
        return std::nullopt;
    const qsizetype start = it->second + head.size();
    const qsizetype end = pdf.indexOf("endobj", start);
    if (end < 0)
        return std::nullopt;
    // The body runs to the first "endobj" after the header.
    const QByteArray body = pdf.mid(start, end - start).trimmed();
    // Objects with a stream are not rewritten here: their bodies are not plain dictionaries.
    if (body.contains("stream"))
        return std::nullopt;
    return body;
}

std::optional<int> PdfRevision::reference(const QByteArray& dictionary, const char* key) {
    // The first "key N G R" in the text wins, and only N is returned; e.g. "/Root 6 0 R" with key
    // "/Root" gives 6. A match inside a nested dictionary counts just the same.
    const QRegularExpression re(QRegularExpression::escape(QLatin1String(key)) +
                                QStringLiteral("\\s+(\\d+)\\s+(\\d+)\\s+R"));
    const auto m = re.match(QString::fromLatin1(dictionary));
    if (!m.hasMatch())
        return std::nullopt;
    return m.captured(1).toInt();
}

std::vector<int> PdfRevision::pages() const {
    std::vector<int> result;
    const auto catalog = object(root_);
    if (!catalog)
        return result;
    // Depth-first through /Kids; a tree deeper than this is not one a writer makes.
    std::vector<std::pair<int, int>> stack;
    if (const auto top = reference(*catalog, "/Pages"))
        stack.push_back({*top, 0});
    static const QRegularExpression kidsRe(QStringLiteral("/Kids\\s*\\[([^\\]]*)\\]"));
    static const QRegularExpression refRe(QStringLiteral("(\\d+)\\s+\\d+\\s+R"));
    // The walk stops at 100000 pages, and nodes deeper than 32 levels are skipped.
    while (!stack.empty() && result.size() < 100000) {
        const auto [number, depth] = stack.back();
        stack.pop_back();
        const auto node = object(number);
        if (!node || depth > 32)
            continue;
        const auto kids = kidsRe.match(QString::fromLatin1(*node));
        if (!kids.hasMatch()) {
            // A node without /Kids counts as a page only if its text contains "/Page".
            if (node->contains("/Page"))
                result.push_back(number);
            continue;
        }
        std::vector<int> children;
        for (auto it = refRe.globalMatch(kids.captured(1)); it.hasNext();)
            children.push_back(it.next().captured(1).toInt());
        // Children are pushed in reverse, so the leftmost is popped first and pages come out in
        // document order.
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            stack.push_back({*it, depth + 1});
    }
    return result;
}

QByteArray PdfUpdateWriter::bytes(qint64 originalLength) const {
    QByteArray out = "\n";
    std::map<int, qint64> at;
    for (const auto& [number, body] : objects_) {
        // Offsets are absolute: originalLength plus the position within the update, which begins
        // with a newline.
        at[number] = originalLength + out.size();
        out += QByteArray::number(number) + " 0 obj\n" + body + "\nendobj\n";
    }
    const qint64 xrefAt = originalLength + out.size();
    // Entry 0 heads the free list. Each object then gets its own one-entry subsection "N 1", and
    // every entry line is 20 bytes.
    out += "xref\n0 1\n0000000000 65535 f \n";
    for (const auto& [number, offset] : at) {
        out += QByteArray::number(number) + " 1\n";
        out += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    }
    // /Size is next_, one past the highest allocated number. /Prev chains to the old table, so
    // objects not rewritten are still found there.
    out += "trailer\n<<\n/Size " + QByteArray::number(next_) + "\n/Root " +
           QByteArray::number(revision_.root()) + " 0 R\n" + revision_.keptTrailerEntries() + "/Prev " +
           QByteArray::number(revision_.xrefOffset()) + "\n>>\nstartxref\n" + QByteArray::number(xrefAt) +
           "\n%%EOF\n";
    return out;
}

QByteArray pdfTextString(const QString& text) {
    QByteArray out = "<FEFF";
    for (const QChar c : text)
        out += QByteArray::number(c.unicode(), 16).rightJustified(4, '0').toUpper();
    return out + ">";
}

QByteArray pdfDate(const QDateTime& time) {
    // offsetFromUtc is in seconds. For example, +3 hours gives 180 minutes and "+03'00'", -5:30
    // gives "-05'30'", and UTC gives "+00'00'".
    const int offset = time.offsetFromUtc() / 60;
    const int a = std::abs(offset);
    return "D:" + time.toString(QStringLiteral("yyyyMMddHHmmss")).toLatin1() + (offset < 0 ? "-" : "+") +
           QByteArray::number(a / 60).rightJustified(2, '0') + "'" +
           QByteArray::number(a % 60).rightJustified(2, '0') + "'";
}

} // namespace tarvex::signing
