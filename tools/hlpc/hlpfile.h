// Writes a Windows Help 4.0 file from a read help source.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/hlpc/source.h"

// WinHelp's hash of a topic id, the key of the |CONTEXT tree.
uint32_t ContextHash(const std::string& id);

// Builds the whole file image. Returns false (and prints why) when a
// paragraph is too large for the format.
bool BuildHelpFile(const HelpSource& help, std::vector<uint8_t>& file);
