/*
 * Reads and writes a text object's attributes: text, font, alignment, wrapping, stretch mode,
 * display format, padding, highlight and data binding. Enumerations come in as names such as
 * "haCenter" and are mapped through parse functions on reading and through name arrays on writing.
 * On writing, only values that differ from their defaults are emitted, apart from Text, which is
 * always written. The defaults used in writeAttributes must equal the ones used in readAttributes
 * and the header initialisers, or an attribute left out would not read back as the same value.
 */
#include "MemoView.h"

namespace tarvex::engine {

namespace {

// Sets ok to false and returns Left for an unknown name, so the caller can tell a real "haLeft"
// from a fallback.
HAlign parseHAlign(const QString& s, bool& ok) {
    ok = true;
    if (s == QLatin1String("haLeft"))
        return HAlign::Left;
    if (s == QLatin1String("haCenter"))
        return HAlign::Center;
    if (s == QLatin1String("haRight"))
        return HAlign::Right;
    if (s == QLatin1String("haBlock"))
        return HAlign::Block;
    ok = false;
    return HAlign::Left;
}

VAlign parseVAlign(const QString& s, bool& ok) {
    ok = true;
    if (s == QLatin1String("vaTop"))
        return VAlign::Top;
    if (s == QLatin1String("vaCenter"))
        return VAlign::Center;
    if (s == QLatin1String("vaBottom"))
        return VAlign::Bottom;
    ok = false;
    return VAlign::Top;
}

} // namespace

MemoView::MemoView(const QString& typeName) : View(typeName, ObjectKind::Memo) {}

void MemoView::readAttributes(AttributeBag& bag) {
    View::readAttributes(bag);
    // "Text" wins over "Memo.Text"; with neither present, text stays as it was.
    if (auto t = bag.take(QStringLiteral("Text")))
        text = *t;
    else if (auto m = bag.take(QStringLiteral("Memo.Text")))
        text = *m;
    View::readFont(bag, QStringLiteral("Font"), font);
    parentFont = bag.takeBool(QStringLiteral("ParentFont"), true);
    // One flag is reused for each enumeration below and reset before each use.
    bool ok = false;
    // HAlign is taken out of the bag only when its name is recognised; an unknown name stays in
    // the bag, though hAlign still becomes Left, the parser's fallback.
    if (auto h = bag.value(QStringLiteral("HAlign"))) {
        hAlign = parseHAlign(*h, ok);
        if (ok)
            bag.take(QStringLiteral("HAlign"));
    }
    // Same pattern as HAlign; an unknown name sets vAlign to Top and leaves the attribute in the
    // bag.
    if (auto v = bag.value(QStringLiteral("VAlign"))) {
        vAlign = parseVAlign(*v, ok);
        if (ok)
            bag.take(QStringLiteral("VAlign"));
    }
    wordWrap = bag.takeBool(QStringLiteral("WordWrap"), true);
    // Unlike the alignments, an unknown stretch mode leaves stretchMode unchanged as well as
    // staying in the bag.
    if (auto s = bag.value(QStringLiteral("StretchMode"))) {
        ok = true;
        if (*s == QLatin1String("smDontStretch"))
            stretchMode = StretchMode::DontStretch;
        else if (*s == QLatin1String("smActualHeight"))
            stretchMode = StretchMode::ActualHeight;
        else if (*s == QLatin1String("smMaxHeight"))
            stretchMode = StretchMode::MaxHeight;
        else
            ok = false;
        if (ok)
            bag.take(QStringLiteral("StretchMode"));
    }
    // An unknown kind leaves displayFormat.kind unchanged and the attribute in the bag.
    if (auto k = bag.value(QStringLiteral("DisplayFormat.Kind"))) {
        ok = true;
        if (*k == QLatin1String("fkText"))
            displayFormat.kind = DisplayFormat::Kind::Text;
        else if (*k == QLatin1String("fkNumeric"))
            displayFormat.kind = DisplayFormat::Kind::Numeric;
        else if (*k == QLatin1String("fkDateTime"))
            displayFormat.kind = DisplayFormat::Kind::DateTime;
        else if (*k == QLatin1String("fkBoolean"))
            displayFormat.kind = DisplayFormat::Kind::Boolean;
        else
            ok = false;
        if (ok)
            bag.take(QStringLiteral("DisplayFormat.Kind"));
    }
    displayFormat.formatStr = bag.takeString(QStringLiteral("DisplayFormat.FormatStr"));
    displayFormat.decimalSeparator = bag.takeString(QStringLiteral("DisplayFormat.DecimalSeparator"));
    hideZeros = bag.takeBool(QStringLiteral("HideZeros"), false);
    // The current member values serve as defaults, so a missing GapX, GapY or LineSpacing keeps
    // the header's 2, 1 and 2.
    gapX = bag.takeReal(QStringLiteral("GapX"), gapX);
    gapY = bag.takeReal(QStringLiteral("GapY"), gapY);
    lineSpacing = bag.takeReal(QStringLiteral("LineSpacing"), lineSpacing);
    // Any integer is accepted here; nothing limits it to the four right angles.
    rotation = bag.takeInt(QStringLiteral("Rotation"), 0);
    autoWidth = bag.takeBool(QStringLiteral("AutoWidth"), false);
    allowExpressions = bag.takeBool(QStringLiteral("AllowExpressions"), true);
    allowHtmlTags = bag.takeBool(QStringLiteral("AllowHTMLTags"), false);
    clipped = bag.takeBool(QStringLiteral("Clipped"), true);
    highlight.condition = bag.takeString(QStringLiteral("Highlight.Condition"));
    highlight.fillColor = bag.takeColor(QStringLiteral("Highlight.Color"), kColorNone);
    View::readFont(bag, QStringLiteral("Highlight.Font"), highlight.font);
    styleName = bag.takeString(QStringLiteral("Style"));
    dataSetName = bag.takeString(QStringLiteral("DataSetName"));
    dataSetComponent = bag.takeString(QStringLiteral("DataSet"));
    dataField = bag.takeString(QStringLiteral("DataField"));
}

void MemoView::writeAttributes(AttributeBag& out) const {
    // Each attribute below is written only when it differs from the default it is read with.
    View::writeAttributes(out);
    if (autoWidth)
        out.putBool(QStringLiteral("AutoWidth"), true);
    if (!allowExpressions)
        out.putBool(QStringLiteral("AllowExpressions"), false);
    if (allowHtmlTags)
        out.putBool(QStringLiteral("AllowHTMLTags"), true);
    if (!clipped)
        out.putBool(QStringLiteral("Clipped"), false);
    if (!dataField.isEmpty())
        out.putString(QStringLiteral("DataField"), dataField);
    if (!dataSetComponent.isEmpty())
        out.putString(QStringLiteral("DataSet"), dataSetComponent);
    if (!dataSetName.isEmpty())
        out.putString(QStringLiteral("DataSetName"), dataSetName);
    // Indexed by the enum's value, so these arrays must keep the order of the enum declarations.
    static const char* const kinds[] = {"fkText", "fkNumeric", "fkDateTime", "fkBoolean"};
    if (displayFormat.kind != DisplayFormat::Kind::Text)
        out.putString(QStringLiteral("DisplayFormat.Kind"), QLatin1String(kinds[int(displayFormat.kind)]));
    if (!displayFormat.decimalSeparator.isEmpty())
        out.putString(QStringLiteral("DisplayFormat.DecimalSeparator"), displayFormat.decimalSeparator);
    if (!displayFormat.formatStr.isEmpty())
        out.putString(QStringLiteral("DisplayFormat.FormatStr"), displayFormat.formatStr);
    // The font is written when the memo does not inherit the band's font or when its font differs
    // from a default-constructed Font.
    if (!parentFont || font != Font())
        View::writeFont(out, QStringLiteral("Font"), font, Font{QStringLiteral("\x01")});
    if (gapX != 2)
        out.putReal(QStringLiteral("GapX"), gapX);
    if (gapY != 1)
        out.putReal(QStringLiteral("GapY"), gapY);
    static const char* const hAligns[] = {"haLeft", "haCenter", "haRight", "haBlock"};
    if (hAlign != HAlign::Left)
        out.putString(QStringLiteral("HAlign"), QLatin1String(hAligns[int(hAlign)]));
    if (hideZeros)
        out.putBool(QStringLiteral("HideZeros"), true);
    if (!highlight.condition.isEmpty())
        out.putString(QStringLiteral("Highlight.Condition"), highlight.condition);
    if (highlight.fillColor != kColorNone)
        out.putInt(QStringLiteral("Highlight.Color"), highlight.fillColor);
    // Highlight().font, the struct's default Arial font, is passed as the reference font.
    View::writeFont(out, QStringLiteral("Highlight.Font"), highlight.font, Highlight().font);
    if (lineSpacing != 2)
        out.putReal(QStringLiteral("LineSpacing"), lineSpacing);
    if (!parentFont)
        out.putBool(QStringLiteral("ParentFont"), false);
    if (rotation != 0)
        out.putInt(QStringLiteral("Rotation"), rotation);
    static const char* const stretch[] = {"smDontStretch", "smActualHeight", "smMaxHeight"};
    if (stretchMode != StretchMode::DontStretch)
        out.putString(QStringLiteral("StretchMode"), QLatin1String(stretch[int(stretchMode)]));
    if (!styleName.isEmpty())
        out.putString(QStringLiteral("Style"), styleName);
    // Text is always written, even when empty.
    out.putString(QStringLiteral("Text"), text);
    static const char* const vAligns[] = {"vaTop", "vaCenter", "vaBottom"};
    if (vAlign != VAlign::Top)
        out.putString(QStringLiteral("VAlign"), QLatin1String(vAligns[int(vAlign)]));
    if (!wordWrap)
        out.putBool(QStringLiteral("WordWrap"), false);
}

} // namespace tarvex::engine
