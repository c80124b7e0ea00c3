// The help compiler's output, read back by the tests' own reader.
// Expected texts are plain literals, which this file's build turns into
// Windows-1251; sources given to the compiler are u8"" literals (UTF-8).
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "tests/common/scratch_folder.h"
#include "tests/common/test_files.h"
#include "tests/help/help_tool.h"
#include "tests/help/hlp_reader.h"

namespace {

// Compiles small help sources, reads the output back through ReadHlp and compares it with
// literals. CompileAndRead does one such round trip; the FixtureHelp tests share a single round
// trip of kFixture, while the CR LF and long-text tests make their own. The error tests call
// RunHlpc directly, since they expect no output file to read. Topics are compared by address:
// FindTopicByHash points into the HlpFile it was given, so both sides of a comparison must come
// from the same one.
const char* const kFixture = u8R"(; a comment line
@title Проба — «справка»
@copyright Свои люди
@topic CONTENTS Содержание
Первая строка
вторая строка.
| Новая строка с **жирным** словом.

## Разделы
[Правила](RULES) и [Клавиши](KEYS)

@topic RULES Правила игры
Ёлка, ёж и \*звёздочка\* — №1…

@topic KEYS Клавиши
[Назад](CONTENTS)
)";

// Compiles a source in a fresh folder and reads the result back.
struct Compiled {
    HlpcResult result;
    std::vector<uint8_t> image;
    HlpFile hlp;
    // Empty once ReadHlp has accepted the image, otherwise the reason, also when there was no
    // image to parse.
    std::string readError;
};

Compiled CompileAndRead(const std::string& source)
{
    Compiled c;
    ScratchFolder scratch("vessar-help-");
    const std::string& dir = scratch.Path();
    if (dir.empty() || !WriteFileBytes(dir + "/help.txt", source)) {
        // A nonzero exit code makes the callers' first check fail, so they never go on to look at
        // an empty HlpFile.
        c.result = HlpcResult{ -1, "no scratch folder" };
        c.readError = "no scratch folder";
        return c;
    }
    c.result = RunHlpc(dir + "/help.txt", dir + "/help.hlp");
    // An empty file counts as no output. The || is settled before ReadHlp is called, so the reader
    // gets images of at least one byte.
    c.readError = !ReadFileBytes(dir + "/help.hlp", &c.image) || c.image.empty()
                      ? "no output"
                      : ReadHlp(c.image, c.hlp);
    return c;
}

// 'r' regular, 'b' bold at the smallest size, 'H' bold and larger.
std::string FontKinds(const HlpFile& hlp, const HlpParagraph& p)
{
    int nSmallest = 255;
    for (const HlpFont& f : hlp.fonts)
        nSmallest = std::min(nSmallest, f.nHalfPoints);
    std::string kinds;
    for (int n : p.fonts) {
        const HlpFont& f = hlp.fonts[n];
        // Bit 0 of the attributes means bold and is tested first, so size matters for bold fonts
        // alone. With a regular font of 20 half-points and bold ones of 20 and 28, the smallest is
        // 20 and the three give r, b and H. Each n must be a valid index, as operator[] does not
        // check it.
        kinds += !(f.nAttributes & 1) ? 'r' : f.nHalfPoints == nSmallest ? 'b' : 'H';
    }
    return kinds;
}

class FixtureHelp : public ::testing::Test {
  protected:
    // One compile serves the whole suite, so the tests must not change it; hlp() hands it out as
    // const.
    static Compiled* pFile;
    static void SetUpTestSuite()
    {
        pFile = new Compiled(CompileAndRead(kFixture));
    }
    static void TearDownTestSuite()
    {
        delete pFile;
    }
    void SetUp() override
    {
        // A failed ASSERT in SetUp keeps the test body from running, so no body sees the result of
        // a failed compile or parse. The exit code goes first because its message shows what the
        // compiler said.
        ASSERT_EQ(pFile->result.nExit, 0) << pFile->result.messages;
        ASSERT_EQ(pFile->readError, "");
    }
    const HlpFile& hlp()
    {
        return pFile->hlp;
    }
};
Compiled* FixtureHelp::pFile = nullptr;

}   // namespace

