#pragma once
// What the program that opens the designer lends its preview: the data of the job the host has
// published, filled into the edited template the way a print run fills it. The designer knows
// nothing of jobs; without this the preview shows placeholder records.

#include "PreparedReport.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

namespace tarvex::designer {

struct JobPreview {
    /// True when a job is there to fill the template with; otherwise false with the reason in *why.
    std::function<bool(QString* why)> available;
    /**
     * Fills the template `fr3` with the job's data and prepares its pages into `out`, without
     * printing, adding what the run could not draw or say to `notes`. False with *message when
     * there is no job or it cannot be read; `out` is then not to be shown.
     */
    std::function<bool(const QByteArray& fr3, engine::PreparedReport& out, QStringList* notes,
                       QString* message)>
        prepare;

    explicit operator bool() const { return bool(prepare); }
};

} // namespace tarvex::designer
