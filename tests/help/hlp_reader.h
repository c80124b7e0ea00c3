// A small reader of Windows Help 4.0 files, written for the tests from the
// format notes alone: it checks the structure as it goes and reports the
// first fault it finds, so that a test can show what the compiler got wrong.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct HlpJump {
    uint32_t nHash;
    std::string text;
};

struct HlpParagraph {
    std::string text;         // "\n" where a line break command stood
    std::vector<int> fonts;   // font descriptors selected, in order
    std::vector<HlpJump> jumps;
};

struct HlpTopic {
    uint32_t nPos;      // TOPICPOS of the topic header
    uint32_t nOffset;   // topic offset, as jumps find it
    std::string title;
    std::vector<HlpParagraph> paragraphs;
};

struct HlpFont {
    int nAttributes, nHalfPoints, nFace;
};

struct HlpFile {
    std::vector<std::string> names;   // directory, in file order
    std::map<std::string, std::vector<uint8_t>> files;
    std::string title, copyright;
    int nCharset = -1;
    int64_t nContents = -1;   // |SYSTEM record 3
    std::vector<std::string> faces;
    std::vector<HlpFont> fonts;
    std::vector<std::pair<int32_t, uint32_t>> context;   // as stored
    std::vector<HlpTopic> topics;                        // the end marker left out
    int nTopicBlocks = 0;
};

// WinHelp's context hash, worked out here on its own.
uint32_t HlpHash(const std::string& id);

// Reads the whole image. Returns "" on success, else what was wrong.
std::string ReadHlp(const std::vector<uint8_t>& image, HlpFile& hlp);

// The topic whose offset a hash leads to through |CONTEXT, or null.
const HlpTopic* FindTopicByHash(const HlpFile& hlp, uint32_t nHash);
