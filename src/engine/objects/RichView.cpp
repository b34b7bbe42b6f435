/*
 * Reads and writes a rich-text object whose content is RTF or plain text. The RTF can arrive in
 * the object's PropData under "RichEdit", or in a separate RichEdit.PropData, which is read
 * afterwards and so wins. Each case remembers the loaded text so that writeAttributes can emit the
 * original data unchanged while the text is unedited. Edited or code-set text is encoded fresh
 * into RichEdit.PropData. rtfToPlainText turns the content into printable text.
 */
#include "RichView.h"

#include "PropData.h"
#include "RichText_p.h"

namespace tarvex::engine {

RichView::RichView(const QString& typeName) : View(typeName, ObjectKind::Rich) {}

QString RichView::plainText() const {
    return rtfToPlainText(richText);
}

void RichView::readAttributes(AttributeBag& bag) {
    View::readAttributes(bag);
    // Only the two stretching modes are recognised; anything else, "smDontStretch" included, keeps
    // the default, and the attribute is taken in every case.
    if (auto s = bag.value(QStringLiteral("StretchMode"))) {
        if (*s == QLatin1String("smActualHeight"))
            stretchMode = StretchMode::ActualHeight;
        else if (*s == QLatin1String("smMaxHeight"))
            stretchMode = StretchMode::MaxHeight;
        bag.take(QStringLiteral("StretchMode"));
    }
    gapX = bag.takeReal(QStringLiteral("GapX"), gapX);
    gapY = bag.takeReal(QStringLiteral("GapY"), gapY);
    // The RTF is the "RichEdit" property of the object's PropData (kept in the bag, so that it is
    // written back as read); older files keep it in RichEdit.PropData.
    if (auto hex = bag.value(QStringLiteral("PropData"))) {
        PropData pd;
        pd.decodeHex(*hex);
        const QByteArray rtf = pd.value(QStringLiteral("RichEdit"));
        if (!rtf.isEmpty()) {
            richText = QString::fromLatin1(rtf);
            loadedText_ = richText;
            fromPropData_ = true;
        }
    }
    if (auto hex = bag.take(QStringLiteral("RichEdit.PropData"))) {
        loadedPropData_ = *hex;
        PropData pd;
        pd.decodeHex(*hex);
        // The first non-empty entry is used whatever its name; if none is non-empty, richText
        // keeps its earlier value.
        for (const auto& e : pd.entries()) {
            if (!e.second.isEmpty()) {
                richText = QString::fromLatin1(e.second);
                break;
            }
        }
        // Recorded even when no entry held text, so the comparison in writeAttributes still works.
        loadedText_ = richText;
    }
}

void RichView::writeAttributes(AttributeBag& out) const {
    View::writeAttributes(out);
    if (gapX != 2)
        out.putReal(QStringLiteral("GapX"), gapX);
    if (gapY != 1)
        out.putReal(QStringLiteral("GapY"), gapY);
    if (stretchMode == StretchMode::ActualHeight)
        out.putString(QStringLiteral("StretchMode"), QStringLiteral("smActualHeight"));
    else if (stretchMode == StretchMode::MaxHeight)
        out.putString(QStringLiteral("StretchMode"), QStringLiteral("smMaxHeight"));
    // Nothing is written here; the original PropData stayed in the bag, as the existing comment
    // says.
    if (fromPropData_ && richText == loadedText_) {
        // Written back with the object's PropData, as read.
    } else if (!loadedPropData_.isEmpty() && richText == loadedText_) {
        out.putString(QStringLiteral("RichEdit.PropData"), loadedPropData_);
    } else if (!richText.isEmpty()) {
        PropData pd;
        pd.setValue(QStringLiteral("RichEdit"), richText.toUtf8());
        out.putString(QStringLiteral("RichEdit.PropData"), pd.encodeHex());
    }
}

QString rtfToPlainText(const QString& rtf) {
    // Leading whitespace is ignored when checking for "{\rtf"; other input such as "Hello" comes
    // back as is.
    if (!rtf.trimmed().startsWith(QLatin1String("{\\rtf")))
        return rtf;
    return richPlainText(parseRichText(rtf));
}

} // namespace tarvex::engine
