#pragma once
// Encodes a barcode object's text with libzint and turns the symbol into bars, modules and the
// human-readable text (private to the engine).

#include "BarcodeView.h"
#include "PreparedReport.h"
#include "TextLayout_p.h"

namespace tarvex::engine {

/// The primitives of `barcode` encoding `data`, fitted into `rect` (report units) and turned by the
/// object's rotation. Empty with *error set when the symbology is unknown or the data cannot be
/// encoded in it (wrong characters, wrong length, a wrong check digit). *note (when given) is set when the
/// bars are drawn other than the object asks (a wide-bar ratio readers cannot take).
std::vector<PreparedItem> layoutBarcode(const BarcodeView& barcode, const QString& data, const QRectF& rect,
                                        TextMeasurer& measurer, QString* error, QString* note = nullptr);

} // namespace tarvex::engine
