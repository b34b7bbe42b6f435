#pragma once
// The live preview beside the design sheet: the edited template prepared by the engine and drawn
// as printing draws it, with placeholder records or data bound by the program.

#include "DesignDocument.h"
#include "JobPreview.h"
#include "PreparedReport.h"

#include <QWidget>

#include <functional>

class QLabel;
class QSpinBox;
class QCheckBox;
class QTimer;

namespace tarvex::designer {

class PreviewPane : public QWidget {
    Q_OBJECT
public:
    PreviewPane(DesignDocument& doc, QWidget* parent = nullptr);

    /// Binds the program's data (the current job) to the copy that is prepared. Without one, each
    /// data set the template uses gets placeholder records whose fields print empty.
    void setDataBinder(std::function<void(engine::Report&)> binder);
    /// Lends the preview the published job's data; the "Job data" switch uses it while a job is there.
    void setJobPreview(JobPreview job);
    /// True when the pages shown were filled with the job's data.
    bool showsJobData() const { return showsJob_; }
    /// Prepares the template as it stands now and shows the pages.
    void refresh();
    const engine::PreparedReport& prepared() const { return prepared_; }

private:
    class Pages;
    /// Enables the job switch when there is a job to use, and says why not when there is none.
    void updateJobSwitch();
    bool refreshWithJob();
    DesignDocument& doc_;
    std::function<void(engine::Report&)> binder_;
    engine::PreparedReport prepared_;
    Pages* pages_;
    QLabel* status_;
    QSpinBox* rows_;
    QCheckBox* live_;
    QCheckBox* jobData_;
    JobPreview job_;
    bool showsJob_ = false;
    QTimer* timer_;
};

} // namespace tarvex::designer
