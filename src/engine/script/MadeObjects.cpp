/*
 * Lets a report's script construct objects by class name. String-list classes behave as real lists
 * of lines, other class names give inert objects that only remember assigned properties, and
 * classes tied to files, the registry, databases, processes, the network, threads or timers are
 * refused. constructObject returns a reference to a shared MadeObject, and the member, method and
 * index functions then dispatch on its kind using lowercased names. Size limits on list text and
 * on property count go through fail. A result of nullopt or false means the name is not handled
 * here.
 */
#include "MadeObjects.h"

#include <algorithm>

namespace tarvex::engine::script {

namespace {

// A list holds no more text than a script's texts may.
constexpr qint64 kMaxListChars = 10'000'000;
// Only new names count against this limit; reassigning an existing property is always allowed.
constexpr int kMaxProperties = 1000;

// Classes whose work is reading or writing files, the registry, databases or the network, or starting
// programs: a report's script gets none of them.
bool refusedClass(const QString& key) {
    // Matching is by substring of the lowercased name, so any class whose name merely contains one
    // of these words is refused as well.
    static const char* const parts[] = {"file",       "stream", "registry", "inifile", "process", "shell",
                                        "socket",     "http",   "ftp",      "query",   "sql",     "database",
                                        "connection", "table",  "thread",   "timer"};
    for (const char* p : parts)
        if (key.contains(QLatin1String(p)))
            return true;
    return false;
}

ScriptValue refTo(const std::shared_ptr<MadeObject>& o, const QString& path = QString()) {
    ScriptRef r;
    r.kind = ScriptRef::Kind::Made;
    r.made = o;
    r.path = path;
    return ScriptValue::reference(r);
}

// Each line is counted with two extra characters for the CRLF that textOf adds, so the result
// equals the length of Text. For ["ab","c"] this gives 4 + 3 = 7, and "ab\r\nc\r\n" is also 7
// characters long.
qint64 listChars(const MadeObject& o) {
    qint64 n = 0;
    for (const QString& s : o.strings)
        n += s.size() + 2;
    return n;
}

void checkRoom(const MadeObject& o, qint64 more) {
    if (listChars(o) + more > kMaxListChars)
        fail(QStringLiteral("%1: more than %2 characters").arg(o.className).arg(kMaxListChars));
}

// With `end` set, the index may equal the count, so that insert can append. With 3 lines, get and
// delete accept 0–2, while insert accepts 0–3. A value that is not a number fails.
qsizetype lineIndex(const MadeObject& o, const ScriptValue& v, bool end = false) {
    bool ok = false;
    const qint64 i = v.scalar().toInt(&ok);
    if (!ok || i < 0 || i > o.strings.size() - (end ? 0 : 1))
        fail(QStringLiteral("%1: list index out of bounds (%2)").arg(o.className, v.scalar().toString()));
    return qsizetype(i);
}

QString textOf(const MadeObject& o) {
    QString t;
    for (const QString& s : o.strings)
        t += s + QStringLiteral("\r\n");
    return t;
}

// CRLF pairs are replaced before lone CRs; otherwise each CRLF would become two line breaks and
// leave empty lines behind. A trailing break adds no empty last line, so "a\r\nb\r\n" gives
// ["a","b"], while "\n" gives one empty line.
void setText(MadeObject& o, const QString& text) {
    if (text.size() > kMaxListChars)
        fail(QStringLiteral("%1: text too long").arg(o.className));
    QString t = text;
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    o.strings = t.isEmpty() ? QStringList() : t.split(QLatin1Char('\n'));
    if (t.endsWith(QLatin1Char('\n')))
        o.strings.removeLast();
    if (o.sorted)
        o.strings.sort(Qt::CaseInsensitive);
}

// Returns the first case-insensitive match, or -1 when there is none.
qsizetype indexOf(const MadeObject& o, const QString& s) {
    for (qsizetype i = 0; i < o.strings.size(); ++i)
        if (o.strings[i].compare(s, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

qsizetype addLine(MadeObject& o, const QString& s) {
    checkRoom(o, s.size() + 2);
    if (!o.sorted) {
        o.strings.append(s);
        return o.strings.size() - 1;
    }
    // upper_bound puts the new string after any entries equal to it ignoring case, so duplicates
    // keep the order they were added in. The returned index is where the string landed.
    const auto at =
        std::upper_bound(o.strings.begin(), o.strings.end(), s, [](const QString& a, const QString& b) {
            return a.compare(b, Qt::CaseInsensitive) < 0;
        });
    const qsizetype i = at - o.strings.begin();
    o.strings.insert(i, s);
    return i;
}

// `name` keeps the script's spelling for messages, and `key` is used for matching. A call with the
// wrong number of arguments matches nothing and returns nullopt.
std::optional<ScriptValue> listMethod(MadeObject& o, const QString& name, const QString& key,
                                      const std::vector<ScriptValue>& args) {
    const size_t n = args.size();
    auto text = [&](size_t i) { return args[i].scalar().toString(); };
    if ((key == QLatin1String("add") || key == QLatin1String("append")) && n == 1)
        return Value(qint64(addLine(o, text(0))));
    if (key == QLatin1String("insert") && n == 2) {
        const qsizetype i = lineIndex(o, args[0], true);
        checkRoom(o, text(1).size() + 2);
        o.strings.insert(i, text(1));
        return ScriptValue();
    }
    if (key == QLatin1String("delete") && n == 1) {
        o.strings.removeAt(lineIndex(o, args[0]));
        return ScriptValue();
    }
    if (key == QLatin1String("exchange") && n == 2) {
        const qsizetype a = lineIndex(o, args[0]), b = lineIndex(o, args[1]);
        o.strings.swapItemsAt(a, b);
        return ScriptValue();
    }
    if (key == QLatin1String("clear") && n == 0) {
        o.strings.clear();
        return ScriptValue();
    }
    if (key == QLatin1String("sort") && n == 0) {
        std::stable_sort(o.strings.begin(), o.strings.end(), [](const QString& a, const QString& b) {
            return a.compare(b, Qt::CaseInsensitive) < 0;
        });
        return ScriptValue();
    }
    if (key == QLatin1String("indexof") && n == 1)
        return Value(qint64(indexOf(o, text(0))));
    if (key == QLatin1String("count") && n == 0)
        return Value(qint64(o.strings.size()));
    // These are refused whatever the number of arguments.
    if (key == QLatin1String("loadfromfile") || key == QLatin1String("savetofile") ||
        key == QLatin1String("loadfromstream") || key == QLatin1String("savetostream"))
        fail(QStringLiteral("%1.%2: scripts may not read or write files").arg(o.className, name));
    return std::nullopt;
}

} // namespace

// Names that are shorter than 2, do not start with "t", or start with "tfrx" are left to other
// code, and the refusal check applies only to the remaining names.
std::optional<ScriptValue> constructObject(const QString& className, QString& notice) {
    const QString key = className.toLower();
    if (key.size() < 2 || !key.startsWith(QLatin1Char('t')) || key.startsWith(QLatin1String("tfrx")))
        return std::nullopt;
    if (refusedClass(key))
        fail(QStringLiteral("%1: scripts may not use files, databases, other programs or the network")
                 .arg(className));
    auto o = std::make_shared<MadeObject>();
    o->className = className;
    if (key == QLatin1String("tstringlist") || key == QLatin1String("tstrings")) {
        o->kind = MadeObject::Kind::StringList;
    } else {
        o->kind = MadeObject::Kind::Inert;
        // `notice` is set only for inert objects, telling the user that the object has no effect.
        notice = QStringLiteral("%1 made by the script is not shown while printing; what the script does "
                                "with it has no effect")
                     .arg(className);
    }
    return refTo(o);
}

std::optional<ScriptValue> madeMember(MadeObject& o, const QString& name) {
    const QString key = name.toLower();
    if (o.kind == MadeObject::Kind::Inert) {
        if (key == QLatin1String("classname"))
            return Value(o.className);
        // What was not set is no property: a method called without brackets (f.ShowModal) is tried next.
        if (auto it = o.properties.constFind(key); it != o.properties.constEnd())
            return *it;
        return std::nullopt;
    }
    if (key == QLatin1String("count"))
        return Value(qint64(o.strings.size()));
    if (key == QLatin1String("text"))
        return Value(textOf(o));
    if (key == QLatin1String("sorted"))
        return Value(o.sorted);
    // Elements are joined without quoting, so an element that contains a comma comes back as two
    // lines when CommaText is assigned.
    if (key == QLatin1String("commatext"))
        return Value(o.strings.join(QLatin1Char(',')));
    if (key == QLatin1String("classname"))
        return Value(o.className);
    return std::nullopt;
}

bool setMadeMember(MadeObject& o, const QString& name, const ScriptValue& value) {
    const QString key = name.toLower();
    if (o.kind == MadeObject::Kind::Inert) {
        if (o.properties.size() >= kMaxProperties && !o.properties.contains(key))
            fail(QStringLiteral("%1: too many properties").arg(o.className));
        // Array values are stored as an empty value, not as the array.
        o.properties.insert(key, value.isArray() ? ScriptValue() : value);
        return true;
    }
    if (key == QLatin1String("text")) {
        setText(o, value.scalar().toString());
        return true;
    }
    // Turning Sorted on sorts the existing lines stably and ignoring case; turning it off keeps
    // their current order.
    if (key == QLatin1String("sorted")) {
        o.sorted = value.scalar().toBool();
        if (o.sorted)
            std::stable_sort(o.strings.begin(), o.strings.end(), [](const QString& a, const QString& b) {
                return a.compare(b, Qt::CaseInsensitive) < 0;
            });
        return true;
    }
    if (key == QLatin1String("commatext")) {
        const QString t = value.scalar().toString();
        if (t.size() > kMaxListChars)
            fail(QStringLiteral("%1: text too long").arg(o.className));
        o.strings = t.isEmpty() ? QStringList() : t.split(QLatin1Char(','));
        return true;
    }
    return false;
}

std::optional<ScriptValue> callMadeMethod(MadeObject& o, const QString& name,
                                          const std::vector<ScriptValue>& args, QString& notice) {
    const QString key = name.toLower();
    // These return an empty value for both kinds, and the object itself is left unchanged.
    if (key == QLatin1String("free") || key == QLatin1String("destroy") || key == QLatin1String("freeandnil"))
        return ScriptValue();
    if (o.kind == MadeObject::Kind::StringList)
        return listMethod(o, name, key, args);
    if (key == QLatin1String("showmodal")) {
        notice =
            QStringLiteral("%1.ShowModal is not shown while printing; it answers Cancel").arg(o.className);
        // The returned value goes with the notice's statement that ShowModal answers Cancel.
        return Value(qint64(2));
    }
    if (key == QLatin1String("execute")) {
        notice = QStringLiteral("%1.Execute is not shown while printing; it answers False").arg(o.className);
        return Value(false);
    }
    // Everything else an inert object does (Show, SetBounds, Close ...) has no effect.
    return ScriptValue();
}

std::optional<ScriptValue> madeIndex(MadeObject& o, const std::vector<ScriptValue>& indices) {
    if (o.kind != MadeObject::Kind::StringList || indices.size() != 1)
        return std::nullopt;
    // Only a single index is handled, and lineIndex keeps it within 0 to count − 1.
    return Value(o.strings[lineIndex(o, indices[0])]);
}

bool setMadeIndex(MadeObject& o, const std::vector<ScriptValue>& indices, const ScriptValue& value) {
    if (o.kind != MadeObject::Kind::StringList || indices.size() != 1)
        return false;
    const qsizetype i = lineIndex(o, indices[0]);
    const QString s = value.scalar().toString();
    // Only the change in length is checked: replacing "abc" with "abcdef" needs room for 3 more
    // characters, and shortening a line always passes.
    checkRoom(o, s.size() - o.strings[i].size());
    o.strings[i] = s;
    return true;
}

} // namespace tarvex::engine::script
