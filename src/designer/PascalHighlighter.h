#pragma once
// Colours of a template script: keywords, strings, numbers, comments (also those spanning lines)
// and the template's <references>.

#include <QSyntaxHighlighter>
#include <QTextCharFormat>

namespace tarvex::designer {

class PascalHighlighter : public QSyntaxHighlighter {
    Q_OBJECT
public:
    explicit PascalHighlighter(QTextDocument* document);

    /// The kind of text a character is painted as (for tests and tooltips).
    enum class Kind { Plain, Keyword, String, Number, Comment, Reference };
    static Kind kindAt(const QTextBlock& block, int position);

protected:
    void highlightBlock(const QString& text) override;

private:
    QTextCharFormat keyword_, string_, number_, comment_, reference_;
};

} // namespace tarvex::designer
