#pragma once
// Building blocks of the inspector's property rows: a section title, and a row that reads and writes
// one kind of element.

#include "Bilingual.h"
#include "Inspector.h"

#include <type_traits>

namespace tarvex::designer::rows {

using P = Inspector::Property;
using E = P::Editor;

/// A row without a value: the title of the rows that follow.
inline P section(const QString& title) {
    P p;
    p.label = title;
    return p;
}

/// The text of a bilingual literal ("Russian\r\nEnglish") in the active language.
inline QString tr2(const char* bilingual) {
    return Pick(QString::fromUtf8(bilingual));
}

/// A row shown for elements of type T, read by `get` and written by `set`.
template <class T>
P prop(const QString& label, E editor, std::function<QVariant(const T&)> get,
       std::function<void(T&, const QVariant&)> set, QList<QPair<QString, QVariant>> choices = {}) {
    P p;
    p.label = label;
    p.editor = editor;
    p.choices = std::move(choices);
    if constexpr (std::is_same_v<T, engine::Object>) {
        p.applies = [](const engine::Object&) { return true; };
        p.get = get;
        p.set = set;
    } else {
        p.applies = [](const engine::Object& o) { return dynamic_cast<const T*>(&o) != nullptr; };
        p.get = [get](const engine::Object& o) { return get(static_cast<const T&>(o)); };
        p.set = [set](engine::Object& o, const QVariant& v) {
            if (auto* t = dynamic_cast<T*>(&o))
                set(*t, v);
        };
    }
    return p;
}

} // namespace tarvex::designer::rows
