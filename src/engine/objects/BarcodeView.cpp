/*
 * Holds a barcode's template settings: reads them after the View base attributes, writes back only
 * values that differ from the reader's defaults, and works out the symbology in effect and the
 * text of hex-encoded data. When a file gives HexData but no Text, the decoded text fills text and
 * is remembered in textFromHex_. Saving then writes the hex back only while text is unchanged.
 */
#include "BarcodeView.h"

#include "TextDecoding.h"

namespace tarvex::engine {

BarcodeView::BarcodeView(const QString& typeName) : View(typeName, ObjectKind::Barcode) {}

// With no barType the 2-D element means bcCodeQR and every other element bcCode39.
QString BarcodeView::effectiveType() const {
    if (!barType.isEmpty())
        return barType;
    return is2D() ? QStringLiteral("bcCodeQR") : QStringLiteral("bcCode39");
}

QString BarcodeView::textOfHexData(const QString& hex) {
    const QByteArray bytes = QByteArray::fromHex(hex.trimmed().toLatin1());
    if (bytes.isEmpty())
        return QString();
    // Texts of Latin or Cyrillic letters in UTF-16 have a zero or 0x04 in every second byte.
    int high = 0;
    // Counts the odd-index bytes (the high bytes of little-endian UTF-16 units) that are 0 or 4.
    for (qsizetype i = 1; i < bytes.size(); i += 2)
        if (bytes[i] == 0 || bytes[i] == 4)
            ++high;
    // UTF-16 needs an even byte count and more than half of the units matching. Example:
    // "41004200" is 4 bytes with 2 matches, 2 * 2 >= 2 + 1, giving "AB". An odd count such as
    // "414243" goes to UTF-8 as "ABC".
    if (bytes.size() % 2 == 0 && high * 2 >= int(bytes.size() / 2) + 1) {
        QString s;
        for (qsizetype i = 0; i + 1 < bytes.size(); i += 2)
            s += QChar(char16_t(quint8(bytes[i]) | (quint8(bytes[i + 1]) << 8)));
        return s;
    }
    return decodeLenientUtf8(bytes);
}

void BarcodeView::readAttributes(AttributeBag& bag) {
    View::readAttributes(bag);
    barType = bag.takeString(QStringLiteral("BarType"));
    expression = bag.takeString(QStringLiteral("Expression"));
    text = bag.takeString(QStringLiteral("Text"));
    hexData = bag.takeString(QStringLiteral("HexData"));
    // Text given in the file wins over HexData; the hex is decoded only when Text is empty.
    if (text.isEmpty() && !hexData.isEmpty())
        text = textOfHexData(hexData);
    // Empty when there was no hex, so the hex branch in writeAttributes can never match.
    textFromHex_ = hexData.isEmpty() ? QString() : text;
    dataSetName = bag.takeString(QStringLiteral("DataSetName"));
    dataSetComponent = bag.takeString(QStringLiteral("DataSet"));
    dataField = bag.takeString(QStringLiteral("DataField"));
    // These fallbacks are the same values writeAttributes leaves out, so reading and saving an
    // unchanged object adds no attributes.
    rotation = bag.takeInt(QStringLiteral("Rotation"), 0);
    showText = bag.takeBool(QStringLiteral("ShowText"), true);
    zoom = bag.takeReal(QStringLiteral("Zoom"), 1);
    calcCheckSum = bag.takeBool(QStringLiteral("CalcCheckSum"), false);
    wideBarRatio = bag.takeReal(QStringLiteral("WideBarRatio"), 2);
    autoSize = bag.takeBool(QStringLiteral("AutoSize"), true);
    readFont(bag, QStringLiteral("Font"), font);
    barColor = bag.takeColor(QStringLiteral("ColorBar"), kColorBlack);
}

void BarcodeView::writeAttributes(AttributeBag& out) const {
    View::writeAttributes(out);
    if (!barType.isEmpty())
        out.putString(QStringLiteral("BarType"), barType);
    if (!expression.isEmpty())
        out.putString(QStringLiteral("Expression"), expression);
    // Once text is edited it no longer equals textFromHex_, so it goes out as Text and the old hex
    // is dropped.
    if (!hexData.isEmpty() && text == textFromHex_)
        out.putString(QStringLiteral("HexData"), hexData);
    else if (!text.isEmpty())
        out.putString(QStringLiteral("Text"), text);
    if (!dataSetName.isEmpty())
        out.putString(QStringLiteral("DataSetName"), dataSetName);
    if (!dataSetComponent.isEmpty())
        out.putString(QStringLiteral("DataSet"), dataSetComponent);
    if (!dataField.isEmpty())
        out.putString(QStringLiteral("DataField"), dataField);
    if (rotation != 0)
        out.putInt(QStringLiteral("Rotation"), rotation);
    if (!showText)
        out.putBool(QStringLiteral("ShowText"), false);
    if (zoom != 1)
        out.putReal(QStringLiteral("Zoom"), zoom);
    if (calcCheckSum)
        out.putBool(QStringLiteral("CalcCheckSum"), true);
    if (wideBarRatio != 2)
        out.putReal(QStringLiteral("WideBarRatio"), wideBarRatio);
    if (!autoSize)
        out.putBool(QStringLiteral("AutoSize"), false);
    writeFont(out, QStringLiteral("Font"), font, Font());
    if (barColor != kColorBlack)
        out.putInt(QStringLiteral("ColorBar"), barColor);
}

} // namespace tarvex::engine
