/*
 * Expands TARVEX_DEFINE_FIELDS over MethodHeader's combined field list, the same list the header's
 * accessors come from.
 */
#include "MethodHeader.h"

namespace tarvex::intake {

TARVEX_DEFINE_FIELDS(MethodHeader, TARVEX_METHOD_HEADER_FIELDS)

} // namespace tarvex::intake
