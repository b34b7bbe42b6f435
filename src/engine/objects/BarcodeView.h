#pragma once
// A barcode object: linear symbols (Code 39, Code 128, 2 of 5, EAN/UPC ...) and, under its 2-D element
// name, matrix and stacked symbols (QR, Data Matrix, PDF417). The symbol is encoded while the report is
// prepared; this class only holds what the template says.

#include "View.h"

namespace tarvex::engine {

class BarcodeView : public View {
public:
    explicit BarcodeView(const QString& typeName = QStringLiteral("TfrxBarCodeView"));

    QString barType;    ///< "bcCode39", "bcCode128B", "bcCodeQR" ...; empty: the element's default
    QString expression; ///< evaluated for the encoded text when not empty
    QString text;       ///< the encoded text otherwise; [expressions] inside are expanded
    /// The text as the template stored it in hex bytes (2-D codes keep texts with any characters so);
    /// written back as read while `text` is still what it gave.
    QString hexData;
    QString dataSetName; ///< with dataField: the field encoded when there is no expression
    QString dataSetComponent;
    QString dataField;
    int rotation = 0;          ///< degrees: 0, 90, 180, 270
    bool showText = true;      ///< the human-readable text under the bars
    double zoom = 1;           ///< module width factor
    bool calcCheckSum = false; ///< append the symbology's check digit to the text
    double wideBarRatio = 2;   ///< wide to narrow element ratio of the two-width symbologies
    bool autoSize = true;      ///< modules drawn at their zoomed width; false: the bars fill the object
    Font font;
    FrColor barColor = kColorBlack;

    /// True for the 2-D element (TfrxBarcode2DView).
    bool is2D() const { return typeName() == QLatin1String("TfrxBarcode2DView"); }
    /// The symbology name in effect (the element's default when barType is empty).
    QString effectiveType() const;

    /// The text of hex bytes: UTF-16 (little-endian) when the bytes look like it, else UTF-8 read leniently.
    static QString textOfHexData(const QString& hex);

    void readAttributes(AttributeBag& bag) override;
    void writeAttributes(AttributeBag& out) const override;

private:
    QString textFromHex_;
};

} // namespace tarvex::engine