TEST(ContextHash, MatchesWinHelpVectors)
{
    // These fixed numbers pin HlpHash itself. The other tests look topics up through it, so an
    // error here would make their failures misleading.
    struct {
        const char* szId;
        uint32_t nHash;
    } cases[] = {
        { "CONTENTS", 0x25F4558A },
        { "RULES", 0x071B5CA7 },
        { "KEYS", 0x00216034 },
        { "keys", 0x00216034 },   // letters hash the same in either case
        { "", 1 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(HlpHash(c.szId), c.nHash) << c.szId;
}

TEST_F(FixtureHelp, HoldsTheFourInternalFilesInSortedDirectory)
{
    // Comparing whole vectors catches a missing file, an extra one and a wrong order alike.
    std::vector<std::string> expected = { "|CONTEXT", "|FONT", "|SYSTEM", "|TOPIC" };
    EXPECT_EQ(hlp().names, expected);
}

TEST_F(FixtureHelp, SystemCarriesTitleCopyrightAndCyrillicCharset)
{
    EXPECT_EQ(hlp().title, "Проба — «справка»");
    EXPECT_EQ(hlp().copyright, "Свои люди");
    // The reader starts nCharset at -1, so a file that states no charset fails here too.
    EXPECT_EQ(hlp().nCharset, 204);
}

TEST_F(FixtureHelp, ContentsRecordAndContextLeadToTheFirstTopic)
{
    ASSERT_EQ(hlp().topics.size(), 3u);
    // nContents is signed and wider than an offset so that -1 can mean no record; widening nOffset
    // keeps that -1 from ever matching a real offset.
    EXPECT_EQ(hlp().nContents, (int64_t)hlp().topics[0].nOffset);
    EXPECT_EQ(FindTopicByHash(hlp(), HlpHash("CONTENTS")), &hlp().topics[0]);
}

TEST_F(FixtureHelp, ContextHasOneEntryPerTopicAtItsOffset)
{
    struct {
        const char* szId;
        size_t nTopic;
    } cases[] = {
        { "CONTENTS", 0 },
        { "RULES", 1 },
        { "KEYS", 2 },
    };
    // The lookups below would still succeed with a stray extra entry in the table, so the size is
    // checked as well.
    EXPECT_EQ(hlp().context.size(), 3u);
    for (const auto& c : cases)
        EXPECT_EQ(FindTopicByHash(hlp(), HlpHash(c.szId)), &hlp().topics[c.nTopic]) << c.szId;
}

TEST_F(FixtureHelp, TopicsKeepTheirTitlesInSourceOrder)
{
    const char* titles[] = { "Содержание", "Правила игры", "Клавиши" };
    ASSERT_EQ(hlp().topics.size(), 3u);
    for (size_t i = 0; i < 3; i++) {
        EXPECT_EQ(hlp().topics[i].title, titles[i]);
        ASSERT_FALSE(hlp().topics[i].paragraphs.empty());
        // A title is stored twice, as the topic's title and as its first displayed paragraph; body
        // text therefore starts at paragraph 1.
        EXPECT_EQ(hlp().topics[i].paragraphs[0].text, titles[i]) << "title line of topic " << i;
    }
}

TEST_F(FixtureHelp, ParagraphsReadBackAsWritten)
{
    // Paragraph 1 of the first topic shows the rules together: a plain line end becomes a space, a
    // leading | becomes a line break, and the bold word switches the font there and back, giving
    // rbr. Jumps select no font of their own, so the paragraph with two links stays r.
    struct {
        size_t nTopic, nPara;
        const char* szText;
        const char* szFonts;
    } cases[] = {
        { 0, 0, "Содержание", "H" },
        { 0, 1, "Первая строка вторая строка.\nНовая строка с жирным словом.", "rbr" },
        { 0, 2, "Разделы", "H" },
        { 0, 3, "Правила и Клавиши", "r" },
        { 1, 1, "Ёлка, ёж и *звёздочка* — №1…", "r" },
        { 2, 1, "Назад", "r" },
    };
    for (const auto& c : cases) {
        const std::vector<HlpParagraph>& paras = hlp().topics.at(c.nTopic).paragraphs;
        ASSERT_LT(c.nPara, paras.size()) << "topic " << c.nTopic;
        EXPECT_EQ(paras[c.nPara].text, c.szText);
        EXPECT_EQ(FontKinds(hlp(), paras[c.nPara]), c.szFonts) << c.szText;
    }
    EXPECT_EQ(hlp().topics[0].paragraphs.size(), 4u);
}

TEST_F(FixtureHelp, JumpsCarryTheirTextAndLeadToTheNamedTopic)
{
    struct {
        size_t nTopic, nPara, nJump;
        const char* szText;
        size_t nTarget;
    } cases[] = {
        { 0, 3, 0, "Правила", 1 },
        { 0, 3, 1, "Клавиши", 2 },
        { 2, 1, 0, "Назад", 0 },
    };
    for (const auto& c : cases) {
        const HlpParagraph& p = hlp().topics.at(c.nTopic).paragraphs.at(c.nPara);
        ASSERT_LT(c.nJump, p.jumps.size()) << c.szText;
        EXPECT_EQ(p.jumps[c.nJump].text, c.szText);
        EXPECT_EQ(FindTopicByHash(hlp(), p.jumps[c.nJump].nHash), &hlp().topics[c.nTarget])
            << c.szText;
    }
}

// Editors on Windows save CR LF line ends and often a byte-order mark; a
// comment may hold any characters at all.
TEST(SourceForms, WindowsLineEndsMarkAndCommentsChangeNothing)
{
    std::string windows = "\xEF\xBB\xBF";
    for (const char* p = kFixture; *p; p++)
        windows += *p == '\n' ? std::string("\r\n") : std::string(1, *p);
    // kFixture ends with a line end, so this begins a line of its own. The byte FF is not valid
    // UTF-8 and is an error in topic text, but must pass inside a comment.
    windows += u8"; Müller 中文 \xFF\r\n";
    Compiled plain = CompileAndRead(kFixture);
    Compiled crlf = CompileAndRead(windows);
    ASSERT_EQ(crlf.result.nExit, 0) << crlf.result.messages;
    // Two failed runs would give two empty images, which compare equal.
    ASSERT_FALSE(plain.image.empty());
    EXPECT_TRUE(plain.image == crlf.image);
}

// Many topics and one very long paragraph: records fall into several
// blocks, a paragraph's text crosses a block edge, and topic offsets count
// again from each block.
TEST(LongHelp, TextsAndJumpsSurviveBlockEdges)
{
    const int nTopics = 40;
    std::string source = u8"@title Длинная справка\n";
    std::vector<std::string> expected(nTopics);
    for (int t = 0; t < nTopics; t++) {
        // The topics form a ring: T0 jumps to T1 and so on, and T39 back to T0. Nearly all jumps
        // thus point forward to a topic not yet defined.
        std::string id = "T" + std::to_string(t), next = "T" + std::to_string((t + 1) % nTopics);
        source += "@topic " + id + u8" Тема " + id + "\n";
        // Topic 7 is the long one: 1200 words of 6 to 9 bytes come to about 9,690 bytes in
        // Windows-1251. The others grow from 40 words to 157, so their records differ in length.
        int nWords = t == 7 ? 1200 : 40 + t * 3;
        for (int w = 0; w < nWords; w++) {
            source += std::string(u8"щука") + std::to_string(w) + " ";
            expected[t] += "щука" + std::to_string(w) + " ";
        }
        source += "[" + next + "](" + next + ")\n\n";
        expected[t] += next;
    }
    Compiled c = CompileAndRead(source);
    ASSERT_EQ(c.result.nExit, 0) << c.result.messages;
    ASSERT_EQ(c.readError, "");
    ASSERT_EQ(c.hlp.topics.size(), (size_t)nTopics);
    // Without several blocks the test would pass while never meeting a block edge.
    EXPECT_GT(c.hlp.nTopicBlocks, 3);
    for (int t = 0; t < nTopics; t++) {
        const HlpTopic& topic = c.hlp.topics[t];
        ASSERT_EQ(topic.paragraphs.size(), 2u) << t;
        EXPECT_EQ(topic.paragraphs[1].text, expected[t]) << "topic " << t;
        ASSERT_EQ(topic.paragraphs[1].jumps.size(), 1u) << t;
        EXPECT_EQ(FindTopicByHash(c.hlp, topic.paragraphs[1].jumps[0].nHash),
                  &c.hlp.topics[(t + 1) % nTopics])
            << "jump from topic " << t;
    }
}

TEST(CompileErrors, ReportTheLineAndWriteNoFile)
{
    struct {
        const char* szSource;
        int nLine;
        const char* szPhrase;
    } cases[] = {
        { u8"@title T\n@topic A Раз\nMüller\n", 3, "U+00FC" },
        { "@title T\n@topic A X\n\xFF\n", 3, "not valid UTF-8" },
        { u8"@title T\n@topic A Раз\n\n[туда](NOWHERE)\n", 4, "unknown topic NOWHERE" },
        { "@title T\n@topic RULES A\n@topic Rules B\n", 3, "already defined" },
        { "@title T\n@topic a-b A\n", 2, "topic id" },
        { "@title T\n@topic A\n", 2, "no title" },
        { "@title T\ntext\n@topic A B\n", 2, "before the first @topic" },
        { "@title T\n@topic A B\n@font Arial\n", 3, "unknown directive" },
        { "@title T\n@topic A B\nsome **bold\n", 3, "not closed" },
        { "@title T\n@topic A B\n[broken(A\n", 3, "[text](topic)" },
        { "@topic A B\ntext\n", 2, "no @title" },
        { "@title T\n", 1, "no @topic" },
    };
    for (const auto& c : cases) {
        ScratchFolder scratch("vessar-help-");
        const std::string& dir = scratch.Path();
        ASSERT_FALSE(dir.empty());
        ASSERT_TRUE(WriteFileBytes(dir + "/bad.txt", c.szSource));
        HlpcResult r = RunHlpc(dir + "/bad.txt", dir + "/bad.hlp");
        std::string where = dir + "/bad.txt:" + std::to_string(c.nLine) + ":";
        EXPECT_NE(r.nExit, 0) << c.szSource;
        EXPECT_NE(r.messages.find(where), std::string::npos) << r.messages;
        EXPECT_NE(r.messages.find(c.szPhrase), std::string::npos) << r.messages;
        EXPECT_FALSE(FileExists(dir + "/bad.hlp")) << c.szSource;
    }
}

TEST(CompileErrors, MissingSourceFails)
{
    ScratchFolder scratch("vessar-help-");
    const std::string& dir = scratch.Path();
    ASSERT_FALSE(dir.empty());
    HlpcResult r = RunHlpc(dir + "/absent.txt", dir + "/out.hlp");
    EXPECT_NE(r.nExit, 0);
    EXPECT_NE(r.messages.find("absent.txt"), std::string::npos) << r.messages;
    EXPECT_FALSE(FileExists(dir + "/out.hlp"));
}
