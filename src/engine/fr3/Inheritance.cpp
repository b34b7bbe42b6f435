/*
 * Resolves an inherited template into a complete one by working on a plain XML tree. `parse`
 * decodes the bytes by their declared encoding into an XmlNode tree. `resolve` finds the file
 * named by ParentReport and resolves it recursively, so a parent may itself be inherited;
 * `mergeInto` then lays the child over the parent. In that merge, attributes overwrite, matched
 * elements merge and unmatched ones are cloned in. `resolveInheritedTemplate` writes the merged
 * tree back out as XML. Limits on the parent chain, on element nesting and on parent file size
 * bound the work.
 */
#include "Inheritance.h"

#include "TextDecoding.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <memory>
#include <vector>

namespace tarvex::engine {

namespace {

// Chains of parents longer than this are taken for a ring.
constexpr int kMaxParents = 8;
// Bounds element nesting in parse; the check runs before a new element is pushed.
constexpr int kMaxDepth = 64;
// A parent file larger than this (256 MiB) is refused before it is read.
constexpr qint64 kMaxTemplateBytes = 256LL * 1024 * 1024;

struct XmlNode {
    QString tag;
    QList<QPair<QString, QString>> attrs;
    std::vector<std::unique_ptr<XmlNode>> children;

    // Returns the first attribute of that name. A missing attribute gives nullopt rather than an
    // empty string, so callers can tell missing from empty.
    std::optional<QString> attr(const QString& name) const {
        for (const auto& a : attrs)
            if (a.first == name)
                return a.second;
        return std::nullopt;
    }
    // An existing attribute keeps its place and gets the new value; a new one is appended last.
    void setAttr(const QString& name, const QString& value) {
        for (auto& a : attrs)
            if (a.first == name) {
                a.second = value;
                return;
            }
        attrs.append({name, value});
    }
    // Deep copy: every descendant is cloned, so the copy shares nothing with this node.
    std::unique_ptr<XmlNode> clone() const {
        auto n = std::make_unique<XmlNode>();
        n->tag = tag;
        n->attrs = attrs;
        for (const auto& c : children)
            n->children.push_back(c->clone());
        return n;
    }
};

// Only the first 200 bytes are searched for an encoding declaration, and without one UTF-8 is
// assumed. Every other declared encoding, whatever its name, is decoded byte by byte as code page
// 1251; e.g. encoding="UTF-8" lowercases to utf-8 and takes the first path.
QString decode(const QByteArray& bytes) {
    static const QRegularExpression encodingRe(QStringLiteral("encoding=[\"']([^\"']+)[\"']"));
    const auto m = encodingRe.match(QString::fromLatin1(bytes.left(200)));
    const QString enc = m.hasMatch() ? m.captured(1).toLower() : QStringLiteral("utf-8");
    if (enc == QLatin1String("utf-8") || enc == QLatin1String("utf8"))
        return decodeLenientUtf8(bytes);
    QString text;
    text.reserve(bytes.size());
    for (char c : bytes)
        text += decodeSingleByte(c, 1251);
    return text;
}

std::unique_ptr<XmlNode> parse(const QByteArray& bytes, QString* error) {
    // The reader is given decoded text, not bytes, so decode above has already chosen the
    // encoding.
    QXmlStreamReader xml(decode(bytes));
    std::unique_ptr<XmlNode> root;
    // Raw pointers to the open elements; the tree (root, or a parent's children) owns them, and
    // moving a unique_ptr does not move the node it points to.
    std::vector<XmlNode*> stack;
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            // With 65 elements open, the next start tag is refused, so nesting up to 65 levels is
            // accepted.
            if (stack.size() > size_t(kMaxDepth)) {
                *error = QStringLiteral("elements nested too deeply");
                return nullptr;
            }
            auto n = std::make_unique<XmlNode>();
            n->tag = xml.name().toString();
            for (const auto& a : xml.attributes())
                n->attrs.append({a.qualifiedName().toString(), a.value().toString()});
            XmlNode* raw = n.get();
            if (stack.empty())
                root = std::move(n);
            else
                stack.back()->children.push_back(std::move(n));
            stack.push_back(raw);
        } else if (token == QXmlStreamReader::EndElement && !stack.empty()) {
            stack.pop_back();
        }
    }
    // A document with no element at all gives "no root element"; a reader error reports its line
    // and message.
    if (xml.hasError() || !root) {
        *error = xml.hasError() ? QStringLiteral("line %1: %2").arg(xml.lineNumber()).arg(xml.errorString())
                                : QStringLiteral("no root element");
        return nullptr;
    }
    return root;
}

// Depth-first search in document order below `in` (not `in` itself); the first element whose Name
// equals `name` wins.
XmlNode* findNamed(XmlNode& in, const QString& name) {
    for (auto& c : in.children) {
        if (c->attr(QStringLiteral("Name")) == name)
            return c.get();
        if (XmlNode* found = findNamed(*c, name))
            return found;
    }
    return nullptr;
}

// How an unnamed element is matched with one of the parent's: containers by their tag, list items by
// the attribute that names them.
XmlNode* findUnnamed(XmlNode& container, const XmlNode& c) {
    // The first of these keys the child has decides. If no element of the same tag has the same
    // value for it, the result is null, even when a later key would have matched.
    for (const char* key : {"Name", "InheritedName", "DataSetName", "DataSet"}) {
        const auto v = c.attr(QLatin1String(key));
        if (!v)
            continue;
        for (auto& p : container.children)
            if (p->tag == c.tag && p->attr(QLatin1String(key)) == v)
                return p.get();
        return nullptr;
    }
    // An item with none of the keys never matches, so mergeInto always appends it as new.
    if (c.tag == QLatin1String("item"))
        return nullptr;
    // Otherwise the first element with the same tag matches, which suits containers that appear
    // once.
    for (auto& p : container.children)
        if (p->tag == c.tag)
            return p.get();
    return nullptr;
}

