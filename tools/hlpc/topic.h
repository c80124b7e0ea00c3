// The |TOPIC internal file: topic headers and text records in 4 KiB blocks.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/hlpc/source.h"

// Lays out every topic and returns the file's data (whole blocks) and the
// topic offset of each topic, in source order, for |CONTEXT and |SYSTEM.
bool BuildTopicFile(const HelpSource& help, std::vector<uint8_t>& data,
                    std::vector<uint32_t>& offsets);
