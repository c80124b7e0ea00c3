// The help source: a plain UTF-8 text with a few markers, read into topics.
// The syntax is described at the top of help/vessar.txt.
#pragma once

#include <string>
#include <vector>

// Font descriptors written to |FONT, in this order.
enum {
    FONT_BODY = 0,      // paragraph text
    FONT_BOLD = 1,      // **emphasis** inside a paragraph
    FONT_TITLE = 2,     // the topic's title line
    FONT_HEADING = 3,   // "## " headings inside a topic
    FONT_COUNT = 4
};

// A stretch of one paragraph in one font; all text already Windows-1251.
struct Run {
    int nFont;
    bool bBreakBefore;   // starts a new line inside the paragraph
    std::string text;
    std::string target;   // topic id of a jump, empty for plain text
    int nLine;            // source line, for messages
};

struct Paragraph {
    std::vector<Run> runs;
};

struct Topic {
    std::string id;
    std::string title;
    std::vector<Paragraph> paragraphs;
    int nLine;
};

struct HelpSource {
    std::string title;
    std::string copyright;
    std::vector<Topic> topics;   // the first one is the contents page
};

// Reads and checks the source. Each problem is printed to stderr as
// "file:line: message"; returns false if there was any.
bool ReadHelpSource(const char* szPath, HelpSource& help);