// `root` is the whole merged tree, used for lookups by name; `target` is the element being updated
// from `child`.
void mergeInto(XmlNode& root, XmlNode& target, const XmlNode& child) {
    for (const auto& a : child.attrs)
        if (a.first != QLatin1String("ParentReport"))
            target.setAttr(a.first, a.second);
    for (const auto& c : child.children) {
        const auto name = c->attr(QStringLiteral("Name"));
        // A named element is looked up anywhere in the tree, so it merges wherever it sits in the
        // parent. An empty Name falls back to matching by tag and key inside `target`.
        XmlNode* match = name && !name->isEmpty() ? findNamed(root, *name) : findUnnamed(target, *c);
        if (match) {
            mergeInto(root, *match, *c);
        } else {
            // Added in the child: a new page, band or object. Its children that say "inherited" name
            // things of the parent that moved in with it; they stay as they are.
            target.children.push_back(c->clone());
        }
    }
}

void write(QXmlStreamWriter& w, const XmlNode& n) {
    w.writeStartElement(n.tag);
    for (const auto& a : n.attrs)
        w.writeAttribute(a.first, a.second);
    for (const auto& c : n.children)
        write(w, *c);
    w.writeEndElement();
}

QString findParentFile(const QString& parentName, const QString& childFolder, const QStringList& folders) {
    // "C:\Reports\Base.fr3" and "Base.fr3" both come down to the file name.
    QString fileName = parentName;
    // E.g. "C:\Reports\Base.fr3" becomes "C:/Reports/Base.fr3" and then "Base.fr3"; a name ending
    // in a separator leaves an empty name, which is never found.
    fileName.replace(QLatin1Char('\\'), QLatin1Char('/'));
    fileName = fileName.section(QLatin1Char('/'), -1);
    if (fileName.isEmpty())
        return QString();
    QStringList where;
    if (!childFolder.isEmpty())
        where << childFolder;
    where << folders;
    // The first folder holding the file wins; in each folder the exact name is tried before the
    // case-insensitive scan.
    for (const QString& folder : where) {
        const QDir dir(folder);
        if (QFileInfo::exists(dir.filePath(fileName)))
            return dir.filePath(fileName);
        // Names written on Windows may differ in letter case from the file.
        for (const QString& entry : dir.entryList(QDir::Files))
            if (entry.compare(fileName, Qt::CaseInsensitive) == 0)
                return dir.filePath(entry);
    }
    return QString();
}

// `depth` counts the parent levels already followed from the template being resolved.
std::unique_ptr<XmlNode> resolve(const QByteArray& bytes, const QString& folder, const QStringList& folders,
                                 int depth, QString* error) {
    auto child = parse(bytes, error);
    if (!child)
        return nullptr;
    // A template that is not inherited is returned as parsed, which ends the recursion.
    if (child->tag != QLatin1String("inherited"))
        return child;
    const QString parentName = child->attr(QStringLiteral("ParentReport")).value_or(QString()).trimmed();
    if (parentName.isEmpty()) {
        *error = QStringLiteral("the inherited template names no parent template (ParentReport)");
        return nullptr;
    }
    // With kMaxParents 8, levels 0 to 7 may load a parent; a template still inherited at level 8
    // fails, so a ring stops after eight parent files.
    if (depth >= kMaxParents) {
        *error = QStringLiteral(
                     "parent template '%1': too many levels of inheritance (do the parents name each other?)")
                     .arg(parentName);
        return nullptr;
    }
    const QString path = findParentFile(parentName, folder, folders);
    if (path.isEmpty()) {
        *error = QStringLiteral("parent template '%1' not found").arg(parentName);
        return nullptr;
    }
    QFile f(path);
    if (f.size() > kMaxTemplateBytes || !f.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("parent template '%1' cannot be read: %2").arg(path, f.errorString());
        return nullptr;
    }
    QString parentError;
    // The parent's own folder is searched first for its parent. Errors gain one prefix per level,
    // e.g. "parent template 'A': parent template 'B' not found".
    auto merged = resolve(f.readAll(), QFileInfo(path).absolutePath(), folders, depth + 1, &parentError);
    if (!merged) {
        *error = QStringLiteral("parent template '%1': %2").arg(parentName, parentError);
        return nullptr;
    }
    // The merged root acts as both lookup root and target. The child root's attributes (without
    // ParentReport) overwrite the parent root's, while the tag stays the parent's.
    mergeInto(*merged, *merged, *child);
    return merged;
}

} // namespace

bool isInheritedTemplate(const QByteArray& bytes) {
    // Only the first 64 KiB are read and only the first start element decides; a root beyond that,
    // or none at all, gives false.
    QXmlStreamReader xml(bytes.left(64 * 1024));
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement)
            return xml.name() == QLatin1String("inherited");
    }
    return false;
}

QByteArray resolveInheritedTemplate(const QByteArray& child, const QString& childFolder,
                                    const QStringList& folders, QString* error) {
    QString e;
    // The error is passed on only when the caller gave a pointer; the result is then an empty
    // array.
    auto merged = resolve(child, childFolder, folders, 0, &e);
    if (!merged) {
        if (error)
            *error = e;
        return QByteArray();
    }
    QByteArray out;
    QXmlStreamWriter w(&out);
    // Writing to a QByteArray, the writer encodes UTF-8, and writeStartDocument adds the
    // declaration.
    w.writeStartDocument();
    write(w, *merged);
    w.writeEndDocument();
    return out;
}

} // namespace tarvex::engine
