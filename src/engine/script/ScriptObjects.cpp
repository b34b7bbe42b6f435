/*
 * ObjectBridge lets template scripts read, write and call members of report objects, data sets and
 * fields through ScriptRef handles. A reference names an object with a sub-path (font, frame,
 * fill, lines, picture), a data set, or a field (a key plus its data set). member and setMember
 * dispatch on the reference kind. Chart objects are offered to the chart helpers first, and
 * objectMember and setObjectMember then branch on the path and the key. callMethod moves data set
 * cursors and records each data set's starting record in moved_, so restoreDataSets can later walk
 * them back. index and setIndex treat a memo's text as lines split on line breaks.
 */
#include "ScriptObjects.h"

#include "BarcodeView.h"
#include "MemoView.h"
#include "PictureView.h"
#include "Report.h"
#include "ScriptChartCross.h"

#include <cmath>

namespace tarvex::engine::script {

namespace {

// Font sizes in points to the stored height (minus pixels at 96 dpi) and back.
qint64 pointsOf(const Font& f) {
    // Stored pixel height back to points, rounded to the nearest: a pixelHeight of 16 gives 16 *
    // 72 / 96 = 12 points.
    return qint64(std::llround(f.pixelHeight() * 72.0 / 96.0));
}
int heightOfPoints(double pt) {
    // Points are clamped to 1..2000 before scaling and the result is negated: 12 pt gives -16, and
    // 0.5 pt is raised to 1 pt, which gives -round(1.333) = -1.
    return -int(std::lround(std::clamp(pt, 1.0, 2000.0) * 96.0 / 72.0));
}

// Passes ok through so callers learn whether the value converted to a number.
double real(const Value& v, bool* ok) {
    return v.toReal(ok);
}

// The alignment names of templates in the order scripts count them.
HAlign hAlignOf(qint64 i) {
    // Index 1 is Right, 2 Center and 3 Block; any other index, including negatives, falls back to
    // Left. hAlignIndex is its inverse, so a read after a write returns the same index for 0..3.
    return i == 1 ? HAlign::Right : i == 2 ? HAlign::Center : i == 3 ? HAlign::Block : HAlign::Left;
}
qint64 hAlignIndex(HAlign a) {
    return a == HAlign::Right ? 1 : a == HAlign::Center ? 2 : a == HAlign::Block ? 3 : 0;
}
VAlign vAlignOf(qint64 i) {
    // Only 1 and 2 are recognised; every other index becomes Top, which vAlignIndex reports as 0.
    return i == 1 ? VAlign::Bottom : i == 2 ? VAlign::Center : VAlign::Top;
}
qint64 vAlignIndex(VAlign a) {
    return a == VAlign::Bottom ? 1 : a == VAlign::Center ? 2 : 0;
}

// Only memos and bands carry a font here; for any other object this returns null, so their Font
// reference and font sub-members are unavailable.
Font* fontOf(Object& o) {
    if (auto* m = dynamic_cast<MemoView*>(&o))
        return &m->font;
    if (auto* b = dynamic_cast<Band*>(&o))
        return &b->font;
    return nullptr;
}

// CRLF is folded to a single break so each line counts once. An empty text has no lines rather
// than one empty line, and a trailing break keeps a final empty entry: "a\r\n" gives ["a", ""].
QStringList linesOf(const QString& text) {
    QString t = text;
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    if (t.isEmpty())
        return {};
    return t.split(QLatin1Char('\n'));
}

} // namespace

// An empty path means the object itself; a non-empty path names the sub-object whose members
// objectMember and setObjectMember resolve.
ScriptValue ObjectBridge::objectRef(Object* o, const QString& path) {
    ScriptRef r;
    r.kind = ScriptRef::Kind::Object;
    r.object = o;
    r.path = path;
    return ScriptValue::reference(r);
}

ScriptValue ObjectBridge::dataSetRef(DataSet* ds) {
    ScriptRef r;
    r.kind = ScriptRef::Kind::DataSet;
    r.dataSet = ds;
    return ScriptValue::reference(r);
}

// The name is lowercased once, so scripts match members in any case. nullopt means the member is
// unknown to the bridge.
std::optional<ScriptValue> ObjectBridge::member(const ScriptRef& ref, const QString& name, QString& notice) {
    const QString key = name.toLower();
    if (ref.kind == ScriptRef::Kind::Object && ref.object) {
        // A chart member the chart helper does not know still falls through to the common object
        // members such as Name and Left.
        if (auto* chart = dynamic_cast<ChartView*>(ref.object))
            if (auto v = chartMember(*chart, ref, key))
                return v;
        return objectMember(*ref.object, ref.path, key, notice);
    }
    if (ref.kind == ScriptRef::Kind::DataSet && ref.dataSet) {
        DataSet& ds = *ref.dataSet;
        if (key == QLatin1String("recordcount"))
            return Value(qint64(ds.recordCount()));
        // recNo is zero-based, and scripts see it one-based: recNo 0 reads as RecNo 1.
        if (key == QLatin1String("recno"))
            return Value(qint64(ds.recNo() + 1));
        if (key == QLatin1String("eof"))
            return Value(ds.eof());
        // Bof is derived from the position, true at or before the first record.
        if (key == QLatin1String("bof"))
            return Value(ds.recNo() <= 0);
        if (key == QLatin1String("isempty"))
            return Value(ds.recordCount() == 0);
        // Always true, because opening and closing are not handled by the bridge.
        if (key == QLatin1String("active"))
            return Value(true);
        if (key == QLatin1String("name") || key == QLatin1String("username"))
            return Value(ds.userName());
        return std::nullopt;
    }
    if (ref.kind == ScriptRef::Kind::Field && ref.dataSet) {
        if (key == QLatin1String("fieldname"))
            return Value(ref.key);
        // The field is read from the current record on each access. When fieldValue has nothing
        // for the key, the default Value stands in, and every As... conversion below works on
        // that.
        const Value v = ref.dataSet->fieldValue(ref.key).value_or(Value());
        if (key == QLatin1String("value") || key == QLatin1String("asvariant"))
            return v;
        if (key == QLatin1String("asstring"))
            return Value(v.toString());
        if (key == QLatin1String("asinteger"))
            return Value(v.toInt());
        if (key == QLatin1String("asfloat") || key == QLatin1String("ascurrency"))
            return Value(v.toReal());
        if (key == QLatin1String("asboolean"))
            return Value(v.toBool());
        if (key == QLatin1String("asdatetime"))
            return Value(v.toDateTime());
        if (key == QLatin1String("isnull"))
            return Value(v.isNull());
        return std::nullopt;
    }
    return std::nullopt;
}

std::optional<ScriptValue> ObjectBridge::objectMember(Object& o, const QString& path, const QString& key,
                                                      QString& notice) {
    (void)notice;
    auto* memo = dynamic_cast<MemoView*>(&o);
    auto* view = dynamic_cast<View*>(&o);
    // Size is reported in points through pointsOf, while Height returns the stored value
    // unchanged.
    if (path == QLatin1String("font")) {
        Font* f = fontOf(o);
        if (!f)
            return std::nullopt;
        if (key == QLatin1String("name"))
            return Value(f->name);
        if (key == QLatin1String("size"))
            return Value(pointsOf(*f));
        if (key == QLatin1String("height"))
            return Value(qint64(f->height));
        if (key == QLatin1String("color"))
            return Value(qint64(f->color));
        if (key == QLatin1String("style"))
            return Value(qint64(f->style));
        if (key == QLatin1String("charset"))
            return Value(qint64(f->charset));
        return std::nullopt;
    }
    if (path == QLatin1String("frame")) {
        if (!view)
            return std::nullopt;
        if (key == QLatin1String("typ"))
            return Value(qint64(view->frame.sides));
        if (key == QLatin1String("width"))
            return Value(view->frame.width);
        if (key == QLatin1String("color"))
            return Value(qint64(view->frame.color));
        return std::nullopt;
    }
    if (path == QLatin1String("fill")) {
        if (key == QLatin1String("backcolor") && view)
            return Value(qint64(view->fillColor));
        return std::nullopt;
    }
    if (path == QLatin1String("lines")) {
        if (!memo)
            return std::nullopt;
        if (key == QLatin1String("text"))
            return Value(memo->text);
        if (key == QLatin1String("count"))
            return Value(qint64(linesOf(memo->text).size()));
        return std::nullopt;
    }
    // The picture sub-object has no readable members, and any other unknown path yields nothing.
    if (path == QLatin1String("picture"))
        return std::nullopt;
    if (!path.isEmpty())
        return std::nullopt;
    // The object itself.
    if (key == QLatin1String("name"))
        return Value(o.name);
    if (key == QLatin1String("visible"))
        return Value(o.visible);
    if (key == QLatin1String("printable"))
        return Value(o.printable);
    if (key == QLatin1String("left"))
        return Value(o.left);
    if (key == QLatin1String("top"))
        return Value(o.top);
    if (key == QLatin1String("width"))
        return Value(o.width);
    if (key == QLatin1String("height"))
        return Value(o.height);
    // Font, Frame and Fill return references rather than values, so Memo1.Font.Size resolves by
    // calling member again with the path "font".
    if (key == QLatin1String("font") && fontOf(o))
        return objectRef(&o, QStringLiteral("font"));
    if (key == QLatin1String("frame") && view)
        return objectRef(&o, QStringLiteral("frame"));
    if (key == QLatin1String("fill") && view)
        return objectRef(&o, QStringLiteral("fill"));
    // Views report their fill colour and bands their own fill colour; any other object goes on to
    // the later checks and the extra attributes.
    if (key == QLatin1String("color")) {
        if (view)
            return Value(qint64(view->fillColor));
        if (auto* b = dynamic_cast<Band*>(&o))
            return Value(qint64(b->fillColor));
    }
    if (auto* band = dynamic_cast<Band*>(&o)) {
        if (key == QLatin1String("dataset")) {
            // The band's data set is looked up by name on every read. When the band is unbound or
            // the name is unknown, the result is an empty Value rather than nullopt, so the script
            // sees a null instead of an unknown member.
            DataSet* ds = report_.findDataSet(band->boundDataSetName());
            if (!ds)
                return Value();
            return dataSetRef(ds);
        }
        if (key == QLatin1String("stretched"))
            return Value(band->stretched);
        if (key == QLatin1String("startnewpage"))
            return Value(band->startNewPage);
        if (key == QLatin1String("rowcount"))
            return Value(qint64(band->rowCount));
    }
    if (memo) {
        if (key == QLatin1String("text"))
            return Value(memo->text);
        // Memo and Lines both lead to the lines sub-object, which supports Text, Count, indexing,
        // Add and Clear.
        if (key == QLatin1String("memo") || key == QLatin1String("lines"))
            return objectRef(&o, QStringLiteral("lines"));
        if (key == QLatin1String("halign"))
            return Value(hAlignIndex(memo->hAlign));
        if (key == QLatin1String("valign"))
            return Value(vAlignIndex(memo->vAlign));
        if (key == QLatin1String("wordwrap"))
            return Value(memo->wordWrap);
        if (key == QLatin1String("autowidth"))
            return Value(memo->autoWidth);
        if (key == QLatin1String("hidezeros"))
            return Value(memo->hideZeros);
        if (key == QLatin1String("datafield"))
            return Value(memo->dataField);
        if (key == QLatin1String("style"))
            return Value(memo->styleName);
        if (key == QLatin1String("rotation"))
            return Value(qint64(memo->rotation));
        if (key == QLatin1String("parentfont"))
            return Value(memo->parentFont);
    }
    if (auto* bar = dynamic_cast<BarcodeView*>(&o)) {
        if (key == QLatin1String("text"))
            return Value(bar->text);
        if (key == QLatin1String("expression"))
            return Value(bar->expression);
        if (key == QLatin1String("zoom"))
            return Value(bar->zoom);
        // effectiveType is reported rather than a stored field.
        if (key == QLatin1String("bartype"))
            return Value(bar->effectiveType());
        if (key == QLatin1String("calcchecksum"))
            return Value(bar->calcCheckSum);
        if (key == QLatin1String("showtext"))
            return Value(bar->showText);
    }
    if (dynamic_cast<PictureView*>(&o)) {
        if (key == QLatin1String("picture"))
            return objectRef(&o, QStringLiteral("picture"));
        // FileLink always reads as an empty text.
        if (key == QLatin1String("filelink"))
            return Value(QString());
    }
    // Properties the engine does not interpret (a dialog control's Date, Checked, ...) read as the
    // template stores them.
    for (const auto& item : o.extra.items()) {
        // Attributes are matched case-insensitively and the first match wins. Its text is tried as
        // a boolean first, then as a number, and is otherwise returned as text.
        if (item.first.compare(key, Qt::CaseInsensitive) != 0)
            continue;
        if (auto b = AttributeBag::parseBool(item.second))
            return Value(*b);
        if (auto d = AttributeBag::parseReal(item.second))
            return Value(*d);
        return Value(item.second);
    }
    return std::nullopt;
}

bool ObjectBridge::setMember(const ScriptRef& ref, const QString& name, const ScriptValue& value,
                             QString& notice) {
    const QString key = name.toLower();
    if (ref.kind == ScriptRef::Kind::Object && ref.object) {
        // The scalar form is used unless the value is an array. An array such as [fsBold,
        // fsItalic] is folded with a bitwise OR of each item's integer value into one mask.
        Value v = value.scalar();
        if (value.isArray()) {
            // A set of font styles or frame sides: [fsBold, fsItalic].
            qint64 mask = 0;
            for (const ScriptValue& item : value.items())
                mask |= item.scalar().toInt();
            v = Value(mask);
        }
        // Charts take writes only on sub-paths; a write to the chart itself, such as Left or
        // Visible, goes through the common object setter.
        if (auto* chart = dynamic_cast<ChartView*>(ref.object); chart && !ref.path.isEmpty())
            return setChartMember(*chart, ref, key, v);
        return setObjectMember(*ref.object, ref.path, key, v, notice);
    }
    // A field reference without a data set is what ParamByName returns, so assignments to
    // parameters succeed and are dropped.
    if (ref.kind == ScriptRef::Kind::Field && !ref.dataSet)
        return true; // a query parameter: the program gives the data
    // Setting Active is accepted with a notice and has no effect; any other write to a data set or
    // field returns false.
    if (ref.kind == ScriptRef::Kind::DataSet && key == QLatin1String("active")) {
        notice = QStringLiteral("data set %1: opening and closing is left to the program")
                     .arg(ref.dataSet ? ref.dataSet->userName() : QString());
        return true;
    }
    return false;
}

// Returns false for a member it does not know and otherwise returns ok, which is false when the
// value did not convert.
bool ObjectBridge::setObjectMember(Object& o, const QString& path, const QString& key, const Value& v,
                                   QString& notice) {
    auto* memo = dynamic_cast<MemoView*>(&o);
    auto* view = dynamic_cast<View*>(&o);
    auto* bar = dynamic_cast<BarcodeView*>(&o);
    bool ok = true;
    if (path == QLatin1String("font")) {
        Font* f = fontOf(o);
        if (!f)
            return false;
        // This runs before the key is checked, so writing any font member stops the memo from
        // following its parent's font.
        if (memo)
            memo->parentFont = false;
        // Size goes through heightOfPoints, Height is clamped to -2000..2000, Style keeps the low
        // four bits and Charset the low eight bits.
        if (key == QLatin1String("name"))
            f->name = v.toString();
        else if (key == QLatin1String("size"))
            f->height = heightOfPoints(real(v, &ok));
        else if (key == QLatin1String("height"))
            f->height = int(std::clamp<qint64>(v.toInt(&ok), -2000, 2000));
        else if (key == QLatin1String("color"))
            f->color = FrColor(v.toInt(&ok));
        else if (key == QLatin1String("style"))
            f->style = int(v.toInt(&ok) & 15);
        else if (key == QLatin1String("charset"))
            f->charset = int(v.toInt(&ok) & 255);
        else
            return false;
        return ok;
    }
    if (path == QLatin1String("frame")) {
        if (!view)
            return false;
        // Frame sides keep the low four bits, and width is clamped to 0..100.
        if (key == QLatin1String("typ"))
            view->frame.sides = int(v.toInt(&ok) & 15);
        else if (key == QLatin1String("width"))
            view->frame.width = std::clamp(real(v, &ok), 0.0, 100.0);
        else if (key == QLatin1String("color"))
            view->frame.color = FrColor(v.toInt(&ok));
        else
            return false;
        return ok;
    }
    if (path == QLatin1String("fill")) {
        if (key != QLatin1String("backcolor") || !view)
            return false;
        view->fillColor = FrColor(v.toInt(&ok));
        return ok;
    }
    if (path == QLatin1String("lines")) {
        if (!memo || key != QLatin1String("text"))
            return false;
        // Replaces the whole text; line breaks in the assigned text become separate lines.
        memo->text = v.toString();
        return true;
    }
    if (!path.isEmpty())
        return false;
    // Geometry stays within sizes a page can hold.
    auto geometry = [&](double& field) {
        // A value that does not convert, or is not finite, leaves the field unchanged. Anything
        // else is clamped, so a Left of 250000 is stored as 100000.
        const double d = real(v, &ok);
        if (ok && std::isfinite(d))
            field = std::clamp(d, -100000.0, 100000.0);
        return ok;
    };
    // Boolean members use toBool and never clear ok. Rotation is folded into 0..359 even for
    // negatives: -90 becomes ((-90 % 360) + 360) % 360 = 270, and 450 becomes 90.
    if (key == QLatin1String("visible"))
        o.visible = v.toBool();
    else if (key == QLatin1String("printable"))
        o.printable = v.toBool();
    else if (key == QLatin1String("left"))
        return geometry(o.left);
    else if (key == QLatin1String("top"))
        return geometry(o.top);
    else if (key == QLatin1String("width"))
        return geometry(o.width);
    else if (key == QLatin1String("height"))
        return geometry(o.height);
    else if (key == QLatin1String("color") && view)
        view->fillColor = FrColor(v.toInt(&ok));
    else if (key == QLatin1String("color") && dynamic_cast<Band*>(&o))
        static_cast<Band&>(o).fillColor = FrColor(v.toInt(&ok));
    else if (memo &&
             (key == QLatin1String("text") || key == QLatin1String("memo") || key == QLatin1String("lines")))
        memo->text = v.toString();
    else if (memo && key == QLatin1String("halign"))
        memo->hAlign = hAlignOf(v.toInt(&ok));
    else if (memo && key == QLatin1String("valign"))
        memo->vAlign = vAlignOf(v.toInt(&ok));
    else if (memo && key == QLatin1String("wordwrap"))
        memo->wordWrap = v.toBool();
    else if (memo && key == QLatin1String("autowidth"))
        memo->autoWidth = v.toBool();
    else if (memo && key == QLatin1String("hidezeros"))
        memo->hideZeros = v.toBool();
    else if (memo && key == QLatin1String("style"))
        memo->styleName = v.toString();
    else if (memo && key == QLatin1String("parentfont"))
        memo->parentFont = v.toBool();
    else if (memo && key == QLatin1String("rotation"))
        memo->rotation = int(((v.toInt(&ok) % 360) + 360) % 360);
    else if (bar && key == QLatin1String("text"))
        bar->text = v.toString();
    else if (bar && key == QLatin1String("expression"))
        bar->expression = v.toString();
    else if (bar && key == QLatin1String("zoom")) {
        const double z = real(v, &ok);
        // A zoom outside (0, 1000] is ignored, but the write still reports success when the value
        // converted.
        if (ok && z > 0 && z <= 1000)
            bar->zoom = z;
    } else if (bar && key == QLatin1String("calcchecksum"))
        bar->calcCheckSum = v.toBool();
    else if (bar && key == QLatin1String("showtext"))
        bar->showText = v.toBool();
    else if (auto* band = dynamic_cast<Band*>(&o); band && key == QLatin1String("startnewpage"))
        band->startNewPage = v.toBool();
    else if (dynamic_cast<PictureView*>(&o) && key == QLatin1String("filelink")) {
        // The link is not stored; the assignment counts as handled and leaves only a notice.
        notice = QStringLiteral("%1: pictures are not loaded from files named by scripts").arg(o.name);
        return true;
    } else
        return false;
    // The outcome of the number conversions above; text and boolean members always succeed here.
    return ok;
}

std::optional<ScriptValue> ObjectBridge::callMethod(const ScriptRef& ref, const QString& name,
                                                    const std::vector<ScriptValue>& args, QString& notice) {
    const QString key = name.toLower();
    if (ref.kind == ScriptRef::Kind::DataSet && ref.dataSet) {
        // No check is made that the field exists; a missing field reads as a default Value through
        // member.
        if (key == QLatin1String("fieldbyname") && args.size() == 1) {
            ScriptRef f;
            f.kind = ScriptRef::Kind::Field;
            f.dataSet = ref.dataSet;
            f.key = args[0].scalar().toString();
            return ScriptValue::reference(f);
        }
        if (key == QLatin1String("first") || key == QLatin1String("next") || key == QLatin1String("prior") ||
            key == QLatin1String("last")) {
            DataSet& ds = *ref.dataSet;
            // Only the position before the first move is recorded, so later moves keep the
            // original position for restoreDataSets.
            if (!moved_.contains(&ds))
                moved_.insert(&ds, ds.recNo());
            if (key == QLatin1String("first")) {
                ds.first();
            } else if (key == QLatin1String("next")) {
                ds.next();
            } else if (key == QLatin1String("prior")) {
                ds.prior();
            } else {
                // Last walks forward from the first record: with 5 records the loop makes 4 next
                // calls and lands on recNo 4, stopping early if eof comes first.
                ds.first();
                for (int i = 1; i < ds.recordCount() && !ds.eof(); ++i)
                    ds.next();
            }
            return ScriptValue();
        }
        if (key == QLatin1String("open") || key == QLatin1String("close") ||
            key == QLatin1String("refresh") || key == QLatin1String("parambyname")) {
            // The program gives the data; opening, closing and query parameters are its business.
            notice =
                QStringLiteral("data set %1: %2 is left to the program").arg(ref.dataSet->userName(), name);
            // ParamByName hands back a field reference with no data set, so later writes and
            // method calls on it are accepted and do nothing.
            if (key == QLatin1String("parambyname")) {
                ScriptRef none;
                none.kind = ScriptRef::Kind::Field;
                none.dataSet = nullptr;
                return ScriptValue::reference(none);
            }
            return ScriptValue();
        }
        // Any other name falls back to member, so a property such as RecordCount can also be
        // written as a call.
        return member(ref, name, notice);
    }
    if (ref.kind == ScriptRef::Kind::Field && !ref.dataSet)
        return ScriptValue(); // a query parameter nobody reads
    if (ref.kind != ScriptRef::Kind::Object || !ref.object)
        return std::nullopt;
    Object& o = *ref.object;
    // Chart and cross objects get the first chance at a method; nullopt from their helpers lets
    // the common methods below try.
    if (auto* chart = dynamic_cast<ChartView*>(&o))
        if (auto v = chartMethod(*chart, ref, key, args, notice))
            return v;
    if (auto* cross = dynamic_cast<CrossView*>(&o))
        if (auto v = crossMethod(*cross, key, args))
            return v;
    // Every method on the picture sub-object, and LoadFromFile or SaveToFile on any object,
    // returns an empty value with a notice instead of failing the script.
    if (ref.path == QLatin1String("picture") || key == QLatin1String("loadfromfile") ||
        key == QLatin1String("savetofile")) {
        notice = QStringLiteral("%1: %2 is not allowed to scripts (no file access)").arg(o.name, name);
        return ScriptValue();
    }
    auto* memo = dynamic_cast<MemoView*>(&o);
    if (ref.path == QLatin1String("lines") && memo) {
        if (key == QLatin1String("clear") && args.empty()) {
            memo->text.clear();
            return ScriptValue();
        }
        if (key == QLatin1String("add") && args.size() == 1) {
            // The limit is checked before appending, so the last accepted Add may take the text
            // past 10,000,000 characters. Each added line is joined with CRLF, with no break
            // before the first line.
            if (memo->text.size() > 10'000'000)
                throw ScriptFault{QStringLiteral("%1: text too long").arg(o.name)};
            memo->text +=
                (memo->text.isEmpty() ? QString() : QStringLiteral("\r\n")) + args[0].scalar().toString();
            return ScriptValue();
        }
        // Counts the same way as linesOf, so an empty memo has 0 lines.
        if (key == QLatin1String("count") && args.empty())
            return Value(qint64(linesOf(memo->text).size()));
        return std::nullopt;
    }
    // Clear on the memo itself empties the text just as Lines.Clear does.
    if (ref.path.isEmpty() && key == QLatin1String("clear") && memo) {
        memo->text.clear();
        return ScriptValue();
    }
    return std::nullopt;
}

// Walks each data set recorded in moved_ back to its saved position: with a saved recNo of 3,
// first() is followed by three next() calls. Data sets already in place are skipped, and clearing
// moved_ lets the next script record fresh starting points.
void ObjectBridge::restoreDataSets() {
    for (auto it = moved_.constBegin(); it != moved_.constEnd(); ++it) {
        DataSet& ds = *it.key();
        if (ds.recNo() == it.value())
            continue;
        ds.first();
        for (int i = 0; i < it.value() && !ds.eof(); ++i)
            ds.next();
    }
    moved_.clear();
}

std::optional<ScriptValue> ObjectBridge::index(const ScriptRef& ref,
                                               const std::vector<ScriptValue>& indices) {
    // Every index on a chart is handled by chartIndex, whatever the path or the number of indices.
    if (auto* chart = ref.kind == ScriptRef::Kind::Object ? dynamic_cast<ChartView*>(ref.object) : nullptr)
        return chartIndex(*chart, ref, indices);
    if (ref.kind != ScriptRef::Kind::Object || ref.path != QLatin1String("lines") || indices.size() != 1)
        return std::nullopt;
    auto* memo = dynamic_cast<MemoView*>(ref.object);
    if (!memo)
        return std::nullopt;
    const QStringList lines = linesOf(memo->text);
    const qint64 i = indices[0].scalar().toInt();
    // Lines are zero-based: for "a\r\nb", index 1 reads "b", and index 2 or -1 throws ScriptFault.
    if (i < 0 || i >= lines.size())
        throw ScriptFault{QStringLiteral("%1: no line %2").arg(memo->name).arg(i)};
    return Value(lines[i]);
}

bool ObjectBridge::setIndex(const ScriptRef& ref, const std::vector<ScriptValue>& indices,
                            const ScriptValue& value) {
    if (ref.kind != ScriptRef::Kind::Object || ref.path != QLatin1String("lines") || indices.size() != 1)
        return false;
    auto* memo = dynamic_cast<MemoView*>(ref.object);
    if (!memo)
        return false;
    QStringList lines = linesOf(memo->text);
    const qint64 i = indices[0].scalar().toInt();
    if (i < 0 || i >= lines.size())
        throw ScriptFault{QStringLiteral("%1: no line %2").arg(memo->name).arg(i)};
    lines[i] = value.scalar().toString();
    // The text is rejoined with CRLF, so every break, including a lone "\n", is written back as
    // "\r\n".
    memo->text = lines.join(QStringLiteral("\r\n"));
    return true;
}

} // namespace tarvex::engine::script
