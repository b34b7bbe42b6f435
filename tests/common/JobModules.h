#pragma once
// A data module and a print-job record filled from a job description, as the dispatch leaves them
// before a report driver runs: the job encoded by the host stand-in, its chromatogram (or, for a
// job without one, its method) decoded, the print settings read and the method-print settings copied.

#include "JobEncoder.h"
#include "JobRecord.h"
#include "ReportSession.h"
#include "SectionSwitches.h"
#include "SharedBlockReader.h"

#include <QJsonObject>
#include <QString>
#include <cstring>
#include <gtest/gtest.h>

namespace testjob {

struct JobModules {
    enum class Decode { Chromatogram, MethodOnly };

    explicit JobModules(const QJsonObject& job, Decode decode = Decode::Chromatogram) {
        EXPECT_TRUE(tarvex::host::encodeJob(job, &blocks, &error)) << error.toStdString();
        const QByteArray& block = decode == Decode::Chromatogram ? blocks.chromatogram : blocks.method;
        tarvex::intake::BlockBuffer buffer;
        buffer.resize(static_cast<std::size_t>(block.size()));
        std::memcpy(buffer.data(), block.constData(), buffer.size());
        if (decode == Decode::Chromatogram)
            chrom.DecodeChromatogram(buffer, true, true);
        else
            chrom.DecodeMethod(buffer);
        data.printSettings.assign(reinterpret_cast<const std::uint8_t*>(blocks.printSettings.constData()),
                                  static_cast<std::size_t>(blocks.printSettings.size()));
        data.BindVisibilityModules(noise, method, rtl, report);
    }
    int section(const char* name) { return data.section(QString::fromLatin1(name))->rangeEndCount(); }

    tarvex::host::EncodedJob blocks;
    QString error;
    tarvex::reports::NoiseSwitches noise;
    tarvex::reports::MethodSwitches method;
    tarvex::reports::RtlSwitches rtl;
    tarvex::reports::ChromatogramSwitches report;
    tarvex::reports::ReportSession data;
    tarvex::intake::JobRecord chrom;
};

} // namespace testjob
