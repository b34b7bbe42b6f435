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
    };

private:
    void rebuild();
    void refresh();
    void addSection(const QString& title);
    void addRow(const Property& property);
    void apply(const Property& property, const QVariant& value);
    QList<engine::Object*> targets() const;
    void commitText();

    DesignDocument& doc_;
    int pageIndex_ = 0;
    QLabel* heading_ = nullptr;
    QWidget* body_ = nullptr;
    QFormLayout* form_ = nullptr;
    QPlainTextEdit* text_ = nullptr;
    std::function<void(engine::Object&, const QVariant&)> setText_;
    std::vector<std::function<void()>> refreshers_;
    bool applying_ = false;
};

} // namespace tarvex::designer
