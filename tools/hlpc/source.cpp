// Reads the help source line by line into topics, paragraphs and runs.
#include "tools/hlpc/source.h"

#include <cctype>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "tools/hlpc/cp1251.h"
#include "tools/hlpc/hlpfile.h"

namespace {

// Carries the state of one pass over the source. ReadHelpSource numbers the raw lines, PrepareLine
// converts them, ParseLine sorts them by their first characters, and ParseInline cuts text into
// runs that gather in para until EndParagraph moves them to the last topic. Problems are counted
// without stopping the pass, and the help is good only if the count stays zero. CheckTopics has to
// come after the last line, since a jump may name a topic defined further down.
struct Reader {
    const char* szPath;
    int nLine;
    int nErrors;
    HelpSource* pHelp;
    Paragraph para;   // the paragraph being collected
};

// The line is passed in rather than taken from the reader, because CheckTopics reports lines long
// since read.
void Report(Reader& r, int nLine, const char* szFormat, ...)
{
    va_list args;
    va_start(args, szFormat);
    fprintf(stderr, "%s:%d: ", r.szPath, nLine);
    vfprintf(stderr, szFormat, args);
    fputc('\n', stderr);
    va_end(args);
    r.nErrors++;
}

std::string Trim(const std::string& s)
{
    size_t b = s.find_first_not_of(' ');
    if (b == std::string::npos)
        return "";
    size_t e = s.find_last_not_of(' ');
    return s.substr(b, e - b + 1);
}

bool IsTopicId(const std::string& id)
{
    if (id.empty())
        return false;
    // Without the cast a Cyrillic byte could be negative where char is signed, and isalnum is
    // undefined for that.
    for (char c : id)
        if (!(isalnum((unsigned char)c) || c == '.' || c == '_'))
            return false;
    return true;
}

void EndParagraph(Reader& r)
{
    // A paragraph without runs is dropped, so callers may end one at any time and repeated blank
    // lines add nothing.
    if (!r.para.runs.empty() && !r.pHelp->topics.empty())
        r.pHelp->topics.back().paragraphs.push_back(r.para);
    r.para.runs.clear();
}

void AddRun(Reader& r, int nFont, bool bBreak, const std::string& text, const std::string& target)
{
    r.para.runs.push_back(Run{ nFont, bBreak, text, target, r.nLine });
}

// "[text](id)" at s[i]; returns the index after ')', or 0 if malformed.
size_t ParseJump(const std::string& s, size_t i, std::string& text, std::string& id)
{
    // For "[Keys](keys)" at index 0, nClose is 5 and nEnd is 11: the text is 4 characters from 1,
    // the id 4 from 7, and 12 is returned. A well-formed jump can never return 0.
    size_t nClose = s.find("](", i);
    if (nClose == std::string::npos)
        return 0;
    size_t nEnd = s.find(')', nClose);
    if (nEnd == std::string::npos)
        return 0;
    text = s.substr(i + 1, nClose - i - 1);
    id = s.substr(nClose + 2, nEnd - nClose - 2);
    return nEnd + 1;
}

// One line of text in Windows-1251: **bold**, [jumps](id) and \ escapes.
void ParseInline(Reader& r, const std::string& s, int nFont, bool bBreak)
{
    bool bBold = false;
    std::string cur;
    auto flush = [&]() {
        // A pending break forces out a run even without text. In "|[Keys](keys)" after earlier
        // text, an empty run carries the break and the jump follows without one.
        if (!cur.empty() || bBreak)
            AddRun(r, bBold ? FONT_BOLD : nFont, bBreak, cur, "");
        cur.clear();
        bBreak = false;
    };
    for (size_t i = 0; i < s.size(); i++) {
        // Tested first, so an escaped '*', '[' or backslash loses its meaning. A backslash that
        // ends the line is kept as text.
        if (s[i] == '\\' && i + 1 < s.size()) {
            cur += s[++i];
        } else if (s[i] == '*' && i + 1 < s.size() && s[i + 1] == '*') {
            flush();
            bBold = !bBold;
            i++;
        } else if (s[i] == '[') {
            std::string text, id;
            size_t nNext = ParseJump(s, i, text, id);
            if (nNext == 0) {
                Report(r, r.nLine, "a jump is written [text](topic)");
                return;
            }
            flush();
            AddRun(r, bBold ? FONT_BOLD : nFont, false, text, id);
            // The loop's own step then lands on the character after ')'.
            i = nNext - 1;
        } else {
            cur += s[i];
        }
    }
    if (bBold)
        Report(r, r.nLine, "** is not closed on this line");
    flush();
}

void StartTopic(Reader& r, const std::string& rest)
{
    size_t nSpace = rest.find(' ');
    Topic t;
    t.id = rest.substr(0, nSpace);
    t.title = nSpace == std::string::npos ? "" : Trim(rest.substr(nSpace));
    t.nLine = r.nLine;
    if (!IsTopicId(t.id))
        Report(r, r.nLine, "a topic id is made of A-Z, a-z, 0-9, '.' and '_'");
    if (t.title.empty())
        Report(r, r.nLine, "the topic has no title: @topic ID Title");
    // Added even after an error, so that the text below it still has a topic and is not reported
    // as well.
    r.pHelp->topics.push_back(t);
}

void ParseDirective(Reader& r, const std::string& line)
{
    size_t nSpace = line.find(' ');
    std::string name = line.substr(0, nSpace);
    std::string rest = nSpace == std::string::npos ? "" : Trim(line.substr(nSpace));
    if (name == "@title")
        r.pHelp->title = rest;
    else if (name == "@copyright")
        r.pHelp->copyright = rest;
    else if (name == "@topic")
        StartTopic(r, rest);
    else
        Report(r, r.nLine, "unknown directive %s", name.c_str());
}

// The line comes trimmed, so indentation does not matter. To begin text with '@' or '|', a source
// line puts a backslash before it: the line then falls to the last branch and ParseInline drops
// the backslash.
void ParseLine(Reader& r, const std::string& line)
{
    if (line.empty()) {
        EndParagraph(r);
    } else if (line[0] == '@') {
        // Must come before the directive: @topic changes which topic is last, and the collected
        // paragraph belongs to the one before.
        EndParagraph(r);
        ParseDirective(r, line);
    } else if (r.pHelp->topics.empty()) {
        Report(r, r.nLine, "text before the first @topic");
    } else if (line.compare(0, 3, "## ") == 0) {
        EndParagraph(r);
        ParseInline(r, Trim(line.substr(3)), FONT_HEADING, false);
        EndParagraph(r);
    } else if (line[0] == '|') {
        // The first line of a paragraph gets no break, as there is nothing above it to part from.
        ParseInline(r, Trim(line.substr(1)), FONT_BODY, !r.para.runs.empty());
    } else {
        // Source lines of one paragraph are joined by a blank, since trimming took any at their
        // ends.
        if (!r.para.runs.empty())
            AddRun(r, FONT_BODY, false, " ", "");
        ParseInline(r, line, FONT_BODY, false);
    }
}

// Strips the line end, turns tabs into blanks and converts to Windows-1251.
bool PrepareLine(Reader& r, const std::string& raw, std::string& line)
{
    std::string s(raw);
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r'))
        s.pop_back();
    for (char& c : s)
        if (c == '\t')
            c = ' ';
    unsigned nCode = 0;
    int nColumn = Utf8ToCp1251(s, line, &nCode);
    if (nColumn == 0)
        return true;
    if (nCode)
        Report(r, r.nLine, "character %d (U+%04X) has no Windows-1251 form", nColumn, nCode);
    else
        Report(r, r.nLine, "character %d is not valid UTF-8", nColumn);
    return false;
}

// One line of any length, without its line end; false at the end of file.
bool ReadRawLine(FILE* f, std::string& raw)
{
    raw.clear();
    int c;
    // c is an int so that a byte 0xFF is not taken for EOF.
    while ((c = fgetc(f)) != EOF && c != '\n')
        raw += (char)c;
    // A last line without a line end still counts, while a file that ends in one gives no extra
    // empty line.
    return c != EOF || !raw.empty();
}

// Compares ids exactly, so a jump that differs from its topic only in case is an error, although
// WinHelp would follow it.
bool TopicExists(const HelpSource& help, const std::string& id)
{
    for (const Topic& t : help.topics)
        if (t.id == id)
            return true;
    return false;
}

void CheckTopics(Reader& r)
{
    HelpSource& help = *r.pHelp;
    if (help.title.empty())
        Report(r, r.nLine, "no @title line");
    if (help.topics.empty())
        Report(r, r.nLine, "no @topic in the file");
    for (size_t i = 0; i < help.topics.size(); i++) {
        const Topic& t = help.topics[i];
        // Only earlier topics are compared, so each clashing pair is reported once, on the later
        // line. The hashes are compared, not the spellings, because the hash is the key a jump is
        // looked up by.
        for (size_t k = 0; k < i; k++)
            if (ContextHash(help.topics[k].id) == ContextHash(t.id))
                Report(r, t.nLine,
                       "topic %s is already defined on line %d as %s "
                       "(WinHelp ignores case)",
                       t.id.c_str(), help.topics[k].nLine, help.topics[k].id.c_str());
        for (const Paragraph& p : t.paragraphs)
            for (const Run& run : p.runs)
                if (!run.target.empty() && !TopicExists(help, run.target))
                    Report(r, run.nLine, "jump to unknown topic %s", run.target.c_str());
    }
}

}   // namespace

bool ReadHelpSource(const char* szPath, HelpSource& help)
{
    FILE* f = fopen(szPath, "rb");
    if (!f) {
        fprintf(stderr, "%s: cannot open: %s\n", szPath, strerror(errno));
        return false;
    }
    Reader r = { szPath, 0, 0, &help, Paragraph() };
    std::string raw;
    while (ReadRawLine(f, raw)) {
        r.nLine++;
        // Removed before the tests below, which look at the first character for ';' and '@'.
        if (r.nLine == 1 && raw.compare(0, 3, "\xEF\xBB\xBF") == 0)
            raw.erase(0, 3);   // a byte-order mark some editors add
        std::string line;
        // The ';' must be the very first character, as the line is not trimmed yet. A comment does
        // not end the paragraph around it.
        if (!raw.empty() && raw[0] == ';')
            continue;   // a comment, in any characters
        if (PrepareLine(r, raw, line))
            ParseLine(r, Trim(line));
    }
    fclose(f);
    // The last paragraph may have no blank line after it.
    EndParagraph(r);
    CheckTopics(r);
    return r.nErrors == 0;
}
