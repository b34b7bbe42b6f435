#include "TextLayout_p.h"

#include <algorithm>

namespace tarvex::engine {

QFont toQFont(const TextFont& f) {
    QFont q(f.family);
    q.setPixelSize(std::max(1, qRound(f.pixelSize)));
    q.setBold(f.style & Font::Bold);
    q.setItalic(f.style & Font::Italic);
    q.setUnderline(f.style & Font::Underline);
    q.setStrikeOut(f.style & Font::StrikeOut);
    q.setHintingPreference(QFont::PreferNoHinting);
    q.setKerning(false);
    return q;
}

const QFontMetricsF& TextMeasurer::metrics(const TextFont& f) {
    // Texts in a row mostly share their font: the last one is found without building a key.
    if (last_ && f == lastFont_)
        return *last_;
    const QString key = f.family + QLatin1Char('|') + QString::number(f.pixelSize) + QLatin1Char('|') +
                        QString::number(f.style);
    auto it = cache_.constFind(key);
    if (it == cache_.constEnd())
        it = cache_.insert(key, std::make_shared<QFontMetricsF>(toQFont(f)));
    lastFont_ = f;
    last_ = it->get();
    return *last_;
}

double TextMeasurer::quickWidth(const QString& text, const QFontMetricsF& fm) {
    // Kerning is off, so in Latin and Cyrillic text the advance of a string is the sum of its
    // characters' advances, or less where glyphs join into a ligature.
    constexpr char16_t kCovered = 0x0500;
    std::vector<double>& table = advances_[&fm];
    if (table.empty())
        table.assign(kCovered, -1);
    double sum = 0;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x20 || u >= kCovered || (u >= 0x0300 && u < 0x0400))
            return -1;
        double& a = table[u];
        if (a < 0)
            a = fm.horizontalAdvance(c);
        sum += a;
    }
    return sum;
}

QStringList TextMeasurer::breakLines(const QString& text, const TextFont& f, double width, bool wordWrap,
                                     double* widest) {
    if (widest)
        *widest = -1;
    const bool oneLine = !text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r'));
    if (oneLine && wordWrap && width > 0) {
        // The usual cell: one line that fits.
        const QFontMetricsF& fm = metrics(f);
        const double quick = quickWidth(text, fm);
        if (quick >= 0 && quick <= width) {
            if (widest)
                *widest = quick;
            return QStringList{text};
        }
    }
    QStringList paragraphs;
    if (oneLine) {
        paragraphs.append(text);
    } else {
        QString norm = text;
        norm.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        norm.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        paragraphs = norm.split(QLatin1Char('\n'));
    }
    if (!wordWrap || width <= 0)
        return paragraphs;
    const QFontMetricsF& fm = metrics(f);
    const double space = fm.horizontalAdvance(QLatin1Char(' '));
    QStringList out;
    // The widest line, while every line's width is known.
    double most = 0;
    bool measured = true;
    for (const QString& para : paragraphs) {
        // Most texts fit: their characters' advances added up say so without shaping the text.
        const double quick = quickWidth(para, fm);
        const double paraWidth = quick >= 0 && quick <= width ? quick : fm.horizontalAdvance(para);
        if (paraWidth <= width) {
            out << para;
            most = std::max(most, paraWidth);
            continue;
        }
        QString line;
        double lineWidth = 0;
        const QStringList words = para.split(QLatin1Char(' '));
        for (const QString& word : words) {
            double w = fm.horizontalAdvance(word);
            const double needed = line.isEmpty() ? w : lineWidth + space + w;
            if (needed <= width || (line.isEmpty() && w <= width)) {
                if (!line.isEmpty()) {
                    line += QLatin1Char(' ');
                    lineWidth += space;
                }
                line += word;
                lineWidth += w;
                continue;
            }
            if (!line.isEmpty()) {
                out << line;
                most = std::max(most, lineWidth);
                line.clear();
                lineWidth = 0;
            }
            // A word wider than the line breaks after a comma, slash, hyphen or semicolon in it
            // ("Площадь,|мв*мин"), and between characters only where no such place fits.
            QString rest = word;
            while (!rest.isEmpty() && fm.horizontalAdvance(rest) > width) {
                int n = 0;
                for (int i = 1; i < rest.size(); ++i) {
                    if (fm.horizontalAdvance(rest.left(i)) > width)
                        break;
                    const QChar c = rest[i - 1];
                    if (c == QLatin1Char(',') || c == QLatin1Char('/') || c == QLatin1Char('-') ||
                        c == QLatin1Char(';'))
                        n = i;
                }
                if (n == 0) {
                    n = 1;
                    while (n < rest.size() && fm.horizontalAdvance(rest.left(n + 1)) <= width)
                        ++n;
                }
                out << rest.left(n);
                measured = false;
                rest = rest.mid(n);
            }
            line = rest;
            lineWidth = fm.horizontalAdvance(rest);
        }
        out << line;
        most = std::max(most, lineWidth);
    }
    if (widest && measured)
        *widest = most;
    return out;
}

} // namespace tarvex::engine
