#pragma once
// The editing commands of the designer that change a template's structure or arrangement:
// insert, delete, align, order, clipboard. Each is one undoable step of the document.

#include "DesignDocument.h"
#include "ObjectFactory.h"

#include <QByteArray>
#include <QImage>

namespace tarvex::designer {

class EditOperations {
public:
    using Insert = ObjectFactory::Kind;
    enum class Align { Left, HCenter, Right, Top, VCenter, Bottom, SameWidth, SameHeight };

    /// The band new objects go to: the selected band, the band of the first selected object, else
    /// the page's first data band, else its first band; null when the page has none.
    static engine::Band* targetBand(const DesignDocument& doc, const engine::Page& page);

    /// Inserts an object on the target band and selects it; null when the page has no band.
    /// A picture object carries `picture` (kept in the template as other files keep it).
    static engine::Object* insertObject(DesignDocument& doc, engine::Page& page, Insert what,
                                        const QImage& picture = {});
    /// Where a drawn object goes: `rect` in the coordinates of `band`; an empty rectangle keeps the
    /// kind's default size at its corner.
    struct Placement {
        engine::Band* band = nullptr;
        QRectF rect;
    };
    /// Inserts an object of `what` at `at` and selects it; null when `at` names no band.
    static engine::Object* placeObject(DesignDocument& doc, engine::Page& page, Insert what,
                                       const Placement& at, const QImage& picture = {});
    /// Inserts a band of `kind` directly above or below `neighbour` and selects it.
    static engine::Band* insertBandBeside(DesignDocument& doc, engine::Page& page, engine::BandKind kind,
                                          engine::Band* neighbour, bool above);
    /// Binds `band` to the data set `name` (empty: unbinds it).
    static void bindDataSet(DesignDocument& doc, engine::Band& band, const QString& name);
    /// Inserts a band of `kind` after the selected band (at the end when none) and selects it.
    static engine::Band* insertBand(DesignDocument& doc, engine::Page& page, engine::BandKind kind);
    /// Deletes the selected objects and bands (a band with its objects). False when nothing was selected.
    static bool deleteSelection(DesignDocument& doc);
    /// Aligns the selected objects to the first one selected.
    static void align(DesignDocument& doc, Align how);
    /// Spreads three or more selected objects of one band evenly between the outermost two, with
    /// equal gaps, across (`horizontal`) or down the band.
    static void distribute(DesignDocument& doc, bool horizontal);
    /// Centres each selected object across the width of its band.
    static void centreInBand(DesignDocument& doc);
    /// Puts the selected objects above (front) or below all others of their band.
    static void order(DesignDocument& doc, bool toFront);

    /// The selected objects as a small template (what the clipboard carries).
    static QByteArray copySelection(const DesignDocument& doc);
    /// Adds the objects of a copied template to the target band, renamed where their names are
    /// taken, and selects them. False when the bytes hold no objects.
    static bool paste(DesignDocument& doc, engine::Page& page, const QByteArray& copied);
    /// Mime type of copied objects on the clipboard.
    static QString mimeType();
};

} // namespace tarvex::designer
