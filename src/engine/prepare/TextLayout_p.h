#pragma once
// Measuring and breaking text in report units (private to the engine).

#include "PreparedReport.h"

#include <QFont>
#include <QFontMetricsF>
#include <QHash>

#include <memory>
#include <unordered_map>
#include <vector>

namespace tarvex::engine {

/// The QFont for a prepared text font: pixel size in report units, no hinting so that measuring and
/// drawing at any resolution agree.
QFont toQFont(const TextFont& f);

/// Font metrics cache and line breaking. One per preparing run; not thread-safe.
class TextMeasurer {
public:
    const QFontMetricsF& metrics(const TextFont& f);
    /// Lines of `text` within `width` (report units). Explicit line breaks are kept; with wordWrap,
    /// lines break at blanks; a word wider than the width breaks after a comma, slash, hyphen or
    /// semicolon in it, between characters only where none of them fits. *widest, when given, gets a
    /// width no line exceeds, or -1 when the lines were not all measured.
    QStringList breakLines(const QString& text, const TextFont& f, double width, bool wordWrap,
                           double* widest = nullptr);
    double lineHeight(const TextFont& f, double lineSpacing) { return metrics(f).height() + lineSpacing; }
    double textWidth(const QString& text, const TextFont& f) { return metrics(f).horizontalAdvance(text); }

private:
    /// An upper bound of the width of `text` from its characters' advances, or -1 when it holds
    /// characters that need shaping (marks, other scripts, controls).
    double quickWidth(const QString& text, const QFontMetricsF& fm);

    QHash<QString, std::shared_ptr<QFontMetricsF>> cache_;
    std::unordered_map<const QFontMetricsF*, std::vector<double>> advances_;
    TextFont lastFont_;
    const QFontMetricsF* last_ = nullptr;
};

} // namespace tarvex::engine
