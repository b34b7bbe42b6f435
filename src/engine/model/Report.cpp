/*
 * Implements Report: loading, saving, lookups over the template tree, the data set registry and
 * the entry points of preparation. The tree hangs below root_, a TfrxReport element whose page
 * children are listed by pages(). Every load path clears first, merges an inherited template with
 * its base when needed and hands the bytes to Fr3Reader. Each failure clears again, so a failed
 * load leaves an empty template. Data sets are registered by pointer in dataSets_, and only those
 * passed to adoptDataSet are also owned, through ownedDataSets_.
 */
#include "Report.h"

#include "ChartView.h"
#include "CrossView.h"
#include "Fr3Reader.h"
#include "Fr3Writer.h"
#include "Inheritance.h"
#include "MemoView.h"
#include "PreparedReport.h"
#include "Preparer_p.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

namespace tarvex::engine {

namespace {

// Template files larger than this are refused: real ones are well under a few megabytes.
constexpr qint64 kMaxTemplateBytes = 256LL * 1024 * 1024;

// A pre-order walk that collects every memo, including the object it starts from.
void collectMemos(Object& o, std::vector<MemoView*>& out) {
    if (o.kind() == ObjectKind::Memo)
        out.push_back(static_cast<MemoView*>(&o));
    for (const auto& c : o.children())
        collectMemos(*c, out);
}

} // namespace

// A line of 0 marks an error with no position, such as a file that cannot be opened, so only the
// message is shown.
QString LoadError::toString() const {
    if (line > 0)
        return QStringLiteral("line %1, column %2: %3").arg(line).arg(column).arg(message);
    return message;
}

// The root element carries no geometry, so hasGeometry is cleared and writing emits none while the
// values stay zero.
Report::Report() : root_(std::make_unique<Object>(QStringLiteral("TfrxReport"), ObjectKind::Other)) {
    root_->hasGeometry = false;
}

Report::~Report() = default;

// Resets the template state only; dataSets_, ownedDataSets_ and templateFolders are left
// untouched.
void Report::clear() {
    root_ = std::make_unique<Object>(QStringLiteral("TfrxReport"), ObjectKind::Other);
    root_->hasGeometry = false;
    variables_.clear();
    styles_.clear();
    scriptText.clear();
    options = EngineOptions();
    warnings_.clear();
}

// Swaps each template member with other and then clears other, so this report's old template is
// dropped; registered data sets stay with their reports.
void Report::takeTemplate(Report& other) {
    if (&other == this)
        return;
    std::swap(root_, other.root_);
    std::swap(variables_, other.variables_);
    std::swap(styles_, other.styles_);
    std::swap(scriptText, other.scriptText);
    std::swap(options, other.options);
    std::swap(warnings_, other.warnings_);
    other.clear();
}

bool Report::load(const QString& path, LoadError* error) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        clear();
        if (error)
            *error = LoadError{0, 0, QStringLiteral("cannot open %1: %2").arg(path, f.errorString())};
        return false;
    }
    // The size is refused before readAll, so an oversized file is never read into memory.
    if (f.size() > kMaxTemplateBytes) {
        clear();
        if (error)
            *error = LoadError{0, 0, QStringLiteral("%1 is too large for a template").arg(path)};
        return false;
    }
    return loadData(f.readAll(), QFileInfo(path).absolutePath(), error);
}

bool Report::loadFromData(const QByteArray& bytes, LoadError* error) {
    return loadData(bytes, QString(), error);
}

bool Report::loadData(const QByteArray& bytes, const QString& folder, LoadError* error) {
    clear();
    LoadError e;
    QByteArray merged;
    // An inherited template is merged with its base first, which is looked up from folder and
    // templateFolders. An empty result means the merge failed, and e.message holds the reason.
    if (bytes.size() <= kMaxTemplateBytes && isInheritedTemplate(bytes)) {
        merged = resolveInheritedTemplate(bytes, folder, templateFolders, &e.message);
        if (merged.isEmpty()) {
            clear();
            if (error)
                *error = e;
            return false;
        }
    }
    // merged is empty when the template is not inherited, and then the original bytes are read.
    const QByteArray& data = merged.isEmpty() ? bytes : merged;
    // The size is checked here too because loadFromData does not pass through load.
    if (bytes.size() > kMaxTemplateBytes) {
        e.message = QStringLiteral("data too large for a template");
    } else if (Fr3Reader::read(*this, data, &e)) {
        if (error)
            *error = LoadError();
        return true;
    }
    clear();
    if (error)
        *error = e;
    return false;
}

bool Report::save(const QString& path, QString* error) const {
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves an existing file as it was.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) {
        if (error)
            *error = QStringLiteral("cannot write %1: %2").arg(path, f.errorString());
        return false;
    }
    f.write(saveToData());
    if (!f.commit()) {
        if (error)
            *error = QStringLiteral("cannot write %1: %2").arg(path, f.errorString());
        return false;
    }
    return true;
}

QByteArray Report::saveToData() const {
    return Fr3Writer::write(*this);
}

Object* Report::findObject(const QString& name) const {
    if (name.isEmpty())
        return nullptr;
    return root_->findDescendant(name);
}

