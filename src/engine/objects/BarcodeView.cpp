#include "BarcodeView.h"

namespace tarvex::engine {

BarcodeView::BarcodeView(const QString& typeName) : View(typeName, ObjectKind::Barcode) {}

QString BarcodeView::effectiveType() const {
    if (!barType.isEmpty())
        return barType;
    return is2D() ? QStringLiteral("bcCodeQR") : QStringLiteral("bcCode39");
}

void BarcodeView::readAttributes(AttributeBag& bag) {
    View::readAttributes(bag);
    barType = bag.takeString(QStringLiteral("BarType"));
    expression = bag.takeString(QStringLiteral("Expression"));
    text = bag.takeString(QStringLiteral("Text"));
    dataSetName = bag.takeString(QStringLiteral("DataSetName"));
    dataSetComponent = bag.takeString(QStringLiteral("DataSet"));
    dataField = bag.takeString(QStringLiteral("DataField"));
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
    if (!text.isEmpty())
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
