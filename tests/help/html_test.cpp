// The help as one HTML page (vessar.htm), for Windows without a WinHelp
// viewer: read back with a small reader of the tests' own, the shipped page
// and small sources. Expected texts are plain literals, which this file's
// build turns into Windows-1251; sources are u8"" literals (UTF-8).
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>

#include "tests/common/scratch_folder.h"
#include "tests/common/test_files.h"
#include "tests/help/help_tool.h"

namespace {

// Checks the shipped HTML page, and pages built from small sources, with plain string searches
// rather than an HTML parser. Attributes and TopicBody pick values and sections out of a page, and
// SourceTopics lists the ids in the help source to hold against them. ShippedPage loads the page
// again for each test, while CompilePage gives the compiler a third path, where it writes the page
// beside the help file.
std::string ReadText(const std::string& path)
{
    std::string text;
    ReadFileBytes(path, &text);
    return text;
}

// Every value of an attribute, in page order.
std::vector<std::string> Attributes(const std::string& page, const std::string& name)
{
    std::vector<std::string> values;
    const std::string key = name + "=\"";
    for (size_t at = page.find(key); at != std::string::npos; at = page.find(key, at + 1)) {
        // The name must follow white space, or a search for id would also match the end of a
        // longer name such as data-id.
        if (at == 0 || std::string(" \t\r\n").find(page[at - 1]) == std::string::npos)
            continue;
        size_t start = at + key.size();
        size_t end = page.find('"', start);
        if (end == std::string::npos)
            break;
        values.push_back(page.substr(start, end - start));
        // The search goes on after the closing quote, so text inside a value is not taken for
        // another attribute.
        at = end;
    }
    return values;
}

// The topic ids of a help source, in source order.
std::vector<std::string> SourceTopics(const std::string& path)
{
    std::vector<std::string> ids;
    std::istringstream text(ReadText(path));
    const std::string key = "@topic ";
    for (std::string line; std::getline(text, line);) {
        if (line.compare(0, key.size(), key) != 0)
            continue;
        // For "@topic RULES Title" the key takes 7 characters and the next space is at 12, so 5
        // characters are cut out: RULES. With no second space the count becomes huge and substr
        // stops at the end of the line.
        std::string id = line.substr(key.size(), line.find(' ', key.size()) - key.size());
        if (!id.empty())
            ids.push_back(id);
    }
    return ids;
}

// The part of the page from the anchor id to the next anchor.
std::string TopicBody(const std::string& page, const std::string& id)
{
    size_t at = page.find(" id=\"" + id + "\"");
    // A missing anchor gives an empty string, in which a search for expected markup fails as it
    // should.
    if (at == std::string::npos)
        return "";
    // Starting one past the match keeps it from finding the same anchor again. For the last topic
    // there is no next one, and the body runs to the end of the page.
    size_t next = page.find(" id=\"", at + 1);
    return page.substr(at, next == std::string::npos ? std::string::npos : next - at);
}

struct Page {
    HlpcResult result;
    std::string html;
};

Page CompilePage(const std::string& source)
{
    Page p;
    ScratchFolder scratch("vessar-help-");
    std::string dir = scratch.Path();
    WriteFileBytes(dir + "/help.txt", source);
    p.result = RunHlpc(dir + "/help.txt", dir + "/help.hlp", dir + "/help.htm");
    p.html = ReadText(dir + "/help.htm");
    return p;
}

class ShippedPage : public ::testing::Test {
  protected:
    std::string page;
    void SetUp() override
    {
        page = ReadText(VESSAR_HELP_PAGE);
        ASSERT_FALSE(page.empty()) << "cannot read " VESSAR_HELP_PAGE;
    }
};

TEST_F(ShippedPage, IsTheCompiledCurrentSource)
{
    ScratchFolder scratch("vessar-help-");
    std::string dir = scratch.Path();
    ASSERT_FALSE(dir.empty());
    HlpcResult r = RunHlpc(VESSAR_HELP_SOURCE, dir + "/fresh.hlp", dir + "/fresh.htm");
    ASSERT_EQ(r.nExit, 0) << r.messages;
    EXPECT_TRUE(ReadText(dir + "/fresh.htm") == page) << "vessar.htm is older than help/vessar.txt";
    // The same run also wrote a help file; it must equal the shipped one, which shows that asking
    // for a page leaves that output alone.
    EXPECT_TRUE(FileBytes(dir + "/fresh.hlp") == FileBytes(VESSAR_HELP_FILE))
        << "writing the page changed the help file";
}

TEST_F(ShippedPage, DeclaresItsCharsetBeforeAnyCyrillic)
{
    size_t nMeta = page.find("charset=windows-1251");
    // This must stop the test when nothing is found, since the loop below uses nMeta as its bound
    // and npos would take it far past the page.
    ASSERT_NE(nMeta, std::string::npos);
    EXPECT_LT(nMeta, page.find("</head>"));
    // The cast is needed where char is signed: a Cyrillic byte would be negative there and pass as
    // less than 0x80.
    for (size_t i = 0; i < nMeta; i++)
        ASSERT_LT((unsigned char)page[i], 0x80) << "a non-ASCII byte before the charset, at " << i;
    EXPECT_NE(page.find("<title>Вессарина — помощь</title>"), std::string::npos);
}

TEST_F(ShippedPage, SaysHowThePlayButtonsArePressedFromTheKeyboard)
{
    EXPECT_NE(page.find("клавиша <b>Tab</b> выбирает кнопку, <b>пробел</b> нажимает её"),
              std::string::npos);
}

TEST_F(ShippedPage, EveryTopicIsAnAnchorInSourceOrderContentsFirst)
{
    // This collects the ids of all elements, so giving one to anything but a topic breaks the
    // comparison, and would also cut TopicBody short.
    std::vector<std::string> ids = Attributes(page, "id");
    std::vector<std::string> topics = SourceTopics(VESSAR_HELP_SOURCE);
    ASSERT_GE(topics.size(), 2u);
    EXPECT_EQ(ids, topics);
    EXPECT_EQ(ids.front(), "CONTENTS");
}

TEST_F(ShippedPage, EveryLinkLandsOnAnAnchorOfThePage)
{
    std::vector<std::string> links = Attributes(page, "href");
    std::vector<std::string> ids = Attributes(page, "id");
    std::set<std::string> anchors(ids.begin(), ids.end());
    // A page with no links would pass the loop without checking anything.
    ASSERT_GT(links.size(), 10u);
    for (const std::string& link : links) {
        ASSERT_EQ(link.compare(0, 1, "#"), 0) << "a link out of the page: " << link;
        // The leading # is dropped before the lookup, so #RULES is sought as RULES.
        EXPECT_EQ(anchors.count(link.substr(1)), 1u) << "no anchor for " << link;
    }
    EXPECT_TRUE(Attributes(page, "src").empty()) << "the page needs another file";
}

TEST_F(ShippedPage, ContentsLinksToEveryOtherTopic)
{
    std::vector<std::string> links = Attributes(TopicBody(page, "CONTENTS"), "href");
    std::set<std::string> linked(links.begin(), links.end());
    std::vector<std::string> topics = SourceTopics(VESSAR_HELP_SOURCE);
    // Starts at 1 because topic 0 is the contents page itself, which need not link to itself.
    for (size_t i = 1; i < topics.size(); i++)
        EXPECT_EQ(linked.count("#" + topics[i]), 1u) << "the contents do not link to " << topics[i];
}

TEST(HelpPage, MarksUpTheSourceAndEscapesWhatHtmlReserves)
{
    struct Case {
        const char* szSource;     // one topic's text
        const char* szExpected;   // a piece of that topic in the page
    };
    // A plain line end joins with a space, while a leading | gives a br tag followed by CR LF, the
    // page's line end. Backslashes disappear and leave the character they protect, so escaped
    // stars do not start bold text.
    const Case aCases[] = {
        { u8"Текст **жирный** конец", "<p>Текст <b>жирный</b> конец</p>" },
        { u8"Одна\nдве", "<p>Одна две</p>" },
        { u8"Одна\n| две", "<p>Одна<br>\r\nдве</p>" },
        { u8"## Раздел", "<h2>Раздел</h2>" },
        { u8"[Туда](OTHER) и всё", "<p><a href=\"#OTHER\">Туда</a> и всё</p>" },
        { u8"a < b & c > d \"e\"", "<p>a &lt; b &amp; c &gt; d &quot;e&quot;</p>" },
        { u8"\\*\\* и \\[x\\]", "<p>** и [x]</p>" },
        { u8"«Ёж» — №1…", "<p>«Ёж» — №1…</p>" },
    };
    for (const Case& c : aCases) {
        // The topic OTHER gives the link case a target, since an unknown topic is a compile error.
        // It also ends the CONTENTS section, so its own text cannot satisfy a case.
        Page p = CompilePage(std::string(u8"@title Т\n@topic CONTENTS Начало\n") + c.szSource +
                             u8"\n\n@topic OTHER Другая\nТекст\n");
        ASSERT_EQ(p.result.nExit, 0) << c.szSource << "\n" << p.result.messages;
        EXPECT_NE(TopicBody(p.html, "CONTENTS").find(c.szExpected), std::string::npos)
            << "source: " << c.szSource << "\npage:\n"
            << p.html;
    }
}

TEST(HelpPage, TitlesAndCopyrightAreEscapedToo)
{
    Page p = CompilePage(u8"@title A & B\n@copyright © <Свои>\n@topic CONTENTS Раз < два\nТекст\n");
    ASSERT_EQ(p.result.nExit, 0) << p.result.messages;
    EXPECT_NE(p.html.find("<title>A &amp; B</title>"), std::string::npos) << p.html;
    EXPECT_NE(p.html.find("<h1>Раз &lt; два</h1>"), std::string::npos) << p.html;
    EXPECT_NE(p.html.find("© &lt;Свои&gt;"), std::string::npos) << p.html;
}

TEST(HelpPage, NotWrittenWhenTheSourceIsWrong)
{
    ScratchFolder scratch("vessar-help-");
    std::string dir = scratch.Path();
    // The link to an undefined topic is the one fault here, and it must hold back both output
    // files, not just the page.
    ASSERT_TRUE(
        WriteFileBytes(dir + "/help.txt", u8"@title T\n@topic CONTENTS Начало\n[Туда](NOWHERE)\n"));
    HlpcResult r = RunHlpc(dir + "/help.txt", dir + "/help.hlp", dir + "/help.htm");
    EXPECT_NE(r.nExit, 0);
    EXPECT_FALSE(FileExists(dir + "/help.htm"));
    EXPECT_FALSE(FileExists(dir + "/help.hlp"));
}

}   // namespace
