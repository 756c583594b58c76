/* A module header as generate_exports.cmake reads it: three exports, one of them planned
 * in the lists of export_list_test.cmake. */
#define FX_EXPORT
FX_EXPORT int One(void);
FX_EXPORT const char* Two(int count, double value);
FX_EXPORT void Three(void);
