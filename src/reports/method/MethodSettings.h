#pragma once
// The working method-print settings the data module copied from the print settings (block
// offsets 228 to 269), read by name.

#include "ReportSession.h"

#include <cstring>

struct MethodSettings {
    const std::array<std::uint8_t, 42>& b;
    explicit MethodSettings(const ReportSession& data) : b(data.methodSettings) {}

    bool at(int offset) const { return b[static_cast<std::size_t>(offset - 228)] != 0; }
    std::int32_t intAt(int offset) const {
        std::int32_t v = 0;
        std::memcpy(&v, b.data() + (offset - 228), sizeof v);
        return v;
    }
    bool bPrintGradCoefs() const { return at(239); }
    bool bPrintGradGraph() const { return at(240); }
    bool bPrintGradPoints() const { return at(242); }
    bool bPrintMethComps() const { return at(243); }
    bool bPrintCompPassport() const { return at(244); }
    bool bPrintCompProps() const { return at(245); }
    bool bPrintCompGrad() const { return at(246); }
    bool bPrintCompExtra() const { return at(247); }
    bool bCompRangeOn() const { return at(248); }
    std::int32_t iCompFrom() const { return intAt(249); }
    std::int32_t iCompTo() const { return intAt(253); }
    bool bPrintMethGroups() const { return at(257); }
    bool bPrintGroupPassport() const { return at(258); }
    bool bPrintGroupProps() const { return at(259); }
    bool bPrintGroupGrad() const { return at(260); }
    bool bGroupRangeOn() const { return at(261); }
    std::int32_t iGroupFrom() const { return intAt(262); }
    std::int32_t iGroupTo() const { return intAt(266); }
};