std::vector<Page*> Report::pages() const {
    std::vector<Page*> out;
    for (const auto& c : root_->children())
        if (c->kind() == ObjectKind::Page)
            out.push_back(static_cast<Page*>(c.get()));
    return out;
}

Page* Report::addPage(const QString& name) {
    auto p = std::make_unique<Page>();
    p->name = name;
    return static_cast<Page*>(root_->addChild(std::move(p)));
}

void Report::addDataSet(DataSet* dataSet) {
    if (dataSet && std::find(dataSets_.begin(), dataSets_.end(), dataSet) == dataSets_.end())
        dataSets_.push_back(dataSet);
}

void Report::adoptDataSet(std::unique_ptr<DataSet> dataSet) {
    if (!dataSet)
        return;
    addDataSet(dataSet.get());
    ownedDataSets_.push_back(std::move(dataSet));
}

void Report::removeDataSet(DataSet* dataSet) {
    dataSets_.erase(std::remove(dataSets_.begin(), dataSets_.end(), dataSet), dataSets_.end());
    for (auto it = ownedDataSets_.begin(); it != ownedDataSets_.end(); ++it) {
        if (it->get() == dataSet) {
            ownedDataSets_.erase(it);
            break;
        }
    }
}

// An exact match wins over a case-insensitive one, so with "Orders" and "orders" both registered,
// each name finds its own set. Otherwise the first case-insensitive match in registration order is
// returned.
DataSet* Report::findDataSet(const QString& userName) const {
    if (userName.isEmpty())
        return nullptr;
    for (DataSet* d : dataSets_)
        if (d->userName() == userName)
            return d;
    for (DataSet* d : dataSets_)
        if (d->userName().compare(userName, Qt::CaseInsensitive) == 0)
            return d;
    return nullptr;
}

QStringList Report::referencedDataSets() const {
    QStringList out;
    // Fields named in memo texts: <DataSet."Field"> and DataSet."Field".
    static const QRegularExpression fieldRe(QStringLiteral("(?:<([^<>\"\\[\\]]+)|\\b([\\w]+))\\.\""));
    // An explicit stack walks the tree instead of recursion.
    std::vector<const Object*> stack{root_.get()};
    while (!stack.empty()) {
        const Object* o = stack.back();
        stack.pop_back();
        if (o->kind() == ObjectKind::Band || o->kind() == ObjectKind::Cross) {
            const QString n = o->kind() == ObjectKind::Band
                                  ? static_cast<const Band*>(o)->boundDataSetName()
                                  : static_cast<const CrossView*>(o)->boundDataSetName();
            if (!n.isEmpty() && !out.contains(n))
                out << n;
        } else if (o->kind() == ObjectKind::Chart) {
            for (const ChartSeries& series : static_cast<const ChartView*>(o)->series)
                if (series.bound() && !out.contains(series.dataSetName))
                    out << series.dataSetName;
        } else if (o->kind() == ObjectKind::Memo) {
            auto it = fieldRe.globalMatch(static_cast<const MemoView*>(o)->text);
            while (it.hasNext()) {
                const auto m = it.next();
                const QString n = (m.captured(1).isEmpty() ? m.captured(2) : m.captured(1)).trimmed();
                if (!n.isEmpty() && !out.contains(n))
                    out << n;
            }
        }
        // Children are pushed in reverse so they pop in file order, and the result keeps each name
        // in the order it first appears.
        for (auto it = o->children().rbegin(); it != o->children().rend(); ++it)
            stack.push_back(it->get());
    }
    return out;
}

const Style* Report::findStyle(const QString& name) const {
    for (const auto& s : styles_)
        if (s.name == name)
            return &s;
    return nullptr;
}

void Report::translateMemoLines(const std::function<std::optional<QString>(const QString&)>& translate) {
    if (!translate)
        return;
    std::vector<MemoView*> memos;
    collectMemos(*root_, memos);
    for (MemoView* m : memos) {
        // Lines are split on CRLF. Each trimmed line is offered to translate, and a returned value
        // replaces the whole line, including its surrounding spaces.
        QStringList lines = m->text.split(QStringLiteral("\r\n"));
        bool changed = false;
        for (QString& line : lines) {
            if (auto t = translate(line.trimmed())) {
                line = *t;
                changed = true;
            }
        }
        // A memo is rewritten only when one of its lines changed, so untouched memos keep their
        // exact text.
        if (changed)
            m->text = lines.join(QStringLiteral("\r\n"));
    }
}

bool Report::prepare(PreparedReport& out, QString* error) {
    // Warnings are reset on each run, so after prepare they hold only that run's warnings.
    warnings_.clear();
    Preparer p(*this);
    return p.run(out, error);
}

bool Report::prepare(PreparedReport& out, const PageSink& sink, QString* error) {
    warnings_.clear();
    Preparer p(*this);
    p.setPageSink(sink);
    return p.run(out, error);
}

void Report::addWarning(const QString& w) {
    // Duplicates are dropped and the list stops at 1000 entries, so a warning raised once per
    // record stays bounded.
    if (!warnings_.contains(w) && warnings_.size() < 1000)
        warnings_ << w;
}

} // namespace tarvex::engine
