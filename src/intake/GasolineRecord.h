#pragma once
// The measured quality indicators of a gasoline analysis (protocol block, kind 7): test
// conditions, fractional composition, vapour pressure, octane numbers and density, each with
// its absolute error.

#include "RecordTable.h"
#include "WireFields.h"

#include <array>
#include <cstddef>

namespace tarvex::intake {

#define TARVEX_GASOLINE_FIELDS(F, FA, T, TA)                                                                 \
    F(TempAir, double, 16)                                                                                   \
    F(TempAir_error, double, 24)                                                                             \
    F(Relative_Dampness, double, 32)                                                                         \
    F(Relative_Dampness_error, double, 40)                                                                   \
    F(Atm_Pressure, double, 48)                                                                              \
    F(Atm_Pressure_error, double, 56)                                                                        \
    F(Fractional_Composition0, double, 64)                                                                   \
    F(Fractional_Composition10, double, 72)                                                                  \
    F(Fractional_Composition50, double, 80)                                                                  \
    F(Fractional_Composition90, double, 88)                                                                  \
    F(Fractional_Composition100, double, 96)                                                                 \
    F(Fractional_Composition_error, double, 104)                                                             \
    F(Pressure_Saturated_Vapour, double, 112)                                                                \
    F(Pressure_Saturated_Vapour_error, double, 120)                                                          \
    F(Octane_Number_Motor, double, 128)                                                                      \
    F(Octane_Number_Motor_error, double, 136)                                                                \
    F(Octane_Number_Exploratory, double, 144)                                                                \
    F(Octane_Number_Exploratory_error, double, 152)                                                          \
    F(Density_20_C, double, 160)                                                                             \
    F(Density_20_C_error, double, 168)

/// A view of the gasoline record (176 bytes; the first 16 are not used).
class GasolineRecord : public RecordView<176> {
public:
    using RecordView::RecordView;
    TARVEX_GASOLINE_FIELDS(TARVEX_GET_F, TARVEX_GET_FA, TARVEX_GET_T, TARVEX_GET_TA)
    static tarvex::wire::FieldList fields();
};

/// Header offset of the protocol kind; 1 means a gasoline-analysis protocol.
constexpr int kProtocolKindOffset = 56;
constexpr int kGasolineProtocol = 1;

/**
 * The gasoline record from the start of a protocol block of `size` bytes: the common prefix is
 * copied, the rest of the record (a short block's missing fields) reads as zero.
 */
std::array<std::uint8_t, GasolineRecord::kSize> ReadGasolineRecord(const std::uint8_t* data,
                                                                   std::size_t size);

} // namespace tarvex::intake
