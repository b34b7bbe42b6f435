#pragma once
// Small steps shared by the encoders of the auxiliary report blocks: a record layout written as
// text (as in WireLayout), a record filled from a JSON object of field name -> value, a record
// listed by the program's own field descriptors, and a published block read without clearing
// its unread mark.

#include "WireFields.h"
#include "WireLayout.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <optional>

namespace tarvex::host {

/// A layout from lines "name type offset" (types u8, c, u16, i16, i32, f32, f64, sN; "xK"
/// makes an array). Throws std::logic_error on a bad line or a field past the record.
WireArea parseAuxLayout(const char* name, int size, const char* text);

/**
 * A zeroed record of `area` with the fields of `fields`. Arrays may be given nested (an array of
 * arrays is taken row by row). False with `error` for an unknown field, a wrong type, a text too
 * long for its field or an array longer than the field; keys listed in `extra` are skipped.
 */
bool encodeAuxRecord(const WireArea& area, const QJsonObject& fields, const QString& where, QByteArray* out,
                     QString* error, const QStringList& extra = {});

/// Every field of a record as the program's descriptors name it.
QJsonObject dumpAuxRecord(const std::uint8_t* bytes, std::size_t size, tarvex::wire::FieldList fields);

/// The bytes of a published block, leaving the header as it is; nullopt when not published.
std::optional<QByteArray> readPublishedBlock(int kind);

} // namespace tarvex::host
