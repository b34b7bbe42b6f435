#pragma once
// The parsed form of a template script: expressions, statements, routines and the program.

#include "ScriptValue.h"

#include <QHash>
#include <QString>

#include <memory>
#include <vector>

namespace tarvex::engine::script {

struct Expr;
struct Stmt;
using ExprPtr = std::unique_ptr<Expr>;
using StmtPtr = std::unique_ptr<Stmt>;

struct Expr {
    enum class Kind {
        Literal,   ///< value
        Name,      ///< name (key: lower case)
        Reference, ///< <Name> or <DataSet."Field"> of the report (name, field)
        Member,    ///< args[0].name
        Index,     ///< args[0][args[1..]]
        Call,      ///< args[0](args[1..]); args[0] is a Name or a Member
        Unary,     ///< op args[0]
        Binary,    ///< args[0] op args[1]
        SetList    ///< [args...]; a Binary ".." inside is a range
    };
    Kind kind = Kind::Literal;
    Value value;
    QString name;  ///< as written
    QString key;   ///< lower case of name, or the operator
    QString field; ///< Reference: the data field ("" for a variable); Call of SUM, COUNT ...: its text
    std::vector<ExprPtr> args;
    int line = 0;
};

/// A declared type, enough to give variables their starting value.
struct TypeSpec {
    enum class Base { Variant, Integer, Real, String, Boolean, DateTime, Array };
    Base base = Base::Variant;
    qint64 low = 0; ///< arrays: bounds; a dynamic array has count -1
    qint64 count = -1;
    std::shared_ptr<TypeSpec> element;
};

struct VarDecl {
    QString name;
    QString key;
    TypeSpec type;
    ExprPtr init; ///< constants and initialised variables
    int line = 0;
};

struct CaseBranch {
    std::vector<ExprPtr> labels; ///< values, or Binary ".." ranges
    StmtPtr body;
};

struct Stmt {
    enum class Kind {
        Empty,
        Block,
        Assign,
        Call,
        If,
        Case,
        For,
        While,
        Repeat,
        With,
        Try,
        Exit,
        Break,
        Continue,
        Raise
    };
    Kind kind = Kind::Empty;
    int line = 0;
    ExprPtr target; ///< Assign: the place; Call: the call or designator; For: the counter
    ExprPtr expr; ///< Assign: the value; If/While/Repeat: condition; Case: selector; For: start; Exit: result
    ExprPtr expr2; ///< For: the end
    bool downTo = false;
    std::vector<StmtPtr> body; ///< Block, Repeat, Try (the guarded part)
    StmtPtr then;              ///< If: then; For/While/With: the body
    StmtPtr otherwise;         ///< If: else; Case: else
    std::vector<CaseBranch> branches;
    std::vector<ExprPtr> withObjects;
    std::vector<StmtPtr> handler; ///< Try: except or finally part
    bool finally = false;
    QString exceptionName; ///< Try: "on E: Exception do" names the message holder
};

struct Routine {
    QString name;
    QString key;
    bool isFunction = false;
    struct Param {
        QString key;
        TypeSpec type;
        bool byReference = false;
        ExprPtr defaultValue;
    };
    std::vector<Param> params;
    TypeSpec resultType;
    std::vector<VarDecl> locals; ///< variables and constants of the routine, in order
    std::vector<StmtPtr> body;
    int line = 0;
};

struct Program {
    std::vector<VarDecl> globals;
    QHash<QString, std::shared_ptr<Routine>> routines; ///< by lower-case name
    std::vector<StmtPtr> main;
    bool hasMain = false;
};

} // namespace tarvex::engine::script
