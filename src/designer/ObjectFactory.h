#pragma once
// New objects of every kind the engine prints, each with a default that prints something useful at
// once, and what the palette calls them.

#include "Object.h"

#include <QImage>
#include <QString>

#include <memory>
#include <vector>

namespace tarvex::designer {

class ObjectFactory {
public:
    enum class Kind {
        Memo,
        Line,
        Rectangle,
        Ellipse,
        Picture,
        Subreport,
        Barcode,
        Barcode2D,
        Table,
        CrossTab,
        Chart,
        RichText,
        CheckBox,
        Gradient
    };

    struct Entry {
        Kind kind;
        const char* objectName; ///< the palette's action
        const char* caption;    ///< bilingual
        /// Empty when the engine prints the kind fully; otherwise what it leaves out (bilingual),
        /// shown whenever the kind is chosen or selected.
        const char* limitation;
    };
    static const std::vector<Entry>& entries();
    static const Entry& entry(Kind kind);
    /// The limitation of what `object` is, in the active language; empty when there is none.
    static QString limitationOf(const engine::Object& object);

    /// A new object of `kind` with its default size and content; a picture shows `picture`. The
    /// name is left to the caller.
    static std::unique_ptr<engine::Object> create(Kind kind, const QImage& picture = {});
    /// The undo step's name for inserting `kind`.
    static QString insertStepName(Kind kind);
};

} // namespace tarvex::designer
