#pragma once
// The names of the six report kinds that take an external template, shared by the template
// editor and the template assignment dialog.

#include <QString>

namespace tarvex::ui {

/// Row N-1 is template kind N (1 chromatogram and method ... 6 packets); each name is a
/// bilingual literal (Russian, CR LF, English).
class TemplateKindNames {
public:
    static constexpr int kCount = 6;
    /// The whole literal of kind `kind` (1 to 6); empty outside that range.
    static QString literal(int kind);
    /// The half of the active language.
    static QString picked(int kind);
};

} // namespace tarvex::ui
