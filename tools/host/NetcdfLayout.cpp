/*
 * Reads the header of a classic netCDF file (CDF-1, CDF-2 or CDF-5) to find where each variable's
 * data starts and how large it is, without reading the data itself. A private Reader walks the
 * header big-endian from byte 4 and keeps only the first fault; after a fault every read returns
 * zero, so the parser can read on and test ok() at chosen points. parseNetcdfLayout reads the
 * dimensions, the global attributes and the variables, then works out the record size and, for a
 * file still being written, the record count from fileSize. bytesNeeded then uses that layout to
 * find the furthest byte any variable reaches.
 */
#include "NetcdfLayout.h"

#include <algorithm>
#include <limits>

namespace tarvex::host {

namespace {

// Tags of the header's dimension, variable and attribute lists; a list whose tag and count are
// both zero is absent.
constexpr std::uint32_t kDimensionTag = 0x0A;
constexpr std::uint32_t kVariableTag = 0x0B;
constexpr std::uint32_t kAttributeTag = 0x0C;
// The record count a writer leaves in a 32-bit header while records are still being appended.
constexpr std::uint64_t kStreaming = 0xFFFFFFFFu;
constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();

// Rounds up to a multiple of four, the padding of header names and attribute values: 5 becomes 8
// and 8 stays 8. It saturates at kMax instead of wrapping.
std::uint64_t padded(std::uint64_t n) {
    return n > kMax - 3 ? kMax : (n + 3) & ~std::uint64_t{3};
}

/// a × b, or nothing when it does not fit in 64 bits.
bool multiply(std::uint64_t a, std::uint64_t b, std::uint64_t* out) {
    if (a != 0 && b > kMax / a)
        return false;
    *out = a * b;
    return true;
}

// Saturates at kMax, so an oversized sum compares as too large instead of wrapping to a small
// value.
std::uint64_t add(std::uint64_t a, std::uint64_t b) {
    return a > kMax - b ? kMax : a + b;
}

/// Big-endian reading of the header; the first fault stops it with a message.
class Reader {
public:
    // Keeps a reference to bytes, so the reader must not outlive them; reading starts at 4, past
    // the magic and version byte.
    Reader(const QByteArray& bytes, int version) : bytes_(bytes), version_(version) {}

    bool ok() const { return error_.isEmpty(); }
    const QString& error() const { return error_; }
    std::uint64_t at() const { return at_; }
    std::uint64_t left() const { return static_cast<std::uint64_t>(bytes_.size()) - at_; }

