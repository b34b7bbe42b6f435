#pragma once
// Splits a template script into tokens: names, numbers, strings, operators. Pascal comments ({ },
// (* *), //) are skipped; strings glue 'text' pieces and #13 character codes together.

#include <QString>

namespace tarvex::engine {

struct ScriptToken {
    enum class Kind { End, Name, Integer, Real, String, Symbol, Error };
    Kind kind = Kind::End;
    QString text; ///< the name as written, the string's value, the symbol, or the error message
    qint64 integer = 0;
    double real = 0;
    int line = 1;
    qsizetype start = 0; ///< where the token begins in the script text
    qsizetype end = 0;   ///< just after it
    int column = 1;      ///< of the token's first character (for an error: where the lexer stopped)

    bool is(const char* symbol) const { return kind == Kind::Symbol && text == QLatin1String(symbol); }
    /// A name compared without regard to case (Pascal keywords are names too).
    bool isWord(const char* word) const {
        return kind == Kind::Name && text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
    }
};

class ScriptLexer {
public:
    explicit ScriptLexer(const QString& text) : s_(text) {}

    ScriptToken next();
    /// After a '<' token in an operand place: the raw text up to the matching '>' (a report variable or
    /// data field such as <Line> or <Items."Qty">); false when there is none on the line.
    bool readAngleReference(QString& inner);

    struct State {
        qsizetype pos;
        int line;
    };
    State state() const { return {pos_, line_}; }
    void restore(const State& st) {
        pos_ = st.pos;
        line_ = st.line;
    }

private:
    ScriptToken read();
    bool skipSpaceAndComments(ScriptToken& error);
    ScriptToken number();
    ScriptToken string();

    const QString& s_;
    qsizetype pos_ = 0;
    int line_ = 1;
    qsizetype tokenStart_ = 0;
};

} // namespace tarvex::engine
