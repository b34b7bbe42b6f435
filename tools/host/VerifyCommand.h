#pragma once
// tarvex-host verify: the signature of a PDF file the printer wrote.

#include <QStringList>

namespace tarvex::host {

/// Prints the signer, the signing time and whether FILE.pdf is unchanged since it was signed.
/// Exit status 0 only for a valid signature over the whole file; 1 otherwise; 2 for a file that
/// cannot be read or a wrong call.
int cmdVerify(const QStringList& args);

} // namespace tarvex::host
