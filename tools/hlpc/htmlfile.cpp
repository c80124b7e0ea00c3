// The HTML page: the same topics, paragraphs and jumps as the help file, in
// plain HTML 4 that any browser of the last twenty years shows alike. The
// text is already Windows-1251, so it is written as it is and the page says
// so; only the characters HTML reserves are escaped.
#include "tools/hlpc/htmlfile.h"

#include <string>

namespace {

const char szHead[] =
    "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01//EN\">\r\n"
    "<html lang=\"ru\">\r\n"
    "<head>\r\n"
    "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1251\">\r\n";

const char szStyle[] = "<style type=\"text/css\">\r\n"
                       "body { font-family: Arial, sans-serif; max-width: 42em; margin: 1em auto; "
                       "padding: 0 1em; }\r\n"
                       "h1 { font-size: 1.4em; color: #006000; }\r\n"
                       "h2 { font-size: 1.1em; }\r\n"
                       "div.topic { border-top: 1px solid #808080; margin-top: 2em; }\r\n"
                       "</style>\r\n";

// Works byte by byte, which holds because Windows-1251 has one byte per character: no Cyrillic
// letter can contain the byte of '&' or '<'.
void AppendEscaped(std::string& out, const std::string& text)
{
    for (char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
            break;
        }
    }
}

bool IsHeading(const Paragraph& p)
{
    // One heading run is enough: "## Keys **F1**" is read as a heading run and a bold one, and the
    // whole paragraph becomes an h2.
    for (const Run& run : p.runs)
        if (run.nFont == FONT_HEADING)
            return true;
    return false;
}

void AppendRun(std::string& out, const Run& run, bool bHeading)
{
    // The break goes out before the link opens, so it is not part of the link.
    if (run.bBreakBefore)
        out += "<br>\r\n";
    // Browsers show an h2 in bold already, so a bold run inside a heading gets no tag of its own.
    bool bBold = run.nFont == FONT_BOLD && !bHeading;
    if (!run.target.empty())
        out += "<a href=\"#" + run.target + "\">";
    if (bBold)
        out += "<b>";
    AppendEscaped(out, run.text);
    if (bBold)
        out += "</b>";
    if (!run.target.empty())
        out += "</a>";
}

void AppendTopic(std::string& out, const Topic& t)
{
    out += "<div class=\"topic\" id=\"" + t.id + "\">\r\n<h1>";
    AppendEscaped(out, t.title);
    out += "</h1>\r\n";
    for (const Paragraph& p : t.paragraphs) {
        bool bHeading = IsHeading(p);
        out += bHeading ? "<h2>" : "<p>";
        for (const Run& run : p.runs)
            AppendRun(out, run, bHeading);
        out += bHeading ? "</h2>\r\n" : "</p>\r\n";
    }
    out += "</div>\r\n";
}

}   // namespace

std::vector<uint8_t> BuildHtmlPage(const HelpSource& help)
{
    std::string out = szHead;
    out += "<title>";
    AppendEscaped(out, help.title);
    out += "</title>\r\n";
    out += szStyle;
    out += "</head>\r\n<body>\r\n";
    for (const Topic& t : help.topics)
        AppendTopic(out, t);
    if (!help.copyright.empty()) {
        out += "<p class=\"copyright\">";
        AppendEscaped(out, help.copyright);
        out += "</p>\r\n";
    }
    out += "</body>\r\n</html>\r\n";
    return std::vector<uint8_t>(out.begin(), out.end());
}
