#pragma once
// Inherited templates: a template whose root element is <inherited ParentReport="Base.fr3"> holds only
// what differs from its parent. Resolving one gives the complete template: the parent with the child's
// changed attributes and added elements.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace tarvex::engine {

/// Whether the bytes of a template file have <inherited> as their root element.
bool isInheritedTemplate(const QByteArray& bytes);

/// The complete template of the inherited template `child` (UTF-8 XML with a TfrxReport root). The parent
/// is looked for by its file name (a Windows path is reduced to it) in `childFolder` first, then in
/// `folders`; a parent may itself be inherited. Returns an empty array with *error set when a parent is
/// missing, unreadable or malformed, or parents name each other in a ring.
QByteArray resolveInheritedTemplate(const QByteArray& child, const QString& childFolder,
                                    const QStringList& folders, QString* error);

} // namespace tarvex::engine
