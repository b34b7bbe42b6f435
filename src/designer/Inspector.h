#pragma once
// The property inspector: the everyday properties of the selected object or band, or of the page
// when nothing is selected, each edited as one undoable change.

#include "DesignDocument.h"

#include <QVariant>
#include <QWidget>

#include <functional>
#include <vector>

class QFormLayout;
class QPlainTextEdit;
class QLabel;

namespace tarvex::designer {

class Inspector : public QWidget {
    Q_OBJECT
public:
    Inspector(DesignDocument& doc, QWidget* parent = nullptr);

    /// The page described when nothing is selected.
    void setPageIndex(int index);
    /// Puts `text` into the text being edited at its cursor and applies it; false when the selection
    /// has no text.
    bool insertAtCursor(const QString& text);
    /// Puts the keyboard focus into the text editor (when the selection has a text).
    void focusText();

    /// A property row: how to read it from the first selected element and write it to each one.
    struct Property {
        enum class Editor { Line, Text, Cm, Mm, Real, Int, Bool, Choice, Color, FontFamily, Action };
        QString label;
        Editor editor = Editor::Line;
        std::function<bool(const engine::Object&)> applies; ///< the element has this property
        std::function<QVariant(const engine::Object&)> get;
        std::function<void(engine::Object&, const QVariant&)> set;
        QList<QPair<QString, QVariant>> choices; ///< for Choice
        bool isName = false;                     ///< names must stay unique in the template
        /// Narrows a value the element cannot take (a negative width, margins wider than the
        /// paper) to the nearest one it can; returns why, or an empty text when the value stands.
        std::function<QString(const engine::Object&, QVariant&)> limit;
    };

signals:
    /// A value was not taken as entered; the text says why (for the status bar).
    void notice(const QString& text);

private:
    void rebuild();
    void refresh();
    void addSection(const QString& title);
    void addRow(const Property& property);
    void apply(const Property& property, const QVariant& value, int mergeKey = -1);
    /// The selection, or the page when nothing is selected: what the editors are to be built for.
    QList<engine::Object*> currentTargets() const;
    void applyText();

    DesignDocument& doc_;
    int pageIndex_ = 0;
    /// The elements the editors were built for. Every editor reads and writes these, never the
    /// selection of the moment: a value typed for one object must not land in the next one.
    QList<engine::Object*> shown_;
    /// Counts the editor sets built; a run of typing in one text editor is one undo step.
    int generation_ = 0;
    QLabel* heading_ = nullptr;
    QWidget* body_ = nullptr;
    QFormLayout* form_ = nullptr;
    QPlainTextEdit* text_ = nullptr;
    std::function<void(engine::Object&, const QVariant&)> setText_;
    std::vector<std::function<void()>> refreshers_;
    bool applying_ = false;
    QObject* wheelGuard_ = nullptr;
};

} // namespace tarvex::designer
