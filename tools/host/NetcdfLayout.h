#pragma once
// Reads the header of a classic netCDF file (CDF-1, the 64-bit-offset CDF-2 and the 64-bit-data
// CDF-5) from its bytes, without the netCDF library, so that a file can be measured before the
// library reads any of its data: where every variable lies, how many values it declares, and
// whether the file is long enough to hold them. The library itself hands back zeros or repeats
// for the part of a variable past the end of a cut file, and allocates whatever a header asks.

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <vector>

namespace tarvex::host {

struct NetcdfVariable {
    QString name;
    int type = 0;              // netCDF type code (1 byte ... 11 uint64)
    std::uint64_t values = 0;  // values of one record for a record variable, else of the whole variable
    std::uint64_t begin = 0;   // file offset of the first value
    bool record = false;       // its first dimension is the record dimension
    bool sizeOverflow = false; // the declared value count does not fit in 64 bits
};

struct NetcdfLayout {
    int version = 0;              // 1, 2 or 5
    std::uint64_t records = 0;    // number of records
    std::uint64_t recordSize = 0; // bytes from one record to the next
    std::uint64_t headerSize = 0; // bytes the header takes
    std::vector<NetcdfVariable> variables;

    const NetcdfVariable* find(const QString& name) const;
    /// Bytes of one value of type `type`; 0 for an unknown type.
    static int typeSize(int type);
    /// The file length the variables need (the end of the last byte of data), saturated at
    /// UINT64_MAX when the declared sizes overflow.
    std::uint64_t bytesNeeded() const;
};

enum class NetcdfKind { Classic, Hdf5, Other };

/// What the first bytes say the file is: a classic netCDF file ("CDF" 1, 2 or 5), a netCDF-4
/// (HDF5) file, or something else.
NetcdfKind netcdfKind(const QByteArray& head);

/// Parses the header in `bytes` (the file's first bytes; the header must lie entirely in them).
/// False, with one message, for a header that is malformed, declares counts beyond what
/// `fileSize` bytes could hold, or runs past `bytes`.
bool parseNetcdfLayout(const QByteArray& bytes, std::uint64_t fileSize, NetcdfLayout* layout, QString* error);

} // namespace tarvex::host