    void fail(const QString& why) {
        if (error_.isEmpty())
            error_ = why;
    }
    // Reads width bytes, most significant first: 00 00 01 02 gives 258. After a fault it returns 0
    // without moving.
    std::uint64_t word(int width) {
        if (!ok() || left() < static_cast<std::uint64_t>(width)) {
            fail(QStringLiteral("the netCDF header ends early (at byte %1)").arg(at_));
            return 0;
        }
        std::uint64_t v = 0;
        for (int i = 0; i < width; ++i)
            v = (v << 8) | static_cast<unsigned char>(bytes_[static_cast<qsizetype>(at_ + i)]);
        at_ += static_cast<std::uint64_t>(width);
        return v;
    }
    std::uint64_t u32() { return word(4); }
    /// A count: 32 bits in CDF-1 and CDF-2, 64 bits in CDF-5.
    std::uint64_t count() { return word(version_ == 5 ? 8 : 4); }
    // A data offset is 32 bits in CDF-1 and 64 bits in CDF-2 and CDF-5.
    std::uint64_t offset() { return word(version_ == 1 ? 4 : 8); }
    void skip(std::uint64_t n) {
        if (!ok())
            return;
        if (n > left()) {
            fail(QStringLiteral("the netCDF header ends early (at byte %1)").arg(at_));
            return;
        }
        at_ += n;
    }
    QString name() {
        const std::uint64_t n = count();
        if (!ok())
            return {};
        // A length of 5 consumes 8 bytes. An empty name, one over 4096 bytes, or one whose padding
        // runs past the end is refused.
        if (n == 0 || n > 4096 || padded(n) > left()) {
            fail(QStringLiteral("a name of %1 bytes in the netCDF header (at byte %2)").arg(n).arg(at_));
            return {};
        }
        const QString s = QString::fromUtf8(bytes_.constData() + at_, static_cast<qsizetype>(n));
        at_ += padded(n);
        return s;
    }
    /// A list's tag and element count; 0 elements for an absent list. Each element takes at
    /// least `least` bytes, so a count beyond what is left is refused before anything is sized by it.
    std::uint64_t list(std::uint32_t tag, std::uint64_t least, const char* what) {
        const std::uint64_t t = u32();
        const std::uint64_t n = count();
        if (!ok())
            return 0;
        if (t == 0 && n == 0)
            return 0;
        if (t != tag) {
            fail(QStringLiteral("the netCDF header has no %1 list where one belongs (byte %2)")
                     .arg(QLatin1String(what))
                     .arg(at_));
            return 0;
        }
        // Dividing what is left, rather than multiplying n, keeps the test free of overflow.
        if (n > left() / least) {
            fail(QStringLiteral("the netCDF header declares %1 %2s, more than it holds")
                     .arg(n)
                     .arg(QLatin1String(what)));
            return 0;
        }
        return n;
    }
    // Attribute values are only checked to fit and then skipped; nothing of them is kept.
    void attributes() {
        const std::uint64_t n = list(kAttributeTag, 12, "attribute");
        for (std::uint64_t i = 0; i < n && ok(); ++i) {
            name();
            const int type = static_cast<int>(u32());
            const std::uint64_t values = count();
            const int size = NetcdfLayout::typeSize(type);
            if (!ok())
                return;
            std::uint64_t bytes = 0;
            // An unknown type (size 0) stops the walk, because its values cannot be measured.
            if (size == 0 || !multiply(values, static_cast<std::uint64_t>(size), &bytes) ||
                padded(bytes) > left()) {
                fail(
                    QStringLiteral("an attribute of the netCDF header runs past its end (byte %1)").arg(at_));
                return;
            }
            skip(padded(bytes));
        }
    }

private:
    const QByteArray& bytes_;
    int version_;
    std::uint64_t at_ = 4;
    QString error_;
};

} // namespace

const NetcdfVariable* NetcdfLayout::find(const QString& name) const {
    for (const NetcdfVariable& v : variables)
        if (v.name == name)
            return &v;
    return nullptr;
}

// Bytes per value of a netCDF type code: byte, char and ubyte take 1, short and ushort 2, int,
// float and uint 4, double, int64 and uint64 8. Any other code gives 0.
int NetcdfLayout::typeSize(int type) {
    switch (type) {
    case 1:
    case 2:
    case 7: return 1;
    case 3:
    case 8: return 2;
    case 4:
    case 5:
    case 9: return 4;
    case 6:
    case 10:
    case 11: return 8;
    default: return 0;
    }
}

// A record variable's last slice starts at begin + (records-1)*recordSize. With begin 100,
// recordSize 12, 3 records and an 8-byte slice, the end is 132. Any overflow returns kMax.
std::uint64_t NetcdfLayout::bytesNeeded() const {
    std::uint64_t end = headerSize;
    for (const NetcdfVariable& v : variables) {
        std::uint64_t bytes = 0;
        if (v.sizeOverflow || !multiply(v.values, static_cast<std::uint64_t>(typeSize(v.type)), &bytes))
            return kMax;
        if (v.record) {
            // With no records, or an empty slice, the variable has no data on disk.
            if (records == 0 || bytes == 0)
                continue;
            std::uint64_t before = 0;
            if (!multiply(records - 1, recordSize, &before))
                return kMax;
            end = std::max(end, add(add(v.begin, before), bytes));
        } else if (bytes > 0) {
            end = std::max(end, add(v.begin, bytes));
        }
    }
    return end;
}

NetcdfKind netcdfKind(const QByteArray& head) {
    // Classic files are "CDF" followed by version byte 1, 2 or 5; the other signature is HDF5's,
    // used by netCDF-4.
    if (head.size() >= 4 && head.startsWith("CDF") && (head[3] == 1 || head[3] == 2 || head[3] == 5))
        return NetcdfKind::Classic;
    if (head.startsWith("\x89HDF\r\n\x1a\n"))
        return NetcdfKind::Hdf5;
    return NetcdfKind::Other;
}

bool parseNetcdfLayout(const QByteArray& bytes, std::uint64_t fileSize, NetcdfLayout* layout,
                       QString* error) {
    *layout = NetcdfLayout{};
    if (netcdfKind(bytes) != NetcdfKind::Classic) {
        *error = QStringLiteral("not a classic netCDF file");
        return false;
    }
    // This is 1, 2 or 5, since netcdfKind has just checked it.
    layout->version = bytes[3];
    Reader in(bytes, layout->version);
    std::uint64_t records = in.count();

    struct Dimension {
        std::uint64_t length = 0;
    };
    std::vector<Dimension> dims;
    const std::uint64_t dimCount = in.list(kDimensionTag, 8, "dimension");
    dims.reserve(static_cast<std::size_t>(dimCount));
    int recordDim = -1;
    for (std::uint64_t i = 0; i < dimCount && in.ok(); ++i) {
        in.name();
        const std::uint64_t length = in.count();
        // A length of 0 marks the record dimension, and at most one may do so.
        if (length == 0) {
            if (recordDim >= 0)
                in.fail(QStringLiteral("the netCDF header has two record dimensions"));
            recordDim = static_cast<int>(i);
        }
        dims.push_back({length});
    }
    in.attributes();
    const std::uint64_t varCount = in.list(kVariableTag, 16, "variable");
    layout->variables.reserve(static_cast<std::size_t>(varCount));
    for (std::uint64_t i = 0; i < varCount && in.ok(); ++i) {
        NetcdfVariable v;
        v.name = in.name();
        const std::uint64_t rank = in.count();
        // Each dimension id takes at least 4 bytes, so a rank beyond what is left cannot be real.
        // It is refused before the loop runs that many reads.
        if (in.ok() && rank > std::min<std::uint64_t>(1024, in.left() / 4)) {
            in.fail(QStringLiteral("variable %1 has %2 dimensions").arg(v.name).arg(rank));
            break;
        }
        v.values = 1;
        for (std::uint64_t d = 0; d < rank && in.ok(); ++d) {
            const std::uint64_t id = in.count();
            if (id >= dims.size()) {
                in.fail(QStringLiteral("variable %1 names dimension %2 of %3")
                            .arg(v.name)
                            .arg(id)
                            .arg(dims.size()));
                break;
            }
            // The record dimension must come first. It is left out of values, so values counts one
            // record's slice.
            if (static_cast<int>(id) == recordDim) {
                if (d != 0)
                    in.fail(QStringLiteral("variable %1 has the record dimension in place %2")
                                .arg(v.name)
                                .arg(d));
                v.record = true;
                continue;
            }
            // Once set, sizeOverflow stays set, even if later dimensions would multiply cleanly.
            v.sizeOverflow = v.sizeOverflow || !multiply(v.values, dims[id].length, &v.values);
        }
        in.attributes();
        v.type = static_cast<int>(in.u32());
        in.count(); // vsize: recomputed below, since writers cap it for large variables
        v.begin = in.offset();
        if (in.ok() && NetcdfLayout::typeSize(v.type) == 0)
            in.fail(QStringLiteral("variable %1 has the unknown type %2").arg(v.name).arg(v.type));
        // Type codes above 6 exist only in the 64-bit-data format, CDF-5.
        if (in.ok() && v.type > 6 && layout->version != 5)
            in.fail(QStringLiteral("variable %1 has a type of the 64-bit-data format in a CDF-%2 file")
                        .arg(v.name)
                        .arg(layout->version));
        layout->variables.push_back(v);
    }
    // One check is enough here: after a fault every read gives zero, and each loop stops on ok().
    if (!in.ok()) {
        *error = in.error();
        return false;
    }
    // The reader stops at the end of the variable list, which is where the header ends.
    layout->headerSize = in.at();

    // Records follow one another, each holding one slice of every record variable, padded to
    // four bytes unless a single record variable stands alone.
    std::vector<const NetcdfVariable*> recordVars;
    for (const NetcdfVariable& v : layout->variables)
        if (v.record)
            recordVars.push_back(&v);
    std::uint64_t recordSize = 0;
    for (const NetcdfVariable* v : recordVars) {
        std::uint64_t slice = 0;
        if (v->sizeOverflow ||
            !multiply(v->values, static_cast<std::uint64_t>(NetcdfLayout::typeSize(v->type)), &slice)) {
            *error = QStringLiteral("variable %1 declares more values than any file holds").arg(v->name);
            return false;
        }
        // Two record variables with 2- and 4-byte slices give 4+4=8 bytes per record. A lone
        // 2-byte record variable gives 2.
        recordSize = add(recordSize, recordVars.size() == 1 ? slice : padded(slice));
    }
    layout->recordSize = recordSize;
    // This applies only to CDF-1 and CDF-2, whose record count is 32 bits wide.
    if (records == kStreaming && layout->version != 5) { // a file still being written: count what is there
        std::uint64_t first = kMax;
        for (const NetcdfVariable* v : recordVars)
            first = std::min(first, v->begin);
        // With fileSize 1000, a first record offset of 200 and recordSize 16, this gives 50
        // records. A partial trailing record is dropped by the integer division.
        records = recordSize == 0 || first >= fileSize ? 0 : (fileSize - first) / recordSize;
    }
    layout->records = records;
    // Only variables that actually hold data are checked, so an empty one may point anywhere.
    for (const NetcdfVariable& v : layout->variables)
        if (v.begin < layout->headerSize && (v.record ? records > 0 : v.values > 0)) {
            *error = QStringLiteral("variable %1 starts inside the netCDF header (byte %2)")
                         .arg(v.name)
                         .arg(v.begin);
            return false;
        }
    return true;
}

} // namespace tarvex::host
