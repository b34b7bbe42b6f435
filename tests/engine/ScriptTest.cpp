// The template script language: expressions, statements, routines, built-in functions, errors with
// their routine and line, and the limits that keep a script from hanging the report.

#include "EngineTestSupport.h"

#include "MemoView.h"
#include "ReportScript.h"
#include "ScriptLibrary.h"
#include "ScriptParser.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QHash>

#include <ctime>
#include <iostream>

using namespace tarvex::engine;

namespace {

// Report and system variables as a preparing report would answer them.
class Outer : public ExpressionContext {
public:
    // Keys are lower case and variable() lowers the asked name, so <Line> and <wPath> find "line"
    // (3) and "wpath" in any spelling.
    QHash<QString, Value> vars{{QStringLiteral("line"), Value(qint64(3))},
                               {QStringLiteral("wpath"), Value(QStringLiteral("/pics/"))}};
    std::optional<Value> variable(const QString& name) override {
        auto it = vars.constFind(name.toLower());
        return it == vars.constEnd() ? std::nullopt : std::optional<Value>(*it);
    }
    // Only Items."Qty" answers, with 4, matched case-sensitively. <Line> * <Items."Qty"> thus
    // gives 3 * 4 = 12.
    std::optional<Value> field(const QString& ds, const QString& f) override {
        if (ds == QLatin1String("Items") && f == QLatin1String("Qty"))
            return Value(qint64(4));
        return std::nullopt;
    }
};

struct Outcome {
    // Empty when the script declares no global R.
    QString result; // the global R after the main block
    QStringList warnings;
};

// Runs a program as a standalone script. It makes a fresh Report holding the text and a
// ReportScript over an Outer context, with nullptr as the third argument. start() runs the main
// block, then R is read back as text and the report's warnings are copied. Each call starts from
// empty state.
Outcome run(const QString& program) {
    Report report;
    report.scriptText = program;
    Outer outer;
    ReportScript script(report, outer, nullptr);
    script.start();
    Outcome r;
    if (auto v = script.variable(QStringLiteral("R")))
        r.result = v->toString();
    r.warnings = report.warnings();
    return r;
}

} // namespace

