/*
 * Implements a report page: paper and margin attributes, orientation and the list of its bands.
 * Paper width and height are held already swapped for the orientation. setLandscape therefore
 * swaps them when the orientation changes, while reading only sets the flag. readAttributes brings
 * paper sizes and margins back into range after reading them.
 */
#include "Page.h"

namespace tarvex::engine {

// A new page writes no geometry; readAttributes later resets the flag from the attributes it
// finds.
Page::Page(const QString& typeName) : Object(typeName, ObjectKind::Page) {
    hasGeometry = false;
}

void Page::setLandscape(bool on) {
    // A call with the current orientation returns early, so repeated calls do not swap the sides
    // back.
    if (on == landscape)
        return;
    landscape = on;
    std::swap(paperWidth, paperHeight);
}

// Keeps only the band children, skipping other kinds, and returns pointers that do not own them.
std::vector<Band*> Page::bands() const {
    std::vector<Band*> out;
    for (const auto& c : children())
        if (c->kind() == ObjectKind::Band)
            out.push_back(static_cast<Band*>(c.get()));
    return out;
}

void Page::readAttributes(AttributeBag& bag) {
    Object::readAttributes(bag);
    paperWidth = bag.takeReal(QStringLiteral("PaperWidth"), paperWidth);
    paperHeight = bag.takeReal(QStringLiteral("PaperHeight"), paperHeight);
    paperSize = bag.takeInt(QStringLiteral("PaperSize"), paperSize);
    leftMargin = bag.takeReal(QStringLiteral("LeftMargin"), leftMargin);
    rightMargin = bag.takeReal(QStringLiteral("RightMargin"), rightMargin);
    topMargin = bag.takeReal(QStringLiteral("TopMargin"), topMargin);
    bottomMargin = bag.takeReal(QStringLiteral("BottomMargin"), bottomMargin);
    // Only the two known values are taken out. Any other text stays in the bag and is written back
    // unchanged, and landscape keeps its value. The sides are not swapped here because the stored
    // width and height already match the orientation.
    if (auto o = bag.value(QStringLiteral("Orientation"))) {
        if (*o == QLatin1String("poLandscape") || *o == QLatin1String("poPortrait")) {
            landscape = *o == QLatin1String("poLandscape");
            bag.take(QStringLiteral("Orientation"));
        }
    }
    titleBeforeHeader = bag.takeBool(QStringLiteral("TitleBeforeHeader"), true);
    endlessHeight = bag.takeBool(QStringLiteral("EndlessHeight"), false);
    endlessWidth = bag.takeBool(QStringLiteral("EndlessWidth"), false);
    printOnPreviousPage = bag.takeBool(QStringLiteral("PrintOnPreviousPage"), false);
    // Absurd paper sizes from a damaged file are brought back to something printable.
    auto sane = [](double v, double lo, double hi, double fallback) {
        return v >= lo && v <= hi ? v : fallback;
    };
    // PaperWidth 0 becomes 210. On 210 mm paper, a left margin of 150 exceeds 105 and becomes 10.
    // Margins are checked against the corrected paper size, so the paper lines must come first.
    paperWidth = sane(paperWidth, 10, 5000, 210);
    paperHeight = sane(paperHeight, 10, 5000, 297);
    leftMargin = sane(leftMargin, 0, paperWidth / 2, 10);
    rightMargin = sane(rightMargin, 0, paperWidth / 2, 10);
    topMargin = sane(topMargin, 0, paperHeight / 2, 10);
    bottomMargin = sane(bottomMargin, 0, paperHeight / 2, 10);
}

void Page::writeAttributes(AttributeBag& out) const {
    Object::writeAttributes(out);
    // Portrait writes no Orientation, and reading that back leaves landscape at its default false.
    if (landscape)
        out.putString(QStringLiteral("Orientation"), QStringLiteral("poLandscape"));
    out.putReal(QStringLiteral("PaperWidth"), paperWidth);
    out.putReal(QStringLiteral("PaperHeight"), paperHeight);
    out.putInt(QStringLiteral("PaperSize"), paperSize);
    out.putReal(QStringLiteral("LeftMargin"), leftMargin);
    out.putReal(QStringLiteral("RightMargin"), rightMargin);
    out.putReal(QStringLiteral("TopMargin"), topMargin);
    out.putReal(QStringLiteral("BottomMargin"), bottomMargin);
    if (!titleBeforeHeader)
        out.putBool(QStringLiteral("TitleBeforeHeader"), false);
    if (endlessHeight)
        out.putBool(QStringLiteral("EndlessHeight"), true);
    if (endlessWidth)
        out.putBool(QStringLiteral("EndlessWidth"), true);
    if (printOnPreviousPage)
        out.putBool(QStringLiteral("PrintOnPreviousPage"), true);
}

} // namespace tarvex::engine
