/*
 * Bexlumar: the number-text module the host lends its component libraries (Bexlumar.dll
 * on Windows x64, Bexlumar.so on Linux). A library looks these three functions up by name;
 * the module exports nothing else. Texts are zero-terminated UTF-16 code units; a
 * capacity counts units and includes the terminating zero. None of them throws, aborts,
 * reads past a terminating zero or a capacity, writes past a capacity, or leaves the
 * caller's floating-point environment changed.
 *
 * Notation: a decimal comma or point, optional sign and exponent, blanks around ignored
 * (docs/NUMBER-TEXT.md has the grammar). Written texts use the comma.
 */
#ifndef BEXLUMAR_EXPORTS_H
#define BEXLUMAR_EXPORTS_H

#include <stdint.h>
#ifndef __cplusplus
#include <uchar.h>
#endif

#if defined(_WIN32)
/* The module's .def file names the exports. */
#define BEXLUMAR_EXPORT
#else
#define BEXLUMAR_EXPORT __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* The value of a number text; NaN when the text (or a null pointer) is not a number. A
 * text beyond the double range gives a signed infinity; "Inf", "+Inf", "-Inf" (any case)
 * read as infinities. */
BEXLUMAR_EXPORT double StrElcToFloat(const char16_t* text);

/* Brings the text held in Buffer to its normal form in place (blanks around it removed,
 * a decimal point turned into a comma). Returns 1 when the text is refused: not a number,
 * no terminating zero within Capacity units, a null Buffer or a Capacity below 1; the
 * buffer is then left as it was. Returns 0 for an accepted text. */
BEXLUMAR_EXPORT uint8_t StrToStrElc(char16_t* buffer, int32_t capacity);

/* Writes the zero-terminated text of Value into Buffer, at most Capacity units; nothing
 * for a null Buffer or a Capacity below 1. With 25 units or more the text is the shortest
 * one that StrElcToFloat reads back to the same double (-0 included); with fewer, the
 * value rounded to the most significant digits that fit, or an empty text when none fit.
 * NaN is written "NaN", the infinities "+Inf" and "-Inf". */
BEXLUMAR_EXPORT void FloatToStrElc(double value, char16_t* buffer, int32_t capacity);

#ifdef __cplusplus
}
#endif

#endif /* BEXLUMAR_EXPORTS_H */
