// Writes the help as one self-contained HTML page, for systems that have no
// WinHelp viewer (Windows 10 and 11 no longer ship one).
#pragma once

#include <cstdint>
#include <vector>

#include "tools/hlpc/source.h"

// The page in Windows-1251, with its charset declared: the contents page
// first, then every topic as an anchor named by its id, each jump a link to
// that anchor.
std::vector<uint8_t> BuildHtmlPage(const HelpSource& help);
