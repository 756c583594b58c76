// The ready-made shapes of the " Courbes " group: a whole number of periods of a waveform
// appended to the working copy as ordinary formula segments, one segment a piece. Each
// shape is data (its pieces, k, m and the number of its error report); one procedure,
// TFenCouElec::appendShape, builds them all.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "UCouElec/zone_check.hpp"

namespace zorvanel::editor {

// The three levels a piece names: 0 A, the upper level F1 (field VHaut) and the lower
// level b1 (VBas).
enum class Level : std::uint8_t { Zero, Upper, Lower };

// What a piece of length L starting at s (the running start c1) holds. σ is the slope,
// kept in a1 from the rise that sets it to the fall that uses it.
enum class PieceKind : std::uint8_t {
  Flat,          // h = level
  Rise,          // σ := (level - from) / e1; a = σ, b = from - s·σ, e = 1, g = 1
  RiseFromZero,  // σ := level / e1; a = σ, b = (0 - s)·σ, e = 1, g = 1
  Fall,          // from `level` with the slope of the rise before: a = -σ, b = level + s·σ
  Sine,          // ω := 2π / e1; a = ω, b = (0 - ω)·s, e = 1, g = F1, h = b1, FNC2 Sin
};

struct Piece {
  PieceKind kind;
  Level level;               // Flat: its level; rises: where they end; Fall: where it starts
  Level from = Level::Zero;  // Rise only: where it starts
  std::int32_t lengths = 1;  // L in piece lengths e1
};

struct Shape {
  std::int32_t k;  // zone values one period takes (10 a piece)
  std::int32_t m;  // piece lengths e1 one period spans
  std::int32_t N;  // number of the host error report when StrElcToFloat is missing
  // The sine takes its piece length after the level tests, the others before them.
  bool lengthAfterLevels;
  std::span<const Piece> pieces;  // one period, in order
};

namespace shapes {

inline constexpr Piece kSinePeriod[] = {{PieceKind::Sine, Level::Upper}};
inline constexpr Piece kTrianglePeriod[] = {
    {PieceKind::Rise, Level::Upper, Level::Lower},
    {PieceKind::Fall, Level::Upper},
};
inline constexpr Piece kMonoTrianPeriod[] = {
    {PieceKind::Rise, Level::Upper, Level::Lower},
    {PieceKind::Fall, Level::Upper},
    {PieceKind::Flat, Level::Lower, Level::Zero, 2},
};
inline constexpr Piece kCourbCarPeriod[] = {
    {PieceKind::Flat, Level::Upper},
    {PieceKind::Flat, Level::Lower},
};
inline constexpr Piece kCarPlatCarPeriod[] = {
    {PieceKind::Flat, Level::Zero},
    {PieceKind::Flat, Level::Upper},
    {PieceKind::Flat, Level::Zero},
    {PieceKind::Flat, Level::Lower},
};
inline constexpr Piece kICarPlatCarPeriod[] = {
    {PieceKind::Flat, Level::Upper},
    {PieceKind::Flat, Level::Zero},
    {PieceKind::Flat, Level::Lower},
    {PieceKind::Flat, Level::Zero},
};
inline constexpr Piece kTriPlatTriPeriod[] = {
    {PieceKind::Flat, Level::Zero},          {PieceKind::RiseFromZero, Level::Upper},
    {PieceKind::Fall, Level::Upper},         {PieceKind::Flat, Level::Zero},
    {PieceKind::RiseFromZero, Level::Lower}, {PieceKind::Fall, Level::Lower},
};
inline constexpr Piece kITriPlatTriPeriod[] = {
    {PieceKind::RiseFromZero, Level::Upper}, {PieceKind::Fall, Level::Upper},
    {PieceKind::Flat, Level::Zero},          {PieceKind::RiseFromZero, Level::Lower},
    {PieceKind::Fall, Level::Lower},         {PieceKind::Flat, Level::Zero},
};

// {k, m, N, piece length after the level tests, one period}
inline constexpr Shape kSinus{10, 1, 6, true, kSinePeriod};
inline constexpr Shape kTriangle{20, 2, 7, false, kTrianglePeriod};
inline constexpr Shape kMonoTrian{30, 4, 4, false, kMonoTrianPeriod};
inline constexpr Shape kCourbCar{20, 2, 4, false, kCourbCarPeriod};
inline constexpr Shape kCarPlatCar{40, 4, 3, false, kCarPlatCarPeriod};
inline constexpr Shape kICarPlatCar{40, 4, 2, false, kICarPlatCarPeriod};
inline constexpr Shape kTriPlatTri{60, 6, 1, false, kTriPlatTriPeriod};
inline constexpr Shape kITriPlatTri{60, 6, 10, false, kITriPlatTriPeriod};

// k and m say what the pieces take: ten values and `lengths` piece lengths each.
constexpr bool consistent(const Shape& shape) {
  std::int32_t lengths = 0;
  for (const Piece& piece : shape.pieces) lengths += piece.lengths;
  return shape.k == kValuesPerSegment * static_cast<std::int32_t>(shape.pieces.size()) &&
         shape.m == lengths;
}
static_assert(consistent(kSinus) && consistent(kTriangle) && consistent(kMonoTrian) &&
              consistent(kCourbCar) && consistent(kCarPlatCar) && consistent(kICarPlatCar) &&
              consistent(kTriPlatTri) && consistent(kITriPlatTri));

}  // namespace shapes
}  // namespace zorvanel::editor
