// The help file that goes into the game folder, built from help/vessar.txt.
#include <gtest/gtest.h>

#include <set>

#include "tests/common/scratch_folder.h"
#include "tests/common/test_files.h"
#include "tests/help/help_tool.h"
#include "tests/help/hlp_reader.h"

namespace {

// Checks the help file as shipped: that it matches a fresh compile of its source, opens at its
// contents, has no dead jumps and quotes the program's texts. The file is read once for the suite
// into pHlp, with the outcome in pError, and SetUp stops each test when that outcome is not empty.
// The tests share this one HlpFile and compare topics by their addresses in it.
class ShippedHelp : public ::testing::Test {
  protected:
    static HlpFile* pHlp;
    static std::string* pError;
    static void SetUpTestSuite()
    {
        pHlp = new HlpFile;
        std::vector<uint8_t> image;
        // ReadHlp runs only when the file was read and is not empty; otherwise pHlp keeps its
        // default state and pError says why. VESSAR_HELP_FILE must be a string literal, as it is
        // joined to the text before it.
        pError = new std::string(!ReadFileBytes(VESSAR_HELP_FILE, &image) || image.empty()
                                     ? "cannot read " VESSAR_HELP_FILE
                                     : ReadHlp(image, *pHlp));
    }
    static void TearDownTestSuite()
    {
        delete pHlp;
        delete pError;
    }
    void SetUp() override
    {
        ASSERT_EQ(*pError, "");
    }
    const HlpFile& hlp()
    {
        return *pHlp;
    }
};
HlpFile* ShippedHelp::pHlp = nullptr;
std::string* ShippedHelp::pError = nullptr;

// The line end after each paragraph keeps a quote from matching across two of them. A line break
// inside a paragraph is also "\n", so a quoted text must not be split by one.
std::string AllText(const HlpFile& hlp)
{
    std::string text;
    for (const HlpTopic& t : hlp.topics)
        for (const HlpParagraph& p : t.paragraphs)
            text += p.text + "\n";
    return text;
}

}   // namespace

TEST_F(ShippedHelp, IsTheCompiledCurrentSource)
{
    ScratchFolder scratch("vessar-help-");
    ASSERT_FALSE(scratch.Path().empty());
    HlpcResult r = RunHlpc(VESSAR_HELP_SOURCE, scratch.Path() + "/fresh.hlp");
    ASSERT_EQ(r.nExit, 0) << r.messages;
    // The comparison is byte for byte, so a change to the source or to the compiler's output calls
    // for a new vessar.hlp.
    EXPECT_TRUE(FileBytes(scratch.Path() + "/fresh.hlp") == FileBytes(VESSAR_HELP_FILE))
        << "vessar.hlp is older than help/vessar.txt";
}

TEST_F(ShippedHelp, OpensAtItsContentsWithCyrillicCharset)
{
    ASSERT_GE(hlp().topics.size(), 2u);
    EXPECT_EQ(hlp().nCharset, 204);
    EXPECT_EQ(hlp().title, "Вессарина — помощь");
    EXPECT_EQ(hlp().nContents, (int64_t)hlp().topics[0].nOffset);
    EXPECT_EQ(FindTopicByHash(hlp(), HlpHash("CONTENTS")), &hlp().topics[0]);
}

TEST_F(ShippedHelp, ContentsLinksToEveryOtherTopic)
{
    // A jump that leads nowhere puts a null in the set, which does no harm here because only
    // addresses of real topics are looked up.
    std::set<const HlpTopic*> linked;
    for (const HlpParagraph& p : hlp().topics[0].paragraphs)
        for (const HlpJump& j : p.jumps)
            linked.insert(FindTopicByHash(hlp(), j.nHash));
    for (size_t i = 1; i < hlp().topics.size(); i++)
        EXPECT_TRUE(linked.count(&hlp().topics[i])) << "no link to " << hlp().topics[i].title;
}

TEST_F(ShippedHelp, EveryJumpLandsOnATopicAndEveryTopicHasText)
{
    for (const HlpTopic& t : hlp().topics) {
        EXPECT_FALSE(t.title.empty());
        // The title line is the first paragraph, so two are needed for a topic to have text of its
        // own.
        EXPECT_GE(t.paragraphs.size(), 2u) << t.title;
        for (const HlpParagraph& p : t.paragraphs)
            for (const HlpJump& j : p.jumps)
                EXPECT_NE(FindTopicByHash(hlp(), j.nHash), nullptr)
                    << "jump \"" << j.text << "\" in " << t.title;
    }
}

// The play buttons work from the keyboard as well, and the help says how.
TEST_F(ShippedHelp, SaysHowThePlayButtonsArePressedFromTheKeyboard)
{
    EXPECT_NE(AllText(hlp()).find("клавиша Tab выбирает кнопку, пробел нажимает её"),
              std::string::npos);
}

// The help quotes the program's own texts and keys; they must match.
TEST_F(ShippedHelp, QuotesTheProgramsOwnTexts)
{
    // Each quote is searched for exactly, with its guillemets, dash and spelling, so «Парметры»
    // and «Параметры» are separate entries. A change of wording must be made both here and in the
    // help source.
    const char* quotes[] = {
        "«Взять еще»",       "«Передать ход»",
        "«Открыть карты»",   "«Рискнете еще один раз ?»",
        "«Очко !!!»",        "«Количество ваших очков»",
        "«Новая игра» — F2", "«Статистика» — F3",
        "«Парметры» — F5",   "«Рубашка» — F7",
        "«Выход» — F10",     "«Помощь» — F1",
        "«О программе»",     "«Параметры»",
        "«Ваше имя»",        "«Имена игроков»",
        "«Выбор рубашки»",   "«Всего игр»",
        "«Выигрышей»",       "«Проигрышей»",
        "«Гурвон»",          "«Мелитак»",
        "«Тарвиль»",         "«Игрок»",
        "vessar.ini",        "vessar.hlp",
        "player.dll",        "«Не могу загрузить скин»",
    };
    std::string text = AllText(hlp());
    for (const char* q : quotes)
        EXPECT_NE(text.find(q), std::string::npos) << q;
}