// Each program is a whole script whose global R is compared as text. None may warn.
TEST(ScriptLanguage, ProgramsComputeWhatPascalDoes) {
    const struct {
        // The case trace gives 'a' for I = 1 and 2, 'b' for 3 to 5, nothing for 10, and '.' for 6
        // to 9, 11 and 12, hence "aabbb" followed by six dots.
        const char* program;
        // In the try/finally case, 'a' is added before the raise, 'f' in finally, and the message
        // 'x' in the handler, giving "afx".
        const char* expected;
    } cases[] = {
        // Operators and their precedence; div/mod on whole numbers, / gives a real.
        {"var R: Variant; begin R := 2 + 3 * 4 - 10 div 3 + 7 mod 4; end.", "14"},
        {"var R: Variant; begin R := 7 / 2; end.", "3.5"},
        {"var R: Boolean; begin R := (1 < 2) and not (3 = 4) or False; end.", "True"},
        {"var R: Variant; begin R := 6 and 3; end.", "2"},
        {"var R: Variant; begin R := -(2 + 3) * 2; end.", "-10"},
        // Strings: doubled quotes, character codes, concatenation with numbers, indexing.
        {"var R: String; begin R := 'It''s' + #32 + 'ok' + #33; end.", "It's ok!"},
        {"var R, S: String; begin S := 'abc'; R := S[2] + IntToStr(Length(S)); end.", "b3"},
        {"var R: String; begin R := Copy('Hello world', 7, 5) + IntToStr(Pos('lo', 'Hello')); end.",
         "world4"},
        // Typed variables convert on assignment; a real into an integer rounds.
        {"var R: Integer; begin R := 7.6; end.", "8"},
        {"var R: String; begin R := 12; R := R + '3'; end.", "123"},
        // Control flow.
        {"var R, I: Integer; begin R := 0; for I := 1 to 10 do R := R + I; end.", "55"},
        {"var R: String; I: Integer; begin for I := 3 downto 1 do R := R + IntToStr(I); end.", "321"},
        {"var R, I: Integer; begin I := 0; R := 1; while I < 5 do begin I := I + 1; R := R * 2; end; end.",
         "32"},
        {"var R: Integer; begin R := 0; repeat Inc(R, 3); until R > 10; end.", "12"},
        {"var R, I: Integer; begin for I := 1 to 100 do begin if I mod 2 = 0 then continue; if I > 7 then "
         "break; R := R + I; end; end.",
         "16"},
        {"var R: String; I: Integer;\nbegin\n for I := 1 to 12 do\n  case I of\n   1, 2: R := R + 'a';\n   "
         "3..5: R := R + 'b';\n   10: ;\n  else\n   R := R + '.';\n  end;\nend.",
         "aabbb......"},
        {"var R: String; begin if 1 > 2 then R := 'x' else if 2 > 1 then R := 'y' else R := 'z'; end.", "y"},
        // Routines: parameters, locals, results through Result and the function's name, var parameters,
        // recursion, exit with a value.
        {"function Sq(X: Integer): Integer; begin Result := X * X; end;\nvar R: Integer; begin R := "
         "Sq(Sq(3)); end.",
         "81"},
        {"function Fact(N: Integer): Integer; begin if N <= 1 then Fact := 1 else Fact := N * Fact(N - 1); "
         "end;\n"
         "var R: Integer; begin R := Fact(10); end.",
         "3628800"},
        {"procedure Swap(var A, B: Integer); var T: Integer; begin T := A; A := B; B := T; end;\n"
         "var R: String; X, Y: Integer; begin X := 1; Y := 2; Swap(X, Y); R := IntToStr(X) + IntToStr(Y); "
         "end.",
         "21"},
        {"function Sign(X: Real): Integer; begin if X < 0 then exit(-1); if X = 0 then exit(0); Result := 1; "
         "end;\n"
         "var R: String; begin R := IntToStr(Sign(-5)) + IntToStr(Sign(0)) + IntToStr(Sign(2.5)); end.",
         "-101"},
        {"var R: String; procedure P(S: String = 'dflt'); begin R := S; end; begin P; end.", "dflt"},
        // Constants and arrays.
        {"const N = 5; Names: String = 'x';\nvar R: Integer; A: array[1..N] of Integer; I: Integer;\n"
         "begin for I := 1 to N do A[I] := I * I; R := A[2] + A[N]; end.",
         "29"},
        {"var R: String; M: array[0..1] of array[0..1] of String; begin M[1][0] := 'b'; M[0][1] := 'a'; R := "
         "M[0][1] + M[1][0] + M[0][0]; end.",
         "ab"},
        {"var R: Boolean; begin R := (3 in [1, 3..5]) and not (7 in [1, 3..5]); end.", "True"},
        // try/except catches script errors; finally always runs.
        {"var R: String; I: Integer; begin try I := 0; R := IntToStr(10 div I); except R := 'caught'; end; "
         "end.",
         "caught"},
        {"var R: String; begin R := ''; try try R := R + 'a'; raise 'x'; finally R := R + 'f'; end; except "
         "on E: Exception do R := R + E.Message; end; end.",
         "afx"},
        // Report values: <Line>, data fields, report variables through Set and Get.
        {"var R: Integer; begin R := <Line> * <Items.\"Qty\">; end.", "12"},
        {"var R: String; begin R := <wPath> + 'a.png'; end.", "/pics/a.png"},
        // Built-ins: dates, numbers, formats.
        {"var R: String; begin R := FormatDateTime('dd.mm.yyyy', EncodeDate(2024, 2, 29)) + ' ' + "
         "IntToStr(DaysInMonth(2023, 2)); end.",
         "29.02.2024 28"},
        {"var R: String; Y, M, D: Word; begin DecodeDate(EncodeDate(2021, 12, 31) + 1, Y, M, D); R := "
         "IntToStr(Y) + '-' + IntToStr(M) + '-' + IntToStr(D); end.",
         "2022-1-1"},
        {"var R: String; begin R := FormatFloat('0.00', 3.14159) + '|' + IntToStr(Round(2.5)) + "
         "IntToStr(Trunc(-2.7)) + '|' + FloatToStr(Frac(1.25)); end.",
         "3.14|2-2|0.25"},
        {"var R: String; begin R := Format('%d of %s', [3, 'ten']) + ' ' + FormatMaskText('!99/99/9999;0;_', "
         "'01022024'); end.",
         "3 of ten 01/02/2024"},
        {"var R: String; begin R := UpperCase(Trim('  ab ')) + IIF(2 > 1, 'y', 'n') + "
         "IntToStr(StrToInt('41') + 1) + FloatToStr(StrToFloat('2,5') * 2); end.",
         "ABy425"},
        {"var R: String; S: String; begin S := 'abcdef'; Delete(S, 2, 3); Insert('XY', S, 2); R := S; end.",
         "aXYef"},
        // Comments of every kind, and code after "end." is not part of the program.
        {"{ a } var R: Integer; (* b *) begin // c\n R := 1; end.\n{ garbage ] after the end", "1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.program);
        // Each program gets its own Report and Outer through run, so no variable or warning leaks
        // between cases.
        const Outcome r = run(QString::fromUtf8(c.program));
        EXPECT_EQ(r.result, QString::fromUtf8(c.expected));
        EXPECT_TRUE(r.warnings.isEmpty()) << r.warnings.join(QLatin1Char('\n')).toStdString();
    }
}

// The operators on each kind of operand, as the language's variant rules give them: whole numbers
// stay whole, '/' always gives a real, reals round half to even where a whole number is needed (div,
// mod, bit operations, Integer variables), a text that reads as a number counts as that number beside
// another number, and two texts join.
TEST(ScriptLanguage, OperatorAndConversionTable) {
    // Rounding is half to even wherever a whole number is needed. 2.5 div 1 gives 2 and 3.5 div 1
    // gives 4, and Round(2.5) + Round(3.5) + Round(-2.5) = 2 + 4 - 2 = 4. '10' < '9' compares
    // text, while 10 < '9' compares numbers. not 0 is bitwise, giving -1.
    const struct {
        const char* expression;
        const char* type; // of the result: Int, Real, String, Bool
        const char* value;
    } cases[] = {
        {"7 + 2", "Int", "9"},
        {"7 + 2.5", "Real", "9.5"},
        {"7 - 9", "Int", "-2"},
        {"3 * 1.5", "Real", "4.5"},
        {"7 / 2", "Real", "3.5"},
        {"6 / 3", "Real", "2"},
        {"7 div 2", "Int", "3"},
        {"-7 div 2", "Int", "-3"},
        {"-7 mod 3", "Int", "-1"},
        {"Int(17.8) mod 5", "Int", "2"},
        {"Int(17.8) div 5", "Int", "3"},
        {"Trunc(17.8) mod 5", "Int", "2"},
        {"2.5 div 1", "Int", "2"},
        {"3.5 div 1", "Int", "4"},
        {"Round(2.5) + Round(3.5) + Round(-2.5)", "Int", "4"},
        {"'8' mod 3", "Int", "2"},
        {"'5' + 3", "Int", "8"},
        {"3 + '2.5'", "Real", "5.5"},
        {"'5' + '3'", "String", "53"},
        {"'No ' + 3", "String", "No 3"},
        {"'7' - 2", "Real", "5"},
        {"'2' * '3'", "Real", "6"},
        {"6 and 3", "Int", "2"},
        {"6.0 or 1", "Int", "7"},
        {"5 xor 1", "Int", "4"},
        {"not 0", "Int", "-1"},
        {"True and not False", "Bool", "True"},
        {"True xor True", "Bool", "False"},
        {"1 shl 4", "Int", "16"},
        {"2 = 2.0", "Bool", "True"},
        {"'10' < '9'", "Bool", "True"},
        {"10 < '9'", "Bool", "False"},
        {"'abc' = 'ABC'", "Bool", "False"},
        {"IntToStr(2.5) + IntToStr(3.5)", "String", "24"},
        {"Frac(2.75) + Int(-2.75)", "Real", "-1.25"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expression);
        Report report;
        // The expression is assigned to a Variant R, so the result keeps its own type instead of
        // converting to a declared one.
        report.scriptText =
            QStringLiteral("var R: Variant;\nbegin\n  R := %1;\nend.").arg(QString::fromUtf8(c.expression));
        Outer outer;
        ReportScript script(report, outer, nullptr);
        script.start();
        EXPECT_TRUE(report.warnings().isEmpty()) << report.warnings().join(QLatin1Char('\n')).toStdString();
        const auto v = script.variable(QStringLiteral("R"));
        // Without R there is nothing to compare, so the case stops here.
        ASSERT_TRUE(v.has_value());
        // type() is used as an index, so these names must follow the order of the Value type
        // enumeration.
        const char* const names[] = {"Null", "Bool", "Int", "Real", "String", "DateTime"};
        EXPECT_STREQ(names[int(v->type())], c.type);
        EXPECT_EQ(v->toString(), QString::fromUtf8(c.value));
    }
    // Typed variables convert what they are given by the same rules.
    const struct {
        // Traces: 6.5 becomes 6 and '7.5' becomes 8 by half-to-even rounding, and '2,5' shows that
        // a comma is read as the decimal separator.
        const char* program;
        const char* expected;
    } typed[] = {
        {"var R: Integer; begin R := 6.5; end.", "6"},
        {"var R: Integer; begin R := '7.5'; end.", "8"},
        {"var R: Real; begin R := '2,5'; end.", "2.5"},
        {"var R: String; begin R := 2.5; end.", "2.5"},
    };
    for (const auto& c : typed) {
        SCOPED_TRACE(c.program);
        const Outcome r = run(QString::fromUtf8(c.program));
        EXPECT_EQ(r.result, QString::fromUtf8(c.expected));
        EXPECT_TRUE(r.warnings.isEmpty()) << r.warnings.join(QLatin1Char('\n')).toStdString();
    }
    // What no rule converts stops the script with a message naming the operand.
    const struct {
        const char* expression;
        const char* warning;
    } refused[] = {
        {"'abc' - 1", "'abc' is not a number (operator -)"},
        {"'x' mod 2", "'x' is not a whole number (operator mod)"},
        {"5 mod 0", "division by zero"},
        {"1.5 / 0", "division by zero"},
    };
    // Only the warning text is checked; R's value after the refused operation is not.
    for (const auto& c : refused) {
        SCOPED_TRACE(c.expression);
        const Outcome r = run(
            QStringLiteral("var R: Variant;\nbegin\n  R := %1;\nend.").arg(QString::fromUtf8(c.expression)));
        EXPECT_TRUE(r.warnings.join(QLatin1Char('\n')).contains(QString::fromUtf8(c.warning)))
            << r.warnings.join(QLatin1Char('\n')).toStdString();
    }
}

// Arrays of several dimensions, both ways of indexing them, and routines named with @ as handlers.
TEST(ScriptLanguage, MultiDimensionalArraysAndRoutineAddresses) {
    // First case: A[9,12] = 912, A[0,1] = 1 and A[5][3] = 503, summing to 1416. Second case:
    // M[1,1,1] is never assigned and reads as empty, giving "xy". @ButtonClick yields the
    // routine's name as text.
    const struct {
        const char* program;
        const char* expected;
    } cases[] = {
        {"var R, I, J: Integer; A: array[0..9, 1..12] of Integer;\nbegin\n"
         "  for I := 0 to 9 do for J := 1 to 12 do A[I, J] := I * 100 + J;\n"
         "  R := A[9, 12] + A[0, 1] + A[5][3];\nend.",
         "1416"},
        {"const N = 2;\nvar R: String; M: array[1..N, 0..1, 0..1] of String;\nbegin\n"
         "  M[2, 1, 0] := 'x'; M[1][0][1] := 'y';\n  R := M[2, 1, 0] + M[1, 0, 1] + M[1, 1, 1];\nend.",
         "xy"},
        {"var R: String;\nprocedure ButtonClick(Sender: TObject);\nbegin\nend;\n"
         "begin\n  R := @ButtonClick;\nend.",
         "ButtonClick"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.program);
        const Outcome r = run(QString::fromUtf8(c.program));
        EXPECT_EQ(r.result, QString::fromUtf8(c.expected));
        EXPECT_TRUE(r.warnings.isEmpty()) << r.warnings.join(QLatin1Char('\n')).toStdString();
    }
    const Outcome outside =
        run(QStringLiteral("var A: array[0..9, 1..12] of Integer;\nbegin\n  A[3, 0] := 1;\nend."));
    EXPECT_TRUE(
        outside.warnings.join(QLatin1Char('\n')).contains(QLatin1String("line 3: index 0 out of bounds")))
        << outside.warnings.join(QLatin1Char('\n')).toStdString();
}

// Objects a script makes: string lists work; forms and buttons of scripts written for a screen are kept
// inert with one warning; classes that reach files or programs are refused.
TEST(ScriptLanguage, ObjectsMadeByScripts) {
    // Sort orders pear, Apple, fig as Apple, fig, pear. IndexOf('FIG') finds 1, so the lookup
    // ignores case, and an absent string gives -1. In the second case Text splits into a and b,
    // becomes a and c, then c, then z and c, and is joined back with CRLF after every line.
    const struct {
        const char* program;
        const char* expected;
    } cases[] = {
        {"var R: String; L: TStringList;\nbegin\n  L := TStringList.Create;\n"
         "  L.Add('pear'); L.Add('Apple'); L.Add('fig');\n  L.Sort;\n"
         "  R := L[0] + ',' + L.Strings[2] + ',' + IntToStr(L.Count) + ',' + IntToStr(L.IndexOf('FIG')) + ','"
         " + IntToStr(L.IndexOf('kiwi'));\n  L.Free;\nend.",
         "Apple,pear,3,1,-1"},
        {"var R: String; L: TStringList;\nbegin\n  L := TStringList.Create;\n  L.Text := "
         "'a'#13#10'b'#13#10;\n"
         "  L.Strings[1] := 'c'; L.Delete(0); L.Insert(0, 'z');\n  R := L.Text;\nend.",
         "z\r\nc\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.program);
        const Outcome r = run(QString::fromUtf8(c.program));
        EXPECT_EQ(r.result, QString::fromUtf8(c.expected));
        EXPECT_TRUE(r.warnings.isEmpty()) << r.warnings.join(QLatin1Char('\n')).toStdString();
    }
    // The form is never shown. ShowModal answers 2 and one warning names the TForm.
    const Outcome form = run(QStringLiteral(
        "var R: Variant; f: TForm; b: TButton;\nprocedure ButtonClick(Sender: TButton);\nbegin\nend;\n"
        "begin\n  f := TForm.Create(nil);\n  f.Caption := 'Test it!';\n  b := TButton.Create(f);\n"
        "  b.OnClick := @ButtonClick;\n  b.SetBounds(10, 10, 75, 25);\n  R := f.ShowModal;\n  "
        "f.Free;\nend."));
    EXPECT_EQ(form.result, QStringLiteral("2")); // Cancel
    EXPECT_TRUE(form.warnings.join(QLatin1Char('\n'))
                    .contains(QLatin1String("TForm made by the script is not shown")))
        << form.warnings.join(QLatin1Char('\n')).toStdString();
    const struct {
        const char* statement;
        const char* warning;
    } refused[] = {
        {"fs := TFileStream.Create('/etc/passwd', 0)", "TFileStream: scripts may not use files"},
        {"fs := TIniFile.Create('/tmp/x.ini')", "TIniFile: scripts may not use files"},
        {"fs := TStringList.Create; fs.LoadFromFile('/etc/passwd')",
         "LoadFromFile: scripts may not read or write files"},
        {"fs := TStringList.Create; fs.SaveToFile('/tmp/tarvex-script-test')",
         "SaveToFile: scripts may not read or write files"},
        {"fs := TfrxReport.Create(nil)", "TfrxReport cannot be made by scripts"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.statement);
        const Outcome r =
            run(QStringLiteral("var fs: Variant;\nbegin\n  %1;\nend.").arg(QString::fromUtf8(c.statement)));
        EXPECT_TRUE(r.warnings.join(QLatin1Char('\n')).contains(QString::fromUtf8(c.warning)))
            << r.warnings.join(QLatin1Char('\n')).toStdString();
    }
    // The file SaveToFile was asked to write must not exist after the refusal.
    EXPECT_FALSE(QFile::exists(QStringLiteral("/tmp/tarvex-script-test")));
}

TEST(ScriptLanguage, ErrorsNameTheRoutineAndLine) {
    const struct {
        const char* program;
        const char* warning; // expected inside one warning
    } cases[] = {
        {"var R: Integer;\nprocedure P;\nvar Z: Integer;\nbegin\n  R := 1 div Z;\nend;\nbegin\n  P;\nend.",
         "P, line 5: division by zero"},
        {"var R: Integer;\nbegin\n  R := Missing + 1;\nend.",
         "unknown name 'Missing' (main block, line 3) is taken as empty"},
        {"var R: Integer;\nbegin\n  R := 'abc' * 2;\nend.", "main block, line 3: type mismatch"},
        {"var R: Integer;\nbegin\n  R := NoSuchFunction(1);\nend.", "unknown function 'NoSuchFunction'"},
        {"var R: Integer;\nbegin\n  R := 1\n  R := 2;\nend.", "script: line 4: ';' expected"},
        {"var R: Integer;\nbegin\n  R := 'unterminated;\nend.", "script: line 3: string not closed"},
        {"var A: array[1..2] of Integer;\nbegin\n  A[3] := 1;\nend.",
         "main block, line 3: index 3 out of bounds"},
        {"procedure P; begin P; end;\nbegin P; end.", "calls nested more than 64 deep"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.program);
        const Outcome r = run(QString::fromUtf8(c.program));
        EXPECT_TRUE(r.warnings.join(QLatin1Char('\n')).contains(QString::fromUtf8(c.warning)))
            << r.warnings.join(QLatin1Char('\n')).toStdString();
    }
    // Values computed before the error stay: the rest of the report can still use them.
    const Outcome partial = run(QStringLiteral("var R: Integer;\nbegin\n  R := 5;\n  R := R div 0;\nend."));
    EXPECT_EQ(partial.result, QStringLiteral("5"));
}

TEST(ScriptLanguage, DialogsAndFilesAreRefusedAndTheScriptGoesOn) {
    // InputBox answers its default and FileExists answers False, so Ord gives 0. Each refused call
    // adds a warning and the next statement still runs.
    const Outcome r = run(
        QStringLiteral("var R: String;\nbegin\n  ShowMessage('hi');\n  R := InputBox('a', 'b', 'default');\n"
                       "  R := R + IntToStr(Ord(FileExists('/etc/passwd')));\nend."));
    EXPECT_EQ(r.result, QStringLiteral("default0"));
    const QString w = r.warnings.join(QLatin1Char('\n'));
    EXPECT_TRUE(w.contains(QLatin1String("ShowMessage is not run while printing"))) << w.toStdString();
    EXPECT_TRUE(w.contains(QLatin1String("FileExists is not run while printing"))) << w.toStdString();
}

TEST(ScriptLanguage, TrivialScriptsAreRecognised) {
    // Empty text, an empty begin..end., a lone comment, and text after "end." all count as
    // trivial.
    for (const char* s :
         {"", "begin\r\n\r\nend.", "\r\n{\r\n\r\n}", "begin\r\nend.\r\n{ old copy: begin end. }"})
        EXPECT_TRUE(script::isTrivialScript(QString::fromUtf8(s))) << s;
    // A declaration alone is enough to make a script non-trivial.
    EXPECT_FALSE(script::isTrivialScript(QStringLiteral("var X: Integer; begin end.")));
}

TEST(ScriptSafety, EndlessLoopInAHandlerEndsWithAnErrorAndTheReportPrints) {
    Report r;
    // Fifty rows, each calling a handler that never returns on its own.
    enginetest::load(r, enginetest::templateXml(QStringLiteral(
                            "<TfrxMasterData Name=\"Rows\" Top=\"0\" Height=\"20\" Width=\"700\" "
                            "RowCount=\"50\" OnBeforePrint=\"RowsOnBeforePrint\">"
                            "<TfrxMemoView Name=\"M\" Left=\"0\" Top=\"0\" Width=\"200\" Height=\"20\" "
                            "Text=\"row [Line#]\"/></TfrxMasterData>")));
    r.scriptText =
        QStringLiteral("var N: Integer;\nprocedure RowsOnBeforePrint(Sender: TfrxComponent);\nbegin\n"
                       "  while True do\n    N := N + 1;\nend;\n\nbegin\nend.");
    QElapsedTimer t;
    t.start();
    const std::clock_t cpuStart = std::clock();
    // Wall time and processor time are both printed for information; only wall time is checked
    // below.
    const PreparedReport p = enginetest::prepare(r);
    const qint64 ms = t.elapsed();
    const double cpuMs = 1000.0 * double(std::clock() - cpuStart) / CLOCKS_PER_SEC;
    std::cout << "endless loop: report prepared in " << ms << " ms (" << cpuMs << " ms of processor time)\n";
    const QString w = r.warnings().join(QLatin1Char('\n'));
    EXPECT_TRUE(w.contains(QLatin1String("RowsOnBeforePrint, line 4: stopped after"))) << w.toStdString();
    EXPECT_TRUE(w.contains(QLatin1String("RowsOnBeforePrint is not called again"))) << w.toStdString();
    // Every row still prints.
    const QStringList texts = enginetest::texts(p, 0);
    EXPECT_TRUE(texts.contains(QStringLiteral("row 1")));
    EXPECT_TRUE(texts.contains(QStringLiteral("row 50")));
    // A generous bound that still catches a budget that is not enforced per handler.
    EXPECT_LT(ms, 10000);
}

// Each of these limits must end the script with a warning even when the script tries to catch it.
TEST(ScriptSafety, BudgetsAndLimitsCannotBeCaughtByTheScript) {
    // try/except must not swallow the step budget; deep nesting is refused when parsing.
    const Outcome loop = run(QStringLiteral(
        "var R: Integer;\nbegin\n  while True do\n    try\n      R := R + 1;\n    except\n    end;\nend."));
    EXPECT_TRUE(loop.warnings.join(QLatin1Char('\n')).contains(QLatin1String("stopped after")))
        << loop.warnings.join(QLatin1Char('\n')).toStdString();
    const Outcome growing = run(
        QStringLiteral("var R: String;\nbegin\n  R := 'x';\n  while True do\n    R := R + R + 'y';\nend."));
    EXPECT_TRUE(growing.warnings.join(QLatin1Char('\n'))
                    .contains(QLatin1String("main block, line 5: text longer than")))
        << growing.warnings.join(QLatin1Char('\n')).toStdString();
    // Five hundred nested parentheses are refused while parsing, before anything runs.
    const Outcome deep = run(QStringLiteral("var R: Integer; begin R := ") + QString(500, QLatin1Char('(')) +
                             QStringLiteral("1") + QString(500, QLatin1Char(')')) + QStringLiteral("; end."));
    EXPECT_TRUE(deep.warnings.join(QLatin1Char('\n')).contains(QLatin1String("nested too deeply")));
    // 100000 by 100000 would be 10^10 elements, refused at declaration.
    const Outcome huge =
        run(QStringLiteral("var A: array[0..99999] of array[0..99999] of Integer; begin end."));
    EXPECT_TRUE(huge.warnings.join(QLatin1Char('\n')).contains(QLatin1String("array too large")));
}
