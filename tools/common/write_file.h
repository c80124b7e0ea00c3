// How every tool writes its outputs.
#pragma once

#include "tools/common/bytes.h"

// Writes the whole file beside its place and renames it there, so that a
// failed write never leaves a half file under the real name. Says what
// failed on stderr.
bool WriteBytesFile(const char* szPath, const Bytes& data);
