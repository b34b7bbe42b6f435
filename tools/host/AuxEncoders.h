#pragma once
// The blocks of the noise, statistics, retention-time-lock and graduation reports, encoded from
// the areas "noise", "statistics", "rtl" (with "rtlPictures") and "graduation" of a job file.

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <vector>

namespace tarvex::host {

struct AuxBlock {
    int kind;
    QByteArray bytes;
};

/// Areas of a job file that these encoders take.
bool isAuxArea(const QString& key);

/**
 * Encodes the auxiliary areas of `job` into their blocks (in publishing order) and removes them
 * from `job`, so that what is left is an ordinary job. False with `error` for an area that
 * cannot be written.
 */
bool encodeAuxBlocks(QJsonObject& job, std::vector<AuxBlock>* blocks, QString* error);

/// The published auxiliary blocks as the program's readers see them, under their area names.
QJsonObject inspectAuxPublished();

// One encoder per block (false with `error` when the area cannot be written).
bool encodeNoiseBlock(const QJsonObject& area, QByteArray* out, QString* error);
bool encodeStatisticsBlock(const QJsonObject& area, QByteArray* out, QString* error);
bool encodeRtlBlock(const QJsonObject& area, QByteArray* out, QString* error);
/// The calibration pictures of the sections: one BMP per section up to the last calibrated one,
/// each drawn from its points, or `pictures` false for none.
QByteArray encodeRtlPictures(const QJsonObject& rtl, const QJsonValue& pictures);
bool encodeGraduationBlock(const QJsonObject& area, QByteArray* out, QString* error);

} // namespace tarvex::host
