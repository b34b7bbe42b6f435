#pragma once
// A ruler in centimetres along the top or the left of the design sheet.

#include <QWidget>

namespace tarvex::designer {

class Ruler : public QWidget {
    Q_OBJECT
public:
    static constexpr int kThickness = 22;

    Ruler(Qt::Orientation orientation, QWidget* parent = nullptr);

    /// `origin`: the widget pixel where the paper starts; `zoom`: pixels per report unit.
    void setGeometryOfPaper(double origin, double zoom);
    /// Marks the cursor's place (pixels along the ruler); negative hides the mark.
    void setMark(double pixel);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Qt::Orientation orientation_;
    double origin_ = 0;
    double zoom_ = 1;
    double mark_ = -1;
};

} // namespace tarvex::designer
