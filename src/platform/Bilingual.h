#pragma once
// The language of the run and the pick of one half of a bilingual literal.

#include <QString>

namespace tarvex {

/// The two languages, valued as the host stores its `Lang` setting.
enum class Language : int { Russian = 1, English = 2 };

/// 1 = Russian, 2 = English. Starts at 0 (counts as Russian) until start-up sets it.
int languageIndex();
/// The language of the run: English when the index says so, Russian otherwise.
inline Language language() {
    return languageIndex() == static_cast<int>(Language::English) ? Language::English : Language::Russian;
}
void setLanguageIndex(int index);
/**
 * The language the host is set to: its `Lang` setting (organisation Orlend, application
 * TarvexWin; the user's file first, then the system's). 2 is English; anything else, a missing
 * or damaged value among them, is Russian (1).
 */
int hostLanguageIndex();

/**
 * A bilingual literal is the Russian text, a line break, the English text. Returns the first
 * line in Russian, the second in English; a text with fewer lines than that is returned whole,
 * so a one-line (Russian-only) text reads the same in both languages. A third line is never
 * chosen. A language other than 1 or 2 is first reset to 1.
 */
QString Pick(const QString& text);
/// The same for a literal written as u"...".
inline QString Pick(const char16_t* text) {
    return Pick(QString::fromUtf16(text));
}

} // namespace tarvex
